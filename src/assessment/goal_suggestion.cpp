#include "assessment/goal_suggestion.h"

#include <algorithm>
#include <string>

#include "assessment/goal_distance.h"
#include "assessment/goal_pace.h"
#include "assessment/race_weeks.h"
#include "assessment/runner_assessment.h"
#include "calc/calendar.h"
#include "calc/race_pace.h"
#include "calc/rounding.h"
#include "store/fact_database.h"
#include "store/setting_names.h"

namespace {

constexpr int default_goal_distance = 10;
constexpr int sunday = 7;

} // namespace

CurrentAbility estimate_current_ability(FactDatabase& db, const Clock& clock) {
    auto ability = ability_and_class(db, clock);
    if (!ability)
        return CurrentAbility{std::nullopt, unknown_pace, RunnerClass::non_runner};
    // A zero or negative distance is no goal: the time over 10 km is shown instead.
    const int distance = std::max(goal_distance(db), 0);
    const int over = distance > 0 ? distance : default_goal_distance;
    const double race_pace = solve_race_pace(ability->pace, over, SearchStart::Up);
    db.set_real(setting::time_easy, race_pace * over);
    return CurrentAbility{distance, race_pace, ability->runner_class};
}

int suggested_train_days(RunnerClass runner_class, int goal) {
    switch (runner_class) {
    case RunnerClass::non_runner:
        return goal > 21 ? 5 : goal > 15 ? 4 : 3;
    case RunnerClass::beginner:
        return goal > 21 ? 6 : goal > 15 ? 5 : 4;
    case RunnerClass::competitor:
        return 6;
    case RunnerClass::racer:
        return goal > 21 ? 7 : 6;
    case RunnerClass::champion:
        return 7;
    }
    return 7;
}

bool suggest_goal(FactDatabase& db, const Clock& clock) {
    const CurrentAbility current = estimate_current_ability(db, clock);
    int distance = current.distance.value_or(0);
    if (distance == 0) {
        distance = default_goal_distance;
        db.set_field("race_goal", "GoalDist", std::to_string(distance));
    }

    int long_run_day = db.get_int(setting::long_run_day);
    if (long_run_day == 0)
        long_run_day = sunday;
    db.set_int(setting::long_run_day, long_run_day);

    const int train_days = suggested_train_days(current.runner_class, distance);
    db.set_int(setting::train_days, train_days);

    auto run_days = db.find_run_days();
    if (!run_days || static_cast<int>(run_days->size()) < train_days)
        db.set_run_days({1, 2, 3, 4, 5, 6, 7});

    class_parameters(db, current.runner_class);
    db.set_int(setting::speed_days, db.get_int(setting::speed_work));

    auto weeks = store_weeks_to_race(db, clock, distance);
    if (!weeks)
        return false;

    const Date race = date_of_day(weeks->race_day);
    db.set_field("race_goal", "GoalDateDay", std::to_string(race.day));
    db.set_field("race_goal", "GoalDateMonth", std::to_string(race.month));
    db.set_field("race_goal", "GoalDateYear", std::to_string(race.year));

    // The predicted time shortened by (X - 3) / 30 of itself; the 0.02 minute keeps a whole number
    // of seconds from coming out one second short.
    const double x = current.race_pace;
    const double goal_time = x * distance * (33 - x) / 30 + 0.02;
    const int minutes = floor_to_int(goal_time);
    const int seconds = floor_to_int((goal_time - minutes) * 60);
    db.set_field("race_goal", "GoalTimeMins", std::to_string(minutes));
    db.set_field("race_goal", "GoalTimeSecs", std::to_string(seconds));
    return true;
}
