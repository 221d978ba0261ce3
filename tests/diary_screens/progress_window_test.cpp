// The progress window of a long job: Esc typed meanwhile stops it, and the mouse does not keep it
// waiting for a key.

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "diary_screens/import_screen.h"
#include "support/scripted_terminal.h"
#include "ui/screen.h"

namespace {

// Past the moment the window waits before it shows.
void let_the_job_take_a_while() {
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
}

TEST(ProgressWindow, EscStopsAndTheMouseIsPassedOver) {
    ScriptedTerminal terminal;
    Screen screen(terminal);
    {
        ProgressWindow progress(screen, " IMPORT RUNS ");
        let_the_job_take_a_while();
        terminal.click(12, 40).wheel(12, 40, MouseAction::wheel_down);
        EXPECT_TRUE(progress.show("a.fit", 0.5, true));
        EXPECT_EQ(terminal.keys_left(), 0u);
        terminal.click(12, 40).key(KeyKind::esc);
        EXPECT_FALSE(progress.show("b.fit", 0.75, true));
    }
    EXPECT_EQ(screen.open_window_count(), 0);
}

} // namespace
