#include "designer/design_program.h"

#include <string>
#include <utility>

#include "assessment/goal_distance.h"
#include "calc/list_ops.h"
#include "designer/day_rules.h"
#include "designer/design_settings.h"
#include "designer/week_growth.h"
#include "store/fact_database.h"
#include "store/setting_names.h"

namespace {

WeekType other_type(WeekType type) {
    return type == WeekType::easy ? WeekType::hard : WeekType::easy;
}

// A run of no kilometres, or fewer (a runner whose long run is more than their weekly distance
// gets negative shares for the other runs), is no run at all.
bool without_distance(const DayRecord& day) {
    if (day.type.empty())
        return false;
    const auto km = field_int(day.dist);
    return km && *km <= 0;
}

} // namespace

std::string_view week_type_name(WeekType type) {
    return type == WeekType::easy ? "easy" : "hard";
}

std::optional<WeekType> week_type_from_text(std::string_view text) {
    if (text == "easy")
        return WeekType::easy;
    if (text == "hard")
        return WeekType::hard;
    return std::nullopt;
}

bool has_design_inputs(const FactDatabase& db) {
    return find_goal_distance(db) && db.find_int(setting::current_dist) &&
           db.find_int(setting::long_current) && db.find_real(setting::other_percent) &&
           db.find_real(setting::pace) && db.find_real(setting::train_pace);
}

void begin_week(FactDatabase& db, int week, WeekType type) {
    db.set_str(setting::week_type, std::string(week_type_name(type)));
    week_phase(db, week);
    db.set_int(setting::day_count, 0);
    db.set_int(setting::available_days, list_length(run_days(db)));
}

DesignedWeek design_week(DesignContext& ctx, double start_date, int week,
                         std::string_view previous_type) {
    FactDatabase& db = ctx.db;
    db.set_int(setting::fast_sessions, 0);
    db.set_int(setting::easy_runs, 0);
    db.set_str(setting::long_run_state, std::string(state_not_run));
    db.set_str(setting::hills_state, std::string(state_not_run));

    WeekRecord record;
    record.start_date = start_date;
    record.week_no = week;
    std::string previous(previous_type);
    for (int day = 1; day <= days_per_week; ++day) {
        DayRecord& designed = record.days[day - 1];
        designed = design_day(ctx, day, week, start_date + (day - 1), previous);
        if (day < days_per_week) {
            if (!designed.type.empty())
                db.set_int(setting::day_count, db.get_int(setting::day_count) + 1);
            if (is_run_day(db, day))
                db.set_int(setting::available_days, db.get_int(setting::available_days) - 1);
        }
        previous = designed.type;
        // Shown as a rest day, while the counts and the type the next day follows stay as the
        // rules left them, so that no other day changes.
        if (without_distance(designed))
            designed = DayRecord{};
    }
    advance_week(db, week);
    record.total_dist = total_distance(record.days);
    return {record, previous};
}

std::optional<WeekPlan> design_program(DesignContext& ctx, double start_date, int weeks,
                                       WeekType first_type, std::string_view previous_type) {
    if (weeks > 0 && !has_design_inputs(ctx.db))
        return std::nullopt;
    WeekPlan plan;
    plan.reserve(weeks > 0 ? static_cast<std::size_t>(weeks) : 0);
    double start = start_date;
    WeekType type = first_type;
    std::string previous(previous_type);
    for (int week = weeks; week >= 1; --week) {
        ctx.progress.designing_week(week);
        begin_week(ctx.db, week, type);
        DesignedWeek designed = design_week(ctx, start, week, previous);
        plan.push_back(std::move(designed.week));
        previous = std::move(designed.last_type);
        start += 7.0;
        type = other_type(type);
    }
    store_program(ctx.db, plan);
    ctx.progress.design_done();
    return plan;
}
