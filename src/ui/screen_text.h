#pragma once

#include <string>

#include "ui/screen_grid.h"

// The screen as text, for tests that compare what is shown with string literals.

// Row `row` in UTF-8 (box-drawing characters as such), trailing blanks removed.
std::string row_text(const ScreenGrid& grid, int row);
// Every row through row_text, joined by "\n", trailing empty rows removed.
std::string screen_text(const ScreenGrid& grid);
