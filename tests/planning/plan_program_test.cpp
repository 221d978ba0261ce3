// The one way to a program: the checks first, then the assessment and the design, with the
// rating and the first week's settings of what was designed.

#include <string>
#include <variant>

#include <gtest/gtest.h>

#include "calc/calendar.h"
#include "calc/clock.h"
#include "calc/memory_gauge.h"
#include "designer/design_progress.h"
#include "designer/random_source.h"
#include "planning/plan_program.h"
#include "store/fact_database.h"
#include "store/fact_file.h"
#include "support/runner_profile.h"

namespace {

// The runner of the tests, whose race lies 16 weeks ahead of Monday 11 March 2024.
class PlanProgramTest : public ::testing::Test {
  protected:
    // Every test starts from a runner who can be planned for, then spoils one thing to see it
    // refused. The race date is set from the fixture's clock, so the 16 weeks hold whatever the
    // real date is.
    void SetUp() override {
        load_fact_file(db, std::string(ZARNIK_DATA_DIR) + "/zarnik.scr");
        load_fact_file(db, std::string(ZARNIK_DATA_DIR) + "/zarnik.def");
        fill_runner_profile(db);
        set_race_in_weeks(db, clock, 16);
    }

    // Uses the fixture's own objects, so what a test changes in db or memory beforehand counts,
    // and what planning stores can be read from db afterwards.
    PlanOutcome plan() { return plan_program({db}, {clock, random, memory, progress}); }

    FactDatabase db;
    FixedClock clock{{2024, 3, 11}};
    SeededRandomSource random{7};
    FixedMemoryGauge memory{1 << 30};
    SilentProgress progress;
};

TEST_F(PlanProgramTest, AProgramWithItsRatingAndFirstWeek) {
    const PlanOutcome outcome = plan();
    // The pointer leads into outcome and is null if planning was refused, hence the assertion
    // before it is used.
    const auto* program = std::get_if<PlannedProgram>(&outcome);
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(program->weeks, 16);
    ASSERT_EQ(program->plan.size(), 16u);
    EXPECT_EQ(program->plan.front().start_date, today_day_number(clock));
    // Weeks are numbered down towards the race: the first of the 16 is number 16.
    EXPECT_EQ(program->plan.front().week_no, 16);
    EXPECT_EQ(program->success_rating, db.find_str("success").value_or("?"));
    EXPECT_FALSE(program->success_rating.empty());
    EXPECT_TRUE(program->first_week.first_week_type == "hard" ||
                program->first_week.first_week_type == "easy")
        << program->first_week.first_week_type;
    EXPECT_EQ(db.get_int("no_weeks"), 16);
}

TEST_F(PlanProgramTest, TheChecksRefuseBeforeAnythingIsStored) {
    db.set_field("race_goal", "GoalDist", "");
    const PlanOutcome outcome = plan();
    const auto* refusal = std::get_if<PlanRefusal>(&outcome);
    ASSERT_NE(refusal, nullptr);
    EXPECT_EQ(refusal->step, PlanStep::checks);
    EXPECT_EQ(refusal->message, "Please enter a Goal Distance");
    // The number of weeks is stored by a successful plan, so its absence shows that the refusal
    // came first.
    EXPECT_FALSE(db.find_int("no_weeks").has_value());

    // The distance must be good again, or its check would speak before the one for memory. 4500 *
    // 15 bytes hold 15 weeks, one fewer than the race needs.
    db.set_field("race_goal", "GoalDist", "10");
    memory.set(4500 * 15);
    const PlanOutcome short_of_memory = plan();
    ASSERT_TRUE(std::holds_alternative<PlanRefusal>(short_of_memory));
    EXPECT_EQ(std::get<PlanRefusal>(short_of_memory).message,
              "Only enough memory for 15 weeks.  Press any key");
}

TEST_F(PlanProgramTest, ADesignThatCannotBeDoneIsRefusedWithTheWeeksItKnew) {
    // The checks let this text through, and only the design fails on it. By then the weeks are
    // counted, so the refusal carries 16.
    db.set_field("input", "WeekDist", "lots");
    const PlanOutcome outcome = plan();
    const auto* refusal = std::get_if<PlanRefusal>(&outcome);
    ASSERT_NE(refusal, nullptr);
    EXPECT_EQ(refusal->step, PlanStep::design);
    EXPECT_EQ(refusal->message, "Your program cannot be designed.  Please check your details");
    EXPECT_EQ(refusal->weeks, 16);
}

} // namespace
