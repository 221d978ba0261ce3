#include "ui/terminal/key_parser.h"

#include <algorithm>
#include <iterator>
#include <optional>

#include "text/code_page.h"

namespace {

// A sequence this long without its final byte is noise, not a key.
constexpr std::size_t max_sequence_length = 32;

struct Modifiers {
    bool shift = false;
    bool alt = false;
    bool ctrl = false;
};

// xterm's modifier parameter: 1 plus a bit set of Shift (1), Alt (2) and Ctrl (4).
Modifiers modifiers_of(int parameter) {
    const int bits = parameter > 1 ? parameter - 1 : 0;
    return {(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0};
}

ParseResult key(PcKeyCode code, std::size_t length) {
    return {ParseStatus::key, code, {}, length};
}
ParseResult extended(std::uint8_t code, std::size_t length) {
    return key(PcKeyCode::extended_key(code), length);
}
ParseResult other(std::size_t length) {
    return extended(pc_extended::alt_q, length);
}
ParseResult incomplete() {
    return {ParseStatus::incomplete, {}, {}, 0};
}

// A key with plain, Ctrl and Alt codes; Shift leaves it as it is, as on the PC.
struct MovementKey {
    std::uint8_t plain;
    std::uint8_t ctrl;
    std::uint8_t alt;
};

constexpr MovementKey up_key{pc_extended::up, pc_extended::ctrl_up, pc_extended::alt_up};
constexpr MovementKey down_key{pc_extended::down, pc_extended::ctrl_down, pc_extended::alt_down};
constexpr MovementKey left_key{pc_extended::left, pc_extended::ctrl_left, pc_extended::alt_left};
constexpr MovementKey right_key{pc_extended::right, pc_extended::ctrl_right,
                                pc_extended::alt_right};
constexpr MovementKey home_key{pc_extended::home, pc_extended::ctrl_home, pc_extended::alt_home};
constexpr MovementKey end_key{pc_extended::end, pc_extended::ctrl_end, pc_extended::alt_end};
constexpr MovementKey pgup_key{pc_extended::pgup, pc_extended::ctrl_pgup, pc_extended::alt_pgup};
constexpr MovementKey pgdn_key{pc_extended::pgdn, pc_extended::ctrl_pgdn, pc_extended::alt_pgdn};
constexpr MovementKey ins_key{pc_extended::ins, pc_extended::ctrl_ins, pc_extended::alt_ins};
constexpr MovementKey del_key{pc_extended::del, pc_extended::ctrl_del, pc_extended::alt_del};

std::uint8_t movement(const MovementKey& k, Modifiers m) {
    if (m.alt)
        return k.alt;
    if (m.ctrl)
        return k.ctrl;
    return k.plain;
}

// The PC code of function key n (1..12) with modifiers.
std::uint8_t function_key(int n, Modifiers m) {
    const bool low = n <= 10;
    const int offset = low ? n - 1 : n - 11;
    std::uint8_t base = low ? pc_extended::f1 : pc_extended::f11;
    if (m.alt)
        base = low ? pc_extended::alt_f1 : pc_extended::alt_f11;
    else if (m.ctrl)
        base = low ? pc_extended::ctrl_f1 : pc_extended::ctrl_f11;
    else if (m.shift)
        base = low ? pc_extended::shift_f1 : pc_extended::shift_f11;
    return static_cast<std::uint8_t>(base + offset);
}

// The function key of the number in "ESC [ n ~" (absent when n is none): F1..F12, and F13..F20
// (n = 25..34) as Shift-F3..F10; F11 and F12 are Shift-F1 and F2 where the terminal sends
// its shifted keys that way.
std::optional<std::uint8_t> numbered_function_key(int n, Modifiers m, KeyDialect dialect) {
    static constexpr int numbers[] = {11, 12, 13, 14, 15, 17, 18, 19, 20, 21,
                                      23, 24, 25, 26, 28, 29, 31, 32, 33, 34};
    const auto found = std::find(std::begin(numbers), std::end(numbers), n);
    if (found == std::end(numbers))
        return std::nullopt;
    int f = static_cast<int>(found - std::begin(numbers)) + 1; // F1..F20
    if ((f == 11 || f == 12) && dialect == KeyDialect::xterm)
        return function_key(f, m);
    if (f > 10) {
        f -= 10;
        m.shift = true;
    }
    return function_key(f, m);
}

ParseResult tilde_key(int n, Modifiers m, KeyDialect dialect, std::size_t length) {
    switch (n) {
    case 1:
    case 7:
        return extended(movement(home_key, m), length);
    case 4:
    case 8:
        return extended(movement(end_key, m), length);
    case 2:
        return extended(movement(ins_key, m), length);
    case 3:
        return extended(movement(del_key, m), length);
    case 5:
        return extended(movement(pgup_key, m), length);
    case 6:
        return extended(movement(pgdn_key, m), length);
    default:
        if (const auto f = numbered_function_key(n, m, dialect))
            return extended(*f, length);
        return other(length);
    }
}

// Keys with a letter as their final byte, common to "ESC [" and "ESC O".
std::optional<ParseResult> letter_key(char final, Modifiers m, std::size_t length) {
    switch (final) {
    case 'A':
        return extended(movement(up_key, m), length);
    case 'B':
        return extended(movement(down_key, m), length);
    case 'C':
        return extended(movement(right_key, m), length);
    case 'D':
        return extended(movement(left_key, m), length);
    case 'H':
        return extended(movement(home_key, m), length);
    case 'F':
        return extended(movement(end_key, m), length);
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
        return extended(function_key(final - 'P' + 1, m), length);
    default:
        return std::nullopt;
    }
}

ParseResult ignored(std::size_t length) {
    return {ParseStatus::ignored, {}, {}, length};
}

// The button byte of a mouse report (without the 32 of the X10 form): bits 0-1 the button (3 a
// release in the X10 form), 4, 8 and 16 Shift, Alt and Ctrl, 32 a movement, 64 the wheel (then
// 0 up, 1 down, 2 and 3 sideways), 128 the extra buttons. `released` for the extended form's
// final "m". Row and column count from 1; 0 is no cell.
ParseResult mouse_report(int button, int column, int row, bool released, std::size_t length) {
    if ((button & (32 | 128)) != 0 || column <= 0 || row <= 0)
        return ignored(length);
    const Position at{row - 1, column - 1};
    if ((button & 64) != 0) {
        if (released || (button & 3) > 1)
            return ignored(length);
        return {ParseStatus::mouse,
                {},
                MouseEvent::wheel(at, (button & 3) == 0 ? MouseAction::wheel_up
                                                        : MouseAction::wheel_down),
                length};
    }
    static constexpr MouseButton buttons[] = {MouseButton::left, MouseButton::middle,
                                              MouseButton::right, MouseButton::none};
    const MouseButton which = buttons[button & 3];
    if (which == MouseButton::none && !released) // the X10 form's release
        released = true;
    return {ParseStatus::mouse,
            {},
            MouseEvent{at, which, released ? MouseAction::release : MouseAction::press},
            length};
}

// "ESC [ M" and three bytes.
ParseResult parse_x10_mouse(std::string_view b, InputEnd end) {
    constexpr std::size_t length = 6;
    if (b.size() < length)
        return end == InputEnd::more_may_follow ? incomplete() : ignored(b.size());
    const auto value = [&](std::size_t i) { return static_cast<unsigned char>(b[i]) - 32; };
    if (value(3) < 0)
        return ignored(length);
    return mouse_report(value(3), value(4), value(5), false, length);
}

// "ESC [ <" three numbers and "M" or "m". Anything else in the shape of a sequence is used up
// whole; a byte that cannot belong to one ends it before that byte.
ParseResult parse_sgr_mouse(std::string_view b, InputEnd end) {
    // Numbers this large lie off any screen; they stop growing here.
    constexpr int largest = 100000;
    int numbers[3] = {0, 0, 0};
    int count = 0;
    bool well_formed = true;
    std::size_t i = 3;
    for (; i < b.size() && b[i] >= 0x30 && b[i] <= 0x3F; ++i) {
        const char c = b[i];
        if (c >= '0' && c <= '9')
            numbers[count] = std::min(largest, numbers[count] * 10 + (c - '0'));
        else if (c == ';' && count < 2)
            ++count;
        else
            well_formed = false;
    }
    if (i > max_sequence_length)
        return ignored(i);
    if (i >= b.size())
        return end == InputEnd::more_may_follow ? incomplete() : ignored(i);
    const char final = b[i];
    if (final < 0x40 || final > 0x7E)
        return ignored(i);
    if (!well_formed || count != 2 || (final != 'M' && final != 'm'))
        return ignored(i + 1);
    return mouse_report(numbers[0], numbers[1], numbers[2], final == 'm', i + 1);
}

// What to do with a sequence that has not finished yet.
ParseResult unfinished(InputEnd end) {
    if (end == InputEnd::more_may_follow)
        return incomplete();
    return key(PcKeyCode::ordinary(27), 1); // the Esc key; what follows is read afresh
}

// "ESC [": parameters, intermediates, one final byte.
ParseResult parse_csi(std::string_view b, const KeyParserOptions& options, InputEnd end) {
    if (options.mouse == MouseMode::on && b.size() >= 3 && b[2] == 'M')
        return parse_x10_mouse(b, end);
    if (options.mouse == MouseMode::on && b.size() >= 3 && b[2] == '<')
        return parse_sgr_mouse(b, end);
    if (b.size() >= 3 && b[2] == '[') { // the Linux console's F1..F5: ESC [ [ A..E
        if (b.size() < 4)
            return unfinished(end);
        if (b[3] >= 'A' && b[3] <= 'E')
            return extended(function_key(b[3] - 'A' + 1, {}), 4);
        return other(4);
    }
    std::size_t i = 2;
    while (i < b.size() && b[i] >= 0x30 && b[i] <= 0x3F)
        ++i;
    const std::size_t parameters_end = i;
    if (i < b.size() && b[i] == '$') { // rxvt ends its shifted keys so
        const std::string_view text = b.substr(2, parameters_end - 2);
        int n = 0;
        for (const char c : text)
            n = c >= '0' && c <= '9' && n < 1000 ? n * 10 + (c - '0') : n;
        return tilde_key(n, {true, false, false}, options.dialect, i + 1);
    }
    while (i < b.size() && b[i] >= 0x20 && b[i] <= 0x2F)
        ++i;
    if (i >= b.size())
        return i > max_sequence_length ? other(i) : unfinished(end);
    const char final = b[i];
    const std::size_t length = i + 1;
    if (final < 0x40 || final > 0x7E)
        return other(i); // broken off: drop what came so far
    if (parameters_end != i)
        return other(length);

    const std::string_view text = b.substr(2, parameters_end - 2);
    if (!text.empty() && (text[0] < '0' || text[0] > ';'))
        return other(length); // private reports, not keys
    int parameters[2] = {0, 0};
    int count = 0;
    for (const char c : text) {
        if (c == ';') {
            if (++count >= 2)
                break;
        } else if (c >= '0' && c <= '9') {
            parameters[count] = parameters[count] * 10 + (c - '0');
            if (parameters[count] > 1000)
                return other(length);
        } else {
            return other(length);
        }
    }
    const int first = parameters[0];
    Modifiers m = modifiers_of(parameters[1]);

    if (const auto k = letter_key(final, m, length))
        return *k;
    switch (final) {
    case 'Z':
        return extended(pc_extended::shift_tab, length);
    case '~':
        return tilde_key(first, m, options.dialect, length);
    case '^': // rxvt: Ctrl
        m.ctrl = true;
        return tilde_key(first, m, options.dialect, length);
    case '@': // rxvt: Ctrl and Shift
        m.ctrl = m.shift = true;
        return tilde_key(first, m, options.dialect, length);
    case 'a': // rxvt: Shift and an arrow, the arrow's letter in lower case
    case 'b':
    case 'c':
    case 'd':
        return *letter_key(ascii_upper(final), {}, length);
    default:
        return other(length);
    }
}

// "ESC O": an optional modifier digit and one final byte.
ParseResult parse_ss3(std::string_view b, InputEnd end) {
    std::size_t i = 2;
    int modifier = 0;
    while (i < b.size() && b[i] >= '0' && b[i] <= '9') {
        modifier = modifier * 10 + (b[i] - '0');
        ++i;
        if (i > 4)
            return other(i);
    }
    if (i >= b.size())
        return unfinished(end);
    const char final = b[i];
    const std::size_t length = i + 1;
    if (const auto k = letter_key(final, modifiers_of(modifier), length))
        return *k;
    switch (final) {
    case 'M':
        return key(PcKeyCode::ordinary(13), length); // Enter on the keypad
    case 'a': // rxvt: Ctrl and an arrow, the arrow's letter in lower case
    case 'b':
    case 'c':
    case 'd':
        return *letter_key(ascii_upper(final), {.ctrl = true}, length);
    case 'X':
        return key(PcKeyCode::ordinary('='), length);
    default:
        if (final >= 'j' && final <= 'y') // the keypad in application mode: * + , - . / 0..9
            return key(PcKeyCode::ordinary(static_cast<std::uint8_t>(final - 'j' + '*')), length);
        return other(length);
    }
}

ParseResult parse_escape(std::string_view b, const KeyParserOptions& options, InputEnd end) {
    if (b.size() == 1)
        return unfinished(end);
    const auto next = static_cast<unsigned char>(b[1]);
    if (next == '[')
        return parse_csi(b, options, end);
    if (next == 'O')
        return parse_ss3(b, end);
    if (next >= '1' && next <= '9')
        return extended(function_key(next - '0', {}), 2);
    if (next == '0')
        return extended(function_key(10, {}), 2);
    if ((next >= 32 && next <= 127) || next == 8)
        return other(2); // Alt and a key
    return key(PcKeyCode::ordinary(27), 1);
}

PcKeyCode single_byte(std::uint8_t byte, const KeyParserOptions& options) {
    if (byte == '\r' || byte == '\n')
        return PcKeyCode::ordinary(13);
    if (byte == options.erase_byte)
        return PcKeyCode::ordinary(8);
    if (byte == 8 || byte == 127)
        return PcKeyCode::ordinary(127);
    if (byte == 0)
        return PcKeyCode::extended_key(pc_extended::ctrl_2);
    return PcKeyCode::ordinary(byte);
}

ParseResult parse_character(std::string_view b, const KeyParserOptions& options, InputEnd end) {
    const auto lead = static_cast<unsigned char>(b[0]);
    if (!options.utf8) {
        const auto pc = pc_char_of_unicode(lead);
        return pc ? key(PcKeyCode::ordinary(*pc), 1) : other(1);
    }
    const auto length = static_cast<std::size_t>(utf8_length(lead));
    if (length == 0)
        return other(1);
    if (b.size() < length)
        return end == InputEnd::more_may_follow ? incomplete() : other(1);
    std::size_t i = 0;
    const char32_t cp = next_code_point(b.substr(0, length), i);
    if (cp == replacement_character)
        return other(1);
    const auto pc = pc_char_of_unicode(cp);
    return pc ? key(PcKeyCode::ordinary(*pc), length) : other(length);
}

} // namespace

KeyDialect dialect_for_term(std::string_view term) {
    if (term.starts_with("linux"))
        return KeyDialect::linux_console;
    if (term.starts_with("rxvt") || term.starts_with("Eterm"))
        return KeyDialect::rxvt;
    return KeyDialect::xterm;
}

ParseResult parse_key(std::string_view bytes, const KeyParserOptions& options, InputEnd end) {
    if (bytes.empty())
        return {};
    const auto first = static_cast<unsigned char>(bytes[0]);
    if (first == 27)
        return parse_escape(bytes, options, end);
    if (first < 128)
        return key(single_byte(first, options), 1);
    return parse_character(bytes, options, end);
}

std::vector<InputEvent> inputs_from_bytes(std::string_view bytes, const KeyParserOptions& options) {
    std::vector<InputEvent> inputs;
    while (!bytes.empty()) {
        const ParseResult r = parse_key(bytes, options, InputEnd::complete);
        if (r.status == ParseStatus::key)
            inputs.emplace_back(key_from_pc_code(r.code));
        else if (r.status == ParseStatus::mouse)
            inputs.emplace_back(r.mouse);
        bytes.remove_prefix(r.length);
    }
    return inputs;
}

std::vector<Key> keys_from_bytes(std::string_view bytes, const KeyParserOptions& options) {
    std::vector<Key> keys;
    for (const InputEvent& input : inputs_from_bytes(bytes, options))
        if (const Key* key = std::get_if<Key>(&input))
            keys.push_back(*key);
    return keys;
}
