#include "assessment/race_weeks.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "assessment/success_rating.h"
#include "assessment/training_targets.h"
#include "calc/calendar.h"
#include "calc/clock.h"
#include "calc/rounding.h"
#include "store/fact_database.h"
#include "store/setting_names.h"

namespace {

// Date parts beyond the planner's 16-bit integers are no date it can plan for.
constexpr double date_part_limit = 32767;

// A date part written in a form field; absent for the empty text and for numbers no date has.
std::optional<double> date_part(std::string_view text) {
    const auto value = field_real(text);
    if (!value || std::abs(*value) > date_part_limit)
        return std::nullopt;
    return value;
}

// The weeks from this planning week to a race date after today.
std::optional<RaceWeeks> weeks_to_date(const FactDatabase& db, double today) {
    auto race_day = goal_race_day(db);
    if (!race_day || *race_day <= today)
        return std::nullopt;
    const int n = round_to_int((*race_day - today) / 7);
    const double monday = week_start(today);
    int weeks = *race_day >= monday + 7 * n ? n + 1 : n;
    // A race on the weekend before the first planning week would leave no week at all.
    weeks = std::max(weeks, 1);
    return RaceWeeks{weeks, *race_day};
}

// The weeks a race of the distance needs, less the credit for a high weekly distance.
std::optional<RaceWeeks> weeks_for_distance(const FactDatabase& db, double today, int distance) {
    auto weekly = field_int(db.get_field("input", "WeekDist"));
    if (!weekly)
        return std::nullopt;
    const int credit = effective_weeks(0, *weekly);
    // A large credit must not leave a program without weeks or a race day before it starts.
    const int weeks = std::max(weeks_needed(distance) - credit, 1);
    const double race_day = week_start(today) + 7 * (weeks - 1) + 6;
    return RaceWeeks{weeks, race_day};
}

} // namespace

std::optional<double> goal_race_day(const FactDatabase& db) {
    auto day = date_part(db.get_field("race_goal", "GoalDateDay"));
    auto month = date_part(db.get_field("race_goal", "GoalDateMonth"));
    auto year = date_part(db.get_field("race_goal", "GoalDateYear"));
    if (!day || !month || !year)
        return std::nullopt;
    return day_number(*year, *month, *day);
}

std::optional<RaceWeeks> weeks_to_race(const FactDatabase& db, const Clock& clock, int distance) {
    const double today = today_day_number(clock);
    if (distance == 0)
        if (auto dated = weeks_to_date(db, today))
            return dated;
    return weeks_for_distance(db, today, distance);
}

std::optional<RaceWeeks> store_weeks_to_race(FactDatabase& db, const Clock& clock, int distance) {
    auto result = weeks_to_race(db, clock, distance);
    if (result) {
        db.set_int(setting::no_weeks, result->weeks);
        db.set_real(setting::goal_date, result->race_day);
    }
    return result;
}
