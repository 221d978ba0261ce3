#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ui/attribute.h"
#include "ui/geometry.h"
#include "ui/menu_layout.h"
#include "ui/screen.h"

// One title of a menu bar with the items of its curtain (none: the title acts at once).
struct MenuTitle {
    std::string title;
    std::vector<std::string> items;
};

// A choice from the menu bar: title and item numbers from 1; item 0 for a title without items.
struct MenuSelection {
    int title = 0;
    int item = 0;
    friend bool operator==(const MenuSelection&, const MenuSelection&) = default;
};

enum class CurtainState { up, down };

// Where the pull-down stands between two key strokes. It belongs to one run of the menu bar.
struct PdwState {
    int title = 1;                           // the highlighted title
    int item = 1;                            // the highlighted curtain item; 0 after Esc
    CurtainState curtain = CurtainState::up; // down: the curtain of `title` is open
    Rect curtain_window;                     // on the screen; empty while no curtain shows
};

// What the menu bar asks of the application.
struct PulldownCallbacks {
    // A choice made with Enter or by letter. The curtain is closed by then, the bar still shows.
    std::function<void(MenuSelection)> action;
    // A curtain has just opened (its window is current again afterwards) or has just closed;
    // the application may show something beside it while it is open.
    std::function<void(int title)> curtain_opened;
    std::function<void(int title)> curtain_closed;
    MenuHelp help; // F1
};

// Runs the menu bar: window 81 across the top of the screen, framed in `attribute`, the titles
// spread over it with their hot letters. Left and Right move between the titles (wrapping), Down
// or Enter opens a curtain below its title, Up and Down move in it, Left and Right move to the
// next curtain, Esc closes it, Enter chooses. A typed letter picks a title (curtain closed) or an
// item (curtain open) by hot letter, as Enter would. F1 asks for help anywhere. A click on a
// title opens its curtain (on the title whose curtain shows it closes it), on an item chooses it,
// and anywhere else closes an open curtain, as Esc would. After a choice
// has been acted on the bar is removed and the function returns.
void pulldown(Screen& screen, Attribute attribute, const std::vector<MenuTitle>& menu,
              const PulldownCallbacks& callbacks);
