#include <string>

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

} // namespace
