/*
 * Pins down how a runner's chance of reaching a goal race is rated: a speed, a time and a
 * training-days factor, their product, and the word that product earns. The free functions are
 * checked first on plain numbers, so that a failure in the later success_rating cases can be
 * traced to one factor. Those cases seed traindays, pace, train_pace and GoalDist in a fact
 * database and check the returned rating or the facts it leaves. The order in which facts are
 * stored is part of the result, and a missing input must leave none of the rating's facts behind.
 */
#include "assessment/success_rating.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "assessment/runner_fixture.h"

namespace {

// The ratio is held at 1.03 before it is cubed: 1.03 * 1.03 * 1.03 = 1.092727, where 30 / 29
// uncapped would give about 1.107.
TEST(SpeedFactorTest, RatioIsCapped) {
    // 30 * 4 / (4 * 29) = 30 / 29 is above the cap.
    EXPECT_NEAR(speed_factor(4.0, 4.0), 1.092727, 1e-12);
    // 114 / 116 stays under the cap, so the plain cube, about 0.949, comes through.
    EXPECT_NEAR(speed_factor(4.0, 3.8), std::pow(30 * 3.8 / (4.0 * 29), 3), 1e-12);
    EXPECT_LT(speed_factor(4.0, 3.8), 1.0);
}

TEST(TrainingDaysFactorTest, ByDaysAndDistance) {
    struct Case {
        int days;
        int goal;
        double factor;
    };
    // For four days the factor falls in a straight line with distance: 0.996 at 10 km and, 32 km
    // further at 0.0026875 each, 0.91 at 42 km. Five days switch instead between 30 and 31 km.
    const Case cases[] = {
        {7, 42, 1.0},       {6, 42, 1.0},   {9, 42, 1.0},       {5, 30, 1.0},
        {5, 31, 0.95},      {4, 42, 0.91},  {3, 10, 0.972973},  {2, 10, 0.8756753},
        {1, 42, 0.1000006}, {4, 10, 0.996}, {3, 42, 0.8000002}, {2, 42, 0.3999985},
        {1, 10, 0.5324326},
    };
    for (const auto& c : cases) {
        auto factor = training_days_factor(c.days, c.goal);
        ASSERT_TRUE(factor) << c.days;
        EXPECT_NEAR(*factor, c.factor, 1e-12) << c.days << " days, " << c.goal << " km";
    }
    // No training day gives no factor at all, not a factor of zero, which lets success_rating give
    // up instead of calling the goal HOPELESS.
    EXPECT_FALSE(training_days_factor(0, 10));
    EXPECT_FALSE(training_days_factor(-1, 10));
}

TEST(WeeksNeededTest, ShortRacesByDistanceLongOnesFromABase) {
    // Up to 27 km these are three quarters of the distance, rounded: 21 * 0.75 = 15.75 gives 16.
    // Past that the rise is slower, three weeks between 28 and 42 km.
    const std::pair<int, int> cases[] = {{5, 4}, {10, 8}, {21, 16}, {27, 20}, {28, 20}, {42, 23}};
    for (auto [goal, weeks] : cases)
        EXPECT_EQ(weeks_needed(goal), weeks) << goal << " km";
}

TEST(TimeFactorTest, ByEffectiveWeeksAndDistance) {
    struct Case {
        int weeks;
        int goal;
        double factor;
    };
    // Missing weeks are squared, then divided by 160 for the shorter races and by 180 from 28 km.
    // Five weeks for 10 km lack 3 of 8: 1 - 9 / 160 = 0.94375. Spare weeks earn nothing above 1.0,
    // and the factor stops at 0.3: 14 missing weeks for a marathon would give 1 - 196 / 180, below
    // zero.
    const Case cases[] = {
        {23, 42, 1.0}, {23, 5, 1.0},
        {30, 10, 1.0}, {5, 10, 0.94375},
        {8, 10, 1.0},  {9, 10, 1.0},
        {0, 10, 0.6},  {0, 27, 0.3},
        {9, 42, 0.3},  {19, 28, 1 - 1 / 180.0},
        {20, 28, 1.0}, {22, 42, 1 - 1 / 180.0},
        {16, 21, 1.0}, {10, 21, 0.775},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(time_factor(c.weeks, c.goal), c.factor, 1e-12)
            << c.weeks << " weeks, " << c.goal << " km";
}

TEST(RatingWordTest, Bounds) {
    // 1.1 itself is still GOOD, while 1.0, 0.9, 0.8 and 0.5 belong to the better word, so a strict
    // comparison swapped for an inclusive one breaks a case here.
    const std::pair<double, const char*> cases[] = {
        {1.2, "EXCELLENT"}, {1.1000001, "EXCELLENT"}, {1.1, "GOOD"},
        {1.0, "GOOD"},      {0.9999, "MAYBE"},        {0.97, "MAYBE"},
        {0.96, "POSSIBLE"}, {0.9, "POSSIBLE"},        {0.8999, "UNLIKELY"},
        {0.8, "UNLIKELY"},  {0.7999, "UN REALISTIC"}, {0.5, "UN REALISTIC"},
        {0.49, "HOPELESS"}, {0.0, "HOPELESS"},
    };
    for (auto [score, word] : cases)
        EXPECT_EQ(rating_word(score), word) << score;
}

class SuccessRatingTest : public RunnerTest {
  protected:
    void SetUp() override {
        m_db.set_int("traindays", 5);
        m_db.set_real("pace", 4.0);
        m_db.set_real("train_pace", 4.0);
        goal({{"GoalDist", "10"}});
    }
    // Reads the real facts in the order the database keeps them; the first argument of each fact
    // is its key.
    std::vector<std::string> real_keys() const {
        std::vector<std::string> keys;
        for (const Fact& fact : m_db.facts(FactKind::real_value))
            keys.push_back(fact.args[0].as_symbol().name());
        return keys;
    }
};

TEST_F(SuccessRatingTest, StoresTheFactorsInOrderThenTheWord) {
    auto rating = success_rating(m_db, 5, 0);
    ASSERT_TRUE(rating);
    EXPECT_NEAR(rating->fact_speed, 1.092727, 1e-12);
    EXPECT_EQ(rating->fact_time, 0.94375);
    EXPECT_EQ(rating->fact_day, 1.0);
    EXPECT_EQ(rating->word, "GOOD"); // 1.0313
    // pace and train_pace lead because SetUp stored them first; the rating appends its own three
    // behind them.
    EXPECT_EQ(real_keys(), (std::vector<std::string>{"pace", "train_pace", "fact_speed",
                                                     "fact_time", "fact_day"}));
    EXPECT_EQ(m_db.find_real("fact_speed"), rating->fact_speed);
    EXPECT_EQ(m_db.find_real("fact_time"), 0.94375);
    EXPECT_EQ(m_db.find_real("fact_day"), 1.0);
    EXPECT_EQ(m_db.find_str("success"), "GOOD");
}

TEST_F(SuccessRatingTest, HighWeeklyDistanceEarnsWeeks) {
    auto rating = success_rating(m_db, 5, 56); // 4 weeks of credit reach the 8 a 10 km race needs
    ASSERT_TRUE(rating);
    EXPECT_EQ(rating->fact_time, 1.0);
    EXPECT_EQ(rating->word, "GOOD");
}

TEST_F(SuccessRatingTest, EasyGoalIsGoodAndOnlyAVeryShortOneExcellent) {
    // 30 * 4.6 / 116 is about 1.19, far over the cap, so speed cannot lift the score any further.
    m_db.set_real("train_pace", 4.6);
    auto rating = success_rating(m_db, 12, 40);
    ASSERT_TRUE(rating);
    EXPECT_NEAR(rating->fact_speed, 1.092727, 1e-12);
    EXPECT_EQ(rating->word, "GOOD"); // 1.0927 is not above 1.1
    // Four days lift the days factor above 1.0 for a 1 km race.
    m_db.set_int("traindays", 4);
    // 1.092727 * 1.0201875 is about 1.115, over the 1.1 that EXCELLENT has to exceed.
    goal({{"GoalDist", "1"}});
    rating = success_rating(m_db, 12, 40);
    ASSERT_TRUE(rating);
    EXPECT_NEAR(rating->fact_day, 1.0201875, 1e-12);
    EXPECT_EQ(rating->word, "EXCELLENT");
}

TEST_F(SuccessRatingTest, AmbitiousMarathonOnFewDays) {
    m_db.set_int("traindays", 1);
    goal({{"GoalDist", "42"}});
    m_db.set_real("train_pace", 3.6);
    // Being 14 weeks short puts time at its floor, since 20 km a week earns no credit; 0.807 * 0.3
    // * 0.1 is about 0.024.
    auto rating = success_rating(m_db, 9, 20);
    ASSERT_TRUE(rating);
    EXPECT_EQ(rating->fact_time, 0.3);
    EXPECT_NEAR(rating->fact_day, 0.1000006, 1e-12);
    EXPECT_EQ(rating->word, "HOPELESS");
}

TEST_F(SuccessRatingTest, NothingStoredWhenAnInputIsMissing) {
    struct Case {
        const char* name;
        void (*spoil)(FactDatabase&);
    };
    // Each spoiler breaks one input of an otherwise complete set, so a failure has a single cause.
    const Case cases[] = {
        {"no training day", [](FactDatabase& db) { db.set_int("traindays", 0); }},
        {"traindays unset", [](FactDatabase& db) { db.remove_all(FactKind::int_value); }},
        {"pace unset",
         [](FactDatabase& db) {
             // Clearing the reals takes train_pace with it, so it is put back to leave pace as the
             // one gap.
             db.remove_all(FactKind::real_value);
             db.set_real("train_pace", 4.0);
         }},
        {"goal distance unreadable",
         [](FactDatabase& db) { db.set_field("race_goal", "GoalDist", "x"); }},
    };
    for (const auto& c : cases) {
        // A new database for each case keeps one spoiler's damage out of the next.
        FactDatabase db;
        db.set_int("traindays", 5);
        db.set_real("pace", 4.0);
        db.set_real("train_pace", 4.0);
        db.set_field("race_goal", "GoalDist", "10");
        c.spoil(db);
        EXPECT_FALSE(success_rating(db, 10, 30)) << c.name;
        // Finding even one of these would mean that storing began before the last input had been
        // checked.
        EXPECT_FALSE(db.find_real("fact_speed")) << c.name;
        EXPECT_FALSE(db.find_real("fact_time")) << c.name;
        EXPECT_FALSE(db.find_real("fact_day")) << c.name;
        EXPECT_FALSE(db.find_str("success")) << c.name;
    }
}

} // namespace
