#pragma once

#include <optional>
#include <string>

#include "diary/kept_program.h"
#include "planning/run_days.h"

// The week of the kept program that makes the planner offer a replan without being asked.
struct ReplanOffer {
    double week_start = 0;
    int done = 0;    // km run in the week
    int planned = 0; // km planned for it
    bool operator==(const ReplanOffer&) const = default;
};

// The latest complete week of the kept program (its seven days all before today), when it went
// far from the plan: done below 70 % or above 115 % of planned km, or the run on its longest
// planned day below 80 % of it, or five or more planned running days in a row without an entry
// (counted across weeks) reaching into it. Absent otherwise, and once the program's last day lies
// in this week or before it.
std::optional<ReplanOffer> replan_offer(const KeptProgram& kept, const RunDays& done, double today);

// "Last week: 28 of 45 km. Replan from your diary? (y/n)".
std::string replan_offer_question(const ReplanOffer& offer);

// Planned running days before today without an entry.
constexpr int missed_days_in_a_row = 5;
