#pragma once

#include <optional>

#include "assessment/runner_class.h"

class FactDatabase;

// The targets a design works towards, from the goal distance GoalDist of race_goal, the class
// (runner), traindays and the goal pace: stores long_target and train_pace, has the success
// rating computed for the weeks and the weekly distance the runner gave, and stores
// week_dist_aim. False when a step cannot be done (GoalDist not an integer, runner or traindays
// missing, no rating); the later steps then store nothing.
[[nodiscard]] bool training_targets(FactDatabase& db, int weeks, int weekly_distance);

// The long run to build up to, km.
int long_run_target(int goal_distance, RunnerClass runner_class);

// The weekly distance to peak at, km.
int peak_weekly_distance(int goal_distance, RunnerClass runner_class, int train_days);

// The weeks credited for the time available: a runner already at 50 km a week or more gets one
// extra week per 14 km.
int effective_weeks(int weeks, int weekly_distance);

// The weekly distance the first week starts from: the given one, or without one an estimate from
// the class and the goal distance scaled for the training days. Absent when the estimate is
// needed and GoalDist is not an integer.
std::optional<int> current_distance(const FactDatabase& db, int weekly_distance, int train_days);

// The long run the first week starts from, for the current weekly distance: the class's share of
// it, unless the runner's own long run is longer and not more than half their weekly distance.
// Absent without long_percent or when LongRun or WeekDist is not an integer.
std::optional<int> current_long_run(const FactDatabase& db, int current_distance);
