#pragma once

#include <optional>
#include <vector>

#include "designer/week_plan.h"
#include "planning/run_days.h"
#include "planning/single_run_cap.h"

class Diary;
struct DiaryRecord;

// The entry's run against the longest of the diary's 30 days before it: a risky run when it is
// more than 10 % above it; absent otherwise.
std::optional<RiskyRun> risky_entry(Diary& diary, const DiaryRecord& entry);

// The days of the plan whose run is more than 10 % above the longest run, done (the diary's
// before today) or planned, of the 30 days before it; race day left out. In date order. When the
// diary holds no run of the 30 days before today, the longest run the runner gave in the profile
// (`longest_now`, 0 for none) counts as run the day before: without it the program's first
// long runs would be measured against nothing but its own first days.
std::vector<double> risky_planned_days(const WeekPlan& plan, const RunDays& done, double today,
                                       int longest_now);
