#pragma once

#include <optional>
#include <string_view>

class FactDatabase;

enum class Phase { base, strength, speed, taper, complex };

std::string_view phase_name(Phase phase);
std::optional<Phase> phase_from_text(std::string_view text);

// The phase of the week (numbered by the weeks left to race day) in a program of no_weeks weeks;
// also stored as the setting phase for the day rules.
Phase week_phase(FactDatabase& db, int week);

// Ten per cent more, but at least 2 km more.
double grow(double x);

// After the seven days of the week: the weekly distance, the long run and the share of each other
// run for the next week (current_dist, long_current, other_percent).
void advance_week(FactDatabase& db, int week);

// Moves long_current towards long_target as the weekly distance goes from old_dist to new_dist,
// and sets other_percent to match.
void long_run_step(FactDatabase& db, int week, int old_dist, int new_dist);

// What is left of the weekly distance after the long run, split evenly over the other running
// days; 0.0 when there is no other running day.
double other_share(int week_dist, int long_run, int train_days);
