#pragma once

#include <string_view>

#include "ui/screen.h"

// The read-only text viewer. It shows the text ("\n" separated lines, PC text) in the current
// window, with the status line
//   "F5-Zoom   F6-Next   Shift-F10-Resize window   Ctrl-QF-Search   F10-End"
// on the bottom row of the screen, until the user presses F10 or Esc. Keys:
//   up, down, pgup, pgdn          scroll by a line or a page
//   left, right                   scroll sideways by a column (ctrlleft, ctrlright by 8)
//   home, ctrlhome, ctrlpgup      the beginning of the text; end, ctrlend, ctrlpgdn its end
//   F5                            zoom the window to the full screen and back
//   Shift-F10                     resize: the arrows move the lower right corner, Enter ends
//   Ctrl-Q F                      asks for a text and shows its next occurrence (any case)
//   F6                            the next occurrence of the text searched last
//   the mouse wheel               scrolls by three lines a notch
// A search that finds nothing beeps. The window is left in its original place and size, with
// the text shown as last seen; the caller removes it.
void view_text(Screen& screen, std::string_view text);

// The window number the viewer uses for its status line.
constexpr int viewer_status_window = 127;
