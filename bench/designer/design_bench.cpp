// Designing a whole program: a 16-week plan and a ten-year (520-week) one must cost the same per
// week.

#include <benchmark/benchmark.h>

#include "calc/calendar.h"
#include "designer/design_program.h"
#include "store/fact_database.h"

namespace {

double monday() {
    return *day_number(1990, 1, 8);
}

// A marathon runner training five days a week with two sessions, race day on the Sunday of the
// last week.
void set_runner(FactDatabase& db, int weeks) {
    db.set_field("race_goal", "GoalDist", "42");
    db.set_field("race_goal", "GoalTimeMins", "185");
    db.set_field("race_goal", "GoalTimeSecs", "0");
    db.set_int("traindays", 5);
    db.set_run_days({1, 2, 3, 4, 5, 6, 7});
    db.set_int("longrunday", 7);
    db.set_int("speed_days", 2);
    db.set_int("no_weeks", weeks);
    db.set_real("goal_date", monday() + 7.0 * (weeks - 1) + 6);
    db.set_str("runner", "competitor");
    db.set_real("pace", 4.6);
    db.set_real("train_pace", 4.3);
    db.set_int("long_target", 32);
    db.set_int("week_dist_aim", 80);
    db.set_real("long_percent", 0.4);
}

// The values a design changes, set afresh as the assessment does before every design.
void reset_starting_values(FactDatabase& db) {
    db.set_int("current_dist", 40);
    db.set_int("long_current", 16);
    db.set_real("other_percent", 0.1675);
}

void design_weeks(benchmark::State& state) {
    int weeks = static_cast<int>(state.range(0));
    FactDatabase db;
    set_runner(db, weeks);
    SeededRandomSource random(1);
    SilentProgress progress;
    DesignContext ctx{db, random, progress};
    for (auto _ : state) {
        reset_starting_values(db);
        auto plan = design_program(ctx, monday(), weeks, WeekType::hard, "long");
        benchmark::DoNotOptimize(plan);
    }
    state.SetItemsProcessed(state.iterations() * weeks);
}

BENCHMARK(design_weeks)->Arg(16)->Arg(520)->Unit(benchmark::kMillisecond);

} // namespace
