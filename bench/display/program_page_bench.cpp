// "Plan a Program" until the first week is on the screen, for a 16-week plan: the page, the
// assessment and the design. The design alone is measured beside it, so that the difference is
// what the page costs.

#include <benchmark/benchmark.h>

#include <string>

#include "assessment/runner_assessment.h"
#include "calc/calendar.h"
#include "calc/clock.h"
#include "calc/memory_gauge.h"
#include "designer/design_program.h"
#include "designer/random_source.h"
#include "display/printer.h"
#include "display/program_page.h"
#include "forms/form_editor.h"
#include "store/fact_database.h"
#include "store/fact_file.h"
#include "support/runner_profile.h"
#include "support/scripted_terminal.h"
#include "ui/screen.h"

namespace {

constexpr int plan_weeks = 16;

struct Runner {
    FactDatabase db;
    FixedClock clock{{2024, 3, 11}};

    Runner() {
        load_fact_file(db, std::string(ZARNIK_DATA_DIR) + "/zarnik.scr");
        load_fact_file(db, std::string(ZARNIK_DATA_DIR) + "/zarnik.def");
        fill_runner_profile(db);
        set_race_in_weeks(db, clock, plan_weeks);
    }
};

// Up to the first week on the screen: the week form is asked for, and the page is left there.
void plan_until_first_week(benchmark::State& state) {
    Runner runner;
    ScriptedTerminal terminal;
    Screen screen(terminal);
    SeededRandomSource random(1);
    NoPrinter printer;
    const FixedMemoryGauge memory(1 << 30);
    struct FirstWeekShown {};
    ProgramPage page{runner.db,
                     screen,
                     runner.clock,
                     printer,
                     [&](Position) -> Key {
                         screen.flush();
                         throw FirstWeekShown{};
                     },
                     "AnSmith"};
    for (auto _ : state) {
        open_program_page(page);
        try {
            PageProgress progress(screen);
            show_plan_outcome(page,
                              plan_program({runner.db}, {runner.clock, random, memory, progress}));
        } catch (const FirstWeekShown&) {
        }
        screen.remove_window();
    }
}

void design_alone(benchmark::State& state) {
    Runner runner;
    SeededRandomSource random(1);
    SilentProgress progress;
    DesignContext ctx{runner.db, random, progress};
    const double start = week_start(today_day_number(runner.clock));
    for (auto _ : state) {
        const auto begin = assess_runner(runner.db, runner.clock);
        auto plan = design_program(ctx, start, plan_weeks, WeekType::hard, "long");
        benchmark::DoNotOptimize(begin);
        benchmark::DoNotOptimize(plan);
    }
}

// The memory check reads the system's figures once per plan.
void measure_free_memory(benchmark::State& state) {
    const SystemMemoryGauge gauge;
    for (auto _ : state)
        benchmark::DoNotOptimize(gauge.free_bytes());
}

BENCHMARK(plan_until_first_week)->Unit(benchmark::kMicrosecond);
BENCHMARK(design_alone)->Unit(benchmark::kMicrosecond);
BENCHMARK(measure_free_memory)->Unit(benchmark::kMicrosecond);

} // namespace
