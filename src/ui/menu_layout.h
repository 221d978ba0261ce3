#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/attribute.h"
#include "ui/geometry.h"

class Screen;

// Shared by the pop-up menus and the pull-down: sizes, placement, hot letters.

// The window number of menu bars, curtains and pop-up menus.
constexpr int menu_window = 81;

// What F1 does in a menu; the application shows the help of its current context. An empty
// function does nothing.
using MenuHelp = std::function<void()>;

enum class MenuFrame { none, framed };

// The size of a pop-up window: as many rows as items and the width of the longest item or the
// title's length plus 4, whichever is larger; both 2 larger with a frame.
Size popup_window_size(const std::vector<std::string>& items, std::string_view title,
                       MenuFrame frame);

// Where a window wanted at `wanted` goes so that it lies on the screen: moved left and/or up
// by as much as it would stick out.
Position place_window(Position wanted, Size window, Size screen);

// The menu text chosen by a typed character: the first text whose hot letter is the character
// in upper case, otherwise the first text that begins with it in lower case. Absent when none.
std::optional<std::size_t> find_menu_text(const std::vector<std::string>& texts, char typed);

// Writes the text, cut or padded to `length`, in the attribute, with its hot letter in the
// hot-letter attribute.
void write_menu_text(Screen& screen, int row, int column, int length, std::string_view text,
                     Attribute attribute);

// The inside columns at which the titles of a menu bar `width` columns wide begin: the blanks
// left over are spread evenly before the titles and after the last one, the first titles
// getting one more each when they do not divide evenly.
std::vector<int> bar_title_columns(const std::vector<std::string>& titles, int width);
