#include "designer/day_rules.h"

#include <algorithm>
#include <array>

#include "assessment/goal_distance.h"
#include "designer/design_settings.h"
#include "designer/workout_types.h"
#include "designer/workouts.h"
#include "store/fact_database.h"
#include "store/setting_names.h"

namespace {

// A long run needs this many days before race day per km of the goal distance.
constexpr double long_run_recovery = 3.3;

DayRecord no_run(std::string comment) {
    DayRecord day;
    day.comment = std::move(comment);
    return day;
}

bool long_run_fits_before_race(const FactDatabase& db, double date) {
    auto race = db.find_real(setting::goal_date);
    return race && date + goal_distance(db) / long_run_recovery < *race;
}

// A speed session of the kind the parity of fast asks for: A when even, B when odd. Session A can
// be refused; fast keeps its raised value, so session B is then tried against that.
std::optional<DayRecord> speed_session(DesignContext& ctx, int day, int week, double date,
                                       std::string_view previous_type) {
    FactDatabase& db = ctx.db;
    auto session_due = [&](int parity) {
        int fast = db.get_int(setting::fast_sessions);
        return speed_allowed(db, day, date, previous_type) && fast % 2 == parity &&
               db.get_int(setting::speed_days) - fast > 0;
    };
    if (session_due(0)) {
        db.set_int(setting::fast_sessions, db.get_int(setting::fast_sessions) + 1);
        if (auto session = session_a(ctx, week))
            return session;
    }
    if (session_due(1)) {
        db.set_int(setting::fast_sessions, db.get_int(setting::fast_sessions) + 1);
        return session_b(ctx, week);
    }
    return std::nullopt;
}

} // namespace

bool is_hard_type(std::string_view type) {
    const WorkoutType* known = find_workout_type(type);
    return known != nullptr && known->effort == Effort::hard;
}

std::optional<std::string> rest_day(const FactDatabase& db, int day, double date,
                                    std::string_view previous_type) {
    auto race = db.find_real(setting::goal_date);
    int long_day = db.get_int(setting::long_run_day);
    int train_days = db.get_int(setting::train_days);
    int placed = db.get_int(setting::day_count);
    int available = db.get_int(setting::available_days);
    int left = train_days - placed;
    bool long_done = setting_is(db, setting::long_run_state, state_run);
    bool long_pending = setting_is(db, setting::long_run_state, state_not_run);
    bool after_run = !previous_type.empty();

    if (race && date + 1 == *race)
        return "Relax";
    if (race && date > *race)
        return "";
    if (!is_run_day(db, day))
        return "";
    if (day < long_day && placed >= train_days - 1 && long_pending)
        return ""; // keeps a place for the long run
    if (placed >= train_days && long_done)
        return "";
    if (after_run && left <= available - 1 && day != long_day && long_done)
        return "";
    if (after_run && left <= available - 2 && day != long_day)
        return "";
    if (left <= available - 4 && day != long_day)
        return "";
    if (left <= available - 1 && long_day == day + 1)
        return ""; // rest before the long run
    return std::nullopt;
}

bool easy_allowed(const FactDatabase& db, int day) {
    int train_days = db.get_int(setting::train_days);
    int placed = db.get_int(setting::day_count);
    bool long_done = setting_is(db, setting::long_run_state, state_run);
    return (placed < train_days && long_done) ||
           (placed < train_days && day > db.get_int(setting::long_run_day)) ||
           (placed < train_days - 1 && setting_is(db, setting::long_run_state, state_not_run));
}

bool speed_allowed(const FactDatabase& db, int day, double date, std::string_view previous_type) {
    int long_day = db.get_int(setting::long_run_day);
    auto race = db.find_real(setting::goal_date);
    // With three sessions a week the third may follow another hard day, but never the long run.
    bool after_hard_allowed = db.get_int(setting::speed_days) > 2 &&
                              previous_type != workout::long_run &&
                              db.get_int(setting::fast_sessions) > 1;
    return is_run_day(db, day) && day != long_day && day + 1 != long_day && easy_allowed(db, day) &&
           (!is_hard_type(previous_type) || after_hard_allowed) && race && date < *race - 3;
}

DayRecord design_day(DesignContext& ctx, int day, int week, double date,
                     std::string_view previous_type) {
    FactDatabase& db = ctx.db;
    auto race = db.find_real(setting::goal_date);
    if (race && date == *race)
        return race_day(db);
    if (auto comment = rest_day(db, day, date, previous_type))
        return no_run(std::move(*comment));
    if (day == db.get_int(setting::long_run_day) && !is_hard_type(previous_type)) {
        // The long-run day counts as reached even when the race is too near for the run.
        db.set_str(setting::long_run_state, std::string(state_run));
        if (long_run_fits_before_race(db, date))
            return long_run(db, week);
    }
    if (auto session = speed_session(ctx, day, week, date, previous_type))
        return *session;
    if (easy_allowed(db, day))
        return easy_run(db, week, date);
    return DayRecord{};
}
