#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ui/menu_layout.h"

namespace {

const std::vector<std::string> week_days{"Monday", "Tuesday",  "Wednesday", "Thursday",
                                         "Friday", "Saturday", "Sunday"};

TEST(MenuLayout, BarTitlesAreSpreadOverTheBar) {
    const std::vector<std::string> titles{"Input", "Program", "Diary", "Help", "Quit"};
    EXPECT_EQ(bar_title_columns(titles, 80), (std::vector<int>{9, 23, 39, 53, 66}));
    // Nothing left to spread: the titles follow each other.
    EXPECT_EQ(bar_title_columns({"abcdefgh", "ij"}, 12), (std::vector<int>{0, 8}));
    EXPECT_EQ(bar_title_columns({"abcdefghijklmnop"}, 12), (std::vector<int>{0}));
}

TEST(MenuLayout, PopupSizeFollowsItemsAndTitle) {
    EXPECT_EQ(popup_window_size(week_days, "Long Run Day", MenuFrame::framed), (Size{9, 18}));
    EXPECT_EQ(popup_window_size(week_days, "Day", MenuFrame::framed), (Size{9, 11}));
    EXPECT_EQ(popup_window_size(week_days, "", MenuFrame::none), (Size{7, 9}));
}

struct Placement {
    Position wanted;
    Position placed;
};

TEST(MenuLayout, WindowsAreMovedOntoTheScreen) {
    const Size window{9, 18};
    const Size screen{25, 80};
    const Placement cases[] = {
        {{4, 55}, {4, 55}},   // fits
        {{4, 70}, {4, 62}},   // only the row fits
        {{20, 10}, {16, 10}}, // only the column fits
        {{22, 75}, {16, 62}}, // near the lower right corner
        {{16, 62}, {16, 62}}, // touching both edges
    };
    for (const Placement& c : cases)
        EXPECT_EQ(place_window(c.wanted, window, screen), c.placed)
            << c.wanted.row << "," << c.wanted.column;
    EXPECT_EQ(place_window({3, 3}, {30, 90}, screen), (Position{0, 0}));
}

TEST(MenuLayout, TypedLettersFindTheHotLetterFirst) {
    const auto find = [](const std::vector<std::string>& texts, char c) {
        return find_menu_text(texts, c);
    };
    EXPECT_EQ(find(week_days, 't'), 1u);
    EXPECT_EQ(find(week_days, 's'), 5u);
    EXPECT_EQ(find(week_days, 'W'), 2u);
    EXPECT_EQ(find(week_days, 'x'), std::nullopt);
    // "Display your diary" has the hot letter D, so "d" picks it before "add an entry".
    EXPECT_EQ(find({"add an entry", "Display your diary"}, 'd'), 1u);
    EXPECT_EQ(find({"add an entry", "graph"}, 'g'), 1u);
    // The lower-case search wants the typed letter in lower case at the start.
    EXPECT_EQ(find({"x", "yes"}, 'Y'), 1u);
    EXPECT_EQ(find({"", "9 lives"}, '9'), 1u);
}

} // namespace
