/*
 * Checks reading, writing, colouring and scrolling inside a window, by coordinates that count from
 * the top left of its inside. Each test starts with window 1 open and current, and the calls on
 * the screen act on the current window. Most checks read the screen's own grid; the terminal gets
 * to see a change only when the screen is flushed, a key is asked for or a beep sounds, which the
 * last tests cover. An access beyond the inside raises a fatal error, whose number error_number
 * returns, while the cursor is moved back inside instead.
 */
#include <string>

#include <gtest/gtest.h>

#include "ui/screen_fixture.h"
#include "ui/screen_text.h"

namespace {

class Fields : public ScreenFixture {
  protected:
    // Window 1 with a 4 x 10 inside at screen rows 11..14, columns 21..30.
    void SetUp() override { screen.open_window(1, 0x17, 0x1F, "", Rect{10, 20, 6, 12}); }

    // Reads the full width of 10, so the expected strings include the blanks up to the right edge.
    std::string inside_row(int row) { return screen.read_field(row, 0, 10); }
};

TEST_F(Fields, WriteFieldCutsOrPadsAndKeepsTheColours) {
    screen.set_field_attribute(0, 0, 10, 112);
    screen.write_field(0, 0, 10, "xxxxxxxxxx");
    // The field covers columns 2 to 6: "ab" and three blanks replace five of the x, and those on
    // either side stay. The colour set before is kept under the blanks too.
    screen.write_field(0, 2, 5, "ab");
    EXPECT_EQ(inside_row(0), "xxab   xxx");
    // Longer text is cut at the width of 3 and does not run on into column 3.
    screen.write_field(1, 0, 3, "abcdef");
    EXPECT_EQ(inside_row(1), "abc       ");
    EXPECT_EQ(screen.read_attribute(0, 3), 112);
    EXPECT_EQ(screen.read_attribute(1, 0), 0x17);
}

TEST_F(Fields, SetFieldAttributeRecoloursOnly) {
    screen.write_field(2, 0, 5, "Hello");
    screen.set_field_attribute(2, 1, 3, 0x70);
    EXPECT_EQ(inside_row(2), "Hello     ");
    EXPECT_EQ(screen.read_attribute(2, 0), 0x17);
    EXPECT_EQ(screen.read_attribute(2, 1), 0x70);
    EXPECT_EQ(screen.read_attribute(2, 3), 0x70);
    // The field was columns 1 to 3, so column 4 is the first one past it and must be untouched.
    EXPECT_EQ(screen.read_attribute(2, 4), 0x17);
}

TEST_F(Fields, SingleCells) {
    screen.write_char(3, 9, 'Z');
    screen.set_attribute(3, 9, 0x4E);
    EXPECT_EQ(screen.read_char(3, 9), 'Z');
    // Cell 3, 9 is the last of the inside; on the screen it lies at 11 + 3 = 14 and 21 + 9 = 30.
    EXPECT_EQ(screen.grid().at(14, 30), (Cell{'Z', 0x4E}));
}

TEST_F(Fields, BeyondTheWindowEdgeIsFatal1202) {
    // Ten columns from column 0 fill the row exactly and are still allowed.
    EXPECT_EQ(error_number([&] { screen.write_field(0, 0, 10, "fits"); }), 0);
    // Columns 5 to 10 are asked for, and 9 is the last. What counts is the width of the field, not
    // the one character written.
    EXPECT_EQ(error_number([&] { screen.write_field(0, 5, 6, "x"); }), 1202);
    EXPECT_EQ(error_number([&] { screen.write_field(4, 0, 1, "x"); }), 1202);
    EXPECT_EQ(error_number([&] { screen.write_field(-1, 0, 1, "x"); }), 1202);
    EXPECT_EQ(error_number([&] { screen.read_field(0, 8, 3); }), 1202);
    // A start just past the edge is refused, even though the width is only 1.
    EXPECT_EQ(error_number([&] { screen.set_field_attribute(0, 10, 1, 7); }), 1202);
    EXPECT_EQ(error_number([&] { screen.write_char(0, 10, 'x'); }), 1202);
    // The frame is not part of the inside.
    EXPECT_EQ(screen.grid().at(10, 20).character, 218);
}

TEST_F(Fields, WindowTextWrapsAndScrolls) {
    screen.write_window_text("one\ntwo\n");
    EXPECT_EQ(inside_row(0), "one       ");
    EXPECT_EQ(inside_row(1), "two       ");
    EXPECT_EQ(screen.cursor(), (Position{2, 0}));
    // Thirteen characters starting in row 2 fill its ten columns, and the last three go on in row
    // 3 without any scrolling.
    screen.write_window_text("0123456789abc");
    EXPECT_EQ(inside_row(2), "0123456789");
    EXPECT_EQ(inside_row(3), "abc       ");
    // The line break in the last row moves the inside up by one: "one" is lost, "two" comes to row
    // 0, and "last" gets the freed row.
    screen.write_window_text("\nlast");
    EXPECT_EQ(inside_row(0), "two       ");
    EXPECT_EQ(inside_row(3), "last      ");
    EXPECT_EQ(screen.cursor(), (Position{3, 4}));
    // The tab leads from column 4 to column 8, where the a is put.
    screen.write_window_text("\ta");
    EXPECT_EQ(inside_row(3), "last    a ");
}

TEST_F(Fields, ScrollMovesTheInside) {
    for (int row = 0; row < 4; ++row)
        screen.write_field(row, 0, 10, std::string(1, static_cast<char>('A' + row)) + "123456789");
    // Positive numbers move the text up or to the left, negative ones down or to the right; the
    // cells that come free are blank.
    screen.scroll(1, 0);
    EXPECT_EQ(inside_row(0), "B123456789");
    EXPECT_EQ(inside_row(3), "          ");
    // B moves from row 0 to row 2. Row A does not return, as text pushed over the edge is not
    // kept.
    screen.scroll(-2, 0);
    EXPECT_EQ(inside_row(0), "          ");
    EXPECT_EQ(inside_row(2), "B123456789");
    screen.scroll(0, 3);
    EXPECT_EQ(inside_row(2), "3456789   ");
    // The row moves back by one column, but with a blank in front and not the 2 that was pushed
    // out.
    screen.scroll(0, -1);
    EXPECT_EQ(inside_row(2), " 3456789  ");
    // Cells that come free take the window's own colour.
    EXPECT_EQ(screen.read_attribute(2, 0), 0x17);
    // The frame stays.
    EXPECT_EQ(screen.grid().at(11, 20).character, 179);
}

TEST_F(Fields, ScrollingTooFarClears) {
    screen.write_field(0, 0, 3, "abc");
    // The distance equals the height of 4, so no row is left to move; -10 below does the same with
    // the width.
    screen.scroll(4, 0);
    EXPECT_EQ(inside_row(0), "          ");
    screen.write_field(0, 0, 3, "abc");
    screen.scroll(0, -10);
    EXPECT_EQ(inside_row(0), "          ");
}

TEST_F(Fields, ClearWindowBlanksTheInsideAndHomesTheCursor) {
    screen.write_field(1, 1, 3, "abc");
    screen.set_cursor(2, 5);
    screen.clear_window();
    EXPECT_EQ(inside_row(1), "          ");
    EXPECT_EQ(screen.cursor(), (Position{0, 0}));
    // The corner of the frame lies outside the inside and must survive the clearing.
    EXPECT_EQ(screen.grid().at(10, 20).character, 218);
}

TEST_F(Fields, CursorStaysInsideTheWindow) {
    // Each coordinate is limited on its own: row 9 becomes the last row, 3, and column -3 becomes
    // 0.
    screen.set_cursor(9, -3);
    EXPECT_EQ(screen.cursor(), (Position{3, 0}));
    screen.set_cursor(1, 4);
    // The terminal learns the new cursor position at the flush, in screen coordinates: 11 + 1 = 12
    // and 21 + 4 = 25.
    screen.flush();
    EXPECT_EQ(terminal.shown_cursor(), (Position{12, 25}));
}

TEST_F(Fields, TheBareScreenIsTheWholeScreen) {
    // With the only window gone, number 0 is current and the same calls reach all 25 x 80 cells,
    // with the same limit: column 75 plus 6 is one too many.
    screen.remove_window();
    EXPECT_EQ(screen.current_window(), 0);
    EXPECT_EQ(screen.window_size(), (Size{25, 80}));
    EXPECT_EQ(screen.screen_size(), (Size{25, 80}));
    screen.write_field(24, 70, 10, "bottom");
    EXPECT_EQ(row_text(screen.grid(), 24), std::string(70, ' ') + "bottom");
    EXPECT_EQ(error_number([&] { screen.write_field(24, 75, 6, "x"); }), 1202);
}

TEST_F(Fields, TheTerminalIsOnlyToldAboutChanges) {
    terminal.keys({Key::character('a')});
    EXPECT_TRUE(screen.key_waiting());
    // The count is taken after the first look for a key, which may itself have brought the
    // terminal up to date; the second look finds nothing changed and shows nothing.
    const int shown = terminal.show_count();
    EXPECT_TRUE(screen.key_waiting());
    EXPECT_EQ(terminal.show_count(), shown);
    screen.write_field(0, 0, 1, "x");
    // Reading a key shows the pending change first, so that the user answers what is really on the
    // screen.
    EXPECT_EQ(screen.read_key(), Key::character('a'));
    EXPECT_EQ(terminal.show_count(), shown + 1);
    EXPECT_EQ(terminal.shown().at(11, 21).character, 'x');
}

TEST_F(Fields, BeepShowsTheScreenFirst) {
    screen.write_field(0, 0, 3, "why");
    // No flush is called here: the beep itself must bring the written text to the terminal.
    screen.beep();
    EXPECT_EQ(terminal.beeps(), 1);
    EXPECT_EQ(terminal.row_text(11), "                    │why       │");
}

} // namespace
