#pragma once

#include <cstdint>
#include <optional>
#include <string>

class Clock;
class FactDatabase;
class MemoryGauge;

// The working memory a week of the plan takes, in bytes.
inline constexpr std::uint64_t bytes_per_week = 4500;

// The weeks the free memory can hold.
std::uint64_t weeks_memory_holds(std::uint64_t free_bytes);

// The checks before "Plan a Program", in order: a goal distance (an empty or non-numeric GoalDist
// reads 0), a goal pace of at least 2.5 min/km, and memory for the weeks to race day. The message
// of the first that fails; absent when all pass. When the weeks cannot be worked out the memory
// check has nothing to count and passes; the page then says why there is no program.
std::optional<std::string> plan_check_message(const FactDatabase& db, const Clock& clock,
                                              const MemoryGauge& memory);
