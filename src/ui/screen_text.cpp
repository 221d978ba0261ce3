/*
 * Turns the cell grid into strings, trimming twice: blank cells at the right of a row, then empty
 * rows at the bottom.
 */
#include "ui/screen_text.h"

#include <vector>

#include "text/code_page.h"

std::string row_text(const ScreenGrid& grid, int row) {
    int end = ScreenGrid::columns;
    // Only the character counts: a trailing blank goes whatever its attribute.
    while (end > 0 && grid.at(row, end - 1).character == ' ')
        --end;
    std::string text;
    for (int column = 0; column < end; ++column)
        append_utf8(text, unicode_of_pc_char(grid.at(row, column).character));
    return text;
}

std::string screen_text(const ScreenGrid& grid) {
    std::vector<std::string> rows;
    rows.reserve(ScreenGrid::rows);
    for (int row = 0; row < ScreenGrid::rows; ++row)
        rows.push_back(row_text(grid, row));
    // Empty rows above a filled one stay as empty lines.
    while (!rows.empty() && rows.back().empty())
        rows.pop_back();
    std::string text;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0)
            text += '\n';
        text += rows[i];
    }
    return text;
}
