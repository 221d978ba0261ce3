#include "designer/design_program.h"

#include <gtest/gtest.h>

#include "designer_setup.h"

namespace {

// Keeps the progress line and, at every write, the week type the design has set so far.
class WeekTypeSpy final : public DesignProgress {
  public:
    explicit WeekTypeSpy(const FactDatabase& db) : m_db(db) {}
    void write_at(int, int, std::string_view) override {
        types.push_back(m_db.find_str("week_type").value_or("-"));
    }
    std::vector<std::string> types;

  private:
    const FactDatabase& m_db;
};

struct DesignProgramFixture : testing::Test {
    DesignBench bench;
    FactDatabase& db = bench.db;
    RunnerProfile profile;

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
    DesignContext ctx{db, bench.random, spy};
    profile.weeks = 4;
    apply_profile(db, profile);
    ASSERT_TRUE(design_program(ctx, first_monday(), 4, WeekType::hard, "long"));
    // Each write shows the type of the week before it; the last follows week 1.
    EXPECT_EQ(spy.types, (std::vector<std::string>{"-", "hard", "easy", "hard", "easy"}));
}

TEST_F(DesignProgramFixture, ProgressLineAndItsBlanking) {
    ASSERT_TRUE(design(12));
    const auto& writes = bench.progress.writes;
    ASSERT_EQ(writes.size(), 13u);
    EXPECT_EQ(writes.front(), (RecordingProgress::Write{18, 30, "Designing week 12   "}));
    EXPECT_EQ(writes[11], (RecordingProgress::Write{18, 30, "Designing week 1   "}));
    EXPECT_EQ(writes.back(), (RecordingProgress::Write{18, 20, std::string(35, ' ')}));
}

TEST_F(DesignProgramFixture, DesigningAgainReplacesTheProgram) {
    ASSERT_TRUE(design(5));
    auto second = design(3);
    ASSERT_TRUE(second);
    ASSERT_EQ(db.facts(FactKind::program).size(), 1u);
    EXPECT_EQ(find_program(db), second);
}

TEST_F(DesignProgramFixture, NoWeeksGiveAnEmptyPlan) {
    for (int weeks : {0, -3}) {
        auto plan = design(weeks);
        ASSERT_TRUE(plan) << weeks;
        EXPECT_TRUE(plan->empty());
        EXPECT_EQ(find_program(db), WeekPlan{});
        EXPECT_EQ(bench.progress.writes.back().text, std::string(35, ' '));
    }
}

TEST_F(DesignProgramFixture, MissingInputsFailAndKeepTheEarlierProgram) {
    auto earlier = design(2);
    ASSERT_TRUE(earlier);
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
    EXPECT_GT(*db.find_int("long_current"), 0);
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
        EXPECT_EQ(runs, 1) << "week " << week.week_no;
    }
    EXPECT_EQ((*plan)[0].days[6].type, "long");
    EXPECT_EQ(plan->back().days[6].type, "race");
    EXPECT_EQ(db.find_real("other_percent"), 0.0);
}

TEST_F(DesignProgramFixture, NoAvailableDaysLeavesOnlyRaceDay) {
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
    db.set_real("goal_date", first_monday() - 10);
    auto plan = design_program(bench.ctx, first_monday(), 4, WeekType::easy, "");
    ASSERT_TRUE(plan);
    ASSERT_EQ(plan->size(), 4u);
    for (const WeekRecord& week : *plan)
        EXPECT_EQ(week.days, WeekRecord{}.days);
}

} // namespace
