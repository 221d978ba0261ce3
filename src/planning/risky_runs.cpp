#include "planning/risky_runs.h"

#include <algorithm>

#include "diary/diary.h"

std::optional<RiskyRun> risky_entry(Diary& diary, const DiaryRecord& entry) {
    int longest = 0;
    for (const DiaryRecord& before :
         entries_between(diary, entry.day - longest_run_window, entry.day - 1))
        longest = std::max<int>(longest, before.distance);
    return risky_run(entry.distance, longest);
}

std::vector<double> risky_planned_days(const WeekPlan& plan, const RunDays& done, double today) {
    RunDays done_before;
    std::copy_if(done.begin(), done.end(), std::back_inserter(done_before),
                 [&](const RunDay& day) { return day.day < today; });
    std::vector<double> days;
    for (const RunDay& day : risky_days(planned_run_days(plan), done_before))
        days.push_back(day.day);
    return days;
}
