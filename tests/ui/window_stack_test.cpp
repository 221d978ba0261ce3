/*
 * Checks how a stack of overlapping text windows draws on, and is lifted off, an 80 by 25 screen.
 * Tests open, select, move or remove windows through the fixture's screen, then compare its cell
 * grid with literal rows or with grids captured earlier. Rectangles are given as top row, left
 * column, height and width, while text and cursor positions count from the inside of the current
 * window. Much of the checking turns on two separate notions, which window is current and which
 * lies on top, since the unsaved selection changes the first without the second.
 */
#include <gtest/gtest.h>

#include "store/fatal_error.h"
#include "ui/screen_fixture.h"
#include "ui/screen_text.h"

namespace {

class Windows : public ScreenFixture {
  protected:
    // A background in which every cell differs, so that any misplaced restore shows.
    static void paint_background(Screen& on) {
        // Characters stay within codes 33 to 122, and attributes within 0 to 127. Row 2, column 3
        // gives '!' + 17, which is '2', with attribute 5.
        for (int row = 0; row < 25; ++row)
            for (int column = 0; column < 80; ++column) {
                on.write_char(row, column, static_cast<char>('!' + (row * 7 + column) % 90));
                on.set_attribute(row, column, static_cast<Attribute>((row + column) % 128));
            }
    }
    // Paints the fixture's own screen; the static overload takes any Screen so that a test can
    // prepare a second one for comparison.
    void paint_background() { paint_background(screen); }

    // Window 5 with a line of text, over the lower right part of window 1.
    static void open_window_five(Screen& on) {
        // It covers rows 8 to 17 and columns 20 to 59, so it overlaps window 1 (rows 3 to 12,
        // columns 3 to 42) in rows 8 to 12, columns 20 to 42.
        on.open_window(5, 0x4F, 0x4E, "two", Rect{8, 20, 10, 40});
        on.write_field(1, 1, 10, "second");
    }
    // Window 1 with a line of text, then window 5 over part of it. Returns the screen as it was
    // with window 1 alone.
    ScreenGrid open_windows_one_and_five() {
        screen.open_window(1, 0x1F, 0x1E, "one", Rect{3, 3, 10, 40});
        screen.write_field(0, 0, 10, "first");
        // This has to be a copy, taken before window 5 is drawn; a reference would follow the
        // later changes.
        const ScreenGrid with_one = screen.grid();
        open_window_five(screen);
        return with_one;
    }
};

TEST_F(Windows, FramedWindowHasTitleAndSmallerInside) {
    screen.open_window(1, 0x1E, 0x1F, "Title", Rect{2, 5, 5, 20});
    // A reference on purpose: the checks below read the grid again after further writes.
    const ScreenGrid& g = screen.grid();
    // The frame leaves 18 columns for 5 letters; of the 13 left over, 6 go before the title and 7
    // after, so the title starts at column 5 + 1 + 6 = 12.
    EXPECT_EQ(row_text(g, 2), "     ┌──────Title───────┐");
    EXPECT_EQ(row_text(g, 3), "     │                  │");
    EXPECT_EQ(row_text(g, 6), "     └──────────────────┘");
    EXPECT_EQ(g.at(2, 5).attribute, 0x1F);
    EXPECT_EQ(g.at(2, 12).attribute, 0x1F);
    EXPECT_EQ(g.at(3, 6).attribute, 0x1E);
    EXPECT_EQ(screen.window_size(), (Size{3, 18}));
    EXPECT_EQ(screen.window_rect(), (Rect{2, 5, 5, 20}));

    screen.write_field(0, 0, 18, "inside");
    EXPECT_EQ(row_text(g, 3), "     │inside            │");
    screen.flush();
    // Writing the field left the cursor at the inside's origin, which is row 2 + 1, column 5 + 1
    // on the terminal.
    EXPECT_EQ(terminal.shown_cursor(), (Position{3, 6}));
}

TEST_F(Windows, FrameAttributeZeroMeansNoFrame) {
    screen.open_window(2, 0x70, 0, "ignored", Rect{19, 0, 6, 80});
    // With no frame to subtract, the inside is the whole rectangle, and the title is not drawn.
    EXPECT_EQ(screen.window_size(), (Size{6, 80}));
    screen.write_field(0, 0, 5, "abc");
    EXPECT_EQ(row_text(screen.grid(), 19), "abc");
    // The last column lies far beyond the text, so this shows that opening fills the window with
    // its text attribute.
    EXPECT_EQ(screen.grid().at(19, 79).attribute, 0x70);
}

TEST_F(Windows, LongTitleIsCutToTheFrame) {
    screen.open_window(1, 7, 7, "A title far too long", Rect{0, 0, 3, 8});
    // A width of 8 less two corners leaves room for 6 characters.
    EXPECT_EQ(row_text(screen.grid(), 0), "┌A titl┐");
}

TEST_F(Windows, FooterIsCentredInTheBottomLineAndReplacedOrCleared) {
    screen.open_window(1, 0x1E, 0x1F, "Title", Rect{2, 5, 5, 20});
    screen.set_footer("Saved");
    const ScreenGrid& g = screen.grid();
    EXPECT_EQ(row_text(g, 6), "     └──────Saved───────┘");
    EXPECT_EQ(g.at(6, 12).attribute, 0x1F);
    screen.set_footer("A footer far too long");
    EXPECT_EQ(row_text(g, 6), "     └A footer far too l┘");
    screen.move_window(Rect{3, 5, 5, 20}); // it stays with the window
    EXPECT_EQ(row_text(g, 7), "     └A footer far too l┘");
    screen.set_footer("");
    EXPECT_EQ(row_text(g, 7), "     └──────────────────┘");
    // Without a frame there is nowhere to show it.
    screen.open_window(2, 0x70, 0, "", Rect{19, 0, 6, 80});
    screen.set_footer("unseen");
    EXPECT_EQ(row_text(g, 24), "");
}

TEST_F(Windows, RemovingRestoresExactlyWhatWasBeneath) {
    paint_background();
    const ScreenGrid background = screen.grid();

    const ScreenGrid with_one = open_windows_one_and_five();
    screen.remove_window();
    // Comparing whole grids covers characters and attributes, also outside the removed window.
    EXPECT_EQ(screen.grid(), with_one);
    EXPECT_EQ(screen.current_window(), 1);

    screen.open_window(81, 0x30, 0, "", Rect{0, 0, 5, 10});
    screen.remove_window(81, RestoreScreen::yes);
    EXPECT_EQ(screen.grid(), with_one);
    screen.remove_window();
    EXPECT_EQ(screen.grid(), background);
    // Number 0 stands for no current window, which is why valid numbers start at 1.
    EXPECT_EQ(screen.current_window(), 0);
}

TEST_F(Windows, RemovingACoveredWindowKeepsTheOneOnTop) {
    paint_background();
    const ScreenGrid background = screen.grid();
    // What the screen must look like with window 5 alone on the background.
    ScriptedTerminal other_terminal;
    Screen expected(other_terminal);
    paint_background(expected);
    open_window_five(expected);

    open_windows_one_and_five();
    screen.remove_window(1, RestoreScreen::yes);
    EXPECT_EQ(screen.grid(), expected.grid());
    EXPECT_EQ(screen.current_window(), 5);
    // What window 5 keeps as its background must have lost window 1 too, or this removal would
    // bring pieces of window 1 back.
    screen.remove_window();
    EXPECT_EQ(screen.grid(), background);
}

TEST_F(Windows, SelectingBringsAWindowBackOnTopUnchanged) {
    paint_background();
    const ScreenGrid background = screen.grid();
    const ScreenGrid with_one = open_windows_one_and_five();
    screen.set_cursor(1, 7);

    screen.select_window(1);
    EXPECT_EQ(screen.current_window(), 1);
    EXPECT_EQ(screen.read_field(0, 0, 5), "first");
    // Window 1 is whole again: its bottom frame row was hidden under window 5.
    EXPECT_EQ(screen.grid().at(12, 3).character, 192);

    screen.select_window(5);
    // Each window keeps its own cursor, so the position set before window 1 was selected returns
    // with window 5.
    EXPECT_EQ(screen.cursor(), (Position{1, 7}));
    EXPECT_EQ(screen.read_field(1, 1, 6), "second");
    // Selecting 5 put it above 1 again, so removing it must give the same picture as if the order
    // had never changed.
    screen.remove_window();
    EXPECT_EQ(screen.grid(), with_one);
    screen.remove_window();
    EXPECT_EQ(screen.grid(), background);
}

TEST_F(Windows, SelectingWithoutSavingWritesWhereTheWindowLies) {
    screen.open_window(1, 7, 7, "", Rect{0, 0, 5, 20});
    screen.open_window(2, 7, 7, "", Rect{0, 0, 5, 20});
    screen.select_window_unsaved(1);
    EXPECT_EQ(screen.current_window(), 1);
    screen.write_field(0, 0, 3, "one");
    // Window 2 still lies on top, but the text went straight to the screen.
    EXPECT_EQ(screen.grid().at(1, 1).character, 'o');
    screen.remove_window(2, RestoreScreen::yes);
    EXPECT_EQ(screen.current_window(), 1);
}

TEST_F(Windows, RemovingWithoutRestoreLeavesTheContents) {
    screen.open_window(1, 7, 7, "", Rect{0, 0, 5, 20});
    screen.write_field(0, 0, 4, "kept");
    // The window leaves the stack, but its cells stay on the screen as they were.
    screen.remove_window(1, RestoreScreen::no);
    EXPECT_FALSE(screen.window_exists(1));
    EXPECT_EQ(row_text(screen.grid(), 1), "│kept              │");
}

TEST_F(Windows, MissingWindowsAreIgnored) {
    screen.open_window(1, 7, 7, "", Rect{0, 0, 5, 20});
    const ScreenGrid before = screen.grid();
    // Numbers 2 and 3 are in the valid range but not open, which is no error, unlike a number
    // outside the range.
    screen.remove_window(2, RestoreScreen::yes);
    screen.select_window(3);
    EXPECT_EQ(screen.grid(), before);
    EXPECT_EQ(screen.current_window(), 1);
    EXPECT_FALSE(screen.window_exists(2));
    EXPECT_TRUE(screen.window_exists(1));
}

TEST_F(Windows, TheWindowOpenedBeforeBecomesCurrent) {
    screen.open_window(81, 7, 0, "", Rect{0, 0, 3, 80}); // a bar
    screen.open_window(81, 7, 0, "", Rect{3, 5, 4, 20}); // its curtain, same number
    screen.open_window(2, 7, 7, "CURRENT GOAL", Rect{19, 0, 6, 80});
    // Where a number is used twice, it finds the window opened later, here the curtain.
    screen.select_window_unsaved(81);
    EXPECT_EQ(screen.window_rect(), (Rect{3, 5, 4, 20}));
    screen.remove_window();
    // Window 2 lies on top, yet the bar becomes current because it comes just before the removed
    // curtain in opening order.
    EXPECT_EQ(screen.current_window(), 81);
    EXPECT_EQ(screen.window_rect(), (Rect{0, 0, 3, 80}));
    EXPECT_TRUE(screen.window_exists(2));
    screen.remove_window(2, RestoreScreen::yes);
    EXPECT_EQ(screen.window_rect(), (Rect{0, 0, 3, 80}));
    EXPECT_EQ(screen.open_window_count(), 1);
}

TEST_F(Windows, RemovingTheBottomWindowMakesTheTopCurrent) {
    screen.open_window(1, 7, 7, "", Rect{0, 0, 5, 20});
    screen.open_window(2, 7, 7, "", Rect{5, 0, 5, 20});
    screen.select_window_unsaved(1);
    screen.remove_window();
    // Window 1 has nothing opened before it, so the choice falls to the top of the stack.
    EXPECT_EQ(screen.current_window(), 2);
}

TEST_F(Windows, MovingAWindowKeepsTheWindowsAbove) {
    paint_background();
    const ScreenGrid background = screen.grid();
    screen.open_window(81, 7, 7, "Help", Rect{5, 10, 8, 30});
    screen.open_window(127, 112, 0, "", Rect{24, 0, 1, 80});
    screen.write_field(0, 0, 6, "status");
    screen.select_window_unsaved(81);
    // The enlarged window fills rows 0 to 23 and stops just short of the status line in row 24.
    screen.move_window(Rect{0, 0, 24, 80});
    EXPECT_EQ(screen.grid().at(0, 0).character, 218);
    EXPECT_EQ(screen.window_size(), (Size{22, 78}));
    EXPECT_EQ(row_text(screen.grid(), 24), "status");
    screen.move_window(Rect{5, 10, 8, 30});
    screen.remove_window(127, RestoreScreen::yes);
    screen.remove_window();
    EXPECT_EQ(screen.grid(), background);
}

TEST_F(Windows, RectanglesAreClippedToTheScreen) {
    screen.open_window(1, 7, 7, "", Rect{20, 70, 10, 20});
    // Only rows 20 to 24 and columns 70 to 79 exist, so 10 by 20 shrinks to 5 by 10 before the
    // frame is subtracted.
    EXPECT_EQ(screen.window_rect(), (Rect{20, 70, 5, 10}));
    EXPECT_EQ(screen.window_size(), (Size{3, 8}));
}

TEST_F(Windows, NumberOutsideTheRangeIsFatal1209) {
    EXPECT_EQ(error_number([&] { screen.open_window(0, 7, 7, "", Rect{0, 0, 3, 3}); }), 1209);
    EXPECT_EQ(error_number([&] { screen.open_window(128, 7, 7, "", Rect{0, 0, 3, 3}); }), 1209);
    EXPECT_EQ(error_number([&] { screen.select_window(-1); }), 1209);
    EXPECT_EQ(error_number([&] { screen.remove_window(200, RestoreScreen::yes); }), 1209);
    // The highest valid number passes; error_number gives 0 when nothing is thrown.
    EXPECT_EQ(error_number([&] { screen.open_window(127, 7, 7, "", Rect{0, 0, 3, 3}); }), 0);
}

TEST_F(Windows, The49thWindowIsFatal1205) {
    for (int i = 0; i < 48; ++i)
        screen.open_window(1 + i, 7, 0, "", Rect{i % 25, 0, 1, 10});
    EXPECT_EQ(error_number([&] { screen.open_window(81, 7, 0, "", Rect{0, 0, 1, 10}); }), 1205);
    screen.remove_window();
    // One removal is enough to make room, so the refused window did not take up a place.
    EXPECT_EQ(error_number([&] { screen.open_window(81, 7, 0, "", Rect{0, 0, 1, 10}); }), 0);
}

TEST_F(Windows, FatalErrorsCarryAReport) {
    try {
        screen.open_window(128, 7, 7, "", Rect{0, 0, 3, 3});
        // Reached only if opening did not throw, so a missing error cannot pass unnoticed.
        FAIL();
    } catch (const FatalError& error) {
        EXPECT_EQ(error.report(), "zarnik: error 1209 (window number 128 outside 1 to 127)");
    }
}

} // namespace
