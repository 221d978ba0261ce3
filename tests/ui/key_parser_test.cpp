/*
 * Checks how raw terminal bytes become keys and mouse events. keys_from_bytes and
 * inputs_from_bytes take a whole string as complete input and return everything in it, while
 * parse_key reads one item from the front and tells its status and how many bytes it used. The
 * options decide what the same bytes mean: the dialect, the erase byte, UTF-8 or not, and whether
 * mouse reports are looked for. Much of the rest turns on unfinished sequences, where InputEnd
 * chooses between waiting for more bytes and settling for what is there.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ui/terminal/key_parser.h"

namespace {

struct SequenceCase {
    std::string bytes;
    Key key;
};

// Each case must give exactly one key: the result is compared with a list of one, so bytes left
// over and read as further keys fail it too.
void expect_keys(const std::vector<SequenceCase>& cases, const KeyParserOptions& options) {
    for (const SequenceCase& c : cases) {
        std::string shown;
        // Spells out the escape byte, so that a failure message does not send a live sequence to
        // the terminal that prints it.
        for (const char b : c.bytes)
            shown += b == '\x1b' ? std::string("ESC") : std::string(1, b);
        EXPECT_EQ(keys_from_bytes(c.bytes, options), std::vector<Key>{c.key}) << shown;
    }
}

KeyParserOptions dialect(KeyDialect d) {
    KeyParserOptions options;
    options.dialect = d;
    return options;
}

// xterm, and tmux, which sends the same sequences (with Home and End as in the Linux console).
TEST(KeyParser, XtermAndTmuxSequences) {
    // The number after the semicolon is the modifier: 2 is Shift, 3 Alt, 5 Ctrl. Shift adds ten to
    // a function key and Ctrl twenty, so "ESC [ 21 ; 5 ~", Ctrl with F10, is fkey(30).
    // Combinations without a key of their own, such as Ctrl-Up, give otherspec, but Shift-Up stays
    // up. Esc followed by a digit stands for a function key, with 0 for F10. Those literals are
    // split in two because a hex escape would otherwise swallow the digit.
    expect_keys(
        {
            {"\r", KeyKind::cr},
            {"\n", KeyKind::cr},
            {"\x1b", KeyKind::esc},
            {"\x03", KeyKind::break_},
            {"\t", KeyKind::tab},
            {"\x1b[Z", KeyKind::btab},
            {"\x7f", KeyKind::bdel},
            {"\x08", KeyKind::ctrlbdel},
            {"\x1b[2~", KeyKind::ins},
            {"\x1b[3~", KeyKind::del},
            {"\x1b[H", KeyKind::home},
            {"\x1bOH", KeyKind::home},
            {"\x1b[1~", KeyKind::home},
            {"\x1b[F", KeyKind::end},
            {"\x1bOF", KeyKind::end},
            {"\x1b[4~", KeyKind::end},
            {"\x1b[1;5H", KeyKind::ctrlhome},
            {"\x1b[1;5F", KeyKind::ctrlend},
            {"\x1b[A", KeyKind::up},
            {"\x1bOA", KeyKind::up},
            {"\x1b[B", KeyKind::down},
            {"\x1b[C", KeyKind::right},
            {"\x1b[D", KeyKind::left},
            {"\x1b[1;2A", KeyKind::up},
            {"\x1b[1;5C", KeyKind::ctrlright},
            {"\x1b[1;5D", KeyKind::ctrlleft},
            {"\x1b[1;5A", KeyKind::otherspec},
            {"\x1b[5~", KeyKind::pgup},
            {"\x1b[6~", KeyKind::pgdn},
            {"\x1b[5;5~", KeyKind::ctrlpgup},
            {"\x1b[6;5~", KeyKind::ctrlpgdn},
            {"\x1bOP", Key::fkey(1)},
            {"\x1bOQ", Key::fkey(2)},
            {"\x1bOR", Key::fkey(3)},
            {"\x1bOS", Key::fkey(4)},
            {"\x1b[11~", Key::fkey(1)},
            {"\x1b[15~", Key::fkey(5)},
            {"\x1b[17~", Key::fkey(6)},
            {"\x1b[18~", Key::fkey(7)},
            {"\x1b[19~", Key::fkey(8)},
            {"\x1b[20~", Key::fkey(9)},
            {"\x1b[21~", Key::fkey(10)},
            {"\x1b[1;2P", Key::fkey(11)},
            {"\x1bO2P", Key::fkey(11)},
            {"\x1b[1;2S", Key::fkey(14)},
            {"\x1b[15;2~", Key::fkey(15)},
            {"\x1b[21;2~", Key::fkey(20)},
            {"\x1b[1;5P", Key::fkey(21)},
            {"\x1b[21;5~", Key::fkey(30)},
            {"\x1b[1;3P", KeyKind::otherspec}, // Alt-F1
            {"\x1b[23~", KeyKind::otherspec},  // F11
            {"\x1b[25~", Key::fkey(13)},       // F13, Shift-F3 where Shift adds ten
            {"\x1b"
             "1",
             Key::fkey(1)},
            {"\x1b"
             "9",
             Key::fkey(9)},
            {"\x1b"
             "0",
             Key::fkey(10)},
            {"\x1bx", KeyKind::otherspec}, // Alt-x
            {"\x1b\x7f", KeyKind::otherspec},
            {"a", Key::character('a')},
            {"~", Key::character('~')},
            {"\x01", Key::character('\x01')},
            {"\xc3\xa9", Key::character('\x82')}, // é
            {"\xe2\x82\xac", KeyKind::otherspec}, // €, not in the PC set
            {"\xe2\x99\xa5", KeyKind::otherspec}, // ♥ must not become Ctrl-C
            {"\x1bOM", KeyKind::cr},
            {"\x1b[200~", KeyKind::otherspec},
            {"\x1b[<0;3;4M", KeyKind::otherspec},
            {"\x1b[I", KeyKind::otherspec},
        },
        dialect(KeyDialect::xterm));
}

TEST(KeyParser, LinuxConsoleSequences) {
    // This console sends shifted function keys as codes of their own, so "ESC [ 23 ~" is fkey(11)
    // here and otherspec in the xterm dialect. The codes have gaps: 23 to 34 spans twelve numbers
    // for the ten keys 11 to 20, so a key cannot be found by subtracting a constant. F1 to F5 have
    // a second bracket, which must not be taken for the end of the sequence.
    expect_keys(
        {
            {"\x1b[[A", Key::fkey(1)},
            {"\x1b[[E", Key::fkey(5)},
            {"\x1b[17~", Key::fkey(6)},
            {"\x1b[21~", Key::fkey(10)},
            {"\x1b[23~", Key::fkey(11)}, // Shift-F1
            {"\x1b[24~", Key::fkey(12)},
            {"\x1b[25~", Key::fkey(13)},
            {"\x1b[34~", Key::fkey(20)},
            {"\x1b[1~", KeyKind::home},
            {"\x1b[4~", KeyKind::end},
            {"\x1b[2~", KeyKind::ins},
            {"\x1b[3~", KeyKind::del},
            {"\x1b[5~", KeyKind::pgup},
            {"\x1b[6~", KeyKind::pgdn},
            {"\x1b[A", KeyKind::up},
            {"\x1b[D", KeyKind::left},
            {"\x1b[G", KeyKind::otherspec}, // the keypad's 5
            {"\x7f", KeyKind::bdel},
            {"\x03", KeyKind::break_},
            {"\r", KeyKind::cr},
            {"\x1b[Z", KeyKind::btab},
            {"\x1b"
             "0",
             Key::fkey(10)},
        },
        dialect(KeyDialect::linux_console));
}

TEST(KeyParser, RxvtSequences) {
    // Here the last byte carries the modifier: "~" is plain, "^" Ctrl and "$" Shift. "ESC [ 11 ^"
    // is therefore Ctrl-F1, fkey(21). For arrows it is a small letter instead: after "ESC O" it
    // means Ctrl, after "ESC [" Shift, which leaves the arrow as it is.
    expect_keys(
        {
            {"\x1b[7~", KeyKind::home},
            {"\x1b[8~", KeyKind::end},
            {"\x1b[7^", KeyKind::ctrlhome},
            {"\x1b[8^", KeyKind::ctrlend},
            {"\x1b[5^", KeyKind::ctrlpgup},
            {"\x1b[6^", KeyKind::ctrlpgdn},
            {"\x1bOd", KeyKind::ctrlleft},
            {"\x1bOc", KeyKind::ctrlright},
            {"\x1b[11^", Key::fkey(21)},
            {"\x1b[23~", Key::fkey(11)},
            {"\x1b[2$", KeyKind::ins},
            {"\x1b[a", KeyKind::up},
        },
        dialect(KeyDialect::rxvt));
}

TEST(KeyParser, SeveralKeysInOneRead) {
    // The two escapes at the end are two Esc keys; the first does not take the second as an Alt
    // combination.
    EXPECT_EQ(keys_from_bytes("ab\x1b[Ac\x1b\x1b"),
              (std::vector<Key>{Key::character('a'), Key::character('b'), KeyKind::up,
                                Key::character('c'), KeyKind::esc, KeyKind::esc}));
    // A sequence broken off is an Esc, then what was typed after it.
    EXPECT_EQ(keys_from_bytes("\x1b["), (std::vector<Key>{KeyKind::esc, Key::character('[')}));
}

TEST(KeyParser, TheEraseCharacterIsBackspace) {
    KeyParserOptions options;
    // Naming 8 as the erase byte swaps the pair: by default 0x7f is bdel and 0x08 is ctrlbdel.
    options.erase_byte = 8;
    EXPECT_EQ(keys_from_bytes("\x08\x7f", options),
              (std::vector<Key>{KeyKind::bdel, KeyKind::ctrlbdel}));
}

TEST(KeyParser, EightBitInputOutsideUtf8) {
    KeyParserOptions options;
    // Each byte is then a Latin-1 character by itself: 0xe9 is é, PC byte 0x82, and 0xfc is ü, PC
    // byte 0x81. In UTF-8 the byte 0xe9 would instead open a sequence of three.
    options.utf8 = false;
    EXPECT_EQ(keys_from_bytes("\xe9\xfc", options),
              (std::vector<Key>{Key::character('\x82'), Key::character('\x81')}));
}

TEST(KeyParser, PrefixesWaitForMoreUnlessTheInputIsComplete) {
    const KeyParserOptions options;
    // Each of these could still grow into a longer key, the last one being the first half of a
    // two-byte UTF-8 character. Taking one too early would turn an arrow key that arrives in two
    // reads into an Esc and stray characters.
    for (const std::string prefix : {"\x1b", "\x1b[", "\x1b[1;5", "\x1bO", "\x1b[[", "\xc3"})
        EXPECT_EQ(parse_key(prefix, options, InputEnd::more_may_follow).status,
                  ParseStatus::incomplete)
            << prefix.size();
    // The same single byte as the first prefix above; only the word that nothing follows makes it
    // the Esc key.
    const ParseResult esc = parse_key("\x1b", options, InputEnd::complete);
    EXPECT_EQ(esc.status, ParseStatus::key);
    EXPECT_EQ(key_from_pc_code(esc.code), KeyKind::esc);
    EXPECT_EQ(esc.length, 1u);
    // No bytes at all has a status of its own, so a caller can tell it from a sequence that has
    // begun.
    EXPECT_EQ(parse_key("", options, InputEnd::complete).status, ParseStatus::empty);
    const ParseResult up = parse_key("\x1b[Ax", options, InputEnd::more_may_follow);
    // The length covers the arrow's three bytes and not the "x", which stays for the next call.
    // The key is decided at once, although more may follow.
    EXPECT_EQ(up.length, 3u);
}

// The default is off, as the test with the mouse off relies on, so mouse tests must ask for it.
KeyParserOptions with_mouse() {
    KeyParserOptions options;
    options.mouse = MouseMode::on;
    return options;
}

// Takes the row first, as Position does, whereas a report gives the column first: "ESC [ < 2 ; 80
// ; 25 M" is press(24, 79) with the right button.
MouseEvent press(int row, int column, MouseButton button = MouseButton::left) {
    return {{row, column}, button, MouseAction::press};
}
MouseEvent release(int row, int column, MouseButton button = MouseButton::left) {
    return {{row, column}, button, MouseAction::release};
}

// Rows and columns of the reports count from 1, those of the events from 0.
TEST(KeyParser, MouseReports) {
    // Holds a list because a string may give several inputs or none; an empty list says that the
    // bytes are swallowed without a trace.
    struct Case {
        std::string bytes;
        std::vector<InputEvent> inputs;
    };
    const MouseEvent wheel_up = MouseEvent::wheel({4, 9}, MouseAction::wheel_up);
    const MouseEvent wheel_down = MouseEvent::wheel({4, 9}, MouseAction::wheel_down);
    // In the X10 form "ESC [ M", space, "*", "%", the three bytes are 32, 42 and 37. Less 32 they
    // are button 0, column 10 and row 5, so press(4, 9). "#" is 35, hence button 3, a release that
    // does not say of what. Byte 255 gives 223, the largest cell this form can name, and 0x1f lies
    // below the offset, so it is no button. In the extended form a huge column is capped and not
    // allowed to overflow. A broken report ends at the byte that breaks it: after the "x" in "1x0"
    // the rest is typed text.
    const Case cases[] = {
        // The extended form: a release says its button.
        {"\x1b[<0;10;5M", {press(4, 9)}},
        {"\x1b[<0;10;5m", {release(4, 9)}},
        {"\x1b[<1;1;1M", {press(0, 0, MouseButton::middle)}},
        {"\x1b[<2;80;25M", {press(24, 79, MouseButton::right)}},
        {"\x1b[<2;80;25m", {release(24, 79, MouseButton::right)}},
        {"\x1b[<64;10;5M", {wheel_up}},
        {"\x1b[<65;10;5M", {wheel_down}},
        // Shift, Alt and Ctrl held do not change the click.
        {"\x1b[<16;10;5M", {press(4, 9)}},
        {"\x1b[<4;10;5M", {press(4, 9)}},
        // Columns past 223, which the X10 form cannot carry, and cells off any screen.
        {"\x1b[<0;300;5M", {press(4, 299)}},
        {"\x1b[<0;99999999999;5M", {press(4, 99999)}},
        // The X10 form: 32 plus button, column and row; its release has no button.
        {"\x1b[M *%", {press(4, 9)}},
        {"\x1b[M#*%", {release(4, 9, MouseButton::none)}},
        {"\x1b[M\x22!!", {press(0, 0, MouseButton::right)}},
        {"\x1b[M`*%", {wheel_up}},
        {"\x1b[Ma*%", {wheel_down}},
        {"\x1b[M \xff\xff", {press(222, 222)}},
        // Keys before and after a report, and two reports in one read.
        {"a\x1b[<0;10;5M\r", {Key::character('a'), press(4, 9), KeyKind::cr}},
        {"\x1b[<0;10;5M\x1b[<0;10;5m", {press(4, 9), release(4, 9)}},
        {"\x1b[M *%\x1b[A", {press(4, 9), KeyKind::up}},
        // What the program does not use is no key either: movements, the sideways wheel, the
        // extra buttons, a wheel "release", no cell, broken reports.
        {"\x1b[<35;10;5M", {}},
        {"\x1b[<32;10;5M", {}},
        {"\x1b[<66;10;5M", {}},
        {"\x1b[<67;10;5M", {}},
        {"\x1b[<128;10;5M", {}},
        {"\x1b[<64;10;5m", {}},
        {"\x1b[<0;0;5M", {}},
        {"\x1b[<0;10;0M", {}},
        {"\x1b[<0;10M", {}},
        {"\x1b[<0;10;5;7M", {}},
        {"\x1b[<0;1x0;5Mb",
         {Key::character('0'), Key::character(';'), Key::character('5'), Key::character('M'),
          Key::character('b')}},
        {"\x1b[<0;10;5~x", {Key::character('x')}},
        {"\x1b[M   ", {}},
        {"\x1b[M\x1f*%", {}},
        {"\x1b[Mc*%", {}},
    };
    // PrintToString escapes the control bytes, so a failing report can be read in the message.
    for (const Case& c : cases)
        EXPECT_EQ(inputs_from_bytes(c.bytes, with_mouse()), c.inputs)
            << testing::PrintToString(c.bytes);
}

// With the mouse off the terminal was never asked for reports: the bytes read as they always did
// (an X10 "ESC [ M" is F1 on some terminals).
TEST(KeyParser, WithTheMouseOffReportsReadAsBefore) {
    // The extended form has the shape of an ordinary sequence, so it is swallowed whole as one
    // unknown key.
    EXPECT_EQ(keys_from_bytes("\x1b[<0;10;5M"), std::vector<Key>{KeyKind::otherspec});
    // The X10 form ends at its "M" for a parser that does not know it, so the three bytes behind
    // it come out as typed characters.
    EXPECT_EQ(keys_from_bytes("\x1b[M *%"),
              (std::vector<Key>{KeyKind::otherspec, Key::character(' '), Key::character('*'),
                                Key::character('%')}));
    EXPECT_EQ(parse_key("\x1b[<0;1", {}, InputEnd::more_may_follow).status,
              ParseStatus::incomplete);
}

// A report cut between two reads waits for its rest; what is left when the input is complete is
// dropped whole rather than read as an Esc and characters, which would close a menu.
TEST(KeyParser, AReportCutInTwoWaitsForItsRest) {
    const std::string report = "\x1b[<0;10;5M";
    // Cuts after each byte but the last, so every proper prefix of the report is tried.
    for (std::size_t cut = 1; cut < report.size(); ++cut) {
        const std::string head = report.substr(0, cut);
        EXPECT_EQ(parse_key(head, with_mouse(), InputEnd::more_may_follow).status,
                  ParseStatus::incomplete)
            << cut;
        // From three bytes on, "ESC [ <" marks the input as a mouse report. Shorter heads are
        // still a plain Esc, or Esc and a bracket, and do give keys.
        if (cut >= 3) {
            EXPECT_EQ(inputs_from_bytes(head, with_mouse()), std::vector<InputEvent>{}) << cut;
        }
    }
    const std::string x10 = "\x1b[M *%";
    // Starts at 3, where "ESC [ M" is complete and only the button, column and row bytes can be
    // lacking.
    for (std::size_t cut = 3; cut < x10.size(); ++cut) {
        EXPECT_EQ(parse_key(x10.substr(0, cut), with_mouse(), InputEnd::more_may_follow).status,
                  ParseStatus::incomplete)
            << cut;
        // ignored is not empty or incomplete: the bytes are used up, but no input comes of them.
        EXPECT_EQ(parse_key(x10.substr(0, cut), with_mouse(), InputEnd::complete).status,
                  ParseStatus::ignored)
            << cut;
    }
    // A finished report is taken at once even if more may follow, and its length stops before the
    // "x".
    const ParseResult whole = parse_key(report + "x", with_mouse(), InputEnd::more_may_follow);
    EXPECT_EQ(whole.status, ParseStatus::mouse);
    EXPECT_EQ(whole.length, report.size());
    // A run of digits that never ends is noise, not a report.
    EXPECT_EQ(
        parse_key("\x1b[<" + std::string(40, '1'), with_mouse(), InputEnd::more_may_follow).status,
        ParseStatus::ignored);
}

// The name is matched by its family, so endings such as "-256color" do not matter. Names without a
// dialect of their own, and an empty one, fall back to xterm.
TEST(KeyParser, DialectFollowsTerm) {
    EXPECT_EQ(dialect_for_term("linux"), KeyDialect::linux_console);
    EXPECT_EQ(dialect_for_term("xterm-256color"), KeyDialect::xterm);
    EXPECT_EQ(dialect_for_term("tmux-256color"), KeyDialect::xterm);
    EXPECT_EQ(dialect_for_term("screen"), KeyDialect::xterm);
    EXPECT_EQ(dialect_for_term("rxvt-unicode-256color"), KeyDialect::rxvt);
    EXPECT_EQ(dialect_for_term(""), KeyDialect::xterm);
}

} // namespace
