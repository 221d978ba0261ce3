#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The PC character set (code page 437). The screen holds these bytes; terminals and tests see
// their Unicode equivalents.

// The Unicode character shown for a PC character byte. The control bytes 1..31 and 127 have
// their PC glyphs (such as a smiling face or an arrow); 0 shows as a blank.
char32_t unicode_of_pc_char(std::uint8_t pc);

// The PC character byte for a typed or written Unicode character. Only characters that the PC
// keyboard can type map: printable ASCII and the bytes 128..255; anything else is absent.
std::optional<std::uint8_t> pc_char_of_unicode(char32_t code_point);

// PC text to UTF-8, every byte through unicode_of_pc_char.
std::string utf8_of_pc_text(std::string_view pc_text);

// UTF-8 text (as written in source code and data files) to PC text; characters outside the PC
// set become '?', as do malformed bytes.
std::string pc_text_of_utf8(std::string_view utf8);

// Appends the UTF-8 encoding of one code point.
void append_utf8(std::string& out, char32_t code_point);
