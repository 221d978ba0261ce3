/*
 * Runs design_program end to end and checks both the plan it returns and the facts it leaves in
 * the database. The design reads its settings from the database, so the fixture's design() writes
 * the profile first; a test that needs another goal date or progress object takes the two steps
 * itself. Plans run forward in time while week_no counts down to 1, so plan->back() is week 1 and
 * days[6] is a Sunday. The last test lets assess_runner supply the settings in place of a profile.
 */
#include "designer/design_program.h"

#include <gtest/gtest.h>

#include "assessment/runner_assessment.h"
#include "calc/clock.h"
#include "designer_setup.h"

namespace {

// Keeps the progress line and, at every write, the week type the design has set so far.
class WeekTypeSpy final : public DesignProgress {
  public:
    explicit WeekTypeSpy(const FactDatabase& db) : m_db(db) {}
    // The design reports a week before it stores that week's type, so n weeks leave n + 1 entries,
    // the first being the "-" of a database with no type yet.
    void designing_week(int) override { design_done(); }
    void design_done() override { types.push_back(m_db.find_str("week_type").value_or("-")); }
    std::vector<std::string> types;

  private:
    const FactDatabase& m_db;
};

// gtest builds a new fixture for each test, so no facts carry over. db refers into bench and
// therefore stands after it, as members are initialised in order of declaration.
struct DesignProgramFixture : testing::Test {
    DesignBench bench;
    FactDatabase& db = bench.db;
    RunnerProfile profile;

    // Keeps no_weeks, goal_date and the week count in step: with 3 weeks apply_profile puts race
    // day at first_monday() + 7 * 2 + 6, the Sunday of the third week. It also puts back the
    // starting distances, which an earlier design in the same test has changed.
    std::optional<WeekPlan> design(int weeks, WeekType first = WeekType::hard) {
        profile.weeks = weeks;
        apply_profile(db, profile);
        return design_program(bench.ctx, first_monday(), weeks, first, "long");
    }
};

TEST_F(DesignProgramFixture, OneWeekProgram) {
    auto plan = design(1);
    ASSERT_TRUE(plan);
    ASSERT_EQ(plan->size(), 1u);
    EXPECT_EQ(plan->front().start_date, first_monday());
    EXPECT_EQ(plan->front().week_no, 1);
    // A single week falls in the base phase, not the taper, although the race is in it.
    EXPECT_EQ(db.find_str("phase"), "base");
    EXPECT_EQ(plan->front().days[6].type, "race");
}

TEST_F(DesignProgramFixture, WeeksCountDownAndStartSevenDaysApart) {
    auto plan = design(16);
    ASSERT_TRUE(plan);
    ASSERT_EQ(plan->size(), 16u);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ((*plan)[i].week_no, 16 - i);
        EXPECT_EQ((*plan)[i].start_date, first_monday() + 7.0 * i);
    }
    EXPECT_EQ(find_program(db), plan);
}

TEST_F(DesignProgramFixture, WeekTypesAlternate) {
    WeekTypeSpy spy(db);
    // bench.ctx reports to the bench's own recorder, so design() cannot be used here; this context
    // shares its database and draws.
    DesignContext ctx{db, bench.random, spy};
    profile.weeks = 4;
    apply_profile(db, profile);
    ASSERT_TRUE(design_program(ctx, first_monday(), 4, WeekType::hard, "long"));
    // Each report shows the type of the week before it; the last follows week 1.
    EXPECT_EQ(spy.types, (std::vector<std::string>{"-", "hard", "easy", "hard", "easy"}));
}

TEST_F(DesignProgramFixture, ProgressReportsEveryWeekAndTheEnd) {
    ASSERT_TRUE(design(12));
    const auto& reports = bench.progress.reports;
    ASSERT_EQ(reports.size(), 13u);
    EXPECT_EQ(reports.front(), 12);
    EXPECT_EQ(reports[11], 1);
    EXPECT_EQ(reports.back(), RecordingProgress::done);
}

TEST_F(DesignProgramFixture, DesigningAgainReplacesTheProgram) {
    ASSERT_TRUE(design(5));
    auto second = design(3);
    ASSERT_TRUE(second);
    ASSERT_EQ(db.facts(FactKind::program).size(), 1u);
    EXPECT_EQ(find_program(db), second);
}

// A count of zero or less is a valid request with an empty result, not a failure: the empty plan
// is stored too, and the end is still reported.
TEST_F(DesignProgramFixture, NoWeeksGiveAnEmptyPlan) {
    for (int weeks : {0, -3}) {
        auto plan = design(weeks);
        ASSERT_TRUE(plan) << weeks;
        EXPECT_TRUE(plan->empty());
        EXPECT_EQ(find_program(db), WeekPlan{});
        EXPECT_EQ(bench.progress.reports.back(), RecordingProgress::done);
    }
}

TEST_F(DesignProgramFixture, MissingInputsFailAndKeepTheEarlierProgram) {
    auto earlier = design(2);
    ASSERT_TRUE(earlier);
    // The field is present but does not read as a number, which fails like a missing input.
    db.set_field("race_goal", "GoalDist", "4x");
    EXPECT_FALSE(design_program(bench.ctx, first_monday(), 2, WeekType::hard, "long"));
    db.set_field("race_goal", "GoalDist", "42");
    FactDatabase bare;
    bare.set_field("race_goal", "GoalDist", "42");
    DesignContext bare_ctx{bare, bench.random, bench.progress};
    EXPECT_FALSE(design_program(bare_ctx, first_monday(), 2, WeekType::hard, "long"));
    EXPECT_EQ(find_program(db), earlier);
    EXPECT_TRUE(bare.facts(FactKind::program).empty());
}

TEST_F(DesignProgramFixture, WeekTypeTexts) {
    EXPECT_EQ(week_type_from_text("easy"), WeekType::easy);
    EXPECT_EQ(week_type_from_text("hard"), WeekType::hard);
    EXPECT_FALSE(week_type_from_text("Hard"));
    EXPECT_EQ(week_type_name(WeekType::hard), "hard");
}

// Runners and dates a design must survive: each gives a whole plan without a crash.
TEST_F(DesignProgramFixture, NoLongRunYet) {
    profile.long_current = 0;
    profile.current_dist = 3;
    profile.week_dist_aim = 20;
    profile.long_target = 12;
    auto plan = design(12);
    ASSERT_TRUE(plan);
    // A long run of 0 grows as if it were 1 km, and the design writes the grown value back to the
    // database.
    EXPECT_GT(*db.find_int("long_current"), 0);
    // Rest days are included: their empty dist has to read as a number too.
    for (const WeekRecord& week : *plan)
        for (const DayRecord& day : week.days)
            EXPECT_TRUE(field_int(day.dist)) << day.dist;
}

TEST_F(DesignProgramFixture, OneTrainingDayGivesOnlyTheLongRun) {
    profile.train_days = 1;
    profile.other_percent = 0.0;
    auto plan = design(8);
    ASSERT_TRUE(plan);
    for (const WeekRecord& week : *plan) {
        int runs = 0;
        for (const DayRecord& day : week.days)
            runs += !day.type.empty();
        // Week 2's Sunday is too near the race for a long run; the easy run in its place has
        // no share of the weekly distance left, and 0 km is a rest day.
        EXPECT_EQ(runs, week.week_no == 2 ? 0 : 1) << "week " << week.week_no;
    }
    EXPECT_EQ((*plan)[0].days[6].type, "long");
    EXPECT_EQ(plan->back().days[6].type, "race");
    EXPECT_EQ(db.find_real("other_percent"), 0.0);
}

TEST_F(DesignProgramFixture, NoAvailableDaysLeavesOnlyRaceDay) {
    // Race day needs no place among the available days, so week 1 still totals the 42 km of the
    // race.
    profile.run_days = {};
    auto plan = design(6);
    ASSERT_TRUE(plan);
    for (const WeekRecord& week : *plan)
        EXPECT_EQ(week.total_dist, week.week_no == 1 ? 42 : 0);
    EXPECT_EQ(plan->back().days[6].type, "race");
}

TEST_F(DesignProgramFixture, RaceBeforeTheFirstWeekGivesEmptyWeeks) {
    profile.weeks = 4;
    apply_profile(db, profile);
    // Has to follow apply_profile, which sets the goal date to the Sunday of race week. Here the
    // race is on Friday 29 December 1989, so each planned day lies after it and stays blank.
    db.set_real("goal_date", first_monday() - 10);
    auto plan = design_program(bench.ctx, first_monday(), 4, WeekType::easy, "");
    ASSERT_TRUE(plan);
    ASSERT_EQ(plan->size(), 4u);
    for (const WeekRecord& week : *plan)
        EXPECT_EQ(week.days, WeekRecord{}.days);
}

// The assessment hands the designer its first week type and the type of the day before the first
// week, and leaves the settings the design starts from. A 40:00 10 km makes a competitor (the
// day before is a long run), a 33:00 one a champion (an easy day before, unless the long run is
// on Thursday or Sunday): with the long run on Monday only the champion runs it in week one.
TEST(AssessedDesignTest, AssessmentStartsTheDesign) {
    struct Case {
        const char* ten_km_minutes;
        int long_run_day;
        const char* session_kind;
        std::vector<std::string> types;
        std::vector<std::string> dists;
    };
    // In the second row the day before the first Monday was a long run, so Monday gets 5 easy km
    // instead of a second long run in a row; in the third row it was easy, and the 16 km run stays
    // on Monday.
    const Case cases[] = {
        {"40",
         7,
         "long",
         {"", "form", "easy", "threshold", "easy", "", "long"},
         {"", "6", "5", "7", "8", "", "16"}},
        {"40",
         1,
         "long",
         {"easy", "", "form", "easy", "threshold", "easy", ""},
         {"5", "", "6", "8", "7", "5", ""}},
        {"33",
         1,
         "easy",
         {"long", "", "form", "", "threshold", "easy", "easy"},
         {"16", "", "6", "", "8", "6", "9"}},
    };
    for (const Case& c : cases) {
        FactDatabase db;
        FixedClock clock(Date{1990, 1, 8});
        // Only the runner's input, the goal and the calendar settings are written here. The
        // current distances, the paces, the shares and the runner class have to come from
        // assess_runner, so it must run before design_program.
        db.set_field("input", "Sex", "m");
        db.set_field("input", "WeekDist", "40");
        db.set_field("input", "LongRun", "16");
        db.set_field("input", "Time10min", c.ten_km_minutes);
        db.set_field("input", "Time10sec", "0");
        db.set_field("input", "Date10year", "1989");
        db.set_field("input", "Date10month", "12");
        db.set_field("race_goal", "GoalDist", "42");
        db.set_field("race_goal", "GoalTimeMins", "190");
        db.set_field("race_goal", "GoalTimeSecs", "0");
        db.set_int("traindays", 5);
        db.set_run_days({1, 2, 3, 4, 5, 6, 7});
        db.set_int("longrunday", c.long_run_day);
        db.set_int("speed_days", 2);
        db.set_int("no_weeks", 20);
        db.set_real("goal_date", race_sunday(20));

        auto start = assess_runner(db, clock);
        ASSERT_TRUE(start) << c.ten_km_minutes;
        EXPECT_EQ(start->first_session_kind, c.session_kind);
        auto first_type = week_type_from_text(start->first_week_type);
        ASSERT_EQ(first_type, WeekType::hard);

        ScriptedRandomSource random;
        SilentProgress progress;
        DesignContext ctx{db, random, progress};
        auto plan = design_program(ctx, first_monday(), 20, *first_type, start->first_session_kind);
        ASSERT_TRUE(plan) << c.ten_km_minutes;
        ASSERT_EQ(plan->size(), 20u);
        const WeekRecord& first = plan->front();
        for (int k = 0; k < 7; ++k) {
            EXPECT_EQ(first.days[k].type, c.types[k]) << c.ten_km_minutes << " day " << k + 1;
            EXPECT_EQ(first.days[k].dist, c.dists[k]) << c.ten_km_minutes << " day " << k + 1;
        }
        EXPECT_EQ(plan->back().days[6].type, "race");
        EXPECT_EQ(find_program(db), plan);
    }
}

} // namespace
