#include "assessment/runner_class.h"

#include <array>

#include "store/fact_database.h"
#include "store/setting_names.h"

namespace {

constexpr std::array<std::string_view, 5> class_names = {"non_runner", "beginner", "competitor",
                                                         "racer", "champion"};

} // namespace

std::string_view runner_class_name(RunnerClass runner_class) {
    return class_names[class_number(runner_class) - 1];
}

std::optional<RunnerClass> runner_class_from_name(std::string_view name) {
    for (std::size_t i = 0; i < class_names.size(); ++i)
        if (class_names[i] == name)
            return static_cast<RunnerClass>(i + 1);
    return std::nullopt;
}

int class_number(RunnerClass runner_class) {
    return static_cast<int>(runner_class);
}

std::optional<RunnerClass> stored_runner_class(const FactDatabase& db) {
    auto name = db.find_str(setting::runner_class);
    if (!name)
        return std::nullopt;
    return runner_class_from_name(*name);
}
