#include "calc/clock.h"
#include "shell/planner.h"
#include "store/fatal_error.h"
#include "ui/screen.h"
#include "ui/terminal/ncurses_terminal.h"

int main() {
    return run_entry([] {
        // The terminal lives inside the body, so that it is back to normal before any report is
        // printed.
        NcursesTerminal terminal;
        Screen screen(terminal);
        SystemClock clock;
        Planner planner(screen, clock);
        return planner.run();
    });
}
