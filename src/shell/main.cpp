#include <cstdint>
#include <cstdio>
#include <iostream>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "calc/clock.h"
#include "calc/memory_gauge.h"
#include "designer/random_source.h"
#include "diary/sqlite_record_store.h"
#include "display/cups_printer.h"
#include "jobs/command_line_jobs.h"
#include "jobs/plan_job.h"
#include "jobs/replan_job.h"
#include "jobs/workouts_job.h"
#include "jobs/zones_job.h"
#include "shell/command_line.h"
#include "shell/planner.h"
#include "store/fatal_error.h"
#include "ui/screen.h"
#include "ui/session_end.h"
#include "ui/terminal/ncurses_terminal.h"
#include "workouts/week_workouts.h"

namespace {

int run_planner(std::optional<std::uint64_t> seed, MouseMode mouse, const RunnerAtStart& runner) {
    return run_entry([seed, mouse, &runner] {
        return run_session([seed, mouse, &runner] {
            // The terminal lives inside the body, so that it is back to normal before any report
            // is printed.
            NcursesTerminal terminal(mouse);
            Screen screen(terminal);
            SystemClock clock;
            SeededRandomSource random(given_or_drawn_seed(seed));
            CupsPrinter printer;
            SystemMemoryGauge memory;
            SqliteStoreOpener diary_store;
            Planner planner(screen, {clock, random, printer, memory, diary_store}, runner);
            return planner.run();
        });
    });
}

// The plan and the replan on the command line, with the system's date, memory and diary store.
int run_planning_command(std::string_view job, std::span<const std::string_view> arguments) {
    SystemClock clock;
    SystemMemoryGauge memory;
    SqliteStoreOpener diary_store;
    if (job == plan_job_name)
        return run_plan_job(arguments, {clock, memory, diary_store}, std::cout, std::cerr);
    return run_replan_job(arguments, {clock, memory, diary_store}, std::cout, std::cerr);
}

// The workout files on the command line, with the system's date, diary store and media folders.
int run_workouts_command(std::span<const std::string_view> arguments) {
    SystemClock clock;
    SqliteStoreOpener diary_store;
    return run_workouts_job(arguments, {clock, diary_store, system_media_folders()}, std::cout,
                            std::cerr);
}

// The zones on the command line, with the system's date and diary store.
int run_zones_command(std::span<const std::string_view> arguments) {
    SystemClock clock;
    SqliteStoreOpener diary_store;
    return run_zones_job(arguments, {clock, diary_store}, std::cout, std::cerr);
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const CommandLine command = parse_command_line(arguments);
    switch (command.action) {
    case CommandAction::run:
        return run_planner(command.seed, command.mouse, command.runner);
    case CommandAction::help:
        std::fputs(usage_text().c_str(), stdout);
        return 0;
    case CommandAction::version:
        std::puts(version_text().c_str());
        return 0;
    case CommandAction::job:
        // Before any terminal is touched: a job never shows the screen.
        if (arguments.front() == plan_job_name || arguments.front() == replan_job_name)
            return run_planning_command(arguments.front(), std::span(arguments).subspan(1));
        if (arguments.front() == workouts_job_name)
            return run_workouts_command(std::span(arguments).subspan(1));
        if (arguments.front() == zones_job_name)
            return run_zones_command(std::span(arguments).subspan(1));
        return run_job(arguments, stdout, stderr);
    case CommandAction::bad_usage:
        std::fprintf(stderr, "zarnik: unknown argument \"%s\"\n\n%s", command.bad_argument.c_str(),
                     usage_text().c_str());
        return usage_status;
    }
    return usage_status;
}
