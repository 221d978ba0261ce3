// Loading and saving settings files of 100,000 and 200,000 lines; the second size shows that the
// time grows linearly (appending a fact costs the same however long its list is).

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <map>
#include <memory>
#include <string>

#include "store/fact_database.h"
#include "store/fact_file.h"
#include "store/globdata.h"
#include "support/test_files.h"

namespace {

std::string settings_text(std::int64_t lines) {
    std::string text;
    for (std::int64_t i = 0; i < lines; ++i) {
        std::string key = "\"key_" + std::to_string(i) + "\"";
        switch (i % 3) {
        case 0:
            text += "int_value(" + key + "," + std::to_string(i % 32768) + ")\r\n";
            break;
        case 1:
            text += "str_value(" + key + ",\"text of setting " + std::to_string(i) + "\")\r\n";
            break;
        default:
            text += "real_value(" + key + "," + std::to_string(i) + ".4375)\r\n";
        }
    }
    return text;
}

// The files of the run, removed at its end.
const TempFolder& folder() {
    static const TempFolder temp;
    return temp;
}

// The settings file of the given size, written once.
const std::string& settings_file(std::int64_t lines) {
    static std::map<std::int64_t, std::string> files;
    auto found = files.find(lines);
    if (found == files.end()) {
        std::string name = "settings" + std::to_string(lines) + ".set";
        found = files.emplace(lines, folder().write(name, settings_text(lines))).first;
    }
    return found->second;
}

// Frees the database outside the timing and gives its memory back now, so that its clean-up is
// not charged to the next load.
void discard_untimed(benchmark::State& state, std::unique_ptr<FactDatabase>& db) {
    state.PauseTiming();
    db.reset();
    ::malloc_trim(0);
    state.ResumeTiming();
}

void load_settings(benchmark::State& state) {
    const std::string& file = settings_file(state.range(0));
    for (auto _ : state) {
        auto db = std::make_unique<FactDatabase>();
        load_fact_file(*db, file);
        benchmark::DoNotOptimize(db->facts(FactKind::real_value).size());
        discard_untimed(state, db);
    }
    state.SetComplexityN(state.range(0));
}

void parse_settings(benchmark::State& state) {
    std::string text = settings_text(state.range(0));
    for (auto _ : state) {
        auto db = std::make_unique<FactDatabase>();
        read_fact_text(text, globdata_section(), db->symbols(), "settings.set",
                       [&](Fact&& fact) { db->add(std::move(fact)); });
        discard_untimed(state, db);
    }
    state.SetComplexityN(state.range(0));
}

void save_settings(benchmark::State& state) {
    FactDatabase db;
    load_fact_file(db, settings_file(state.range(0)));
    std::string file = folder().file("saved.set");
    for (auto _ : state)
        save_fact_file(db, file);
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(load_settings)
    ->Arg(100000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(parse_settings)
    ->Arg(100000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(save_settings)
    ->Arg(100000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
