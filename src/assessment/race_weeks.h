#pragma once

#include <optional>

class Clock;
class FactDatabase;

// The program's length and its race day.
struct RaceWeeks {
    int weeks = 0;         // program weeks up to and including race week, at least 1
    double race_day = 0.0; // day number
};

// The race day of the goal race form, when its date fields read as a date the planner can plan
// for; absent otherwise.
std::optional<double> goal_race_day(const FactDatabase& db);

// With distance 0 the weeks run from this planning week to the race date of race_goal; a date
// that is missing, not a number or not after today falls back to the weeks a race of the
// distance needs (a one-week program for distance 0), counted from this planning week and ending
// on a Sunday. Absent when those weeks are needed and WeekDist of input is not an integer.
std::optional<RaceWeeks> weeks_to_race(const FactDatabase& db, const Clock& clock, int distance);

// weeks_to_race, storing no_weeks and goal_date when it has a result and leaving them alone when
// it has none.
std::optional<RaceWeeks> store_weeks_to_race(FactDatabase& db, const Clock& clock, int distance);
