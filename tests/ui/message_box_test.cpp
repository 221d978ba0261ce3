#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ui/message_box.h"
#include "ui/screen_fixture.h"
#include "ui/screen_text.h"

namespace {

using MessageBox = ScreenFixture;

// Texts as wide as the screen's inside or wider (a message naming a long file, a store error)
// are shown cut to the 78 columns inside a frame on the screen's edges, never beyond them.
TEST_F(MessageBox, ALongTextFillsTheScreenWidthAndNoMore) {
    for (const int length : {77, 78, 79, 120}) {
        SCOPED_TRACE(length);
        std::string text(static_cast<std::size_t>(length), 'x');
        text.back() = 'y';
        std::string inside_row;
        terminal.then([&] { inside_row = row_text(screen.grid(), 13); }).key(KeyKind::cr);
        ASSERT_EQ(error_number([&] { message_box(screen, 12, text); }), 0);
        const std::string shown = text.substr(0, 78);
        if (length == 77)
            EXPECT_EQ(inside_row, " │" + shown + "│");
        else
            EXPECT_EQ(inside_row, "│" + shown + "│");
    }
}

// A box of its own place has a line on each inside row and gives back the key that ended it; a
// notice shows at once and takes its window away when it is closed.
TEST_F(MessageBox, ABoxAtItsPlaceAndANotice) {
    std::string rows;
    terminal.then([&] { rows = row_text(screen.grid(), 4) + "\n" + row_text(screen.grid(), 5); })
        .key(Key::character('c'));
    const Key key = message_box(screen, Rect{3, 10, 4, 12}, {"question", "hint"});
    EXPECT_EQ(key, Key::character('c'));
    EXPECT_EQ(rows, "          │question  │\n          │hint      │");
    EXPECT_EQ(screen.open_window_count(), 0);

    Notice notice(screen, Rect{12, 12, 3, 20}, "Saving");
    EXPECT_EQ(terminal.row_text(13), "            │Saving            │");
    notice.close();
    notice.close();
    EXPECT_EQ(screen.open_window_count(), 0);
}

// A message of several lines is centred on its longest; a line too long for the screen (a reason
// from the diary's store) goes on on the next row, broken at a blank, never beyond the edge.
TEST_F(MessageBox, LinesAreCentredAndOneTooLongGoesOnOnTheNextRow) {
    // 76 characters and a blank: the next word would go past the 78 columns inside.
    const std::string first =
        "a diary of a newer layout (9) than this program reads (up to 3); it was left";
    const std::string second = "as it was";
    std::vector<std::string> rows;
    terminal
        .then([&] {
            for (int row = 12; row <= 16; ++row)
                rows.push_back(row_text(screen.grid(), row));
        })
        .key(KeyKind::cr);
    ASSERT_EQ(
        error_number([&] {
            message_box(screen, 12, {"Your diary X.dba is not opened:", first + " " + second});
        }),
        0);
    const std::string margin((80 - first.size() - 2) / 2, ' ');
    const auto inside = [&](const std::string& text) {
        return margin + "│" + text + std::string(first.size() - text.size(), ' ') + "│";
    };
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0].find("┌"), margin.size());
    EXPECT_EQ(rows[1], inside("Your diary X.dba is not opened:"));
    EXPECT_EQ(rows[2], inside(first));
    EXPECT_EQ(rows[3], inside(second));
    EXPECT_EQ(rows[4].find("└"), margin.size());
    EXPECT_EQ(screen.open_window_count(), 0);
}

} // namespace
