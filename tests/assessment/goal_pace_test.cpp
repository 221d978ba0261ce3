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
    // A runner's file edited by hand can hold any number. The largest the planner's integers hold
    // is a time; one beyond them is none, and its sum with the seconds must not overflow.
    EXPECT_DOUBLE_EQ(pace_of("10", "32767", "32767"), (32767 + 32767 / 60.0) / 10);
    const std::string largest = std::to_string(std::numeric_limits<int>::max());
    EXPECT_DOUBLE_EQ(pace_of("10", largest, largest), 5.5);
}

} // namespace
