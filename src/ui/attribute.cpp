/*
 * Searches by byte range, so accented capitals are passed over: "eXit" gives 1, and an empty text
 * gives nothing.
 */
#include "ui/attribute.h"

#include <algorithm>

std::optional<std::size_t> hot_letter_index(std::string_view text) {
    const auto it =
        std::find_if(text.begin(), text.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
    if (it == text.end())
        return std::nullopt;
    return static_cast<std::size_t>(it - text.begin());
}
