/*
 * Tables and single checks pin down the pure functions behind keyboard input and text colours: no
 * screen or terminal is involved. A PC code, ordinary or extended, is turned into a key, a key is
 * turned back into a code, and the tests compare whole values. The attribute checks work on one
 * byte holding foreground, background, intensity and blink.
 */
#include <gtest/gtest.h>

#include "ui/attribute.h"
#include "ui/key.h"
#include "ui/pc_key_code.h"

namespace {

// A KeyKind converts to Key without a cast, so a row may name either a kind or a character.
struct KeyCase {
    PcKeyCode code;
    Key key;
};

TEST(KeyTable, PcCodesGiveTheirKeyValues) {
    const auto ch = PcKeyCode::ordinary;
    const auto ext = PcKeyCode::extended_key;
    // Ordinary codes without a kind of their own stay characters, such as 10. Function keys come
    // in runs: 59 to 68 give 1 to 10, 84 to 93 give 11 to 20, 94 to 103 give 21 to 30. Both 69 and
    // 84 give key 11, so reading a code is many to one.
    const KeyCase cases[] = {
        {ch(13), KeyKind::cr},          {ch(27), KeyKind::esc},
        {ch(3), KeyKind::break_},       {ch(9), KeyKind::tab},
        {ch(8), KeyKind::bdel},         {ch(127), KeyKind::ctrlbdel},
        {ch('a'), Key::character('a')}, {ch(' '), Key::character(' ')},
        {ch(10), Key::character('\n')}, {ch(129), Key::character('\x81')},
        {ext(15), KeyKind::btab},       {ext(83), KeyKind::del},
        {ext(82), KeyKind::ins},        {ext(79), KeyKind::end},
        {ext(71), KeyKind::home},       {ext(72), KeyKind::up},
        {ext(80), KeyKind::down},       {ext(75), KeyKind::left},
        {ext(77), KeyKind::right},      {ext(115), KeyKind::ctrlleft},
        {ext(116), KeyKind::ctrlright}, {ext(117), KeyKind::ctrlend},
        {ext(119), KeyKind::ctrlhome},  {ext(73), KeyKind::pgup},
        {ext(81), KeyKind::pgdn},       {ext(132), KeyKind::ctrlpgup},
        {ext(118), KeyKind::ctrlpgdn},  {ext(59), Key::fkey(1)},
        {ext(68), Key::fkey(10)},       {ext(69), Key::fkey(11)},
        {ext(84), Key::fkey(11)},       {ext(93), Key::fkey(20)},
        {ext(94), Key::fkey(21)},       {ext(103), Key::fkey(30)},
        {ext(58), KeyKind::otherspec},  {ext(70), KeyKind::otherspec},
        {ext(104), KeyKind::otherspec}, {ext(133), KeyKind::otherspec},
        {ext(30), KeyKind::otherspec},  {ext(0), KeyKind::otherspec},
    };
    for (const KeyCase& c : cases)
        EXPECT_EQ(key_from_pc_code(c.code), c.key)
            << "character " << int(c.code.character) << ", extended " << int(c.code.extended);
}

// The trip starts from the key because several codes share one key: whichever code is chosen for
// key 11 or otherspec, it must read back as that key.
TEST(KeyTable, ScriptCodesReadBackAsTheSameKey) {
    const Key keys[] = {
        KeyKind::cr,         KeyKind::esc,          KeyKind::break_,   KeyKind::tab,
        KeyKind::btab,       KeyKind::del,          KeyKind::bdel,     KeyKind::ctrlbdel,
        KeyKind::ins,        KeyKind::end,          KeyKind::home,     KeyKind::up,
        KeyKind::down,       KeyKind::left,         KeyKind::right,    KeyKind::ctrlleft,
        KeyKind::ctrlright,  KeyKind::ctrlend,      KeyKind::ctrlhome, KeyKind::pgup,
        KeyKind::pgdn,       KeyKind::ctrlpgup,     KeyKind::ctrlpgdn, KeyKind::otherspec,
        Key::fkey(1),        Key::fkey(10),         Key::fkey(11),     Key::fkey(30),
        Key::character('x'), Key::character('\xe1')};
    for (const Key key : keys)
        EXPECT_EQ(key_from_pc_code(pc_code_for(key)), key) << key;
}

TEST(KeyTable, ExitKeysAreEscAndF10) {
    EXPECT_TRUE(is_exit_key(KeyKind::esc));
    EXPECT_TRUE(is_exit_key(Key::fkey(10)));
    EXPECT_FALSE(is_exit_key(Key::fkey(20)));
    EXPECT_FALSE(is_exit_key(KeyKind::cr));
    // Character 27 built by hand is not the esc kind, although the ordinary code 27 reads as esc.
    EXPECT_FALSE(is_exit_key(Key::character('\x1b')));
}

TEST(KeyTable, NamesFollowTheKeyVocabulary) {
    EXPECT_EQ(to_string(KeyKind::break_), "break");
    EXPECT_EQ(to_string(Key::fkey(10)), "fkey(10)");
    EXPECT_EQ(to_string(Key::character('a')), "char(a)");
    // Where char is signed this character is -127, so the name needs the unsigned value.
    EXPECT_EQ(to_string(Key::character('\x81')), "char(#129)");
    EXPECT_EQ(to_string(KeyKind::otherspec), "otherspec");
}

TEST(Attributes, ReverseSwapsColoursKeepsIntensityDropsBlink) {
    EXPECT_EQ(reverse_attribute(7), 112);
    // 112 is 0x70, grey background with black text, so reversing twice restores a plain attribute.
    EXPECT_EQ(reverse_attribute(112), 7);
    EXPECT_EQ(reverse_attribute(0x1F), 0x79); // bright white on blue: bright blue on grey
    EXPECT_EQ(reverse_attribute(0x87), 112);  // blink goes
}

// Intensity is the bit worth 8: 7 becomes 15, and 15 goes back to 7.
TEST(Attributes, HotTogglesIntensity) {
    EXPECT_EQ(hot_attribute(7), 15);
    EXPECT_EQ(hot_attribute(112), 120);
    EXPECT_EQ(hot_attribute(15), 7);
}

TEST(Attributes, HotLetterIsTheFirstCapital) {
    EXPECT_EQ(hot_letter_index("Input"), 0u);
    EXPECT_EQ(hot_letter_index("add an Entry"), 7u);
    // No capital gives no index, since 0 would mean a capital at the start.
    EXPECT_EQ(hot_letter_index("quit"), std::nullopt);
    EXPECT_EQ(hot_letter_index(""), std::nullopt);
}

} // namespace
