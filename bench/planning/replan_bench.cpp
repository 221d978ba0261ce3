// The replan on a diary of 100,000 entries with a kept program of 16 weeks: planned again from
// the diary (read-only), and planned again and accepted (the file put back between rounds).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "../diary/sample_diary.h"
#include "calc/calendar.h"
#include "calc/clock.h"
#include "calc/memory_gauge.h"
#include "designer/design_progress.h"
#include "designer/random_source.h"
#include "diary/diary.h"
#include "diary/sqlite_record_store.h"
#include "planning/plan_program.h"
#include "planning/program_keeping.h"
#include "planning/replan.h"
#include "store/fact_database.h"
#include "store/fact_file.h"
#include "support/runner_profile.h"
#include "support/test_files.h"

namespace {

// Times planning again from a large diary, with and without accepting the result. Both benchmarks
// share one fixture, built on first use: it plans and keeps a program, fills the diary, moves the
// clock three weeks on and remembers the closed file's bytes. The first keeps one diary open for
// all its rounds; the second restores the file before each round and times opening and closing
// too.
constexpr int entries = 100000;

struct Fixture {
    // Must stay above base, whose initialiser uses it: members are initialised in the order of
    // their declaration.
    TempFolder folder;
    std::string base = folder.file("runner");
    FactDatabase db;
    SqliteStoreOpener opener;
    FixedClock clock{{2027, 1, 4}};
    SeededRandomSource random{7};
    FixedMemoryGauge memory{1 << 30};
    SilentProgress quiet;
    std::string pristine;

    Fixture() {
        load_fact_file(db, std::string(ZARNIK_DATA_DIR) + "/zarnik.def");
        fill_half_marathon_profile(db);
        const PlanOutcome outcome = plan_program({db}, {clock, random, memory, quiet});
        auto diary = open_diary(db, opener, base);
        const double today = today_day_number(clock);
        keep_program_from(*diary, std::get<PlannedProgram>(outcome).plan, today, 0);
        // Every day up to three weeks on, where the replan is made.
        add_sample_entries(*diary, today + 21 - entries, entries);
        close_diary(*diary);
        clock.set({2027, 1, 25});
        pristine = file_content(base + ".dba");
    }
    ReplanOutcome replan(Diary& diary) {
        return replan_program(db, diary, {clock, random, memory, quiet});
    }
};

Fixture& fixture() {
    static Fixture made;
    return made;
}

void BM_ReplanFromALargeDiary(benchmark::State& state) {
    Fixture& f = fixture();
    auto diary = open_diary(f.db, f.opener, f.base);
    // One untimed replan first, as a refusal would otherwise be timed as if it were a plan.
    if (!std::holds_alternative<Replan>(f.replan(*diary)))
        state.SkipWithError("the replan was refused");
    for (auto _ : state) {
        ReplanOutcome outcome = f.replan(*diary);
        benchmark::DoNotOptimize(outcome);
    }
    close_diary(*diary);
}
BENCHMARK(BM_ReplanFromALargeDiary)->Unit(benchmark::kMillisecond);

void BM_ReplanAndAccept(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        // SQLite's side files belong to the previous round's database and must not be applied to
        // the restored one. Removing a file that does not exist is no error.
        for (const char* suffix : {"-wal", "-shm"})
            std::filesystem::remove(f.base + ".dba" + suffix);
        f.folder.write("runner.dba", f.pristine);
        state.ResumeTiming();
        auto diary = open_diary(f.db, f.opener, f.base);
        const ReplanOutcome outcome = f.replan(*diary);
        accept_replan(f.db, *diary, std::get<Replan>(outcome), 1800000000);
        close_diary(*diary);
    }
}
BENCHMARK(BM_ReplanAndAccept)->Unit(benchmark::kMillisecond);

} // namespace
