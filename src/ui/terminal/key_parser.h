#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "ui/key.h"
#include "ui/mouse_event.h"
#include "ui/pc_key_code.h"

// Turns the bytes a terminal sends for key presses into PC key codes, and its mouse reports into
// mouse events. Pure: no terminal, no clock; the caller says whether more bytes may still be on
// their way.

// Terminal families that number their shifted function keys differently. In the Linux console
// and rxvt, Shift-F1..F10 send the codes of F11..F20 ("\x1b[23~" ... "\x1b[34~"); xterm and
// tmux send modifier parameters ("\x1b[1;2P") and keep "\x1b[23~" for F11.
enum class KeyDialect { xterm, linux_console, rxvt };

// The dialect for a value of TERM.
KeyDialect dialect_for_term(std::string_view term);

struct KeyParserOptions {
    KeyDialect dialect = KeyDialect::xterm;
    // The byte the Backspace key sends (the terminal's erase character, mostly 127). It gives
    // bdel; the other one of 8 and 127 is Ctrl-Backspace and gives ctrlbdel.
    std::uint8_t erase_byte = 127;
    // Bytes of 128 and more are UTF-8; otherwise each is one Latin-1 character.
    bool utf8 = true;
    // On: the terminal was asked for mouse reports, in the extended form "ESC [ < b ; x ; y M"
    // (release: final "m") or, from a terminal that does not know it, the X10 form "ESC [ M"
    // and three bytes of 32 plus button, column and row. Off: both are read as without a mouse.
    MouseMode mouse = MouseMode::off;
};

// Whether the bytes seen so far are all there is for now.
enum class InputEnd {
    more_may_follow, // a prefix of a sequence is reported as incomplete
    complete,        // a prefix is taken as what it is: a lone Esc is the Esc key
};

// `ignored`: bytes used up that mean nothing to the program, such as a mouse report of a
// movement or of a button it does not use.
enum class ParseStatus { key, mouse, ignored, incomplete, empty };

struct ParseResult {
    ParseStatus status = ParseStatus::empty;
    PcKeyCode code;
    MouseEvent mouse;       // for ParseStatus::mouse
    std::size_t length = 0; // bytes used for the key, the mouse report or the ignored ones
};

// Reads the first key from the bytes. Esc followed by a digit 1..9 or 0 (what Alt+digit sends)
// is F1..F9 or F10; Esc followed by another printable character (Alt+letter) is an extended key
// without meaning; sequences the parser does not know are consumed whole and give the same.
ParseResult parse_key(std::string_view bytes, const KeyParserOptions& options, InputEnd end);

// Every key in the bytes, taken as complete; for tests and tools.
std::vector<Key> keys_from_bytes(std::string_view bytes, const KeyParserOptions& options = {});
// Every key and mouse event in the bytes, taken as complete.
std::vector<InputEvent> inputs_from_bytes(std::string_view bytes,
                                          const KeyParserOptions& options = {});
