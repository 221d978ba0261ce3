#pragma once

#include <string_view>

#include "ui/screen.h"

// The window number of message boxes and notices.
constexpr int message_window = 1;

// Shows one line in a framed window (attributes 7) at the screen row, centred, its inside as
// wide as the text and two rows high, waits for one key (or a click in it) and removes the window.
// A text too long for the screen is cut to fit.
void message_box(Screen& screen, int row, std::string_view text);

// What a window that waits for any key takes: a key, or a click anywhere in the current window,
// its frame included. Clicks elsewhere and the other mouse events are passed over.
void wait_for_any_key(Screen& screen);
