/*
 * Runs view_text against a scripted terminal and checks what the terminal shows between the keys.
 * The calls on the terminal only queue keys, mouse events and check steps; they are played in that
 * order once view() runs, so the script has to be complete, with a key that ends the viewer,
 * before view() is called. What follows view() checks what the viewer leaves behind: the window,
 * its text and the bottom row. Scrolling, zooming, resizing and searching all work on the same
 * text of 20 lines unless a test replaces it.
 */
#include <string>

#include <gtest/gtest.h>

#include "support/scripted_terminal.h"
#include "ui/screen.h"
#include "ui/screen_text.h"
#include "ui/text_viewer.h"

namespace {

constexpr const char* status =
    "F5-Zoom   F6-Next   Shift-F10-Resize window   Ctrl-QF-Search   F10-End";

// Help window 81 with a 6 x 28 inside at screen rows 6..11, columns 11..38.
class Viewer : public ::testing::Test {
  protected:
    void SetUp() override {
        for (int i = 1; i <= 20; ++i)
            text += "line " + std::to_string(i) + (i == 9 || i == 15 ? " needle" : "") + "\n";
        screen.open_window(81, 0x1E, 0x1F, "Help", Rect{5, 10, 8, 30});
    }

    // The text shown in the window's inside, row by row, when the step runs.
    std::string shown_inside(int row) const { return terminal.text_at(6 + row, 11, 28); }
    void expect_first_line(const std::string& line) {
        terminal.then([this, line] { EXPECT_EQ(shown_inside(0).substr(0, line.size()), line); });
    }
    // Returns only when a key ends the viewer; a script that runs dry throws out of it instead.
    void view() { view_text(screen, text); }

    std::string text;
    ScriptedTerminal terminal;
    Screen screen{terminal};
};

TEST_F(Viewer, ShowsTheTextAndTheStatusLineUntilF10) {
    // Queued ahead of the key, this step sees the first picture, before F10 has been handled.
    terminal.then([this] {
        EXPECT_EQ(terminal.row_text(6), "          │line 1                      │");
        EXPECT_EQ(terminal.row_text(11), "          │line 6                      │");
        EXPECT_EQ(terminal.row_text(24), status);
        EXPECT_EQ(terminal.attribute_at(24, 0), 112);
    });
    terminal.key(Key::fkey(10));
    view();
    // The status line is taken away again at the end, while the window stays current with its text
    // in it.
    EXPECT_EQ(row_text(screen.grid(), 24), "");
    EXPECT_EQ(screen.current_window(), 81);
    EXPECT_EQ(screen.read_field(0, 0, 6), "line 1");
    EXPECT_EQ(terminal.keys_left(), 0u);
}

TEST_F(Viewer, EscEndsToo) {
    terminal.key(KeyKind::esc);
    view();
    EXPECT_EQ(terminal.keys_left(), 0u);
}

TEST_F(Viewer, CursorAndPageKeysScroll) {
    terminal.key(KeyKind::up);
    expect_first_line("line 1 ");
    terminal.key(KeyKind::down);
    expect_first_line("line 2 ");
    terminal.key(KeyKind::pgdn);
    expect_first_line("line 8 ");
    terminal.key(KeyKind::pgdn).key(KeyKind::pgdn);
    expect_first_line("line 15 "); // the last page: lines 15 to 20
    terminal.key(KeyKind::down);
    expect_first_line("line 15 ");
    terminal.key(KeyKind::pgup);
    // One page back is counted from the line really shown, 15 - 6 = 9, and not from where the
    // surplus page keys would have led.
    expect_first_line("line 9 ");
    terminal.key(KeyKind::ctrlhome);
    expect_first_line("line 1 ");
    terminal.key(KeyKind::ctrlend);
    expect_first_line("line 15 ");
    terminal.key(Key::fkey(10));
    view();
}

TEST_F(Viewer, TheWheelScrollsThreeLinesANotch) {
    terminal.wheel(8, 20, MouseAction::wheel_down);
    expect_first_line("line 4 ");
    // The first notch is made in the corner of the screen, outside the window, and counts just the
    // same: from 4 to 7 to 10.
    terminal.wheel(0, 0, MouseAction::wheel_down).wheel(8, 20, MouseAction::wheel_down);
    expect_first_line("line 10 ");
    terminal.wheel(8, 20, MouseAction::wheel_down).wheel(8, 20, MouseAction::wheel_down);
    expect_first_line("line 15 "); // no further than the last page
    terminal.wheel(8, 20, MouseAction::wheel_up);
    expect_first_line("line 12 ");
    // Clicks and releases leave the view as it is; the keys go on.
    terminal.click(8, 20).mouse({{8, 20}, MouseButton::right, MouseAction::press});
    expect_first_line("line 12 ");
    terminal.key(KeyKind::up);
    expect_first_line("line 11 ");
    for (int notch = 0; notch < 5; ++notch)
        terminal.wheel(8, 20, MouseAction::wheel_up);
    expect_first_line("line 1 ");
    terminal.key(Key::fkey(10));
    view();
    EXPECT_EQ(terminal.keys_left(), 0u);
}

TEST_F(Viewer, LongLinesScrollSideways) {
    // The line has 40 characters for 28 columns, and its digits repeat every ten, so the first
    // digit shown tells the column only up to a multiple of ten.
    text = "0123456789012345678901234567890123456789\nshort";
    terminal.key(KeyKind::right).key(KeyKind::right);
    terminal.then([this] { EXPECT_EQ(shown_inside(0), "2345678901234567890123456789"); });
    // Moves eight columns on, from 2 to 10. Row 0 would look the same at column 0; the check of
    // row 1 below settles it.
    terminal.key(KeyKind::ctrlright);
    terminal.then([this] { EXPECT_EQ(shown_inside(0), "0123456789012345678901234567"); });
    terminal.key(KeyKind::left);
    // One column back, at 9, the five letters of "short" lie to the left of the view. They would
    // show if the view had gone back to column 0.
    terminal.then([this] { EXPECT_EQ(shown_inside(1), "                            "); });
    terminal.key(KeyKind::left).key(Key::fkey(10));
    view();
}

TEST_F(Viewer, F5ZoomsToTheFullScreenAndBack) {
    terminal.key(Key::fkey(5));
    terminal.then([this] {
        EXPECT_EQ(terminal.text_at(0, 0, 2), "┌─");
        EXPECT_EQ(terminal.row_text(1), "│line 1" + std::string(72, ' ') + "│");
        // With the frame at the edges of the screen, line n stands in row n, and the 20 lines fit
        // at once above the status line.
        EXPECT_EQ(terminal.row_text(20), "│line 20" + std::string(71, ' ') + "│");
        EXPECT_EQ(terminal.row_text(24), status);
    });
    terminal.key(Key::fkey(5));
    terminal.then([this] {
        // The rows that the zoomed window covered are blank again.
        EXPECT_EQ(terminal.row_text(0), "");
        EXPECT_EQ(terminal.row_text(6), "          │line 1                      │");
    });
    // The viewer is left while zoomed, so the window must get its old place, size and text back on
    // the way out.
    terminal.key(Key::fkey(5)).key(Key::fkey(10));
    view();
    EXPECT_EQ(screen.window_rect(), (Rect{5, 10, 8, 30}));
    EXPECT_EQ(screen.read_field(0, 0, 6), "line 1");
}

TEST_F(Viewer, ShiftF10ResizesWithTheArrows) {
    terminal.key(Key::fkey(20)).key(KeyKind::down).key(KeyKind::down).key(KeyKind::left);
    terminal.then([this] {
        EXPECT_EQ(terminal.row_text(24).substr(0, 11), "Cursor keys");
        EXPECT_EQ(terminal.row_text(13), "          │line 8                     │");
        EXPECT_EQ(terminal.row_text(14), "          └───────────────────────────┘");
    });
    terminal.key(KeyKind::cr);
    terminal.then([this] { EXPECT_EQ(terminal.row_text(24), status); });
    terminal.key(Key::fkey(10));
    view();
    // The new size lasts only as long as the viewer; the window is handed back as it was opened.
    EXPECT_EQ(screen.window_rect(), (Rect{5, 10, 8, 30}));
}

TEST_F(Viewer, CtrlQFFindsTheTextAndF6TheNext) {
    // The character 0x11 is Ctrl-Q; it waits for a second key, and f then opens the prompt on the
    // status line.
    terminal.key(Key::character('\x11')).key(Key::character('f'));
    terminal.then([this] { EXPECT_EQ(terminal.row_text(24), "Search for:"); });
    // The x is rubbed out again, leaving NEEDLE, which must find the lower-case word: the search
    // ignores case.
    terminal.type("NEEDLx").key(KeyKind::bdel).type("E\r");
    terminal.then([this] {
        EXPECT_EQ(shown_inside(0).substr(0, 14), "line 9 needle ");
        EXPECT_EQ(terminal.attribute_at(6, 18), reverse_attribute(0x1E));
        EXPECT_EQ(terminal.attribute_at(6, 23), reverse_attribute(0x1E));
        EXPECT_EQ(terminal.attribute_at(6, 24), 0x1E);
        EXPECT_EQ(terminal.shown_cursor(), (Position{6, 18}));
        EXPECT_EQ(terminal.row_text(24), status);
    });
    terminal.key(Key::fkey(6));
    expect_first_line("line 15 needle");
    terminal.key(Key::fkey(6));
    expect_first_line("line 9 needle");
    terminal.key(Key::fkey(10));
    view();
    EXPECT_EQ(terminal.beeps(), 0);
}

// A match wider than the window is shown from its start, not from its end, and stays marked
// as far as it shows.
TEST_F(Viewer, AMatchWiderThanTheWindowShowsItsStart) {
    // The match starts at column 40 and is 38 characters long, ten more than the window shows, so
    // it cannot be made visible as a whole.
    text = std::string(40, '.') + "the start of a very long phrase indeed, then more";
    terminal.key(Key::character('\x11')).key(Key::character('f'));
    terminal.type("the start of a very long phrase indeed\r");
    terminal.then([this] {
        EXPECT_EQ(shown_inside(0), "the start of a very long phr");
        EXPECT_EQ(terminal.attribute_at(6, 11), reverse_attribute(0x1E));
        EXPECT_EQ(terminal.attribute_at(6, 38), reverse_attribute(0x1E));
        EXPECT_EQ(terminal.shown_cursor(), (Position{6, 11}));
    });
    // Scrolled one column on, the rest of the match stays marked.
    terminal.key(KeyKind::right);
    // The start of the match is now left of the view, so the marking has to be cut at both edges.
    terminal.then([this] {
        EXPECT_EQ(shown_inside(0), "he start of a very long phra");
        EXPECT_EQ(terminal.attribute_at(6, 11), reverse_attribute(0x1E));
    });
    terminal.key(Key::fkey(10));
    view();
    EXPECT_EQ(terminal.beeps(), 0);
}

TEST_F(Viewer, ASearchWithoutResultBeeps) {
    // Ctrl-F serves as the second key as well as f.
    terminal.key(Key::character('\x11')).key(Key::character('\x06')).type("haystack\r");
    // Esc at the prompt gives up this second search without a sound, so the one beep counted
    // belongs to the first.
    terminal.key(Key::character('\x11')).key(Key::character('f')).key(KeyKind::esc);
    terminal.key(Key::fkey(10));
    view();
    EXPECT_EQ(terminal.beeps(), 1);
}

TEST_F(Viewer, F6WithoutASearchBeeps) {
    terminal.key(Key::fkey(6)).key(Key::fkey(10));
    view();
    EXPECT_EQ(terminal.beeps(), 1);
}

TEST_F(Viewer, RunningOutOfKeysEndsTheTestInsteadOfHanging) {
    terminal.key(KeyKind::down);
    // The exception of the scripted terminal has to pass through view_text; caught there, it would
    // leave the viewer asking for keys without end.
    EXPECT_THROW(view(), ScriptExhausted);
}

} // namespace
