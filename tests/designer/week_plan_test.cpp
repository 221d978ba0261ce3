/*
 * Checks that a week's total is the sum of its days, that a program stored as a fact reads back as
 * the same plan, and that a damaged fact gives no plan.
 */
#include "designer/week_plan.h"

#include <gtest/gtest.h>

#include "store/fact_database.h"

namespace {

WeekRecord sample_week() {
    WeekRecord week;
    week.start_date = 32879;
    week.week_no = 3;
    week.days[1] = {"easy", "8", "5:30/km", " :44", ""};
    week.days[3] = {"threshold", "10", "4:40/km", " :46", "Build slowly, run fast, finish slow"};
    week.days[5] = {"long", "12", "5:50/km", "1:10", "Don't run too hard"};
    week.days[6].comment = "Relax";
    week.total_dist = total_distance(week.days);
    return week;
}

TEST(WeekPlanTest, TotalIsTheSumAndEmptyDaysCountNothing) {
    EXPECT_EQ(sample_week().total_dist, 30);
}

TEST(WeekPlanTest, ProgramFactReadsBackAsThePlan) {
    WeekPlan plan{sample_week(), sample_week()};
    plan[1].week_no = 2;
    plan[1].start_date += 7;
    FactDatabase db;
    store_program(db, plan);
    // Storing twice must replace the program fact, not add a second.
    store_program(db, plan);
    ASSERT_EQ(db.facts(FactKind::program).size(), 1u);
    EXPECT_EQ(find_program(db), plan);
    EXPECT_EQ(plan_from_fact(program_fact({})), WeekPlan{});
}

TEST(WeekPlanTest, MalformedProgramIsAbsent) {
    FactDatabase db;
    EXPECT_FALSE(find_program(db));
    Fact fact = program_fact({sample_week()});
    // A week is a compound whose fourth argument lists its days; with one day gone the whole
    // program is refused.
    auto& days = fact.args[0].as_list()[0].as_compound().args[3].as_list();
    days.pop_back();
    EXPECT_FALSE(plan_from_fact(fact));
    Fact wrong_text = program_fact({sample_week()});
    // Puts a number where the first day's third text belongs.
    wrong_text.args[0].as_list()[0].as_compound().args[3].as_list()[0].as_compound().args[2] =
        Value(std::int16_t{4});
    EXPECT_FALSE(plan_from_fact(wrong_text));
}

} // namespace
