#include "jobs/replan_job.h"

#include <cstdio>
#include <ctime>
#include <ostream>

#include "calc/calendar.h"
#include "calc/clock.h"
#include "designer/design_progress.h"
#include "designer/random_source.h"
#include "diary/diary.h"
#include "jobs/job_arguments.h"
#include "jobs/program_files.h"
#include "planning/program_keeping.h"
#include "planning/replan.h"
#include "planning/risky_runs.h"
#include "store/atomic_file.h"
#include "store/fact_database.h"
#include "store/fact_file.h"
#include "store/fatal_error.h"
#include "text/code_page.h"

namespace {

constexpr std::string_view accept_option = "--accept";

std::string right_aligned(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// The weeks side by side, one row each.
void print_weeks(std::ostream& out, const Replan& replan) {
    out << "Week of         old km  new km  old long  new long\n";
    for (const ReplanWeek& week : replan.side_by_side) {
        std::string line = date_text(week.start);
        line.resize(14, ' ');
        out << line << right_aligned(std::to_string(week.old_km), 8)
            << right_aligned(std::to_string(week.new_km), 8)
            << right_aligned(std::to_string(week.old_long), 10)
            << right_aligned(std::to_string(week.new_long), 10) << "\n";
    }
}

// A runner's file that a replan stopped before reaching (the diary took the program, the file
// not yet) takes the values the diary kept with the program, and is saved.
void bring_in_line(FactDatabase& db, Diary& diary, const std::string& runner_file,
                   std::ostream& out) {
    const auto due = replan_due_in_runner_file(diary);
    if (!due)
        return;
    take_replan_profile(db, *due);
    save_fact_file(db, runner_file);
    diary.store().mark_runner_file_written();
    out << runner_file << " now holds the program kept on " << due->replaced_at << "\n";
}

} // namespace

std::optional<ReplanJobArguments> parse_replan_arguments(std::span<const std::string_view> args,
                                                         std::string& error) {
    ReplanJobArguments parsed;
    const JobOptions options{
        .seed = true,
        .own =
            [&](std::span<const std::string_view> given, std::size_t& i, std::string&) {
                if (given[i] != accept_option)
                    return OwnOption::not_one;
                parsed.accept = true;
                return OwnOption::taken;
            },
        .conflict = {}};
    const auto common = parse_runner_job_arguments(args, options, error);
    if (!common)
        return std::nullopt;
    static_cast<RunnerJobArguments&>(parsed) = *common;
    return parsed;
}

std::string replan_usage_text() {
    return "Usage: zarnik replan BASE [--accept] [--seed N]\n"
           "\n"
           "Plans the program kept in BASE.dba again from what the diary says was run (the\n"
           "weekly distance of the last 14 days, the longest run of the last 30, the days\n"
           "since the last run), for the goal and training days of BASE.set, today's date\n"
           "from the system. Prints the reasons, the weeks old and new side by side and the\n"
           "new success rating.\n"
           "\n"
           "Options:\n"
           "  --accept     keep the new program in BASE.dba (the old one is kept beside it),\n"
           "               take the diary's weekly distance and longest run into BASE.set,\n"
           "               write the printout to BASE.prn, and the calendar to BASE.ics\n"
           "               where that file is\n"
           "  --seed N     draw the designer's random choices from the whole number N\n"
           "\n"
           "Exit status:\n"
           "  0            the replan was made (and kept, with --accept)\n"
           "  1            refused, with the reason on standard error; nothing was changed\n"
           "               (or, with --accept, the printout or the calendar could not be\n"
           "               written)\n"
           "  2            a command line that is not understood\n";
}

int run_replan_job(std::span<const std::string_view> args, const ReplanJobServices& services,
                   std::ostream& out, std::ostream& err) {
    std::string error;
    const auto parsed = parse_replan_arguments(args, error);
    const JobVoice voice{replan_job_name, err, replan_refused_status};
    if (const auto answered = answer_before_running(parsed, error, voice, replan_usage_text(),
                                                    replan_usage_status, out))
        return *answered;
    const std::string runner_file = parsed->base + ".set";
    const std::string diary_file = parsed->base + ".dba";
    if (!file_is_there(runner_file))
        return voice.refuse("no runner's file " + runner_file);
    if (!diary_exists(services.diary_store, diary_file))
        return voice.refuse("no diary " + diary_file);
    return refusing_failures(voice, [&] {
        remove_stale_temporaries_of(runner_file);
        FactDatabase db;
        load_fact_file(db, runner_file);
        // The diary's name as the planner forms it: PC text, which the file system sees in UTF-8.
        const std::string base_name = pc_text_of_utf8(parsed->base);
        const auto diary = open_diary(db, services.diary_store, base_name);
        bring_in_line(db, *diary, runner_file, out);
        SeededRandomSource random(given_or_drawn_seed(parsed->seed));
        SilentProgress quiet;
        const ReplanOutcome outcome =
            replan_program(db, *diary, {services.clock, random, services.memory, quiet});
        if (const auto* refusal = std::get_if<ReplanRefusal>(&outcome))
            return voice.refuse(utf8_of_pc_text(refusal->message));
        const Replan& replan = std::get<Replan>(outcome);

        print_weeks(out, replan);
        out << "\n";
        for (const std::string& line : replan_reasons(replan))
            out << utf8_of_pc_text(line) << "\n";
        out << "New success rating: " << replan.new_rating << "\n";
        if (!parsed->accept) {
            close_diary(*diary);
            return replan_done_status;
        }
        // A diary that takes nothing (damaged entries, a full disk) keeps the old program, and
        // the runner's file stays with it.
        if (const FatalError* refusal = diary->store().write_refusal())
            return voice.refuse(refusal->what());

        // One step as the runner sees it: the new runner's file stands ready beside the old one,
        // the diary takes the program, then the file takes the place of the old one. A stop
        // before the diary's change leaves everything as it was; one after it leaves the diary
        // saying that the runner's file is still to be brought in line, which the next start does.
        const ReplanRecord record = replan_record_of(replan, std::time(nullptr));
        take_replan_profile(db, record);
        // The printout marks risky runs as the program page does; the diary's runs are the same
        // before and after the new program is kept.
        const RunDays runs_before = runs_before_program(
            diary.get(), replan.plan, today_day_number(services.clock), profile_longest_run(db));
        ProgramsBefore before;
        {
            AtomicFileWriter staged(runner_file);
            write_fact_file(db, staged);
            keep_replan(*diary, replan, record);
            out << "The new program is kept in " << diary_file << "\n";
            try {
                staged.commit();
                diary->store().mark_runner_file_written();
            } catch (const FatalError& failure) {
                voice.say(runner_file + " is brought in line at the next start: " + failure.what());
            }
            before = programs_before(*diary);
        }
        close_diary(*diary);
        // A calendar file the runner has written follows the plan taken.
        WeekPlan calendar = replan.held_week;
        calendar.insert(calendar.end(), replan.plan.begin(), replan.plan.end());
        if (const auto failed = write_program_files(db, base_name,
                                                    {replan.plan, replan.weeks,
                                                     risky_planned_days(replan.plan, runs_before),
                                                     calendar, before},
                                                    services.clock, out))
            return voice.refuse(*failed);
        return replan_done_status;
    });
}
