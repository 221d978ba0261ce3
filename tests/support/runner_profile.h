#pragma once

// One runner for the tests of planning and of the program page: Anne Smith, 30 km a week with a
// long run of 12, 10 km in 48:00 in October 2023, who wants to run 10 km in 46:00. For the
// replan, the same runner later on with a half marathon to run.

#include <string>
#include <utility>

#include "calc/calendar.h"
#include "calc/clock.h"
#include "store/fact_database.h"

// Her profile and goal in the forms "input" and "race_goal", as she would type them.
inline void fill_runner_profile(FactDatabase& db) {
    db.set_field("input", "FirstName", "anne");
    db.set_field("input", "LastName", "smith");
    db.set_field("input", "WeekDist", "30");
    db.set_field("input", "LongRun", "12");
    db.set_field("input", "Time10min", "48");
    db.set_field("input", "Time10sec", "0");
    db.set_field("input", "Date10year", "2023");
    db.set_field("input", "Date10month", "10");
    db.set_field("race_goal", "GoalDist", "10");
    db.set_field("race_goal", "GoalTimeMins", "46");
    db.set_field("race_goal", "GoalTimeSecs", "0");
}

// The goal race on the Sunday of the week numbered `weeks` from today's, which is week 1.
inline void set_race_in_weeks(FactDatabase& db, const Clock& clock, int weeks) {
    const Date race = date_of_day(today_day_number(clock) + 7.0 * (weeks - 1) + 6);
    db.set_field("race_goal", "GoalDateDay", std::to_string(race.day));
    db.set_field("race_goal", "GoalDateMonth", std::to_string(race.month));
    db.set_field("race_goal", "GoalDateYear", std::to_string(race.year));
}

// For the tests and benchmarks of the replan: 45 km a week with a long run of 16, 10 km in 44:50
// in September 2026, and the goal of a half marathon in 1:39:00 on Sunday 18 April 2027.
inline void fill_half_marathon_profile(FactDatabase& db) {
    for (const auto& [field, text] : {std::pair{"WeekDist", "45"},
                                      {"LongRun", "16"},
                                      {"Time10min", "44"},
                                      {"Time10sec", "50"},
                                      {"Date10year", "2026"},
                                      {"Date10month", "9"}})
        db.set_field("input", field, text);
    for (const auto& [field, text] : {std::pair{"GoalDist", "21"},
                                      {"GoalTimeMins", "99"},
                                      {"GoalTimeSecs", "0"},
                                      {"GoalDateDay", "18"},
                                      {"GoalDateMonth", "4"},
                                      {"GoalDateYear", "2027"}})
        db.set_field("race_goal", field, text);
}
