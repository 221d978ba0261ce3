#include "designer/week_growth.h"

#include <gtest/gtest.h>

#include <string>

#include "designer_setup.h"

namespace {

TEST(WeekGrowthTest, GrowAddsTenPercentButAtLeastTwo) {
    EXPECT_EQ(grow(10), 12);
    EXPECT_EQ(grow(20), 22);
    EXPECT_DOUBLE_EQ(grow(30), 33);
    EXPECT_EQ(grow(0), 2);
}

// The phases of weeks N down to 1: each letter is one week, b base, s strength, p speed,
// t taper, c complex.
TEST(WeekGrowthTest, PhasesByProgramLength) {
    const std::pair<int, std::string> cases[] = {
        {16, "bbbbbbbbssspppp"
             "t"},
        {13, "bbbbbbbsspppt"},
        {12, "ccccccccccct"},
        {2, "ct"},
        {1, "b"},
    };
    for (const auto& [weeks, expected] : cases) {
        FactDatabase db;
        db.set_int("no_weeks", weeks);
        std::string phases;
        for (int week = weeks; week >= 1; --week) {
            Phase phase = week_phase(db, week);
            EXPECT_EQ(db.find_str("phase"), std::string(phase_name(phase)));
            phases += phase == Phase::speed ? 'p' : phase_name(phase)[0];
        }
        EXPECT_EQ(phases, expected) << weeks << " weeks";
    }
}

struct GrowthFixture : testing::Test {
    FactDatabase db;
    void SetUp() override {
        RunnerProfile profile;
        profile.long_target = 16;
        apply_profile(db, profile);
    }
};

TEST_F(GrowthFixture, WeeklyDistanceStopsAtItsAimOnceTheLongRunIsThere) {
    db.set_int("week_dist_aim", 42);
    advance_week(db, 20);
    EXPECT_EQ(db.find_int("current_dist"), 40);
    EXPECT_EQ(db.find_int("long_current"), 16);
    EXPECT_EQ(db.find_real("other_percent"), 0.1675);

    // While the long run is below its target the weekly distance grows past the aim.
    db.set_int("long_target", 32);
    advance_week(db, 20);
    EXPECT_EQ(db.find_int("current_dist"), 44);
    EXPECT_EQ(db.find_int("long_current"), 17);
}

TEST_F(GrowthFixture, ReachedLongRunOnlyMovesTheShare) {
    advance_week(db, 20);
    EXPECT_EQ(db.find_int("current_dist"), 44);
    EXPECT_EQ(db.find_int("long_current"), 16);
    EXPECT_DOUBLE_EQ(*db.find_real("other_percent"), 28.0 / (44 * 4));
}

TEST_F(GrowthFixture, OneTrainingDayLeavesNoOtherRun) {
    db.set_int("traindays", 1);
    db.set_real("other_percent", 0.0);
    db.set_int("long_target", 40);
    for (int week = 20; week >= 15; --week) {
        advance_week(db, week);
        EXPECT_EQ(db.find_real("other_percent"), 0.0);
    }
    EXPECT_GT(*db.find_int("long_current"), 16);
}

// The rules of the long-run step, in their order. In the first row 14 weeks are left to reach the
// target: the ordinary growth to 18 km outruns the on-target one to 17 km, so the ordinary growth
// is taken and, 18 / 44 being above 0.4, halved.
TEST_F(GrowthFixture, LongRunStepRules) {
    struct Case {
        const char* rule;
        int lc, lt, weeks, week, old_cd, new_cd, goal;
        double long_percent;
        int expected;
    };
    const Case cases[] = {
        {"ordinary growth, halved", 16, 32, 20, 20, 40, 44, 42, 0.4, 17},
        {"ordinary growth, whole", 16, 32, 20, 20, 40, 44, 42, 0.5, 18},
        {"ordinary growth, up to the target", 16, 17, 20, 20, 40, 44, 42, 0.9, 17},
        {"already 1.2 times the goal", 12, 30, 10, 1, 45, 50, 10, 0.4, 14},
        {"on-target growth below the weekly step", 10, 20, 10, 1, 30, 41, 42, 0.4, 20},
        {"the weekly step", 10, 20, 10, 1, 10, 12, 42, 0.4, 12},
        {"on-target growth before the weekly step", 10, 40, 10, 10, 40, 44, 42, 0.4, 12},
    };
    for (const Case& c : cases) {
        db.set_int("long_current", c.lc);
        db.set_int("long_target", c.lt);
        db.set_int("no_weeks", c.weeks);
        db.set_field("race_goal", "GoalDist", std::to_string(c.goal));
        db.set_real("long_percent", c.long_percent);
        long_run_step(db, c.week, c.old_cd, c.new_cd);
        EXPECT_EQ(db.find_int("long_current"), c.expected) << c.rule;
        EXPECT_DOUBLE_EQ(*db.find_real("other_percent"), (c.new_cd - c.expected) / (c.new_cd * 4.0))
            << c.rule;
    }
}

TEST_F(GrowthFixture, WorkedLongRunStepGivesTheShare) {
    db.set_int("long_target", 32);
    long_run_step(db, 20, 40, 44);
    EXPECT_EQ(db.find_int("long_current"), 17);
    EXPECT_NEAR(*db.find_real("other_percent"), 0.1534, 0.0001);
}

TEST_F(GrowthFixture, NoLongRunGrowsFromOneKilometre) {
    db.set_int("long_current", 0);
    db.set_int("long_target", 20);
    long_run_step(db, 20, 40, 44);
    // From 1 km: the ordinary growth gives 3, the on-target one round(20^(1/14)) = 1, and 3 / 44 is
    // below 0.4.
    EXPECT_EQ(db.find_int("long_current"), 3);
    EXPECT_DOUBLE_EQ(*db.find_real("other_percent"), 41.0 / (44 * 4));

    db.set_int("long_current", 0);
    db.set_int("long_target", 0);
    long_run_step(db, 20, 40, 44);
    EXPECT_EQ(db.find_int("long_current"), 0);
    EXPECT_DOUBLE_EQ(*db.find_real("other_percent"), 0.25);
}

TEST(WeekGrowthTest, ShareWithoutOtherRunsOrDistance) {
    EXPECT_EQ(other_share(44, 17, 1), 0.0);
    EXPECT_EQ(other_share(44, 17, 0), 0.0);
    EXPECT_EQ(other_share(0, 0, 5), 0.0);
    EXPECT_DOUBLE_EQ(other_share(44, 17, 5), 27.0 / 176);
}

} // namespace
