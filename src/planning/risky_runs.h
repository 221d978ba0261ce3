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
// before today) or planned, of the 30 days before it; race day left out. In date order.
std::vector<double> risky_planned_days(const WeekPlan& plan, const RunDays& done, double today);
