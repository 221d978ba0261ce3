#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "designer/design_context.h"
#include "designer/week_plan.h"

class FactDatabase;

// What kind of day the day (1 = Monday) of the week is, on the date and after a day of
// previous_type: race day, a day without a run, the long run, a speed session or an easy run.
// Reads the week's counters day_count, available_days, fast, easy and long; sets long on the
// long-run day and raises fast for every speed session it tries.
DayRecord design_day(DesignContext& ctx, int day, int week, double date,
                     std::string_view previous_type);

// Every type of run but "easy" (and the empty type of a day without a run).
bool is_hard_type(std::string_view type);

// The comment of a day without a run, or absent when the day should have one.
std::optional<std::string> rest_day(const FactDatabase& db, int day, double date,
                                    std::string_view previous_type);

// Whether a run still fits into the week: runs are left to place, counting the long run while
// its day has not been reached.
bool easy_allowed(const FactDatabase& db, int day);

// Whether the day may hold a speed session.
bool speed_allowed(const FactDatabase& db, int day, double date, std::string_view previous_type);
