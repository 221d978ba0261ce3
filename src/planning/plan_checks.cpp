#include "planning/plan_checks.h"

#include <algorithm>

#include "assessment/goal_distance.h"
#include "assessment/goal_pace.h"
#include "assessment/race_weeks.h"
#include "calc/memory_gauge.h"

namespace {

constexpr double fastest_goal_pace = 2.5; // min/km
// The settings count the plan's weeks (no_weeks, pweek) in 16-bit integers, so a plan longer than
// this could not be paged to its race week, whatever the memory.
constexpr std::uint64_t most_weeks = 32767;

} // namespace

std::uint64_t weeks_memory_holds(std::uint64_t free_bytes) {
    return free_bytes / bytes_per_week;
}

std::optional<std::string> plan_check_message(const FactDatabase& db, const Clock& clock,
                                              const MemoryGauge& memory) {
    // A negative distance is no more a race than none: it would plan negative kilometres.
    if (goal_distance(db) <= 0)
        return "Please enter a Goal Distance";
    if (goal_pace(db) < fastest_goal_pace)
        return "Your goal pace is too fast";
    const auto race = weeks_to_race(db, clock, 0);
    const std::uint64_t room = std::min(weeks_memory_holds(memory.free_bytes()), most_weeks);
    if (race && race->weeks > 0 && static_cast<std::uint64_t>(race->weeks) > room)
        return "Only enough memory for " + std::to_string(room) + " weeks.  Press any key";
    return std::nullopt;
}
