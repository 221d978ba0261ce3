#include "assessment/training_targets.h"

#include <array>
#include <cmath>

#include "assessment/goal_distance.h"
#include "assessment/goal_pace.h"
#include "assessment/success_rating.h"
#include "calc/race_pace.h"
#include "calc/rounding.h"
#include "store/fact_database.h"
#include "store/setting_names.h"

namespace {

// Goal distances below this get the shortest long-run target whatever the class.
constexpr int short_goal = 5;
constexpr int short_goal_long_run = 10;
constexpr int non_runner_short_peak = 20;

// The base of the peak weekly distance for the goal distance and the class number k; absent for
// a non_runner below 10 km.
std::optional<int> peak_base(int goal_distance, int k) {
    if (goal_distance >= 30 && k <= 2)
        return 88;
    if (goal_distance >= 30)
        return 80;
    if (goal_distance >= 20)
        return 70;
    if (goal_distance >= 15)
        return 60;
    if (goal_distance >= 10)
        return 50;
    if (goal_distance >= 5 && k != 1)
        return 30;
    if (k != 1)
        return 20;
    return std::nullopt;
}

} // namespace

int long_run_target(int goal, RunnerClass runner_class) {
    if (goal < short_goal)
        return short_goal_long_run;
    const double root = std::sqrt(goal - 5.0);
    switch (runner_class) {
    case RunnerClass::non_runner:
        return round_to_int(goal / 2.5 + 8.5);
    case RunnerClass::beginner:
        return round_to_int(goal / 2.0 + 8.5);
    case RunnerClass::competitor:
        return round_to_int(3.0 * root + 13.5);
    case RunnerClass::racer:
        return round_to_int(3.5 * root + 14.5);
    case RunnerClass::champion:
        return round_to_int(4.5 * root + 15.5);
    }
    return short_goal_long_run;
}

int peak_weekly_distance(int goal, RunnerClass runner_class, int train_days) {
    const int k = class_number(runner_class);
    auto b = peak_base(goal, k);
    if (!b)
        return non_runner_short_peak;
    const int base = *b + 20 * (k - 2);
    return round_to_int(base * train_days / 6.0);
}

bool training_targets(FactDatabase& db, int weeks, int weekly_distance) {
    auto goal = find_goal_distance(db);
    if (!goal)
        return false;
    auto runner_class = stored_runner_class(db);
    if (*goal < short_goal)
        db.set_int(setting::long_target, short_goal_long_run);
    else if (runner_class)
        db.set_int(setting::long_target, long_run_target(*goal, *runner_class));
    else
        return false;

    auto train_days = db.find_int(setting::train_days);
    if (!runner_class || !train_days)
        return false;
    const int peak = peak_weekly_distance(*goal, *runner_class, *train_days);

    const double pace = goal_pace(db);
    db.set_real(setting::train_pace, pace / distance_factor(*goal, pace));
    if (!success_rating(db, weeks, weekly_distance))
        return false;
    db.set_int(setting::week_dist_aim, peak);
    return true;
}

int effective_weeks(int weeks, int weekly_distance) {
    if (weekly_distance < 50)
        return weeks;
    return weeks + weekly_distance / 14;
}

std::optional<int> current_distance(const FactDatabase& db, int weekly_distance, int train_days) {
    if (weekly_distance != 0)
        return weekly_distance;
    auto runner_class = stored_runner_class(db);
    if (!runner_class)
        return weekly_distance;
    auto goal = find_goal_distance(db);
    if (!goal)
        return std::nullopt;
    // (base, slope) by class number - 1.
    constexpr std::array<std::array<int, 2>, 5> estimate = {
        {{10, 25}, {15, 20}, {26, 14}, {30, 10}, {36, 9}}};
    const auto [base, slope] = estimate[class_number(*runner_class) - 1];
    const int e = round_to_int(base + slope * (*goal - 5) / 37.0);
    switch (train_days) {
    case 1:
        return e / 3;
    case 2:
        return e / 2;
    case 3:
        return round_to_int(e / 1.3);
    default:
        return e;
    }
}

std::optional<int> current_long_run(const FactDatabase& db, int current) {
    auto given = field_int(db.get_field("input", "LongRun"));
    auto weekly = field_int(db.get_field("input", "WeekDist"));
    auto share = db.find_real(setting::long_percent);
    if (!given || !weekly || !share)
        return std::nullopt;
    const int estimate = round_to_int(current * *share);
    if (estimate > *given)
        return estimate;
    if (*weekly == 0)
        return *given;
    if (static_cast<double>(*given) / *weekly <= 0.5)
        return *given;
    return estimate;
}
