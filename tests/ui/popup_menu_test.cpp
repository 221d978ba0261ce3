/*
 * Drives the single-choice and the multiple-choice popup menus on a scripted terminal. Keys, mouse
 * events and checks are queued first; the menu call then consumes them in order, and a queued
 * check sees the screen as it stands after the input before it. Results are item numbers counted
 * from 1, so 0 is free to mean that nothing was chosen.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/scripted_terminal.h"
#include "ui/popup_menu.h"
#include "ui/screen.h"
#include "ui/screen_text.h"

namespace {

const std::vector<std::string> week_days{"Monday", "Tuesday",  "Wednesday", "Thursday",
                                         "Friday", "Saturday", "Sunday"};

class PopupMenu : public ::testing::Test {
  protected:
    // With these defaults the window is 9 rows by 18 columns, so item n lies on row 4 + n and its
    // text starts at column 56.
    int choose(int start_item = 7, int row = 4, int column = 55) {
        return popup_menu(screen, row, column, 7, 7, week_days, "Long Run Day", start_item,
                          [this] { ++help_calls; });
    }
    // Ticks start out empty unless given, and the cursor starts on item 1.
    MultiChoice tick(const std::vector<int>& ticked = {}) {
        return multi_menu(
            screen, 4, 55, 7, 7, week_days, "Available Days", [this] { ++help_calls; }, ticked);
    }

    // Declared before the screen, which is built on it and so must be destroyed first.
    ScriptedTerminal terminal;
    Screen screen{terminal};
    int help_calls = 0;
};

// A letter ends the menu without Enter. Where two items share a hot letter the earlier one wins:
// "t" gives Tuesday, not Thursday, and "s" gives Saturday, not Sunday.
TEST_F(PopupMenu, TypedLetterChoosesByHotLetter) {
    terminal.type("t");
    EXPECT_EQ(choose(), 2);
    terminal.type("s");
    EXPECT_EQ(choose(), 6);
    terminal.type("xW"); // no item for x: nothing happens
    EXPECT_EQ(choose(), 3);
}

TEST_F(PopupMenu, ShowsItemsHighlightAndHotLettersAndRemovesItself) {
    // Filled cells beneath the first item row prove that closing restores what was covered; on an
    // empty screen a mere clearing would pass too.
    screen.write_field(5, 0, 80, std::string(80, '#'));
    const ScreenGrid before = screen.grid();
    terminal.then([this] {
        EXPECT_EQ(terminal.row_text(4).substr(55), "┌──Long Run Day──┐");
        EXPECT_EQ(terminal.text_at(5, 55, 18), "│Monday          │");
        EXPECT_EQ(terminal.text_at(11, 55, 18), "│Sunday          │");
        EXPECT_EQ(terminal.attribute_at(11, 56), 112); // the start item, highlighted
        EXPECT_EQ(terminal.attribute_at(11, 71), 112);
        EXPECT_EQ(terminal.attribute_at(5, 56), 15); // hot letter M
        EXPECT_EQ(terminal.attribute_at(5, 57), 7);
        EXPECT_EQ(terminal.shown_cursor(), (Position{11, 56}));
    });
    terminal.key(KeyKind::up);
    terminal.then([this] {
        EXPECT_EQ(terminal.attribute_at(10, 56), 112);
        EXPECT_EQ(terminal.attribute_at(11, 56), 15); // painted back, hot letter and all
    });
    terminal.key(KeyKind::cr);
    EXPECT_EQ(choose(), 6);
    EXPECT_EQ(screen.grid(), before);
    EXPECT_FALSE(screen.window_exists(81));
}

// The highlight stops at the first and last item instead of wrapping. F10 chooses like Enter: End
// goes to 7, Up to 6, and F10 returns 6. Tab does nothing here.
TEST_F(PopupMenu, MovingKeysStopAtTheEnds) {
    terminal.keys({KeyKind::up, KeyKind::cr});
    EXPECT_EQ(choose(1), 1);
    terminal.keys({KeyKind::down, KeyKind::cr});
    EXPECT_EQ(choose(7), 7);
    terminal.keys({KeyKind::home, KeyKind::down, KeyKind::cr});
    EXPECT_EQ(choose(5), 2);
    terminal.keys({KeyKind::end, KeyKind::up, Key::fkey(10)});
    EXPECT_EQ(choose(1), 6);
    terminal.keys({KeyKind::pgdn, KeyKind::pgup, KeyKind::tab, KeyKind::cr});
    EXPECT_EQ(choose(4), 1);
}

// A start item below the range becomes the first and one above it the last, so Enter at once still
// returns a real item.
TEST_F(PopupMenu, StartItemIsBroughtIntoRange) {
    terminal.key(KeyKind::cr);
    EXPECT_EQ(choose(0), 1);
    terminal.key(KeyKind::cr);
    EXPECT_EQ(choose(12), 7);
}

TEST_F(PopupMenu, EscGivesZeroAndF1AsksForHelp) {
    // Down after F1 is still read, which shows that the menu goes on once help returns.
    terminal.keys({Key::fkey(1), KeyKind::down, KeyKind::esc});
    EXPECT_EQ(choose(), 0);
    EXPECT_EQ(help_calls, 1);
    EXPECT_EQ(terminal.keys_left(), 0u);
}

// The window would start at row 22, column 75. On a screen of 25 by 80 the last place that fits is
// row 25 - 9 = 16 and column 80 - 18 = 62.
TEST_F(PopupMenu, NearTheLowerRightCornerItMovesToFit) {
    terminal.then([this] {
        EXPECT_EQ(terminal.text_at(16, 62, 18), "┌──Long Run Day──┐");
        EXPECT_EQ(terminal.text_at(24, 62, 18), "└────────────────┘");
    });
    terminal.key(KeyKind::esc);
    choose(7, 22, 75);
}

// No input is queued, so an empty list has to return before reading and without leaving a window
// open.
TEST_F(PopupMenu, NoItemsNoMenu) {
    EXPECT_EQ(popup_menu(screen, 1, 1, 7, 7, {}, "", 1), 0);
    EXPECT_TRUE(multi_menu(screen, 1, 1, 7, 7, {}, "").ticked.empty());
    EXPECT_EQ(screen.open_window_count(), 0);
}

TEST_F(PopupMenu, MultiMenuTogglingAnItemTwiceTakesItsTickAway) {
    terminal.keys({KeyKind::down, KeyKind::cr});                               // 2
    terminal.keys({KeyKind::down, KeyKind::down, KeyKind::down, KeyKind::cr}); // 5
    terminal.keys({KeyKind::up, KeyKind::up, KeyKind::up, KeyKind::cr});       // 2 again
    // The reverse colour marks ticks here, not the cursor's item: Tuesday is plain again while the
    // cursor still stands on it.
    terminal.then([this] {
        EXPECT_EQ(terminal.attribute_at(6, 56), 15); // Tuesday painted back
        EXPECT_EQ(terminal.attribute_at(9, 56), 112);
        EXPECT_EQ(terminal.shown_cursor(), (Position{6, 56}));
    });
    terminal.key(Key::fkey(10));
    EXPECT_EQ(tick().ticked, (std::vector<int>{5}));
}

TEST_F(PopupMenu, MultiMenuListsTheLatestTickFirst) {
    terminal.type("mtS").key(Key::fkey(1)).key(Key::fkey(10));
    const MultiChoice finished = tick();
    EXPECT_EQ(finished.ticked, (std::vector<int>{6, 2, 1}));
    EXPECT_EQ(finished.end, MenuEnd::finished);
    EXPECT_EQ(help_calls, 1);
    // Esc keeps the ticks made so far. A caller that wants to drop them must look at the end
    // value, as the list alone does not tell the two endings apart.
    terminal.type("mt").key(KeyKind::esc);
    const MultiChoice escaped = tick();
    EXPECT_EQ(escaped.ticked, (std::vector<int>{2, 1}));
    EXPECT_EQ(escaped.end, MenuEnd::escaped);
    EXPECT_FALSE(screen.window_exists(81));
}

// The window at (4, 55) has the items on rows 5 (Monday) to 11 (Sunday), columns 56 to 71.
TEST_F(PopupMenu, AClickOnAnItemChoosesItAndElsewhereDoesNothing) {
    struct Case {
        std::vector<MouseEvent> mouse;
        int chosen;
    };
    // The first two clicks hit the opposite corners of the item area, columns 56 and 71, so both
    // edges count as the item.
    const Case cases[] = {
        {{MouseEvent::click({6, 56})}, 2},
        {{MouseEvent::click({11, 71})}, 7},
        // The frame, outside the window, other buttons, releases and the wheel: nothing; the
        // keys after them still count.
        {{MouseEvent::click({4, 60}),
          MouseEvent::click({12, 60}),
          MouseEvent::click({7, 55}),
          MouseEvent::click({7, 72}),
          MouseEvent::click({0, 0}),
          {{7, 60}, MouseButton::right, MouseAction::press},
          {{7, 60}, MouseButton::left, MouseAction::release},
          MouseEvent::wheel({7, 60}, MouseAction::wheel_up),
          MouseEvent::click({9, 60})},
         5},
    };
    for (const Case& c : cases) {
        for (const MouseEvent& event : c.mouse)
            terminal.mouse(event);
        EXPECT_EQ(choose(), c.chosen);
    }
    terminal.then([this] { EXPECT_EQ(terminal.attribute_at(9, 56), 112); });
    // A bare press is queued here, without the release that the terminal's own click adds, so
    // nothing is left over at the end.
    terminal.mouse(MouseEvent::click({12, 60})).key(KeyKind::up).key(KeyKind::cr);
    EXPECT_EQ(choose(5), 4);
    EXPECT_EQ(terminal.keys_left(), 0u);
}

TEST_F(PopupMenu, AClickTicksAnItemOrTakesItsTickAway) {
    terminal.click(6, 60).click(9, 60);
    terminal.then([this] {
        EXPECT_EQ(terminal.attribute_at(6, 56), 112);
        EXPECT_EQ(terminal.attribute_at(9, 56), 112);
        EXPECT_EQ(terminal.shown_cursor(), (Position{9, 56}));
    });
    terminal.click(6, 60).click(4, 60).key(KeyKind::cr).key(Key::fkey(10));
    // Tuesday ticked, Friday ticked, Tuesday unticked; the frame is no item; Enter then ticks
    // Tuesday again, where the last click left the cursor.
    EXPECT_EQ(tick().ticked, (std::vector<int>{2, 5}));
    // A click moves the cursor as well: from Sunday, Up reaches Saturday, and Enter ticks it as
    // the newest.
    terminal.click(11, 60).key(KeyKind::up).key(KeyKind::cr).key(Key::fkey(10));
    EXPECT_EQ(tick().ticked, (std::vector<int>{6, 7}));
}

// Days ticked before show in reverse from the start and count as ticked earlier than new ones;
// numbers that are no item, and repeats, are left out.
TEST_F(PopupMenu, MultiMenuStartsWithTheGivenTicks) {
    terminal.then([this] {
        // Column 58 lies past the hot letter, so an item without a tick shows the normal 7. Monday
        // does too, although the cursor starts there.
        for (int row = 5; row < 12; ++row)
            EXPECT_EQ(terminal.attribute_at(row, 58), row == 6 || row == 9 ? 112 : 7) << row;
    });
    terminal.type("mt").key(Key::fkey(10)); // ticks Monday, takes Tuesday's tick away
    // 9 and 0 are no items and the second 5 is a repeat, which leaves 5 and 2. After "m" and "t"
    // Monday is newest and Tuesday is gone.
    EXPECT_EQ(tick({5, 2, 9, 5, 0}).ticked, (std::vector<int>{1, 5}));
}

} // namespace
