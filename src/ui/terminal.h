#pragma once

#include <chrono>

#include "ui/geometry.h"
#include "ui/mouse_event.h"
#include "ui/screen_grid.h"
#include "ui/session_end.h"

// Where the screen is shown and the keys come from. The real program uses the ncurses backend
// (ui/terminal/ncurses_terminal.h); tests use ScriptedTerminal (tests/support/scripted_terminal.h).
// All waiting happens inside the implementation and blocks: nothing here may spin. Either wait
// throws SessionEnd when the session has to end early (a hang-up, a request to stop, a terminal
// too small that the user chose to leave).
class Terminal {
  public:
    virtual ~Terminal() = default;

    // Shows the grid with the cursor at the given screen position.
    virtual void show(const ScreenGrid& grid, Position cursor) = 0;
    // A short tone.
    virtual void beep() = 0;
    // Waits up to `timeout` for a key press or a mouse event; true as soon as one is waiting. A
    // zero timeout only looks.
    virtual bool wait_for_key(std::chrono::milliseconds timeout) = 0;
    // Waits as long as it takes for the next key press or mouse event and takes it. Mouse events
    // come only while the mouse is on (see the backend).
    virtual TerminalEvent next_input() = 0;
};
