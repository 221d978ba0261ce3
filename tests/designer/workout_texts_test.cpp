/*
 * Checks the texts for durations and paces, which cut fractions of the last unit instead of
 * rounding.
 */
#include "designer/workout_texts.h"

#include <gtest/gtest.h>

namespace {

TEST(WorkoutTextsTest, DurationCarriesIntoLargerUnitsAndCuts) {
    // Below 60 the whole units stand before the colon; from 60 on they are divided by 60 and the
    // fraction is dropped, so 84.48 gives 1:24.
    const std::pair<double, const char*> cases[] = {
        {0, " :00"},
        {59.5, "59:30"},
        {60, "1:00"},
        {3600, "1:00"},
        {2.25, "2:15"},
        {10.0, "10:00"},
        {90, "1:30"},
        {45.5, "45:30"},
        {0.75, " :45"},
        {84.48, "1:24"},
        {0.96, " :57"},
        {180, "3:00"},
        {59.99, "59:59"},
        // Sixtieths that a double holds a hair low keep their last second.
        {38 + 41 / 60.0, "38:41"},
        {20 + 20 / 60.0, "20:20"},
        {60 - 1e-12, "1:00"},
    };
    for (auto [x, text] : cases)
        EXPECT_EQ(duration_text(x), text) << x;
}

TEST(WorkoutTextsTest, PaceTexts) {
    // The seconds are cut: 3.52 is 3 min 31.2 s, shown as 3:31.
    const std::pair<double, const char*> cases[] = {
        {4.25, "4:15/km"},  {0.75, " :45/km"},   {7.0, "fast"},
        {50.0, "50:00/km"}, {50.5, "slow"},      {6.999, "6:59/km"},
        {3.52, "3:31/km"},  {10.05, "10:03/km"}, {8.1, "8:06/km"},
    };
    for (auto [p, text] : cases)
        EXPECT_EQ(pace_text(p), text) << p;
}

} // namespace
