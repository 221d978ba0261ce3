#include "jobs/job_arguments.h"

#include <filesystem>
#include <ostream>

#include "diary/diary.h"
#include "store/fact_database.h"
#include "store/fatal_error.h"

std::optional<std::string_view> option_value(std::span<const std::string_view> args, std::size_t& i,
                                             std::string_view name) {
    const std::string_view arg = args[i];
    if (arg == name)
        return i + 1 < args.size() ? args[++i] : std::string_view();
    if (arg.size() > name.size() && arg.starts_with(name) && arg[name.size()] == '=')
        return arg.substr(name.size() + 1);
    return std::nullopt;
}

std::optional<RunnerJobArguments> parse_runner_job_arguments(std::span<const std::string_view> args,
                                                             const JobOptions& options,
                                                             std::string& error) {
    RunnerJobArguments parsed;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--help" || arg == "-h") {
            parsed.help = true;
            return parsed;
        }
        const OwnOption own = options.own ? options.own(args, i, error) : OwnOption::not_one;
        if (own == OwnOption::refused)
            return std::nullopt;
        if (own == OwnOption::taken)
            continue;
        // "--seed" as the last argument has no value and is not understood.
        if (options.seed && (arg != "--seed" || i + 1 < args.size())) {
            if (const auto seed_text = option_value(args, i, "--seed")) {
                parsed.seed = whole_number(*seed_text);
                if (!parsed.seed) {
                    error = "the seed must be a whole number: \"" + std::string(*seed_text) + "\"";
                    return std::nullopt;
                }
                continue;
            }
        }
        if (arg.starts_with("-") || !parsed.base.empty()) {
            error = "unknown argument \"" + std::string(arg) + "\"";
            return std::nullopt;
        }
        parsed.base = std::string(arg);
    }
    if (options.conflict) {
        error = options.conflict();
        if (!error.empty())
            return std::nullopt;
    }
    if (parsed.base.empty()) {
        error = "the runner's base name is missing";
        return std::nullopt;
    }
    return parsed;
}

void JobVoice::say(const std::string& text) const {
    err << "zarnik " << name << ": " << text << "\n";
}

int JobVoice::refuse(const std::string& reason) const {
    say(reason);
    return refused_status;
}

int refusing_failures(const JobVoice& voice, const std::function<int()>& work) {
    try {
        return work();
    } catch (const DiaryNotOpened& refused) {
        return voice.refuse(not_opened_text(refused));
    } catch (const FatalError& failure) {
        return voice.refuse(failure.report());
    }
}

std::optional<int> answer_before_running(const RunnerJobArguments* parsed, const std::string& error,
                                         const JobVoice& voice, const std::string& usage,
                                         int misuse_status, std::ostream& out) {
    if (!parsed) {
        voice.say(error + "\n");
        voice.err << usage;
        return misuse_status;
    }
    if (parsed->help) {
        out << usage;
        return 0;
    }
    return std::nullopt;
}

bool file_is_there(const std::string& name) {
    std::error_code ignored;
    return std::filesystem::exists(std::filesystem::symlink_status(name, ignored));
}
