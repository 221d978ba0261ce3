// Designs for many generated runners, checking what the rules guarantee for every plan.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "assessment/runner_class.h"
#include "calc/list_ops.h"
#include "designer/day_rules.h"
#include "designer/design_program.h"
#include "designer/week_growth.h"
#include "designer_setup.h"

namespace {

struct GeneratedRunner {
    RunnerProfile profile;
    double goal_date = 0;
    WeekType first_type = WeekType::hard;
    std::string previous_type;
};

// Draws are taken from gen in sequence, so adding, removing or moving one changes this runner and
// those after it. The long-run day may be one the runner has not made available, and the list of
// available days may be empty.
GeneratedRunner generate(std::mt19937& gen) {
    auto pick = [&](int low, int high) { return std::uniform_int_distribution(low, high)(gen); };
    auto real = [&](double low, double high) {
        return std::uniform_real_distribution(low, high)(gen);
    };
    GeneratedRunner r;
    RunnerProfile& p = r.profile;
    int goal = pick(3, 42);
    p.goal_dist = std::to_string(goal);
    p.train_days = pick(1, 7);
    p.run_days.clear();
    for (int day = 1; day <= 7; ++day)
        if (pick(0, 3) > 0)
            p.run_days.push_back(day);
    p.long_run_day = pick(1, 7);
    p.speed_days = pick(0, 3);
    p.weeks = pick(1, 30);
    p.current_dist = pick(5, 100);
    p.long_current = pick(0, std::min(p.current_dist, 35));
    // Now and then a weekly distance of none, or less than the long run, as typed by mistake.
    if (pick(0, 9) == 0) {
        // Either 0 or 1 to 15 km, both short of the long run of 19 to 35 km.
        p.current_dist = pick(0, 1) * pick(1, 15);
        p.long_current = pick(19, 35);
    }
    p.long_target = p.long_current + pick(0, 20);
    p.week_dist_aim = p.current_dist + pick(0, 40);
    p.long_percent = real(0.25, 0.5);
    // Taken once the distances are final, as the share follows from them: 40 km with a 16 km long
    // run and 5 days gives 24 / (40 * 4) = 0.15.
    p.other_percent = other_share(p.current_dist, p.long_current, p.train_days);
    p.pace = real(3.5, 8.0);
    // From 1.0 min/km faster than the pace to 0.3 slower, so both cases of the base pace occur.
    p.train_pace = p.pace - real(-0.3, 1.0);
    p.runner = runner_class_name(static_cast<RunnerClass>(pick(1, 5)));
    double goal_minutes = goal * p.train_pace;
    p.goal_minutes = static_cast<int>(goal_minutes);
    p.goal_seconds = pick(0, 59);
    // Race day mostly lies in race week, as the program page computes it; sometimes anywhere.
    double first = first_monday();
    // One runner in ten gets a race between 20 days before the program and 10 days past the Monday
    // after it.
    r.goal_date = pick(0, 9) > 0 ? first + 7.0 * (p.weeks - 1) + pick(0, 6)
                                 : first + pick(-20, 7 * p.weeks + 10);
    // Week types alternate, so this start makes week 1 an easy week: 4 weeks run hard, easy, hard,
    // easy and 3 run easy, hard, easy.
    r.first_type = p.weeks % 2 == 0 ? WeekType::hard : WeekType::easy;
    r.previous_type = pick(0, 4) > 0 ? "long" : "easy";
    return r;
}

bool is_speed_type(std::string_view type) {
    return type == "form" || type == "hills" || type == "intervals" || type == "stride_out" ||
           type == "threshold" || type == "fartlek";
}

// Walks the plan day by day, carrying the previous day's type across week borders and starting
// from the day before the program, so the first Monday is checked as well. The ASSERT_ macros
// return from this function only, so the caller has to look at HasFailure.
void check_plan(const GeneratedRunner& r, const WeekPlan& plan) {
    const RunnerProfile& p = r.profile;
    ASSERT_EQ(plan.size(), static_cast<std::size_t>(p.weeks));
    double first = first_monday();
    double last = first + 7.0 * p.weeks - 1;
    bool race_inside = r.goal_date >= first && r.goal_date <= last;

    std::string previous = r.previous_type;
    for (const WeekRecord& week : plan) {
        EXPECT_EQ(week.total_dist, total_distance(week.days));
        int sessions = 0;
        for (int k = 1; k <= 7; ++k) {
            const DayRecord& day = week.days[k - 1];
            double date = week.start_date + (k - 1);
            SCOPED_TRACE("week " + std::to_string(week.week_no) + " day " + std::to_string(k) +
                         " " + day.type);
            if (!day.type.empty()) {
                EXPECT_GT(field_int(day.dist).value_or(-1), 0) << day.dist;
                EXPECT_FALSE(day.pace.empty());
                EXPECT_FALSE(day.time.empty());
            } else {
                EXPECT_EQ(day.dist, "");
            }
            if (date == r.goal_date) {
                EXPECT_EQ(day.type, "race");
            }
            if (date + 1 == r.goal_date) {
                EXPECT_EQ(day, (DayRecord{"", "", "", "", "Relax"}));
            }
            if (date > r.goal_date) {
                EXPECT_EQ(day, DayRecord{});
            }
            if (!list_member(k, p.run_days) && date != r.goal_date) {
                EXPECT_EQ(day.type, "");
            }
            if (day.type == "long") {
                EXPECT_FALSE(is_hard_type(previous)) << previous;
            }
            if (is_speed_type(day.type)) {
                EXPECT_NE(k, p.long_run_day);
                EXPECT_NE(k + 1, p.long_run_day);
                // For a Sunday race the last day a session may fall on is Wednesday.
                EXPECT_LT(date, r.goal_date - 3);
                // After a hard day only as the third of three weekly sessions, never after the
                // long run. A taper session B is an easy run and not seen here, so the count of
                // earlier sessions is checked outside race week only.
                if (is_hard_type(previous)) {
                    EXPECT_EQ(p.speed_days, 3) << previous;
                    EXPECT_NE(previous, "long");
                    if (week.week_no != 1) {
                        EXPECT_GE(sessions, 2);
                    }
                }
                ++sessions;
            }
            // A rest day sets this to "", so the day after it is free of the rules on hard days.
            previous = day.type;
        }
        EXPECT_LE(sessions, p.speed_days);
    }
    if (race_inside) {
        // A race 10 days after the first Monday gives 10 / 7, cut to week index 1, and day index
        // 3, a Thursday.
        auto& race_week = plan[static_cast<std::size_t>((r.goal_date - first) / 7)];
        EXPECT_EQ(race_week.days[static_cast<std::size_t>(r.goal_date - race_week.start_date)].type,
                  "race");
    }
}

TEST(DesignPropertiesTest, GeneratedRunnersGetSoundPlans) {
    std::mt19937 gen(20240607);
    for (int i = 0; i < 2000; ++i) {
        GeneratedRunner runner = generate(gen);
        FactDatabase db;
        apply_profile(db, runner.profile);
        // Overwrites the Sunday that apply_profile has just set, so it must come second.
        db.set_real("goal_date", runner.goal_date);
        // Seeded by the runner's index, so a design's draws do not depend on how many the designs
        // before it used.
        SeededRandomSource random(static_cast<std::uint64_t>(i));
        SilentProgress progress;
        DesignContext ctx{db, random, progress};
        auto plan = design_program(ctx, first_monday(), runner.profile.weeks, runner.first_type,
                                   runner.previous_type);
        SCOPED_TRACE("runner " + std::to_string(i));
        ASSERT_TRUE(plan);
        check_plan(runner, *plan);
        EXPECT_EQ(find_program(db), plan);
        // Stops at the first runner that fails, so that the output describes one runner and not up
        // to 2000.
        if (HasFailure())
            break;
    }
}

} // namespace
