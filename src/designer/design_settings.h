#pragma once

#include <string_view>
#include <vector>

class FactDatabase;

// Readers of the settings that several designer rules share.

// The program length that the week ratios divide by: no_weeks, taken as 1 when it is not positive
// so that no ratio divides by zero (a design of zero or fewer weeks designs nothing anyway).
int program_weeks(const FactDatabase& db);

// The days on which the runner can run; none when rundays is missing.
std::vector<int> run_days(const FactDatabase& db);
bool is_run_day(const FactDatabase& db, int day);

// Whether the string setting holds exactly the text; a missing setting holds nothing.
bool setting_is(const FactDatabase& db, std::string_view key, std::string_view text);

// The two states of the week's long run and hill session.
inline constexpr std::string_view state_run = "run";
inline constexpr std::string_view state_not_run = "not_run";
