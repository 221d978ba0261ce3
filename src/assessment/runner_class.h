#pragma once

#include <optional>
#include <string_view>

class FactDatabase;

// The five runner classes, slowest first; the enumerator values are the class numbers.
enum class RunnerClass { non_runner = 1, beginner, competitor, racer, champion };

// "non_runner", "beginner", "competitor", "racer" or "champion".
std::string_view runner_class_name(RunnerClass runner_class);
std::optional<RunnerClass> runner_class_from_name(std::string_view name);
int class_number(RunnerClass runner_class);

// The class held by the setting runner; absent when it is unset or names no class.
std::optional<RunnerClass> stored_runner_class(const FactDatabase& db);
