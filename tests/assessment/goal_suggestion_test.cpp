/*
 * Checks how a runner's class, current ability and goal are worked out from stored facts. Each
 * database test puts results, profile or goal fields into the fixture's database, calls
 * estimate_current_ability() or suggest_goal() with the fixture's clock, and reads back the facts
 * and goal fields. The expected goal times follow one formula: pace times distance times (33 -
 * pace) / 30, plus 0.02 minutes, with the fractions cut off.
 */
#include "assessment/goal_suggestion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assessment/runner_fixture.h"
#include "calc/race_pace.h"

namespace {

class GoalSuggestionTest : public RunnerTest {
  protected:
    // A 10 km in 40:00 last month: ability 4.0, a "competitor" at 30.
    void competitor() {
        m_db.set_int("age", 30);
        profile({{"Sex", "m"}});
        result(10, "40", "0", "2024", "2");
    }
    std::string goal_field(const char* name) const { return m_db.get_field("race_goal", name); }
};

TEST_F(GoalSuggestionTest, AbilityOverTheGoalDistance) {
    competitor();
    goal({{"GoalDist", "21"}});
    CurrentAbility current = estimate_current_ability(m_db, m_clock);
    EXPECT_EQ(current.distance, 21);
    EXPECT_EQ(current.runner_class, RunnerClass::competitor);
    // The pace over 21 km is solved for numerically, so turning it back into the ability gives 4.0
    // only to a tolerance; the pace itself is slower than 4.0, the distance being longer.
    EXPECT_NEAR(equivalent_pace(21, current.race_pace), 4.0, 1e-4);
    EXPECT_GT(current.race_pace, 4.0);
    EXPECT_EQ(m_db.find_real("time_easy"), current.race_pace * 21);
}

TEST_F(GoalSuggestionTest, AbilityOverTenKilometresWithoutAGoalDistance) {
    competitor();
    // None of these is a distance above zero, so the ability stays at the 10 km pace, 4.0, and
    // time_easy is 4.0 * 10. The distance is then 0, not missing as for a runner who cannot be
    // assessed.
    for (const char* text : {"", "0", "ten", "-5"}) {
        goal({{"GoalDist", text}});
        CurrentAbility current = estimate_current_ability(m_db, m_clock);
        EXPECT_EQ(current.distance, 0) << "'" << text << "'";
        EXPECT_EQ(current.race_pace, 4.0) << "'" << text << "'";
        EXPECT_EQ(m_db.find_real("time_easy"), 40.0) << "'" << text << "'";
    }
}

TEST_F(GoalSuggestionTest, UnassessableRunnerIsANonRunnerAtSeven) {
    result(5, "x", "0", "2024", "1");
    goal({{"GoalDist", "21"}});
    // A marker: it must still be there afterwards, since no time is written when the result's
    // minutes are no number.
    m_db.set_real("time_easy", 99.0);
    CurrentAbility current = estimate_current_ability(m_db, m_clock);
    EXPECT_FALSE(current.distance);
    EXPECT_EQ(current.race_pace, 7.0);
    EXPECT_EQ(current.runner_class, RunnerClass::non_runner);
    EXPECT_EQ(m_db.find_real("time_easy"), 99.0);
}

TEST(SuggestedTrainDaysTest, ByClassAndDistance) {
    struct Case {
        RunnerClass runner_class;
        int goal;
        int days;
    };
    // The pairs 22 and 21, 16 and 15 stand on either side of the steps: a non_runner goes from 5
    // days to 4 to 3. A competitor has 6 at both ends, 42 and 5.
    const Case cases[] = {
        {RunnerClass::non_runner, 42, 5}, {RunnerClass::non_runner, 22, 5},
        {RunnerClass::non_runner, 21, 4}, {RunnerClass::non_runner, 16, 4},
        {RunnerClass::non_runner, 15, 3}, {RunnerClass::non_runner, 5, 3},
        {RunnerClass::beginner, 22, 6},   {RunnerClass::beginner, 21, 5},
        {RunnerClass::beginner, 16, 5},   {RunnerClass::beginner, 15, 4},
        {RunnerClass::competitor, 42, 6}, {RunnerClass::competitor, 5, 6},
        {RunnerClass::racer, 42, 7},      {RunnerClass::racer, 22, 7},
        {RunnerClass::racer, 21, 6},      {RunnerClass::champion, 5, 7},
    };
    for (const auto& c : cases)
        EXPECT_EQ(suggested_train_days(c.runner_class, c.goal), c.days)
            << runner_class_name(c.runner_class) << " " << c.goal;
}

TEST_F(GoalSuggestionTest, TenKilometresForACompetitorWithNothingElseEntered) {
    competitor();
    ASSERT_TRUE(suggest_goal(m_db, m_clock));
    EXPECT_EQ(goal_field("GoalDist"), "10");
    EXPECT_EQ(m_db.find_real("time_easy"), 40.0);
    EXPECT_EQ(m_db.find_int("longrunday"), 7);
    EXPECT_EQ(m_db.find_int("traindays"), 6);
    // With no run days entered, all seven are open to running, though the training days are six.
    EXPECT_EQ(m_db.find_run_days(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(m_db.find_int("speed_days"), 1);
    EXPECT_EQ(m_db.find_int("no_weeks"), 8);
    // Eight weeks from Monday 11 March 2024 end on Sunday 5 May.
    EXPECT_EQ(m_db.find_real("goal_date"), *day_number(2024, 5, 5));
    EXPECT_EQ(goal_field("GoalDateDay"), "5");
    EXPECT_EQ(goal_field("GoalDateMonth"), "5");
    EXPECT_EQ(goal_field("GoalDateYear"), "2024");
    // 40 * 29 / 30 + 0.02 = 38.6867 minutes.
    EXPECT_EQ(goal_field("GoalTimeMins"), "38");
    EXPECT_EQ(goal_field("GoalTimeSecs"), "41");
}

TEST_F(GoalSuggestionTest, KeepsAGoalDistanceAndLongRunDay) {
    competitor();
    m_db.set_int("longrunday", 3);
    profile({{"WeekDist", "70"}});
    goal({{"GoalDist", "42"}});
    ASSERT_TRUE(suggest_goal(m_db, m_clock));
    EXPECT_EQ(goal_field("GoalDist"), "42");
    EXPECT_EQ(m_db.find_int("longrunday"), 3);
    EXPECT_EQ(m_db.find_int("no_weeks"), 18);
    // The pace for 42 km with the ability 4.0 has to be solved for; the rest is the formula of the
    // 10 km case, where 33 - 4 gives the 29.
    const double x = solve_race_pace(4.0, 42, SearchStart::Up);
    const double minutes = x * 42 * (33 - x) / 30 + 0.02;
    EXPECT_EQ(goal_field("GoalTimeMins"), std::to_string(static_cast<int>(minutes)));
    EXPECT_EQ(goal_field("GoalTimeSecs"),
              std::to_string(static_cast<int>((minutes - static_cast<int>(minutes)) * 60)));
}

TEST_F(GoalSuggestionTest, RacerAimingAtAMarathonTrainsEveryDay) {
    result(10, "38", "0", "2024", "1");
    goal({{"GoalDist", "42"}});
    // Zero counts as no long run day, so 7 is set, where the 3 in the test above was kept.
    m_db.set_int("longrunday", 0);
    ASSERT_TRUE(suggest_goal(m_db, m_clock));
    EXPECT_EQ(m_db.find_int("traindays"), 7);
    EXPECT_EQ(m_db.find_int("speed_days"), 2);
    EXPECT_EQ(m_db.find_int("longrunday"), 7);
}

TEST_F(GoalSuggestionTest, RunDaysKeptOnlyWhenThereAreEnough) {
    // A non_runner aiming at a marathon is given five days.
    goal({{"GoalDist", "42"}});
    // Four days are fewer than the five needed, so the list is replaced by the whole week.
    m_db.set_run_days({1, 3, 5, 7});
    ASSERT_TRUE(suggest_goal(m_db, m_clock));
    EXPECT_EQ(m_db.find_int("traindays"), 5);
    EXPECT_EQ(m_db.find_run_days(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));

    // Five are enough; the list stays in the order given, not sorted.
    m_db.set_run_days({7, 1, 3, 5, 6});
    ASSERT_TRUE(suggest_goal(m_db, m_clock));
    EXPECT_EQ(m_db.find_run_days(), (std::vector<int>{7, 1, 3, 5, 6}));
}

TEST_F(GoalSuggestionTest, UnassessableRunnerGetsATenKilometreGoal) {
    result(5, "x", "0", "2024", "1");
    goal({{"GoalDist", "21"}});
    ASSERT_TRUE(suggest_goal(m_db, m_clock));
    // The 21 entered is not kept: a runner without a usable result gets 10, and with it the 3 days
    // of a non_runner below 16.
    EXPECT_EQ(goal_field("GoalDist"), "10");
    EXPECT_EQ(m_db.find_int("traindays"), 3);
    EXPECT_EQ(m_db.find_str("runner"), "non_runner");
    EXPECT_EQ(m_db.find_int("speed_days"), 0);
    // 70 * 26 / 30 + 0.02 = 60.6867 minutes.
    EXPECT_EQ(goal_field("GoalTimeMins"), "60");
    EXPECT_EQ(goal_field("GoalTimeSecs"), "41");
}

TEST_F(GoalSuggestionTest, WeeklyDistanceThatIsNoIntegerStopsAtTheWeeks) {
    competitor();
    profile({{"WeekDist", "lots"}});
    goal({{"GoalDist", "10"}, {"GoalDateDay", "1"}, {"GoalTimeMins", "45"}});
    // Markers for the fields that come after the weeks. The call fails halfway and does not undo
    // what it has written, so both sides are checked.
    m_db.set_int("no_weeks", 20);
    m_db.set_real("goal_date", 1234.0);
    EXPECT_FALSE(suggest_goal(m_db, m_clock));
    // The steps before the weeks are done ...
    EXPECT_EQ(m_db.find_int("traindays"), 6);
    EXPECT_EQ(m_db.find_int("longrunday"), 7);
    EXPECT_EQ(m_db.find_int("speed_days"), 1);
    EXPECT_TRUE(m_db.find_run_days());
    // ... and nothing after them.
    EXPECT_EQ(m_db.find_int("no_weeks"), 20);
    EXPECT_EQ(m_db.find_real("goal_date"), 1234.0);
    EXPECT_EQ(goal_field("GoalDateDay"), "1");
    EXPECT_EQ(goal_field("GoalDateMonth"), "");
    EXPECT_EQ(goal_field("GoalTimeMins"), "45");
}

TEST_F(GoalSuggestionTest, RaceDayIsTheSundayEndingTheLastWeek) {
    competitor();
    profile({{"WeekDist", "70"}});
    // The seven days share one week start, 11 March; going through them shows that the weeks count
    // from that Monday, not from today.
    for (int day = 11; day <= 17; ++day) // Monday to Sunday
        for (const char* distance : {"5", "10", "16", "21", "42", "100"}) {
            m_clock.set(Date{2024, 3, day});
            goal({{"GoalDist", distance}});
            ASSERT_TRUE(suggest_goal(m_db, m_clock));
            const double race = *m_db.find_real("goal_date");
            const int weeks = *m_db.find_int("no_weeks");
            const double start = week_start(day_number(m_clock.today()));
            EXPECT_EQ(weekday_number(race), 7) << day << " " << distance;
            EXPECT_GE(weeks, 1);
            // The last week starts weeks - 1 weeks after the first, and its Sunday is 6 days on:
            // for 8 weeks 49 + 6 = 55 days, from 11 March to 5 May.
            EXPECT_EQ(race, start + 7 * (weeks - 1) + 6) << day << " " << distance;
            // The three text fields must name the same day as the goal_date number.
            auto written = day_number(std::stoi(goal_field("GoalDateYear")),
                                      std::stoi(goal_field("GoalDateMonth")),
                                      std::stoi(goal_field("GoalDateDay")));
            EXPECT_EQ(written, race) << day << " " << distance;
        }
}

} // namespace
