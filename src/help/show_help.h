#pragma once

#include <string_view>

#include "ui/geometry.h"

class FactDatabase;
class Screen;

// Whether a help context has an entry in the help index.
enum class HelpFound { yes, no };

// Shows the help text indexed under the key: the first helptext fact of the key gives the window
// (number 81: attributes, title, position and size, fitted by help_window_place) and the byte
// offset of the text's line in the help file named by the helpfile fact (looked for as the other
// data files are, see store/data_files.h). The text is shown in the read-only viewer until the user
// ends it, and the window is removed, restoring what it covered. When the help file is missing or
// the line there is not a help text, a short notice waits for a key instead; the program carries on
// either way. HelpFound::no (nothing shown) when the index has no entry.
HelpFound show_help(FactDatabase& db, Screen& screen, std::string_view key);

// Where a help window goes: where its entry puts it, moved and cut down as far as needed to lie
// on the screen above the viewer's status line; an entry too small to show any text (fewer than
// 3 rows or 12 columns) gets that whole area. A damaged index never leaves an empty viewer.
Rect help_window_place(const Rect& wanted);

// show_help for the context on top of the help-context stack; HelpFound::no on an empty stack.
HelpFound show_current_help(FactDatabase& db, Screen& screen);
