#pragma once

#include <optional>
#include <string_view>

class FactDatabase;

// How likely the goal is: the product of a speed, a time and a training-days factor, shown as
// one of seven words.
struct SuccessRating {
    double fact_speed = 0.0;
    double fact_time = 0.0;
    double fact_day = 0.0;
    std::string_view word; // "EXCELLENT" ... "HOPELESS"
};

// Rates the goal race of race_goal for the weeks of the program and the weekly distance the
// runner gave, from pace, train_pace and traindays; stores fact_speed, fact_time, fact_day and
// success. Absent, storing nothing, when GoalDist is not an integer, a setting is missing or
// traindays is below 1.
std::optional<SuccessRating> success_rating(FactDatabase& db, int weeks, int weekly_distance);

// From the pace the runner could race the goal distance at today and the goal's race pace.
double speed_factor(double predicted_pace, double goal_race_pace);

// Absent for fewer than one training day.
std::optional<double> training_days_factor(int train_days, int goal_distance);

// The weeks of training a race of the distance needs: about one per 1.33 km up to 27 km; longer
// races need a long base whatever their length, 14 weeks and one per 4.5 km.
int weeks_needed(int goal_distance);

// From the effective weeks of the program.
double time_factor(int effective_weeks, int goal_distance);

// The word of the score: "EXCELLENT" above 1.1 down to "HOPELESS" below 0.5.
std::string_view rating_word(double score);
