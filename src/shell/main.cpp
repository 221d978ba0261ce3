#include <cstdio>
#include <exception>

#include "calc/clock.h"
#include "shell/planner.h"
#include "store/fatal_error.h"
#include "ui/screen.h"
#include "ui/terminal/ncurses_terminal.h"

int main() {
    try {
        // The terminal lives inside the try block, so that it is back to normal before any
        // report is printed.
        NcursesTerminal terminal;
        Screen screen(terminal);
        SystemClock clock;
        Planner planner(screen, clock);
        return planner.run();
    } catch (const FatalError& error) {
        std::fprintf(stderr, "%s\n", error.report().c_str());
        return error.number();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "zarnik: %s\n", error.what());
        return 1;
    }
}
