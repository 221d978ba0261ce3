/*
 * A single table drives the line editor through typing, deleting and refusing keys. The edit
 * changes the string in place and reports separately whether the key was one it handles, so both
 * outcomes are compared for every row.
 */
#include "ui/line_edit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(LineEdit, EditsAtTheOffset) {
    struct Case {
        const char* before;
        std::size_t offset;
        Key key;
        EditMode mode;
        std::size_t max_length;
        const char* after;
        // Done means the key was handled, even if the text stayed the same, as with del at the end
        // of "abc".
        KeyResult result;
    };
    const auto ch = Key::character;
    // Typing past the end pads with blanks: offset 4 in "ab" gives "ab  x", but offset 9 with a
    // limit of 8 changes nothing. An insert into a full line drops the last character, so "100"
    // becomes "510". Deleting comes before the cut to the limit: "abcdef" loses its a, then is cut
    // to "bcd". Control characters are ignored, while 0xE1 counts as text although it is negative
    // in a signed char.
    const std::vector<Case> cases = {
        {"10", 0, ch('5'), EditMode::overwrite, 3, "50", KeyResult::done},
        {"10", 0, ch('5'), EditMode::insert, 3, "510", KeyResult::done},
        {"100", 0, ch('5'), EditMode::insert, 3, "510", KeyResult::done},
        {"10", 2, ch('5'), EditMode::overwrite, 3, "105", KeyResult::done},
        {"ab", 4, ch('x'), EditMode::overwrite, 8, "ab  x", KeyResult::done},
        {"ab", 4, ch('x'), EditMode::insert, 8, "ab  x", KeyResult::done},
        {"abc", 3, ch('x'), EditMode::insert, 3, "abc", KeyResult::done},
        {"ab", 9, ch('x'), EditMode::overwrite, 8, "ab", KeyResult::done},
        {"abc", 1, KeyKind::del, EditMode::overwrite, 8, "ac", KeyResult::done},
        {"abc", 3, KeyKind::del, EditMode::overwrite, 8, "abc", KeyResult::done},
        {"abc", 1, KeyKind::bdel, EditMode::overwrite, 8, "bc", KeyResult::done},
        {"abc", 0, KeyKind::bdel, EditMode::overwrite, 8, "abc", KeyResult::done},
        {"abc", 5, KeyKind::bdel, EditMode::overwrite, 8, "abc", KeyResult::done},
        {"abcdef", 0, KeyKind::del, EditMode::overwrite, 3, "bcd", KeyResult::done},
        {"ab", 0, ch('\x1b'), EditMode::insert, 8, "ab", KeyResult::ignored},
        {"ab", 0, ch('\x0a'), EditMode::insert, 8, "ab", KeyResult::ignored},
        {"ab", 0, ch('\xe1'), EditMode::overwrite, 8,
         "\xe1"
         "b",
         KeyResult::done},
        {"ab", 0, KeyKind::tab, EditMode::insert, 8, "ab", KeyResult::ignored},
        {"ab", 0, KeyKind::ctrlbdel, EditMode::insert, 8, "ab", KeyResult::ignored},
    };
    for (const Case& c : cases) {
        // A fresh copy per row, because the edit overwrites it.
        std::string text = c.before;
        EXPECT_EQ(edit_line(text, c.offset, c.key, c.mode, c.max_length), c.result)
            << c.before << " at " << c.offset << " " << c.key;
        EXPECT_EQ(text, c.after) << c.before << " at " << c.offset << " " << c.key;
    }
}

} // namespace
