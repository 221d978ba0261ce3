#pragma once

#include <string>
#include <utility>
#include <vector>

#include "calc/calendar.h"
#include "designer/design_context.h"
#include "designer/design_progress.h"
#include "designer/random_source.h"
#include "store/fact_database.h"

// The settings a design starts from, as the assessment leaves them. The defaults are the
// marathon runner of the worked first week: five days, long run on Sunday, two sessions.
struct RunnerProfile {
    std::string goal_dist = "42";
    int goal_minutes = 180;
    int goal_seconds = 0;
    int train_days = 5;
    std::vector<int> run_days{1, 2, 3, 4, 5, 6, 7};
    int long_run_day = 7;
    int speed_days = 2;
    int weeks = 20;
    int current_dist = 40;
    int long_current = 16;
    int long_target = 32;
    int week_dist_aim = 60;
    double long_percent = 0.4;
    double other_percent = 0.1675;
    double pace = 4.5;
    double train_pace = 4.2;
    std::string runner = "competitor";
};

// Monday 8 January 1990.
inline double first_monday() {
    return *day_number(1990, 1, 8);
}

// Race day on the Sunday of race week of a program of the given weeks from first_monday().
inline double race_sunday(int weeks) {
    return first_monday() + 7.0 * (weeks - 1) + 6;
}

inline void apply_profile(FactDatabase& db, const RunnerProfile& p) {
    db.set_field("race_goal", "GoalDist", p.goal_dist);
    db.set_field("race_goal", "GoalTimeMins", std::to_string(p.goal_minutes));
    db.set_field("race_goal", "GoalTimeSecs", std::to_string(p.goal_seconds));
    db.set_int("traindays", p.train_days);
    db.set_run_days(p.run_days);
    db.set_int("longrunday", p.long_run_day);
    db.set_int("speed_days", p.speed_days);
    db.set_int("no_weeks", p.weeks);
    db.set_real("goal_date", race_sunday(p.weeks));
    db.set_int("current_dist", p.current_dist);
    db.set_int("long_current", p.long_current);
    db.set_int("long_target", p.long_target);
    db.set_int("week_dist_aim", p.week_dist_aim);
    db.set_real("long_percent", p.long_percent);
    db.set_real("other_percent", p.other_percent);
    db.set_real("pace", p.pace);
    db.set_real("train_pace", p.train_pace);
    db.set_str("runner", p.runner);
}

// Keeps every report of the design's progress: the week numbers, and 0 for the end.
class RecordingProgress final : public DesignProgress {
  public:
    static constexpr int done = 0;
    void designing_week(int week) override { reports.push_back(week); }
    void design_done() override { reports.push_back(done); }
    std::vector<int> reports;
};

// A database, scripted draws and a recorded progress line for one test.
struct DesignBench {
    FactDatabase db;
    ScriptedRandomSource random;
    RecordingProgress progress;
    DesignContext ctx{db, random, progress};

    explicit DesignBench(std::vector<double> draws = {}) : random(std::move(draws)) {}
};
