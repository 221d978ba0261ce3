#pragma once

#include <optional>
#include <string>

#include "planning/run_days.h"

// What the diary says of the runner on the day of a replan, in place of what the profile says.
struct DiaryInputs {
    int weekly_distance = 0; // km a week over the last 14 days, rounded to nearest (halves up)
    int longest_run = 0;     // the longest day of the last 30 days, km
    int days_off = 0;        // days since the latest entry before today
};

// How far back the weekly distance now looks.
constexpr int weekly_distance_window = 14;

// The diary's total over the 14 days before today, halved and rounded, halves up.
int weekly_distance_now(const RunDays& done, double today);

// The longest day of the 30 days before today.
int longest_run_now(const RunDays& done, double today);

// Today less the latest day with an entry before today; absent when there is none.
std::optional<int> days_since_last_run(const RunDays& done, double today);

// The three together; absent without an entry before today.
std::optional<DiaryInputs> diary_inputs(const RunDays& done, double today);

// What time off leaves of the runner's speed: 1.0 up to 5 days, 0.8 from 72 days, and between
// the rows of the usual detraining table a straight line. Race times count as divided by it.
double time_off_factor(double days_off);

// How much slower the race times count, in per cent with one decimal: "2.1".
std::string slower_share_text(double factor);
