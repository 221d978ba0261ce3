// Rendering the printout of a ten-year (520-week) plan, and of a 16-week one.

#include <benchmark/benchmark.h>

#include "calc/calendar.h"
#include "printout/printout.h"
#include "store/fact_database.h"

namespace {

// Weeks of six runs each with texts as long as a design gives.
WeekPlan full_plan(int weeks) {
    WeekPlan plan(static_cast<std::size_t>(weeks));
    const double monday = *day_number(2024, 3, 11);
    for (int i = 0; i < weeks; ++i) {
        WeekRecord& week = plan[static_cast<std::size_t>(i)];
        week.start_date = monday + 7.0 * i;
        week.week_no = weeks - i;
        for (std::size_t day = 0; day < 6; ++day)
            week.days[day] = {"intervals", "12", "4:36/km", "1:02",
                              "1k WU, 2x1600m @ 7:22, r 11:30, 1k CD"};
        week.total_dist = 72;
    }
    return plan;
}

void render_printout(benchmark::State& state) {
    const int weeks = static_cast<int>(state.range(0));
    const WeekPlan plan = full_plan(weeks);
    FactDatabase db;
    db.set_real("goal_date", plan.back().start_date + 6);
    db.set_str("success", "GOOD");
    for (auto _ : state) {
        std::string text = print_program(db, plan, weeks, "Anne Smith", "42", "Mon Mar 11, 2024");
        benchmark::DoNotOptimize(text);
    }
    state.SetItemsProcessed(state.iterations() * weeks);
}

BENCHMARK(render_printout)->Arg(16)->Arg(520)->Unit(benchmark::kMillisecond);

} // namespace
