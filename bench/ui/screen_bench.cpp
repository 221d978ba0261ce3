#include <string>

#include <benchmark/benchmark.h>

#include "support/scripted_terminal.h"
#include "ui/screen.h"

namespace {

// What an idle form costs per round: every field drawn again, then a look for a key. Only the
// rounds that change something reach the terminal.
void redraw_and_poll(benchmark::State& state) {
    ScriptedTerminal terminal;
    terminal.set_idle_limit(1 << 30);
    Screen screen(terminal);
    screen.open_window(81, 66, 23, "", Rect{0, 0, 25, 80});
    for (auto _ : state) {
        for (int row = 0; row < 23; ++row) {
            screen.set_field_attribute(row, 10, 30, 112);
            screen.write_field(row, 10, 30, "a field of the form " + std::to_string(row));
        }
        benchmark::DoNotOptimize(screen.key_waiting());
    }
}
BENCHMARK(redraw_and_poll);

// A pop-up over a full stack: open, write, remove.
void open_and_remove_window(benchmark::State& state) {
    ScriptedTerminal terminal;
    Screen screen(terminal);
    for (int i = 0; i < 40; ++i)
        screen.open_window(1 + i, 7, 7, "under", Rect{i % 20, i, 5, 40});
    for (auto _ : state) {
        screen.open_window(81, 112, 7, "pop-up", Rect{5, 20, 10, 30});
        screen.write_field(0, 0, 28, "Monday");
        screen.remove_window();
    }
}
BENCHMARK(open_and_remove_window);

// Bringing the bottom window of a full stack to the top lifts and replaces every window.
void select_buried_window(benchmark::State& state) {
    ScriptedTerminal terminal;
    Screen screen(terminal);
    for (int i = 0; i < 48; ++i)
        screen.open_window(1 + i, 7, 7, "", Rect{i % 20, i, 5, 40});
    int bottom = 1;
    for (auto _ : state) {
        screen.select_window(bottom);
        bottom = bottom % 48 + 1;
    }
}
BENCHMARK(select_buried_window);

} // namespace
