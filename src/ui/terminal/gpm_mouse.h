#pragma once

#include <deque>
#include <memory>
#include <optional>

#include "ui/mouse_event.h"
#include "ui/terminal/terminal_input.h"

// One report of the console's mouse server, as far as the planner reads it: the buttons held
// (gpm's bits: 4 left, 2 middle, 1 right, 16 and 32 the wheel on some mice), the kind of event
// (4 a press, 8 a release; others are movements), the cell from 1 and the wheel's turn.
struct GpmReport {
    int held = 0;
    int kind = 0;
    int column = 0;
    int row = 0;
    int wheel = 0; // positive: up
};

// The mouse event a report gives; absent for movements and for what the planner does not use.
std::optional<MouseEvent> mouse_event_of(const GpmReport& report);

// The Linux console's mouse, from its mouse server (gpm) where one runs. The server's client
// library is loaded only when the planner runs on the console, so that it is no dependency and
// costs nothing elsewhere. Held Shift leaves the mouse to the server (for copying text).
class GpmMouse final : public MouseSource {
  public:
    // Connected, or absent when there is no library, no server or no virtual console.
    static std::unique_ptr<GpmMouse> connect();
    ~GpmMouse() override;
    GpmMouse(const GpmMouse&) = delete;
    GpmMouse& operator=(const GpmMouse&) = delete;

    int fd() const override;
    void read_events(std::deque<TerminalEvent>& events) override;

    struct Calls;

  private:
    explicit GpmMouse(std::unique_ptr<Calls> calls);
    void close();

    std::unique_ptr<Calls> m_calls;
    bool m_open = true;
};
