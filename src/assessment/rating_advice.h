#pragma once

#include <array>
#include <string>
#include <string_view>

class FactDatabase;

// The nine lines of the rating report below its empty first line, from fact_speed, fact_time and
// fact_day: element 0 is line 1. Without all three factors (no program planned yet) the report
// says there is no rating to explain.
using RatingAdvice = std::array<std::string, 9>;

// The setting that counts the planned runs of the program last shown that lie more than 10 %
// above the longest run of the 30 days before them; line 8 of the report names them.
inline constexpr std::string_view risky_runs_setting = "risky_runs";
RatingAdvice rating_advice(const FactDatabase& db);
