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
// PC text meant for a text file or a printer to UTF-8: ASCII as it is, line ends and form feeds
// included, the bytes 128..255 as the letters and signs they stand for.
std::string utf8_of_pc_document(std::string_view pc_text);

// The name the file system knows a file by whose name is PC text (a runner's files are named
// after the runner): the same letters in UTF-8, as the screen shows them and other programs list
// them.
inline std::string file_system_name(std::string_view pc_name) {
    return utf8_of_pc_text(pc_name);
}

// UTF-8 text (as written in source code and data files) to PC text; characters outside the PC
// set become '?', as do malformed bytes.
std::string pc_text_of_utf8(std::string_view utf8);

// What a malformed UTF-8 sequence decodes to.
constexpr char32_t replacement_character = 0xFFFD;

// The length of the UTF-8 sequence a byte starts: 1 to 4, or 0 when it cannot start one.
int utf8_length(unsigned char lead);
// Decodes the code point at text[i] and moves i past it; a malformed or cut-off sequence gives
// replacement_character and moves i on by one byte. Precondition: i < text.size().
char32_t next_code_point(std::string_view text, std::size_t& i);

// Appends the UTF-8 encoding of one code point.
void append_utf8(std::string& out, char32_t code_point);

// Case folding of the letters "a" to "z" alone; the PC's accented letters stay as they are.
constexpr char ascii_upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
constexpr char ascii_lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The single-line box-drawing characters that frames and curtains are made of.
namespace pc_box {
constexpr std::uint8_t horizontal = 196;   // ─
constexpr std::uint8_t vertical = 179;     // │
constexpr std::uint8_t top_left = 218;     // ┌
constexpr std::uint8_t top_right = 191;    // ┐
constexpr std::uint8_t bottom_left = 192;  // └
constexpr std::uint8_t bottom_right = 217; // ┘
constexpr std::uint8_t tee_down = 194;     // ┬
constexpr std::uint8_t tee_right = 195;    // ├
constexpr std::uint8_t tee_left = 180;     // ┤
} // namespace pc_box
