#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// What the command-line jobs on a runner's files take alike: "BASE", "--help" (or "-h") and,
// where the job draws the designer's random choices, "--seed N" or "--seed=N".
struct RunnerJobArguments {
    std::string base; // the runner's files without their extensions
    std::optional<std::uint64_t> seed;
    bool help = false;
};

// What a job's own option made of the argument at `i`: not one of its options, taken (`i` moved
// past any value), or refused with the reason in `error`.
enum class OwnOption { not_one, taken, refused };

struct JobOptions {
    bool seed = false; // takes "--seed N"
    std::function<OwnOption(std::span<const std::string_view> args, std::size_t& i,
                            std::string& error)>
        own;
    // What the options given together refuse, asked once all are read; empty when nothing.
    std::function<std::string()> conflict;
};

// The arguments after the job's name; absent when they are not understood (the reason in
// `error`). "--help" ends the reading, whatever follows it.
std::optional<RunnerJobArguments> parse_runner_job_arguments(std::span<const std::string_view> args,
                                                             const JobOptions& options,
                                                             std::string& error);

// An option's value, given as "--name VALUE" or "--name=VALUE"; moves `i` past it. Absent when
// the argument at `i` is not the option; an empty text when its value is missing.
std::optional<std::string_view> option_value(std::span<const std::string_view> args, std::size_t& i,
                                             std::string_view name);

// How a job speaks on standard error: "zarnik NAME: " before what it says.
struct JobVoice {
    std::string_view name;
    std::ostream& err;
    int refused_status;

    void say(const std::string& text) const;
    // The reason on `err`; gives the job's status for a refusal.
    int refuse(const std::string& reason) const;
};

// Runs the job's work, and refuses a failure of its files as the jobs say it: a diary that is not
// opened in the words of not_opened_text, any other failure by its report.
int refusing_failures(const JobVoice& voice, const std::function<int()>& work);

// Answers the command line before the job runs: the usage asked for on `out` (status 0), or the
// reason it is not understood and the usage on `err` (`misuse_status`). Absent when the job is to
// run with `parsed` (null when not understood).
std::optional<int> answer_before_running(const RunnerJobArguments* parsed, const std::string& error,
                                         const JobVoice& voice, const std::string& usage,
                                         int misuse_status, std::ostream& out);
template <class Arguments>
std::optional<int> answer_before_running(const std::optional<Arguments>& parsed,
                                         const std::string& error, const JobVoice& voice,
                                         const std::string& usage, int misuse_status,
                                         std::ostream& out) {
    return answer_before_running(parsed ? &*parsed : nullptr, error, voice, usage, misuse_status,
                                 out);
}

// Whether there is a file (or a link, even one that leads nowhere) by that name.
bool file_is_there(const std::string& name);
