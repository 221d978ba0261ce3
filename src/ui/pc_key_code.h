#pragma once

#include <cstdint>

#include "ui/key.h"

// A key as the PC keyboard delivers it: an ordinary character, or the character 0 followed by an
// extended code. Terminal backends produce these codes; read_key turns them into key values.
struct PcKeyCode {
    std::uint8_t character = 0; // 0 announces an extended key
    std::uint8_t extended = 0;  // only meaningful when character is 0

    static constexpr PcKeyCode ordinary(std::uint8_t c) { return {c, 0}; }
    static constexpr PcKeyCode extended_key(std::uint8_t code) { return {0, code}; }
    constexpr bool is_extended() const { return character == 0; }
    friend constexpr bool operator==(const PcKeyCode&, const PcKeyCode&) = default;
};

// The extended codes the backends produce.
namespace pc_extended {
constexpr std::uint8_t ctrl_2 = 3; // also Ctrl-Space
constexpr std::uint8_t shift_tab = 15;
constexpr std::uint8_t alt_q = 16; // first of the Alt-letter codes
constexpr std::uint8_t f1 = 59;    // F1..F10 are 59..68
constexpr std::uint8_t home = 71;
constexpr std::uint8_t up = 72;
constexpr std::uint8_t pgup = 73;
constexpr std::uint8_t left = 75;
constexpr std::uint8_t right = 77;
constexpr std::uint8_t end = 79;
constexpr std::uint8_t down = 80;
constexpr std::uint8_t pgdn = 81;
constexpr std::uint8_t ins = 82;
constexpr std::uint8_t del = 83;
constexpr std::uint8_t shift_f1 = 84; // Shift-F1..F10 are 84..93
constexpr std::uint8_t ctrl_f1 = 94;  // Ctrl-F1..F10 are 94..103
constexpr std::uint8_t alt_f1 = 104;  // Alt-F1..F10 are 104..113
constexpr std::uint8_t ctrl_left = 115;
constexpr std::uint8_t ctrl_right = 116;
constexpr std::uint8_t ctrl_end = 117;
constexpr std::uint8_t ctrl_pgdn = 118;
constexpr std::uint8_t ctrl_home = 119;
constexpr std::uint8_t ctrl_pgup = 132;
constexpr std::uint8_t f11 = 133; // F11, F12
constexpr std::uint8_t shift_f11 = 135;
constexpr std::uint8_t ctrl_f11 = 137;
constexpr std::uint8_t alt_f11 = 139;
constexpr std::uint8_t ctrl_up = 141;
constexpr std::uint8_t ctrl_ins = 146;
constexpr std::uint8_t ctrl_del = 147;
constexpr std::uint8_t ctrl_down = 145;
constexpr std::uint8_t alt_home = 151;
constexpr std::uint8_t alt_up = 152;
constexpr std::uint8_t alt_pgup = 153;
constexpr std::uint8_t alt_left = 155;
constexpr std::uint8_t alt_right = 157;
constexpr std::uint8_t alt_end = 159;
constexpr std::uint8_t alt_down = 160;
constexpr std::uint8_t alt_pgdn = 161;
constexpr std::uint8_t alt_ins = 162;
constexpr std::uint8_t alt_del = 163;
} // namespace pc_extended

// The key value of a PC key code: 13 cr, 27 esc, 3 break, 9 tab, 8 bdel, 127 ctrlbdel, any other
// character char(C); extended codes by the keyboard table, otherspec for codes it does not list.
Key key_from_pc_code(PcKeyCode code);

// A PC key code that key_from_pc_code turns back into the key (scripted keyboards use it).
PcKeyCode pc_code_for(Key key);
