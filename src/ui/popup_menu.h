#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ui/attribute.h"
#include "ui/menu_layout.h"
#include "ui/screen.h"

// The single-choice pop-up menu: window 81 at (row, column), moved to fit the screen, one item
// per row, the highlight starting on `start_item` (brought into range). Up, Down, Home, End,
// PgUp and PgDn move the highlight; Enter or F10 chooses it; a typed letter chooses the item
// with that hot letter (else the first beginning with it); F1 runs `help`. Returns the chosen
// item's number from 1, or 0 when left with Esc (or when there are no items). A click on an item
// chooses it.
int popup_menu(Screen& screen, int row, int column, Attribute window_attribute,
               Attribute frame_attribute, const std::vector<std::string>& items,
               std::string_view title, int start_item, const MenuHelp& help = {});

enum class MenuEnd { finished, escaped }; // F10, Esc

// What the multiple-choice menu was left with: the ticked item numbers, the most recently
// ticked first, and how it was left.
struct MultiChoice {
    std::vector<int> ticked;
    MenuEnd end = MenuEnd::finished;
};

// The multiple-choice pop-up menu: the same window and moving keys, the cursor showing where
// one is, the items of `ticked` (most recent first) ticked from the start. Enter or a typed
// letter ticks an item (shown in reverse) or takes its tick away again; F10 or Esc leaves it
// with the items then ticked (callers that take Esc as "none" leave them aside). A click on an
// item ticks it or takes its tick away, as Enter on it would.
MultiChoice multi_menu(Screen& screen, int row, int column, Attribute window_attribute,
                       Attribute frame_attribute, const std::vector<std::string>& items,
                       std::string_view title, const MenuHelp& help = {},
                       const std::vector<int>& ticked = {});
