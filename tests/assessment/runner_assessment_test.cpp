/*
 * Checks the assessment of a runner, first step by step and then as a whole. Entered race times
 * become paces comparable over 10 km, the best of them give the ability pace, and that pace,
 * adjusted for age and sex, gives the runner's class. Class and training days then set the speed
 * work and the shares of the weekly distance. assess_runner goes through these steps, adds
 * targets, current distances and success factors, and returns the type of the first week and the
 * kind of its first session. The steps pass their results on through settings in the fact
 * database, so the tests also check what remains there after a failure.
 */
#include "assessment/runner_assessment.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <variant>

#include "assessment/runner_fixture.h"
#include "calc/race_pace.h"

namespace {

using RaceResultsTest = RunnerTest;

TEST_F(RaceResultsTest, EmptyProfileGivesFiveResultsWithoutPace) {
    auto results = race_results(m_db, m_clock);
    ASSERT_TRUE(results);
    ASSERT_EQ(results->size(), 5u);
    // The results come in this fixed order, longest race first, and the other tests rely on it
    // when they pick a result by index.
    const int order[] = {42, 21, 16, 10, 5};
    // No year means this year and no month December: a race still to come.
    const double christmas = *day_number(2024, 12, 25);
    for (std::size_t i = 0; i < results->size(); ++i) {
        EXPECT_EQ((*results)[i].distance, order[i]);
        EXPECT_EQ((*results)[i].pace, 0.0);
        // Races are dated to the 25th of their month. Seen from 13 March, 25 December of the same
        // year gives -287 days, so a negative number marks a race still to come.
        EXPECT_EQ((*results)[i].days_since, day_number(wednesday) - christmas);
    }
}

TEST_F(RaceResultsTest, DatesDefaultToThisYearAndDecember) {
    result(10, "40", "0", "", "2");     // 25 Feb 2024, a leap year
    result(5, "20", "0", "2023", "");   // 25 Dec 2023
    result(21, "90", "0", "abc", "1");  // a year that is no integer: this year
    result(16, "70", "0", "2020", "0"); // month 0: December
    auto results = race_results(m_db, m_clock);
    ASSERT_TRUE(results);
    EXPECT_EQ((*results)[3].days_since, 17);
    // From 25 December to 13 March are 6 + 31 + 29 + 13 = 79 days.
    EXPECT_EQ((*results)[4].days_since, 79);
    EXPECT_EQ((*results)[1].days_since, 17 + 31);
    EXPECT_EQ((*results)[2].days_since, day_number(wednesday) - *day_number(2020, 12, 25));
}

TEST_F(RaceResultsTest, PaceIsTheTenKilometreEquivalent) {
    result(42, "210", "0", "2024", "1"); // 5:00 per km over a marathon
    result(10, "41", "30", "2024", "1");
    auto results = race_results(m_db, m_clock);
    ASSERT_TRUE(results);
    // 210 minutes over 42 km are 5.0 min/km; dividing by 1.1376 gives about 4.395, the pace of an
    // equal effort over 10 km. A 10 km time needs no conversion: 41.5 / 10 = 4.15.
    EXPECT_NEAR((*results)[0].pace, 5.0 / 1.1376, 1e-12);
    EXPECT_NEAR((*results)[3].pace, 4.15, 1e-12);
}

TEST_F(RaceResultsTest, FieldsThatAreNoIntegerLeaveNoResults) {
    // One bad field discards all five results. A month is treated more strictly than a year: "may"
    // and "13" fail, while a year that is no integer falls back to the current one.
    for (auto [field, text] : {std::pair{"Time10min", "4x"}, std::pair{"Time42sec", "1.5"},
                               std::pair{"Date5month", "may"}, std::pair{"Date16month", "13"}}) {
        // Each case needs its own database, since a bad field left from the case before would make
        // the next one fail for the wrong reason.
        FactDatabase db;
        db.set_field("input", field, text);
        EXPECT_FALSE(race_results(db, m_clock)) << field << " = " << text;
    }
}

// The entered results are given as distance, 10 km pace and days since the race; the pace is the
// expected ability.
struct AbilityCase {
    const char* name;
    std::vector<RaceResult> entered;
    double pace;
};

TEST(AbilityPaceTest, WindowsAndBestTwo) {
    // The newest group with a result decides alone, and its two smallest paces are averaged. Up to
    // 749 days ago the mean counts as it is, from 750 to 1999 days it is multiplied by 1.1, from
    // 2000 days by 1.2. So 4.2 and 4.0 from the second group give 1.1 * 4.1 = 4.51, but a single
    // 4.2 from 749 days ago wins over a faster, older 4.0. With no result the pace is 7.0.
    const AbilityCase cases[] = {
        {"nothing entered", {}, 7.0},
        {"single recent", {{10, 4.5, 10}}, 4.5},
        {"older fast result ignored", {{21, 4.2, 100}, {10, 4.4, 200}, {5, 3.5, 1000}}, 4.3},
        {"two smallest of three", {{21, 4.6, 1}, {10, 4.2, 2}, {5, 4.4, 3}}, 4.3},
        {"749 days is recent", {{10, 4.2, 749}, {5, 4.0, 1999}}, 4.2},
        {"750 days is not", {{10, 4.2, 750}, {5, 4.0, 1999}}, 1.1 * 4.1},
        {"only older than 2000 days", {{10, 4.0, 2000}, {5, 4.2, 3000}}, 1.2 * 4.1},
        {"race still to come counts as recent", {{10, 4.1, -200}, {5, 3.9, 800}}, 4.1},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(ability_pace(c.entered), c.pace, 1e-12) << c.name;
}

TEST(ClassOfPaceTest, Bounds) {
    // Each bound belongs to the slower class: exactly 4.0 is a competitor, and only a pace below
    // it makes a racer.
    const std::pair<double, RunnerClass> cases[] = {
        {3.3999, RunnerClass::champion},   {3.4, RunnerClass::racer},
        {3.9999, RunnerClass::racer},      {4.0, RunnerClass::competitor},
        {4.7999, RunnerClass::competitor}, {4.8, RunnerClass::beginner},
        {6.8999, RunnerClass::beginner},   {6.9, RunnerClass::non_runner},
        {7.0, RunnerClass::non_runner},
    };
    for (auto [pace, expected] : cases)
        EXPECT_EQ(class_of_pace(pace), expected) << pace;
}

using AbilityAndClassTest = RunnerTest;

TEST_F(AbilityAndClassTest, NoRaceTimeIsANonRunnerAtSeven) {
    m_db.set_int("age", 30);
    profile({{"Sex", "m"}});
    auto ability = ability_and_class(m_db, m_clock);
    ASSERT_TRUE(ability);
    // The 7.0 used when no time is entered lies above the 6.9 bound, so such a runner ends up in
    // the slowest class.
    EXPECT_EQ(ability->pace, 7.0);
    EXPECT_EQ(ability->runner_class, RunnerClass::non_runner);
    EXPECT_EQ(m_db.find_real("pace"), 7.0);
}

TEST_F(AbilityAndClassTest, AgeAndSexChangeTheClassButNotThePace) {
    struct Case {
        int age;
        const char* sex;
        RunnerClass expected;
    };
    // 4.0 min/km; 4.0 / 1.07 = 3.738, / 1.14 = 3.509, / 1.24 = 3.226, / 1.13 = 3.540.
    const Case cases[] = {
        {30, "m", RunnerClass::competitor}, {39, "m", RunnerClass::competitor},
        {45, "m", RunnerClass::racer},      {50, "m", RunnerClass::racer},
        {60, "m", RunnerClass::champion},   {30, "f", RunnerClass::racer},
        {30, "F", RunnerClass::competitor}, {30, "f ", RunnerClass::competitor},
        {50, "f", RunnerClass::champion},
    };
    result(10, "40", "0", "2024", "2");
    // The pace is divided by the factors for age and sex before the class is looked up. At 50 a
    // woman gets 4.0 / 1.14 / 1.13 = 3.105, which is below 3.4 and makes her a champion. Only the
    // exact text "f" brings in the second factor; "F" and "f " are treated like "m".
    for (const auto& c : cases) {
        m_db.set_int("age", c.age);
        profile({{"Sex", c.sex}});
        auto ability = ability_and_class(m_db, m_clock);
        ASSERT_TRUE(ability);
        EXPECT_EQ(ability->runner_class, c.expected) << c.age << " '" << c.sex << "'";
        EXPECT_EQ(ability->pace, 4.0);
        // The stored pace is the unadjusted one, so age and sex affect later steps through the
        // class and not through the pace.
        EXPECT_EQ(m_db.find_real("pace"), 4.0);
    }
}

TEST_F(AbilityAndClassTest, UnreadableResultStoresNoPace) {
    result(10, "40", "0", "2024", "x");
    EXPECT_FALSE(ability_and_class(m_db, m_clock));
    EXPECT_FALSE(m_db.find_real("pace"));
}

// An empty train_days stands for a runner whose number of training days was not entered.
struct ParameterCase {
    std::optional<int> train_days;
    RunnerClass runner_class;
    int speed_work;
    double long_percent;
    double other_percent;
};

TEST(ClassParametersTest, ByClassAndTrainingDays) {
    // The shares add up to the whole week: one long run plus the remaining days at other_percent.
    // For 5 days that is 0.33 + 4 * 0.1675 = 1.0. One day, no entry or a number outside 1 to 7
    // puts everything into the long run and sets speed work to 0, even for a champion.
    const ParameterCase cases[] = {
        {5, RunnerClass::competitor, 1, 0.33, 0.1675},
        {7, RunnerClass::champion, 3, 0.2392, 0.1268},
        {6, RunnerClass::racer, 2, 0.28, 0.144},
        {4, RunnerClass::racer, 2, 0.336, 0.664 / 3},
        {3, RunnerClass::non_runner, 0, 0.462, 0.269},
        {2, RunnerClass::beginner, 0, 0.66, 0.34},
        {1, RunnerClass::champion, 0, 1.0, 0.0},
        {std::nullopt, RunnerClass::racer, 0, 1.0, 0.0},
        {8, RunnerClass::champion, 0, 1.0, 0.0},
        {0, RunnerClass::competitor, 0, 1.0, 0.0},
    };
    for (const auto& c : cases) {
        FactDatabase db;
        if (c.train_days)
            db.set_int("traindays", *c.train_days);
        class_parameters(db, c.runner_class);
        const std::string label = std::string(runner_class_name(c.runner_class)) + " on " +
                                  std::to_string(c.train_days.value_or(-1)) + " days";
        EXPECT_EQ(db.find_str("runner"), std::string(runner_class_name(c.runner_class))) << label;
        EXPECT_EQ(db.find_int("speed_work"), c.speed_work) << label;
        EXPECT_NEAR(*db.find_real("long_percent"), c.long_percent, 1e-12) << label;
        EXPECT_NEAR(*db.find_real("other_percent"), c.other_percent, 1e-12) << label;
    }
}

// The settings a store holds, by kind.
struct Settings {
    std::map<std::string, int> ints;
    std::map<std::string, std::string> strs;
    std::map<std::string, double> reals;
};

// Every setting of the store, and no other, has the expected value.
void expect_settings(const FactDatabase& db, const Settings& expected) {
    // The names are collected first and compared as sets, so a setting that was stored
    // unexpectedly fails the test just as a missing one does. Text fields such as "Sex" are not
    // among these three kinds and need no entry in the expected lists.
    std::set<std::string> ints, strs, reals;
    for (const Fact& fact : db.facts(FactKind::int_value))
        ints.insert(std::string(fact.args[0].as_symbol().name()));
    for (const Fact& fact : db.facts(FactKind::str_value))
        strs.insert(std::string(fact.args[0].as_symbol().name()));
    for (const Fact& fact : db.facts(FactKind::real_value))
        reals.insert(std::string(fact.args[0].as_symbol().name()));
    // A generic lambda, because the three maps differ in their value type.
    auto keys = [](const auto& map) {
        std::set<std::string> names;
        for (const auto& [key, value] : map)
            names.insert(key);
        return names;
    };
    EXPECT_EQ(ints, keys(expected.ints));
    EXPECT_EQ(strs, keys(expected.strs));
    EXPECT_EQ(reals, keys(expected.reals));
    for (const auto& [key, value] : expected.ints)
        EXPECT_EQ(db.find_int(key), value) << key;
    for (const auto& [key, value] : expected.strs)
        EXPECT_EQ(db.find_str(key), value) << key;
    for (const auto& [key, value] : expected.reals) {
        // The check comes before the value is dereferenced. ASSERT_TRUE leaves only this function
        // when it fails; the calling test goes on.
        ASSERT_TRUE(db.find_real(key)) << key;
        EXPECT_NEAR(*db.find_real(key), value, 1e-9) << key;
    }
}

using AssessRunnerTest = RunnerTest;

// The 10 km in 40 minutes give exactly 4.0 min/km, the lower bound of the competitor class.
TEST_F(AssessRunnerTest, CompetitorAimingAtAMarathon) {
    m_db.set_int("age", 30);
    m_db.set_int("traindays", 5);
    m_db.set_int("longrunday", 7);
    m_db.set_int("no_weeks", 20);
    profile({{"Sex", "m"}, {"WeekDist", "40"}, {"LongRun", "15"}});
    result(10, "40", "0", "2024", "2");
    goal({{"GoalDist", "42"}, {"GoalTimeMins", "195"}, {"GoalTimeSecs", "0"}});

    auto start = assess_runner(m_db, m_clock);
    ASSERT_TRUE(start);
    EXPECT_EQ(start->first_week_type, "hard");
    EXPECT_EQ(start->first_session_kind, "long");
    // The settings entered by the test are listed along with the calculated ones, because
    // expect_settings looks at the whole store. The three factors multiply to 1.092727 * 0.95 *
    // 0.95 = 0.986, which is rated MAYBE here; the next runner's 0.969 is rated POSSIBLE.
    expect_settings(m_db, {{{"age", 30},
                            {"traindays", 5},
                            {"longrunday", 7},
                            {"no_weeks", 20},
                            {"speed_work", 1},
                            {"long_target", 32},
                            {"week_dist_aim", 83},
                            {"current_dist", 40},
                            {"long_current", 15}},
                           {{"runner", "competitor"}, {"success", "MAYBE"}},
                           {{"pace", 4.0},
                            {"long_percent", 0.33},
                            {"other_percent", 0.1675},
                            {"train_pace", 4.103402914495618},
                            {"fact_speed", 1.092727},
                            {"fact_time", 0.95},
                            {"fact_day", 0.95}}});
}

TEST_F(AssessRunnerTest, WomanOverFiftyWithAnOldHalfMarathonAndNoGoalTime) {
    m_db.set_int("age", 52);
    m_db.set_int("traindays", 6);
    m_db.set_int("longrunday", 3);
    m_db.set_int("no_weeks", 13);
    profile({{"Sex", "f"}, {"WeekDist", "70"}, {"LongRun", "25"}});
    // 17:30 over 5 km are 3.5 min/km, or 3.645 as a 10 km pace. On its own that is a racer's pace;
    // the adjustment for sex alone, 3.645 / 1.13 = 3.226, already brings it below the champion's
    // bound of 3.4.
    result(5, "17", "30", "2023", "10");
    result(21, "80", "0", "2021", "4"); // more than 750 days ago: left out
    goal({{"GoalDist", "21"}});

    auto start = assess_runner(m_db, m_clock);
    ASSERT_TRUE(start);
    EXPECT_EQ(start->first_week_type, "easy");
    EXPECT_EQ(start->first_session_kind, "easy"); // a champion with the long run on Wednesday
    expect_settings(m_db, {{{"age", 52},
                            {"traindays", 6},
                            {"longrunday", 3},
                            {"no_weeks", 13},
                            {"speed_work", 3},
                            {"long_target", 34},
                            {"week_dist_aim", 130},
                            {"current_dist", 70},
                            {"long_current", 25}},
                           {{"runner", "champion"}, {"success", "POSSIBLE"}},
                           {{"pace", 3.6448647787046387},
                            {"long_percent", 0.26},
                            {"other_percent", 0.148},
                            {"train_pace", 3.519364153619404},
                            {"fact_speed", 0.969432839411678},
                            {"fact_time", 1.0},
                            {"fact_day", 1.0}}});
}

// Empty entries are not errors. The current weekly distance is stored as 8 and the long run as 4,
// while settings that were not entered, such as the age or the number of weeks, stay out of the
// store even though a default is used for them.
TEST_F(AssessRunnerTest, NewRunnerWithNothingEntered) {
    m_db.set_int("traindays", 3);
    profile({{"Sex", "m"}});
    goal({{"GoalDist", "5"}});

    auto start = assess_runner(m_db, m_clock);
    ASSERT_TRUE(start);
    EXPECT_EQ(start->first_week_type, "hard"); // no_weeks unset reads 12
    EXPECT_EQ(start->first_session_kind, "long");
    expect_settings(m_db, {{{"traindays", 3},
                            {"speed_work", 0},
                            {"long_target", 11},
                            {"week_dist_aim", 20},
                            {"current_dist", 8},
                            {"long_current", 4}},
                           {{"runner", "non_runner"}, {"success", "GOOD"}},
                           {{"pace", 7.0},
                            {"long_percent", 0.462},
                            {"other_percent", 0.269},
                            {"train_pace", 7.220672596179148},
                            {"fact_speed", 1.092727},
                            {"fact_time", 1.0},
                            {"fact_day", 1.0}}});
}

TEST_F(AssessRunnerTest, ChampionWithARaceLaterThisYear) {
    m_db.set_int("age", 25);
    m_db.set_int("traindays", 7);
    m_db.set_int("longrunday", 2);
    m_db.set_int("no_weeks", 9);
    profile({{"Sex", "m"}, {"WeekDist", "120"}, {"LongRun", "30"}});
    result(10, "31", "0", "", ""); // December of this year
    // The goal of 30 minutes over 10 km gives a train_pace of 30 / 10 = 3.0 without conversion. It
    // is faster than the current 3.1, and fact_speed falls below 1.
    goal({{"GoalDist", "10"}, {"GoalTimeMins", "30"}, {"GoalTimeSecs", "0"}});

    auto start = assess_runner(m_db, m_clock);
    ASSERT_TRUE(start);
    EXPECT_EQ(start->first_week_type, "easy");
    EXPECT_EQ(start->first_session_kind, "easy");
    expect_settings(m_db, {{{"age", 25},
                            {"traindays", 7},
                            {"longrunday", 2},
                            {"no_weeks", 9},
                            {"speed_work", 3},
                            {"long_target", 26},
                            {"week_dist_aim", 128},
                            {"current_dist", 120},
                            {"long_current", 30}},
                           {{"runner", "champion"}, {"success", "POSSIBLE"}},
                           {{"pace", 3.1},
                            {"long_percent", 0.2392},
                            {"other_percent", 0.1268},
                            {"train_pace", 3.0},
                            {"fact_speed", 0.9154330390856779},
                            {"fact_time", 1.0},
                            {"fact_day", 1.0}}});
}

TEST_F(AssessRunnerTest, FirstSessionKindByClassAndLongRunDay) {
    struct Case {
        const char* ten_km_minutes;
        std::optional<int> long_run_day;
        const char* kind;
    };
    // 30 minutes over 10 km are a champion's 3.0 min/km, and only in that class does the day
    // matter: a long run on day 4 or 7 makes the first session long, the other days and a missing
    // entry make it easy. The paces of 3.8 and 4.5 belong to slower classes and start with a long
    // run in any case shown here.
    const Case cases[] = {
        {"30", 7, "long"},  {"30", 4, "long"}, {"30", 1, "easy"},  {"30", 6, "easy"},
        {"30", {}, "easy"}, {"38", 1, "long"}, {"45", {}, "long"},
    };
    for (const auto& c : cases) {
        FactDatabase db;
        db.set_int("traindays", 5);
        if (c.long_run_day)
            db.set_int("longrunday", *c.long_run_day);
        db.set_field("input", "Time10min", c.ten_km_minutes);
        db.set_field("race_goal", "GoalDist", "10");
        auto start = assess_runner(db, m_clock);
        ASSERT_TRUE(start);
        EXPECT_EQ(start->first_session_kind, c.kind)
            << c.ten_km_minutes << " min, day " << c.long_run_day.value_or(0);
    }
}

TEST_F(AssessRunnerTest, WeekTypeFollowsTheWeeksLeft) {
    m_db.set_int("traindays", 5);
    m_db.set_field("race_goal", "GoalDist", "10");
    // In these cases an even number of weeks starts hard and an odd one easy, which also holds for
    // the 20, 13 and 9 weeks of the full assessments above.
    for (auto [weeks, type] : {std::pair{12, "hard"}, std::pair{13, "easy"}, std::pair{1, "easy"},
                               std::pair{2, "hard"}}) {
        m_db.set_int("no_weeks", weeks);
        auto start = assess_runner(m_db, m_clock);
        ASSERT_TRUE(start);
        EXPECT_EQ(start->first_week_type, type) << weeks;
    }
}

TEST_F(AssessRunnerTest, WeeklyDistanceThatIsNoIntegerStopsBeforeTheTargets) {
    m_db.set_int("traindays", 5);
    profile({{"WeekDist", "forty"}});
    goal({{"GoalDist", "10"}});
    EXPECT_FALSE(assess_runner(m_db, m_clock));
    // What was stored before the failing step is not taken back: pace and class remain, while the
    // targets and everything after them are missing. A caller must therefore go by the empty
    // result and not by the presence of some settings.
    EXPECT_TRUE(m_db.find_real("pace"));
    EXPECT_TRUE(m_db.find_str("runner"));
    for (const char* key : {"long_target", "week_dist_aim", "current_dist", "long_current"})
        EXPECT_FALSE(m_db.find_int(key)) << key;
    for (const char* key : {"train_pace", "fact_speed", "fact_time", "fact_day"})
        EXPECT_FALSE(m_db.find_real(key)) << key;
    EXPECT_FALSE(m_db.find_str("success"));
}

TEST_F(AssessRunnerTest, LongRunThatIsNoIntegerStopsAtTheLastStep) {
    m_db.set_int("traindays", 5);
    profile({{"WeekDist", "30"}, {"LongRun", "12km"}});
    goal({{"GoalDist", "10"}});
    EXPECT_FALSE(assess_runner(m_db, m_clock));
    // The weekly distance is stored before the long run is read, so a failure here leaves one of
    // the two current distances behind.
    EXPECT_EQ(m_db.find_int("current_dist"), 30);
    EXPECT_FALSE(m_db.find_int("long_current"));
}

TEST_F(AssessRunnerTest, UnreadableResultStopsAtOnce) {
    m_db.set_int("traindays", 5);
    // The minutes hold the letter O in place of a zero, so the text is no integer.
    result(5, "2O", "0", "2024", "1");
    goal({{"GoalDist", "10"}});
    EXPECT_FALSE(assess_runner(m_db, m_clock));
    // The race results are read before anything is stored. For the integers only speed_work can be
    // checked this way, because the test itself has set "traindays".
    EXPECT_TRUE(m_db.facts(FactKind::real_value).empty());
    EXPECT_TRUE(m_db.facts(FactKind::str_value).empty());
    EXPECT_FALSE(m_db.find_int("speed_work"));
}

} // namespace
