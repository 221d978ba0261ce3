/*
 * Works out where menus go and writes their texts; only write_menu_text touches a screen, and
 * nothing is remembered between calls. A pop-up takes its size from popup_window_size, passes it
 * to place_window and opens the result, while a menu bar takes its title positions from
 * bar_title_columns. Typed letters are looked up with find_menu_text.
 */
#include "ui/menu_layout.h"

#include <algorithm>
#include <numeric>

#include "text/code_page.h"
#include "ui/screen.h"

Size popup_window_size(const std::vector<std::string>& items, std::string_view title,
                       MenuFrame frame) {
    std::size_t longest = 0;
    for (const std::string& item : items)
        longest = std::max(longest, item.size());
    const int border = frame == MenuFrame::framed ? 2 : 0;
    // Items of up to 8 characters and a title of 6 give 10, or 12 with a frame. An empty title
    // still counts 4, so the inside is at least 4 wide.
    const int width = static_cast<int>(std::max(longest, title.size() + 4));
    return {static_cast<int>(items.size()) + border, width + border};
}

Position place_window(Position wanted, Size window, Size screen) {
    // Each axis is settled by itself: with 25 screen rows and a window of 10, a wanted row of 20
    // becomes 15 and a negative one 0.
    const bool row_fits = wanted.row < screen.rows - window.rows;
    const bool column_fits = wanted.column < screen.columns - window.columns;
    // A window larger than the screen keeps its top left corner on it.
    const int last_row = std::max(0, screen.rows - window.rows);
    const int last_column = std::max(0, screen.columns - window.columns);
    return {row_fits ? std::max(0, wanted.row) : last_row,
            column_fits ? std::max(0, wanted.column) : last_column};
}

std::optional<std::size_t> find_menu_text(const std::vector<std::string>& texts, char typed) {
    const char upper = ascii_upper(typed);
    // All hot letters are tried before any first letter, so a later text's hot letter wins over an
    // earlier text that merely begins with the character.
    const auto by_hot_letter = std::find_if(texts.begin(), texts.end(), [&](const auto& text) {
        const auto hot = hot_letter_index(text);
        return hot && text[*hot] == upper;
    });
    if (by_hot_letter != texts.end())
        return static_cast<std::size_t>(by_hot_letter - texts.begin());
    const char lower = ascii_lower(typed);
    const auto by_first = std::find_if(texts.begin(), texts.end(), [&](const auto& text) {
        return !text.empty() && text.front() == lower;
    });
    if (by_first != texts.end())
        return static_cast<std::size_t>(by_first - texts.begin());
    return std::nullopt;
}

void write_menu_text(Screen& screen, int row, int column, int length, std::string_view text,
                     Attribute attribute) {
    if (length <= 0)
        return;
    screen.write_field(row, column, length, text);
    screen.set_field_attribute(row, column, length, attribute);
    const auto hot = hot_letter_index(text);
    // Set last, since the field's attribute would cover it. A hot letter in the cut-off part is
    // skipped, or it would colour a cell beyond the field.
    if (hot && static_cast<int>(*hot) < length)
        screen.set_attribute(row, column + static_cast<int>(*hot), hot_attribute(attribute));
}

std::vector<int> bar_title_columns(const std::vector<std::string>& titles, int width) {
    const int count = static_cast<int>(titles.size());
    const int total = std::accumulate(titles.begin(), titles.end(), 0, [](int sum, const auto& t) {
        return sum + static_cast<int>(t.size());
    });
    // The 2 is for the bar's side borders. Titles too wide for the bar leave 0, so they follow
    // each other without blanks and may run past the edge.
    const int spare = std::max(0, width - total - 2);
    const int step = spare / (count + 1);
    // At most `count`, so the gap after the last title never gets an extra blank. Width 80 with
    // titles of 4, 5 and 6 leaves 63: step 15, remainder 3, columns 16, 36 and 57.
    const int remainder = spare - (count + 1) * step;
    std::vector<int> columns;
    int column = 0;
    for (int i = 0; i < count; ++i) {
        column += step + (i < remainder ? 1 : 0);
        columns.push_back(column);
        column += static_cast<int>(titles[static_cast<std::size_t>(i)].size());
    }
    return columns;
}
