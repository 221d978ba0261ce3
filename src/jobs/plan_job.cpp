#include "jobs/plan_job.h"

#include <ctime>
#include <ostream>

#include "assessment/rating_advice.h"
#include "calc/calendar.h"
#include "calc/clock.h"
#include "designer/design_progress.h"
#include "designer/random_source.h"
#include "diary/diary.h"
#include "jobs/job_arguments.h"
#include "jobs/program_files.h"
#include "planning/plan_program.h"
#include "planning/program_keeping.h"
#include "planning/risky_runs.h"
#include "store/fact_database.h"
#include "store/fact_file.h"
#include "store/fatal_error.h"
#include "text/code_page.h"

namespace {

constexpr std::string_view hold_option = "--hold";
constexpr std::string_view no_hold_option = "--no-hold";

} // namespace

std::optional<PlanJobArguments> parse_plan_arguments(std::span<const std::string_view> args,
                                                     std::string& error) {
    PlanJobArguments parsed;
    std::optional<std::string_view> hold_given;
    const JobOptions options{
        .seed = true,
        .own =
            [&](std::span<const std::string_view> given, std::size_t& i, std::string& why) {
                const std::string_view arg = given[i];
                if (arg != hold_option && arg != no_hold_option)
                    return OwnOption::not_one;
                if (hold_given && *hold_given != arg) {
                    why = "--hold and --no-hold cannot both be given";
                    return OwnOption::refused;
                }
                hold_given = arg;
                parsed.hold = arg == hold_option;
                return OwnOption::taken;
            },
        .conflict = {}};
    const auto common = parse_runner_job_arguments(args, options, error);
    if (!common)
        return std::nullopt;
    static_cast<RunnerJobArguments&>(parsed) = *common;
    return parsed;
}

std::string plan_usage_text() {
    return "Usage: zarnik plan BASE [--hold|--no-hold] [--seed N]\n"
           "\n"
           "Plans a program for the runner of BASE.set as Plan a Program does, today's date\n"
           "from the system, and keeps it in BASE.dba (made when there is none; a program kept\n"
           "there before stays among its earlier programs). BASE.set takes the new success\n"
           "rating, the printout goes to BASE.prn, and the calendar to BASE.ics when that file\n"
           "is there already.\n"
           "\n"
           "Options:\n"
           "  --hold       hold the runs more than 10 % above the longest run of the 30 days\n"
           "               before them to 10 % above it, as a replan does\n"
           "  --no-hold    leave them as designed (the default); they are named and marked\n"
           "  --seed N     draw the designer's random choices from the whole number N\n"
           "\n"
           "Exit status:\n"
           "  0            the program was planned and kept\n"
           "  1            refused, with the reason on standard error; nothing was changed\n"
           "  2            a command line that is not understood\n";
}

int run_plan_job(std::span<const std::string_view> args, const PlanJobServices& services,
                 std::ostream& out, std::ostream& err) {
    std::string error;
    const auto parsed = parse_plan_arguments(args, error);
    const JobVoice voice{plan_job_name, err, plan_refused_status};
    if (const auto answered =
            answer_before_running(parsed, error, voice, plan_usage_text(), plan_usage_status, out))
        return *answered;
    const std::string runner_file = parsed->base + ".set";
    const std::string diary_file = parsed->base + ".dba";
    if (!file_is_there(runner_file))
        return voice.refuse("no runner's file " + runner_file);
    return refusing_failures(voice, [&] {
        FactDatabase db;
        load_fact_file(db, runner_file);
        // The diary's name as the planner forms it: PC text, which the file system sees in UTF-8.
        const std::string base_name = pc_text_of_utf8(parsed->base);
        const bool new_diary = !file_is_there(diary_file);
        SeededRandomSource random(given_or_drawn_seed(parsed->seed));
        SilentProgress quiet;
        PlanOutcome outcome = plan_program({db}, {services.clock, random, services.memory, quiet});
        if (const auto* refusal = std::get_if<PlanRefusal>(&outcome))
            return voice.refuse(utf8_of_pc_text(refusal->message));
        auto& program = std::get<PlannedProgram>(outcome);

        const double today = today_day_number(services.clock);
        const auto diary = open_diary(db, services.diary_store, base_name);
        const RunDays before =
            runs_before_program(diary.get(), program.plan, today, profile_longest_run(db));
        const auto risks = risky_planned_runs(program.plan, before);
        int held = 0;
        if (!risks.empty() && parsed->hold)
            held = hold_risky_runs(program.plan, before);
        const std::vector<double> risky_days = risky_planned_days(program.plan, before);
        note_program_risks(db, static_cast<int>(risky_days.size()), held);
        const bool replaces = keeps_days_from(kept_program(*diary), today);
        keep_program_from(*diary, program.plan, today, std::time(nullptr));
        const ProgramsBefore before_it = programs_before(*diary);
        close_diary(*diary);

        out << "Planned " << program.weeks << (program.weeks == 1 ? " week" : " weeks")
            << " to race day, success rating " << program.success_rating << "\n";
        if (held > 0) {
            out << held_runs_text(held) << "\n";
        } else if (!risks.empty()) {
            const auto lines = risky_runs_lines(risks);
            out << lines[0] << "\n"
                << lines[1]
                << (risks.size() == 1 ? "; --hold holds it\n" : "; --hold holds them\n");
        }
        out << "The program is kept in " << diary_file
            << (new_diary  ? ", made for it"
                : replaces ? "; the one kept before stays among its earlier programs"
                           : "")
            << "\n";

        try {
            save_fact_file(db, runner_file);
        } catch (const FatalError& failure) {
            return voice.refuse("the program is kept, but " + runner_file +
                                " could not be written: " + failure.summary());
        }
        if (const auto failed = write_program_files(
                db, base_name, {program.plan, program.weeks, risky_days, program.plan, before_it},
                services.clock, out))
            return voice.refuse(*failed);
        return plan_done_status;
    });
}
