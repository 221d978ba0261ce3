#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "designer/design_context.h"
#include "designer/week_plan.h"

class FactDatabase;

// Week types alternate from week to week; an easy week shortens a long run above 25 km.
enum class WeekType { easy, hard };

std::string_view week_type_name(WeekType type);
std::optional<WeekType> week_type_from_text(std::string_view text);

// Whether the settings a design reads without a default are there: current_dist, long_current,
// other_percent, pace, train_pace, and a GoalDist of race_goal that is an integer (or empty).
bool has_design_inputs(const FactDatabase& db);

// Designs the weeks numbered `weeks` down to 1 (the weeks left to race day: 1 is race week), the
// first week starting on start_date and each next one 7 days later; previous_type is taken as
// the type of the day before the first week. Replaces the program fact with the plan and returns
// it. Zero or fewer weeks give an empty plan. Absent when the inputs are missing: the design
// then fails as a whole and the earlier program fact stays.
std::optional<WeekPlan> design_program(DesignContext& ctx, double start_date, int weeks,
                                       WeekType first_type, std::string_view previous_type);

// The week's settings before its days are designed: week_type, phase, day_count and
// available_days.
void begin_week(FactDatabase& db, int week, WeekType type);

struct DesignedWeek {
    WeekRecord week;
    std::string last_type; // the type the rules gave day 7: the previous type of the next week
};

// The seven days of the week and the growth for the next week. A run of 0 km or less is shown as
// a rest day (all five texts empty, counting 0 in the total), while the rules go on from the type
// they gave it, so that no other day changes.
DesignedWeek design_week(DesignContext& ctx, double start_date, int week,
                         std::string_view previous_type);
