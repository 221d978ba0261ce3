#include <random>

#include "calc/clock.h"
#include "designer/random_source.h"
#include "diary/sqlite_record_store.h"
#include "display/cups_printer.h"
#include "display/memory_gauge.h"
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
        SeededRandomSource random(std::random_device{}());
        CupsPrinter printer;
        SystemMemoryGauge memory;
        SqliteStoreOpener diary_store;
        Planner planner(screen, {clock, random, printer, memory, diary_store});
        return planner.run();
    });
}
