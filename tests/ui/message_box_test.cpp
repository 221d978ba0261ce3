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

// The box of "Hello" at row 12 covers rows 12 to 15 and columns 37 to 43, frame included.
TEST_F(MessageBox, AClickInTheBoxCountsAsTheKeyItWaitsFor) {
    const MouseEvent passed_over[] = {
        MouseEvent::click({11, 40}),
        MouseEvent::click({16, 40}),
        MouseEvent::click({13, 36}),
        MouseEvent::click({13, 44}),
        {{13, 40}, MouseButton::left, MouseAction::release},
        {{13, 40}, MouseButton::right, MouseAction::press},
        MouseEvent::wheel({13, 40}, MouseAction::wheel_down),
    };
    for (const MouseEvent& mouse : passed_over)
        terminal.mouse(mouse);
    terminal.mouse(MouseEvent::click({12, 37})).key(Key::character('z'));
    message_box(screen, 12, "Hello");
    EXPECT_EQ(terminal.keys_left(), 1u);
    EXPECT_EQ(screen.open_window_count(), 0);
    EXPECT_EQ(screen.read_key(), Key::character('z'));

    terminal.click(15, 43).key(Key::character('z'));
    message_box(screen, 12, "Hello");
    // The click's release is left for whatever reads next, which passes it over.
    EXPECT_EQ(terminal.keys_left(), 2u);
    EXPECT_EQ(screen.read_key(), Key::character('z'));

    // A box of its own place gives no key when a click ended it.
    terminal.click(4, 12);
    EXPECT_EQ(message_box(screen, Rect{3, 10, 4, 12}, {"question"}), std::nullopt);
}

// A box of its own place has a line on each inside row and gives back the key that ended it; a
// notice shows at once and takes its window away when it is closed.
TEST_F(MessageBox, ABoxAtItsPlaceAndANotice) {
    std::string rows;
    terminal.then([&] { rows = row_text(screen.grid(), 4) + "\n" + row_text(screen.grid(), 5); })
        .key(Key::character('c'));
    const std::optional<Key> key = message_box(screen, Rect{3, 10, 4, 12}, {"question", "hint"});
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
