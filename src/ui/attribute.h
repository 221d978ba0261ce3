#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// A PC text attribute byte: bits 0-2 foreground colour, bit 3 intensity, bits 4-6 background
// colour, bit 7 blink.
using Attribute = std::uint8_t;

// Light grey on black, the attribute of every plain window and of the bare screen.
constexpr Attribute normal_attribute = 7;

// The highlight bar of A: foreground and background swap, intensity stays, blink is dropped.
constexpr Attribute reverse_attribute(Attribute a) {
    return static_cast<Attribute>(((a & 7) << 4) + ((a & 112) >> 4) + (a & 8));
}

// The attribute of a menu text's hot letter: intensity toggled.
constexpr Attribute hot_attribute(Attribute a) {
    return static_cast<Attribute>(a ^ 8);
}

// The position of a menu text's hot letter, its first capital letter "A" to "Z"; absent when the
// text has none.
std::optional<std::size_t> hot_letter_index(std::string_view text);
