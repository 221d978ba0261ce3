/*
 * Converts between PC key codes and key values in both directions. Two tables serve both ways, one
 * for ordinary characters and one for extended codes, while function keys are computed by offset.
 * A change to a table or an offset has to keep the round trip from key to code and back.
 */
#include "ui/pc_key_code.h"

#include <array>
#include <optional>
#include <utility>

namespace {

// The extended codes with a key value of their own, besides the function keys.
constexpr std::array<std::pair<std::uint8_t, KeyKind>, 19> extended_keys = {{
    {pc_extended::shift_tab, KeyKind::btab},
    {pc_extended::del, KeyKind::del},
    {pc_extended::ins, KeyKind::ins},
    {pc_extended::end, KeyKind::end},
    {pc_extended::home, KeyKind::home},
    {pc_extended::up, KeyKind::up},
    {pc_extended::down, KeyKind::down},
    {pc_extended::left, KeyKind::left},
    {pc_extended::right, KeyKind::right},
    {pc_extended::ctrl_left, KeyKind::ctrlleft},
    {pc_extended::ctrl_right, KeyKind::ctrlright},
    {pc_extended::ctrl_end, KeyKind::ctrlend},
    {pc_extended::ctrl_home, KeyKind::ctrlhome},
    {pc_extended::pgup, KeyKind::pgup},
    {pc_extended::pgdn, KeyKind::pgdn},
    {pc_extended::ctrl_pgup, KeyKind::ctrlpgup},
    {pc_extended::ctrl_pgdn, KeyKind::ctrlpgdn},
    // Alt-Q stands for every other extended key when a script asks for otherspec.
    {pc_extended::alt_q, KeyKind::otherspec},
    {pc_extended::ctrl_2, KeyKind::otherspec},
}};

// Ordinary characters with a key value of their own.
constexpr std::array<std::pair<std::uint8_t, KeyKind>, 6> control_keys = {{
    {13, KeyKind::cr},
    {27, KeyKind::esc},
    {3, KeyKind::break_},
    {9, KeyKind::tab},
    {8, KeyKind::bdel},
    {127, KeyKind::ctrlbdel},
}};

template <std::size_t N>
std::optional<KeyKind> kind_of(const std::array<std::pair<std::uint8_t, KeyKind>, N>& table,
                               std::uint8_t code) {
    for (const auto& [c, kind] : table)
        if (c == code)
            return kind;
    return std::nullopt;
}

// The first match wins, which matters for otherspec: it is listed twice, and alt_q stands before
// ctrl_2, so alt_q is the code given.
template <std::size_t N>
std::optional<std::uint8_t> code_of(const std::array<std::pair<std::uint8_t, KeyKind>, N>& table,
                                    KeyKind kind) {
    for (const auto& [c, k] : table)
        if (k == kind)
            return c;
    return std::nullopt;
}

} // namespace

Key key_from_pc_code(PcKeyCode code) {
    if (!code.is_extended()) {
        // The table comes first, or Enter (13) would turn into a plain character instead of cr.
        if (const auto kind = kind_of(control_keys, code.character))
            return *kind;
        return Key::character(static_cast<char>(code.character));
    }
    const int e = code.extended;
    // 59 gives F1 and 68 gives F10; 69 gives 11, the same number as 84 below.
    if (e >= 59 && e <= 69)
        return Key::fkey(e - 58);
    // Shifted and Ctrl function keys continue the numbering: 84..93 become 11..20 and 94..103
    // become 21..30. The Alt ones, from 104, end as otherspec.
    if (e >= 84 && e <= 103)
        return Key::fkey(e - 73);
    if (const auto kind = kind_of(extended_keys, code.extended);
        kind && *kind != KeyKind::otherspec)
        return *kind;
    return KeyKind::otherspec;
}

PcKeyCode pc_code_for(Key key) {
    switch (key.kind()) {
    case KeyKind::char_:
        return PcKeyCode::ordinary(static_cast<std::uint8_t>(key.char_value()));
    case KeyKind::fkey: {
        const int n = key.fkey_number();
        if (n >= 1 && n <= 10)
            return PcKeyCode::extended_key(static_cast<std::uint8_t>(n + 58));
        // 11 goes out as 84, not 69; both read back as 11.
        if (n >= 11 && n <= 30)
            return PcKeyCode::extended_key(static_cast<std::uint8_t>(n + 73));
        // A number outside 1..30 has no code of its own and reads back as otherspec.
        return PcKeyCode::extended_key(pc_extended::alt_q);
    }
    default:
        if (const auto c = code_of(control_keys, key.kind()))
            return PcKeyCode::ordinary(*c);
        // The result is used without a test, so a kind that gets here must have a row in one of
        // the two tables.
        return PcKeyCode::extended_key(*code_of(extended_keys, key.kind()));
    }
}
