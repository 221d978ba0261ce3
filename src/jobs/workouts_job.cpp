#include "jobs/workouts_job.h"

#include <algorithm>
#include <ostream>

#include "calc/calendar.h"
#include "calc/clock.h"
#include "designer/week_plan.h"
#include "diary/diary.h"
#include "planning/kept_plan.h"
#include "store/fact_database.h"
#include "text/code_page.h"
#include "workouts/week_workouts.h"

namespace fs = std::filesystem;

namespace {

// The longest stretch --days takes: a year.
constexpr int most_days = 366;

std::optional<int> count_of(std::string_view text, int most) {
    const auto number = whole_number(text);
    if (!number || *number < 1 || *number > static_cast<std::uint64_t>(most))
        return std::nullopt;
    return static_cast<int>(*number);
}

} // namespace

std::optional<WorkoutsJobArguments> parse_workouts_arguments(std::span<const std::string_view> args,
                                                             std::string& error) {
    WorkoutsJobArguments parsed;
    bool days_given = false;
    const auto own = [&](std::span<const std::string_view> given, std::size_t& i,
                         std::string& why) {
        if (const auto week = option_value(given, i, "--week")) {
            parsed.week = count_of(*week, 9999);
            if (!parsed.week) {
                why = "--week takes a week of the program, 1 for race week";
                return OwnOption::refused;
            }
        } else if (const auto days = option_value(given, i, "--days")) {
            const auto count = count_of(*days, most_days);
            if (!count) {
                why = "--days takes a number of days from 1 to " + std::to_string(most_days);
                return OwnOption::refused;
            }
            parsed.days = *count;
            days_given = true;
        } else if (const auto out = option_value(given, i, "--out")) {
            if (out->empty()) {
                why = "--out needs a folder";
                return OwnOption::refused;
            }
            parsed.out = std::string(*out);
        } else {
            return OwnOption::not_one;
        }
        return OwnOption::taken;
    };
    const auto conflict = [&] {
        return parsed.week && days_given ? "--week and --days cannot go together" : std::string();
    };
    const auto common =
        parse_runner_job_arguments(args, {.seed = false, .own = own, .conflict = conflict}, error);
    if (!common)
        return std::nullopt;
    static_cast<RunnerJobArguments&>(parsed) = *common;
    return parsed;
}

std::string workouts_usage_text() {
    return "Usage: zarnik workouts BASE [--week N | --days N] [--out DIR]\n"
           "\n"
           "Writes the runs of the program kept in BASE.dba as workout files for a GPS watch,\n"
           "one a day with its steps and pace targets, named like 2027-01-12-intervals.fit.\n"
           "They go to the watch's GARMIN/NewFiles folder when a watch is mounted under\n"
           "/media/$USER or /run/media/$USER, else to the folder workouts beside BASE.\n"
           "\n"
           "Options:\n"
           "  --week N     the program week N weeks before race day, as the program page\n"
           "               numbers it (1 is race week)\n"
           "  --days N     today and the N - 1 days after it (the default is 7)\n"
           "  --out DIR    write into DIR instead\n"
           "\n"
           "Exit status:\n"
           "  0            the workouts were written\n"
           "  1            refused, with the reason on standard error: no diary, a file that\n"
           "               is no diary, no program kept in it, no run planned in those days, a\n"
           "               folder that cannot be written\n"
           "  2            a command line that is not understood\n";
}

int run_workouts_job(std::span<const std::string_view> args, const WorkoutsJobServices& services,
                     std::ostream& out, std::ostream& err) {
    std::string error;
    const auto parsed = parse_workouts_arguments(args, error);
    const JobVoice voice{workouts_job_name, err, workouts_refused_status};
    if (const auto answered = answer_before_running(parsed, error, voice, workouts_usage_text(),
                                                    workouts_usage_status, out))
        return *answered;
    const std::string diary_file = parsed->base + ".dba";
    if (!diary_exists(services.diary_store, diary_file))
        return voice.refuse("no diary " + diary_file);
    return refusing_failures(voice, [&] {
        FactDatabase db;
        // The names as the planner forms them: PC text, which the file system sees in UTF-8.
        const std::string base_name = pc_text_of_utf8(parsed->base);
        const auto diary = open_diary(db, services.diary_store, base_name);
        const KeptProgram kept = kept_program(*diary);
        close_diary(*diary);
        if (kept.empty())
            return voice.refuse("no program is kept in " + diary_file);

        double first = today_day_number(services.clock);
        double last = first + parsed->days - 1;
        if (parsed->week) {
            std::vector<double> starts;
            for (const PlannedDay& day : kept)
                if (starts.empty() || starts.back() != day.week_start)
                    starts.push_back(day.week_start);
            const auto weeks = static_cast<int>(starts.size());
            if (*parsed->week > weeks)
                return voice.refuse("the program kept has weeks " + std::to_string(weeks) +
                                    " to 1 before race day, no week " +
                                    std::to_string(*parsed->week));
            first = starts[static_cast<std::size_t>(weeks - *parsed->week)];
            last = first + days_per_week - 1;
        }
        std::vector<DatedDay> days;
        for (const PlannedDay& planned : kept)
            if (planned.day >= first && planned.day <= last)
                days.push_back({planned.day, day_record_of(planned)});
        // The runner's serial number is that of the base name alone, as the planner gives it.
        const std::string runner_name = pc_text_of_utf8(fs::path(parsed->base).filename().string());
        const std::vector<WorkoutFile> files =
            workout_files(days, runner_name, services.clock.now());
        if (files.empty())
            return voice.refuse("no run is planned from " + month_day_text(first) + " to " +
                                month_day_text(last));

        const fs::path folder =
            parsed->out.empty()
                ? workouts_folder(services.media_folders, fs::path(parsed->base).parent_path())
                : fs::path(parsed->out);
        if (const auto failed = write_workout_files(folder, files))
            return voice.refuse("the workouts could not be written to " + shown_folder(folder) +
                                ": " + *failed);
        for (const WorkoutFile& file : files)
            out << file.name << "\n";
        out << workouts_written_text(files.size(), first, last, folder) << "\n";
        return workouts_written_status;
    });
}
