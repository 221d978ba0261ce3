#pragma once

#include <string>
#include <vector>

#include "ui/screen_grid.h"

// The screen as text, for tests that compare what is shown with string literals.

// Row `row` in UTF-8 (box-drawing characters as such), trailing blanks removed.
std::string row_text(const ScreenGrid& grid, int row);
// Every row through row_text.
std::vector<std::string> screen_rows(const ScreenGrid& grid);
// The rows joined by "\n", trailing empty rows removed.
std::string screen_text(const ScreenGrid& grid);
