/*
 * Checks the numbers a training plan aims at: long run, peak weekly distance, effective weeks, the
 * runner's present distances, and the training_targets call that ties targets to the success
 * rating. The plain functions are tried on tables of goal distance, runner class and training
 * days; those that read facts get a fresh database from RunnerTest. training_targets works in
 * steps, storing long_target, then train_pace, then the rating's facts, then week_dist_aim. A step
 * that fails ends the call with false and what was stored before it stays, so the failure tests
 * check which facts exist as well as the result.
 */
#include "assessment/training_targets.h"

#include <gtest/gtest.h>

#include <string>

#include "assessment/runner_fixture.h"

namespace {

constexpr RunnerClass all_classes[] = {RunnerClass::non_runner, RunnerClass::beginner,
                                       RunnerClass::competitor, RunnerClass::racer,
                                       RunnerClass::champion};

TEST(LongRunTargetTest, ByGoalDistanceAndClass) {
    struct Case {
        int goal;
        RunnerClass runner_class;
        int target;
    };
    // From non_runner to champion the marathon targets rise 25, 30, 32, 36, 43, so a mix-up of two
    // classes shows in these rows.
    const Case cases[] = {
        {42, RunnerClass::racer, 36},      {42, RunnerClass::beginner, 30},
        {42, RunnerClass::non_runner, 25}, {42, RunnerClass::competitor, 32},
        {42, RunnerClass::champion, 43},   {5, RunnerClass::competitor, 14},
        {5, RunnerClass::champion, 16},    {10, RunnerClass::non_runner, 13},
        {21, RunnerClass::beginner, 19},
    };
    for (const auto& c : cases)
        EXPECT_EQ(long_run_target(c.goal, c.runner_class), c.target)
            << c.goal << " km, " << runner_class_name(c.runner_class);
    // Below 5 km the class plays no part, which is why training_targets can store a target for a 3
    // km race with no class known.
    for (RunnerClass runner_class : all_classes) {
        EXPECT_EQ(long_run_target(3, runner_class), 10);
        EXPECT_EQ(long_run_target(4, runner_class), 10);
    }
}

TEST(PeakWeeklyDistanceTest, ByGoalDistanceClassAndDays) {
    struct Case {
        int goal;
        RunnerClass runner_class;
        int days;
        int peak;
    };
    // Training days scale the aim: a marathon non_runner gets 68 km on six days and 68 * 3 / 6 =
    // 34 on three. The 30 and 29 km rows sit on either side of a distance step, 80 against 73 km
    // for the same racer and days.
    const Case cases[] = {
        {42, RunnerClass::competitor, 5, 83}, {42, RunnerClass::beginner, 6, 88},
        {42, RunnerClass::non_runner, 6, 68}, {42, RunnerClass::non_runner, 3, 34},
        {30, RunnerClass::racer, 4, 80},      {29, RunnerClass::racer, 4, 73},
        {21, RunnerClass::champion, 7, 152},  {15, RunnerClass::competitor, 5, 67},
        {10, RunnerClass::non_runner, 6, 30}, {5, RunnerClass::beginner, 6, 30},
        {4, RunnerClass::beginner, 6, 20},    {4, RunnerClass::champion, 6, 80},
    };
    for (const auto& c : cases)
        EXPECT_EQ(peak_weekly_distance(c.goal, c.runner_class, c.days), c.peak)
            << c.goal << " km, " << runner_class_name(c.runner_class) << ", " << c.days;
    // Below 10 km a non_runner aims at 20 km whatever the training days.
    for (int goal : {3, 5, 9})
        for (int days = 1; days <= 7; ++days)
            EXPECT_EQ(peak_weekly_distance(goal, RunnerClass::non_runner, days), 20);
}

TEST(EffectiveWeeksTest, CreditFromFiftyKilometres) {
    EXPECT_EQ(effective_weeks(10, 0), 10);
    // Below 50 km a week there is no credit; from there the cases give a week for each full 14 km:
    // 50 / 14 gives 3, 56 / 14 gives 4, 70 / 14 gives 5. By the division alone 49 km would be
    // worth 3, so the threshold is a rule of its own.
    EXPECT_EQ(effective_weeks(10, 49), 10);
    EXPECT_EQ(effective_weeks(10, 50), 13);
    EXPECT_EQ(effective_weeks(10, 56), 14);
    EXPECT_EQ(effective_weeks(0, 70), 5);
}

using CurrentDistanceTest = RunnerTest;

TEST_F(CurrentDistanceTest, GivenDistanceWins) {
    // Neither class nor goal is stored yet, so a distance the runner gave has to come back without
    // needing either.
    EXPECT_EQ(current_distance(m_db, 30, 5), 30);
    m_db.set_str("runner", "champion");
    EXPECT_EQ(current_distance(m_db, 30, 1), 30);
}

TEST_F(CurrentDistanceTest, WithoutClassItStaysZero) {
    goal({{"GoalDist", "42"}});
    // Zero stands for a distance not given. With no class, or one that is not known, there is
    // nothing to estimate from, and the answer is zero, not an absent value.
    EXPECT_EQ(current_distance(m_db, 0, 5), 0);
    m_db.set_str("runner", "jogger");
    EXPECT_EQ(current_distance(m_db, 0, 5), 0);
}

TEST_F(CurrentDistanceTest, EstimateScaledForTrainingDays) {
    goal({{"GoalDist", "42"}});
    m_db.set_str("runner", "beginner");
    // Four or more days keep the full 35 km of a marathon beginner; fewer cut it to 27, 17 and 11.
    const std::pair<int, int> by_days[] = {{1, 11}, {2, 17}, {3, 27}, {4, 35}, {5, 35}, {7, 35}};
    for (auto [days, distance] : by_days)
        EXPECT_EQ(current_distance(m_db, 0, days), distance) << days;

    struct Case {
        const char* runner;
        const char* goal;
        int distance;
    };
    // These run on six days, so that the estimates show without the cut for few days.
    const Case cases[] = {{"non_runner", "5", 10},  {"non_runner", "42", 35},
                          {"competitor", "10", 28}, {"racer", "21", 34},
                          {"champion", "5", 36},    {"champion", "42", 45}};
    for (const auto& c : cases) {
        m_db.set_str("runner", c.runner);
        goal({{"GoalDist", c.goal}});
        EXPECT_EQ(current_distance(m_db, 0, 6), c.distance) << c.runner << " " << c.goal;
    }
}

TEST_F(CurrentDistanceTest, EstimateNeedsAGoalDistance) {
    m_db.set_str("runner", "racer");
    // The class is known here, so the estimate goes ahead and needs the distance as a number.
    // Unreadable text gives no value, where an unknown class gives 0.
    goal({{"GoalDist", "ten"}});
    EXPECT_FALSE(current_distance(m_db, 0, 5));
}

using CurrentLongRunTest = RunnerTest;

TEST_F(CurrentLongRunTest, OwnLongRunOrTheClassShare) {
    struct Case {
        int current;
        const char* long_run;
        const char* weekly;
        int result;
    };
    // The share is 40 * 0.3 = 12. The runner's own long run replaces it when it is longer and at
    // most half of the WeekDist given: 15 and 20 pass, 10 is shorter than the share, and 21 / 40 =
    // 0.525 is over half.
    const Case cases[] = {
        {40, "15", "40", 15},                   // 15 / 40 is not above half
        {40, "25", "40", 12},                   // more than half the week: the share
        {40, "20", "40", 20},                   // exactly half
        {40, "21", "40", 12}, {40, "", "", 12}, // nothing given
        {40, "20", "", 20},                     // no weekly distance given: the own long run
        {40, "10", "40", 12}, {1, "", "1", 0},  // too little to give a long run at all
    };
    m_db.set_real("long_percent", 0.3);
    for (const auto& c : cases) {
        // Both fields are written in each round, empty ones too, or the texts of the case before
        // would carry over.
        profile({{"LongRun", c.long_run}, {"WeekDist", c.weekly}});
        EXPECT_EQ(current_long_run(m_db, c.current), c.result)
            << c.current << " '" << c.long_run << "' '" << c.weekly << "'";
    }
}

TEST_F(CurrentLongRunTest, AbsentWithoutShareOrWithUnreadableFields) {
    EXPECT_FALSE(current_long_run(m_db, 40));
    m_db.set_real("long_percent", 0.3);
    profile({{"LongRun", "x"}});
    EXPECT_FALSE(current_long_run(m_db, 40));
    // The second character of the weekly distance is the letter O, so it is no number, while the
    // long run is readable again and cannot be the cause.
    profile({{"LongRun", "10"}, {"WeekDist", "4O"}});
    EXPECT_FALSE(current_long_run(m_db, 40));
}

class TrainingTargetsTest : public RunnerTest {
  protected:
    // Holds what training_targets needs except train_pace, which the call works out itself from
    // the goal time.
    void SetUp() override {
        m_db.set_str("runner", "competitor");
        m_db.set_int("traindays", 5);
        m_db.set_real("pace", 4.0);
        goal({{"GoalDist", "42"}, {"GoalTimeMins", "195"}, {"GoalTimeSecs", "0"}});
    }
};

TEST_F(TrainingTargetsTest, StoresTargetsAndTheRating) {
    ASSERT_TRUE(training_targets(m_db, 20, 40));
    EXPECT_EQ(m_db.find_int("long_target"), 32);
    EXPECT_EQ(m_db.find_int("week_dist_aim"), 83);
    // 195 / 42 is about 4.64 minutes a kilometre, yet 4.10 is stored: the goal pace is converted
    // for the distance before it is rated against pace.
    EXPECT_NEAR(*m_db.find_real("train_pace"), 4.103402914495618, 1e-12);
    // Speed is capped at 1.092727 and three missing weeks cost 9 / 180, leaving about 1.038; the
    // factor for five days on a marathon takes that below 1.0.
    EXPECT_EQ(m_db.find_str("success"), "MAYBE");
    // The rating comes after train_pace and before week_dist_aim.
    const auto& ints = m_db.facts(FactKind::int_value);
    // Facts are listed in storing order, so being last shows that the weekly aim was written after
    // long_target.
    EXPECT_EQ(ints.back().args[0].as_symbol().name(), "week_dist_aim");
    EXPECT_EQ(m_db.facts(FactKind::real_value).front().args[0].as_symbol().name(), "pace");
    EXPECT_EQ(std::next(m_db.facts(FactKind::real_value).begin())->args[0].as_symbol().name(),
              "train_pace");
}

TEST_F(TrainingTargetsTest, WithoutGoalTimeTheAbilityIsTheGoal) {
    // Empty minutes mean no goal time, even with the seconds at 0; train_pace then takes over pace
    // unchanged.
    goal({{"GoalDist", "10"}, {"GoalTimeMins", ""}, {"GoalTimeSecs", "0"}});
    ASSERT_TRUE(training_targets(m_db, 12, 30));
    EXPECT_EQ(m_db.find_real("train_pace"), 4.0);
    FactDatabase fresh;
    // With neither pace nor goal time, train_pace falls back to a figure for the class, 7.0 for a
    // non_runner. It is stored before the rating fails for want of pace, so false does not mean an
    // untouched database.
    fresh.set_str("runner", "non_runner");
    fresh.set_int("traindays", 5);
    fresh.set_field("race_goal", "GoalDist", "10");
    EXPECT_FALSE(training_targets(fresh, 12, 30)); // no pace to rate against
    EXPECT_EQ(fresh.find_real("train_pace"), 7.0);
}

TEST_F(TrainingTargetsTest, GoalDistanceThatIsNoIntegerStoresNothing) {
    // The text has to be a number from end to end; a leading 42 is not enough. It is read before
    // the first store.
    goal({{"GoalDist", "42k"}});
    EXPECT_FALSE(training_targets(m_db, 20, 40));
    EXPECT_FALSE(m_db.find_int("long_target"));
    EXPECT_FALSE(m_db.find_real("train_pace"));
}

TEST_F(TrainingTargetsTest, MissingClassStopsAfterTheShortRaceTarget) {
    m_db.remove_all(FactKind::str_value);
    EXPECT_FALSE(training_targets(m_db, 20, 40));
    EXPECT_FALSE(m_db.find_int("long_target"));
    // A 3 km race has its long-run target without a class, so this one step succeeds and its fact
    // stays, although the call still returns false.
    goal({{"GoalDist", "3"}});
    EXPECT_FALSE(training_targets(m_db, 20, 40));
    EXPECT_EQ(m_db.find_int("long_target"), 10);
    EXPECT_FALSE(m_db.find_real("train_pace"));
}

TEST_F(TrainingTargetsTest, MissingTrainingDaysStopsBeforeTrainPace) {
    m_db.remove_all(FactKind::int_value);
    EXPECT_FALSE(training_targets(m_db, 20, 40));
    // The long-run target depends on distance and class, not on training days, so it is already
    // stored when the gap is met.
    EXPECT_EQ(m_db.find_int("long_target"), 32);
    EXPECT_FALSE(m_db.find_real("train_pace"));
}

TEST_F(TrainingTargetsTest, FailedRatingLeavesNoWeeklyAim) {
    // A stored 0 gets past the check that stops a missing traindays; it is the rating that refuses
    // it, after train_pace has been written.
    m_db.set_int("traindays", 0);
    EXPECT_FALSE(training_targets(m_db, 20, 40));
    EXPECT_TRUE(m_db.find_real("train_pace"));
    EXPECT_FALSE(m_db.find_real("fact_speed"));
    EXPECT_FALSE(m_db.find_int("week_dist_aim"));
}

} // namespace
