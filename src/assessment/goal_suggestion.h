#pragma once

#include <optional>

#include "assessment/runner_class.h"

class Clock;
class FactDatabase;

// What the runner could do over the goal distance today.
struct CurrentAbility {
    // The goal distance in km, 0 when race_goal has none; absent when the runner could not be
    // assessed at all.
    std::optional<int> distance;
    double race_pace = 0.0; // min/km over the distance (over 10 km without one)
    RunnerClass runner_class = RunnerClass::non_runner;
};

// Stores time_easy, the predicted time over the goal distance (over 10 km without a positive
// goal distance). When the runner cannot be assessed it gives a non_runner at 7.0 min/km and
// leaves time_easy alone.
CurrentAbility estimate_current_ability(FactDatabase& db, const Clock& clock);

// The training days suited to the class and the goal distance.
int suggested_train_days(RunnerClass runner_class, int goal_distance);

// Turns the current ability into an attainable goal and training inputs: longrunday, traindays,
// rundays, speed_days, no_weeks, goal_date and the race_goal fields GoalDist (when it had no
// distance), the race date and the goal time. False when the weeks to race cannot be worked out
// (WeekDist not an integer); the settings before that step then stay changed and the race_goal
// date and time fields are left alone.
[[nodiscard]] bool suggest_goal(FactDatabase& db, const Clock& clock);
