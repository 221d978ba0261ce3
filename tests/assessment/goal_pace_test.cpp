#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "assessment/goal_pace.h"
#include "store/fact_database.h"

namespace {

double pace_of(const std::string& distance, const std::string& minutes,
               const std::string& seconds) {
    FactDatabase db;
    db.set_field("race_goal", "GoalDist", distance);
    db.set_field("race_goal", "GoalTimeMins", minutes);
    db.set_field("race_goal", "GoalTimeSecs", seconds);
    db.set_real("pace", 5.5);
    return goal_pace(db);
}

TEST(GoalPace, TheGoalTimeOverTheDistanceElseTheAbility) {
    EXPECT_DOUBLE_EQ(pace_of("10", "50", "30"), 5.05);
    EXPECT_DOUBLE_EQ(pace_of("10", "0", "0"), 5.5);
    EXPECT_DOUBLE_EQ(pace_of("0", "50", "0"), 5.5);
    EXPECT_DOUBLE_EQ(pace_of("10", "fifty", "0"), 5.5);
    // A runner's file edited by hand can hold any integer; the sum of the time's parts must not
    // overflow into a time that is not there.
    const std::string largest = std::to_string(std::numeric_limits<int>::max());
    EXPECT_DOUBLE_EQ(pace_of("10", largest, largest),
                     (std::numeric_limits<int>::max() * (1 + 1 / 60.0)) / 10);
}

} // namespace
