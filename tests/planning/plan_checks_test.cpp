/*
 * Checks the message that stops a plan before it is designed, or its absence when the goal passes.
 * Each case sets up a fresh fact database from a goal, a race date counted in weeks from a fixed
 * Monday and an amount of free memory. The distance is judged first, then the pace, then whether
 * memory holds the weeks.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "calc/calendar.h"
#include "calc/clock.h"
#include "calc/memory_gauge.h"
#include "planning/plan_checks.h"
#include "store/fact_database.h"

namespace {

// Distance and time are text, as in the database fields, so that empty and unreadable entries can
// be tried too.
struct Goal {
    const char* distance;
    const char* minutes;
    const char* seconds;
    int weeks_ahead; // the race on the Sunday of that week, counting this one as 1
    std::uint64_t free_bytes;
};

// Monday 11 March 2024.
const FixedClock clock{{2024, 3, 11}};

std::optional<std::string> check(const Goal& goal) {
    FactDatabase db;
    db.set_field("race_goal", "GoalDist", goal.distance);
    db.set_field("race_goal", "GoalTimeMins", goal.minutes);
    db.set_field("race_goal", "GoalTimeSecs", goal.seconds);
    // Week 16 gives 7 * 15 + 6 = 111 days after 11 March, Sunday 30 June; week 1 gives Sunday 17
    // March.
    const Date race = date_of_day(today_day_number(clock) + 7.0 * (goal.weeks_ahead - 1) + 6);
    db.set_field("race_goal", "GoalDateDay", std::to_string(race.day));
    db.set_field("race_goal", "GoalDateMonth", std::to_string(race.month));
    db.set_field("race_goal", "GoalDateYear", std::to_string(race.year));
    db.set_field("input", "WeekDist", "30");
    return plan_check_message(db, clock, FixedMemoryGauge(goal.free_bytes));
}

constexpr std::uint64_t plenty = 1u << 30;

TEST(PlanChecks, InOrderTheFirstThatFailsSpeaks) {
    // Left empty on purpose: no message means that all checks passed.
    const std::optional<std::string> passes;
    const std::string no_distance = "Please enter a Goal Distance";
    const std::string too_fast = "Your goal pace is too fast";
    struct Case {
        Goal goal;
        std::optional<std::string> message;
    };
    // A week takes 4500 bytes and only whole weeks count: 49499 bytes hold 10, 49500 hold 11. A
    // pace of exactly 2.5 min/km still passes, while 24:54 for 10 km is 2.49 and fails.
    const std::vector<Case> cases = {
        {{"10", "50", "0", 16, plenty}, passes},
        {{"", "50", "0", 16, plenty}, no_distance},
        {{"0", "50", "0", 16, plenty}, no_distance},
        {{"ten", "50", "0", 16, plenty}, no_distance},
        {{"-10", "", "", 16, plenty}, no_distance}, // no race runs backwards
        // The distance is checked before the pace and the memory.
        {{"", "1", "0", 16, 0}, no_distance},
        {{"10", "25", "0", 16, plenty}, passes},    // exactly 2.5 min/km
        {{"10", "24", "54", 16, plenty}, too_fast}, // 2.49
        {{"10", "1", "0", 16, 0}, too_fast},
        {{"10", "50", "0", 10, 45000}, passes},
        {{"10", "50", "0", 11, 45000}, "Only enough memory for 10 weeks.  Press any key"},
        {{"10", "50", "0", 11, 49499}, "Only enough memory for 10 weeks.  Press any key"},
        {{"10", "50", "0", 11, 49500}, passes},
        {{"10", "50", "0", 1, 4499}, "Only enough memory for 0 weeks.  Press any key"},
        // However much memory is free, the plan counts its weeks in the settings' integers.
        {{"10", "50", "0", 32767, plenty}, passes},
        {{"10", "50", "0", 32768, plenty}, "Only enough memory for 32767 weeks.  Press any key"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(check(c.goal), c.message)
            << c.goal.distance << " km in " << c.goal.minutes << ":" << c.goal.seconds << ", "
            << c.goal.weeks_ahead << " weeks, " << c.goal.free_bytes << " bytes";
}

// The division alone has no upper limit: 2^40 bytes give over 244 million weeks. The limit of
// 32767 belongs to the message check above.
TEST(PlanChecks, WeeksOfMemory) {
    EXPECT_EQ(weeks_memory_holds(45000), 10u);
    EXPECT_EQ(weeks_memory_holds(4499), 0u);
    EXPECT_EQ(weeks_memory_holds(std::uint64_t{1} << 40), (std::uint64_t{1} << 40) / 4500);
}

} // namespace
