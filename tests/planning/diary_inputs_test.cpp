/*
 * Checks how the runs in a diary become the inputs of a replan: a weekly distance, a longest run
 * and the days off since the last run. All three look only at days before today. The days off lead
 * on to a factor for time off, and the factor to the percentage shown as text.
 */
#include "planning/diary_inputs.h"

#include <gtest/gtest.h>

namespace {

constexpr double today = 740000;

TEST(DiaryInputsTest, WeeklyDistanceHalvesTheLastFourteenDaysHalvesUp) {
    const struct {
        RunDays done;
        int weekly;
    } cases[] = {
        {{}, 0},
        {{{today - 14, 20}, {today - 8, 15}, {today - 1, 10}}, 23}, // 45 / 2 = 22.5
        {{{today - 14, 20}, {today - 1, 24}}, 22},
        // The day before the fortnight and today itself are not in it.
        {{{today - 15, 30}, {today - 3, 9}, {today, 12}}, 5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(weekly_distance_now(c.done, today), c.weekly) << c.done.size();
}

TEST(DiaryInputsTest, LongestRunOfTheLastThirtyDays) {
    const struct {
        RunDays done;
        int longest;
    } cases[] = {
        {{}, 0},
        {{{today - 30, 14}, {today - 2, 8}}, 14},
        {{{today - 31, 30}, {today - 2, 8}}, 8},
        {{{today - 2, 8}, {today, 25}}, 8},
    };
    for (const auto& c : cases)
        EXPECT_EQ(longest_run_now(c.done, today), c.longest) << c.done.size();
}

TEST(DiaryInputsTest, DaysOffCountFromTheLatestEntryBeforeToday) {
    EXPECT_EQ(days_since_last_run({}, today), std::nullopt);
    EXPECT_EQ(days_since_last_run({{today, 5}, {today + 3, 5}}, today), std::nullopt);
    EXPECT_EQ(days_since_last_run({{today - 40, 5}, {today - 12, 5}, {today, 5}}, today), 12);
    EXPECT_EQ(days_since_last_run({{today - 1, 5}}, today), 1);

    // The 16 km lie 20 days back, outside the fortnight, so the weekly distance is 30 / 2 = 15.
    const auto inputs = diary_inputs({{today - 20, 16}, {today - 12, 30}}, today);
    ASSERT_TRUE(inputs);
    EXPECT_EQ(inputs->weekly_distance, 15);
    EXPECT_EQ(inputs->longest_run, 30);
    EXPECT_EQ(inputs->days_off, 12);
}

// Flat at 1.0 up to 5 days, negative ones included, and at 0.8 from 72. Day 64 is halfway between
// 56 and 72: (0.847 + 0.8) / 2 = 0.8235.
TEST(DiaryInputsTest, TimeOffTableIsLinearBetweenItsRows) {
    const std::pair<double, double> cases[] = {
        {0, 1.0},    {5, 1.0},       {6, 0.997},  {7, 0.994},  {12, 0.979},
        {14, 0.973}, {17.5, 0.9625}, {21, 0.952}, {28, 0.931}, {42, 0.889},
        {56, 0.847}, {64, 0.8235},   {72, 0.8},   {100, 0.8},  {-3, 1.0},
    };
    for (auto [days, factor] : cases)
        EXPECT_NEAR(time_off_factor(days), factor, 1e-9) << days;
}

// The share is 1 / factor - 1, not 1 - factor: 0.8 gives 1.25, so 25.0 and not 20.0.
TEST(DiaryInputsTest, SlowerShareHasOneDecimal) {
    const std::pair<double, const char*> cases[] = {
        {time_off_factor(12), "2.1"},  {1.0, "0.0"}, {0.8, "25.0"}, {0.994, "0.6"},
        {time_off_factor(56), "18.1"},
    };
    for (auto [factor, text] : cases)
        EXPECT_EQ(slower_share_text(factor), text) << factor;
}

} // namespace
