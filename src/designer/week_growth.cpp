#include "designer/week_growth.h"

#include <algorithm>
#include <array>
#include <utility>

#include "assessment/goal_distance.h"
#include "calc/rounding.h"
#include "designer/design_settings.h"
#include "store/fact_database.h"
#include "store/setting_names.h"

namespace {

constexpr std::array<std::pair<Phase, std::string_view>, 5> phase_names{{
    {Phase::base, "base"},
    {Phase::strength, "strength"},
    {Phase::speed, "speed"},
    {Phase::taper, "taper"},
    {Phase::complex, "complex"},
}};

Phase phase_of(int week, int weeks) {
    double left = static_cast<double>(week) / weeks;
    if (weeks <= 12 && week > 1)
        return Phase::complex;
    if (left > 0.5)
        return Phase::base;
    if (week != 1 && left > 0.35)
        return Phase::strength;
    if (week != 1)
        return Phase::speed;
    return Phase::taper;
}

// Growth of the long run while it is below its target; lc is at least 1.
int grown_long_run(const FactDatabase& db, int week, int lc, int lt, int old_dist, int new_dist) {
    int weeks = program_weeks(db);
    // Weeks left until 72 per cent of the program has passed; after that, until race week.
    int k = round_to_int(0.72 * weeks) - weeks + week;
    if (k <= 0)
        k = std::max(week, 1);
    double ratio = static_cast<double>(lt) / lc;
    double factor = power_base(k, ratio); // exp(ln(ratio) / k)
    int ordinary = round_to_int(grow(lc));
    int on_target = round_to_int(lc * factor);
    int step = new_dist - old_dist;

    auto capped = [&] {
        auto most = db.find_real(setting::long_percent);
        bool too_large = most && new_dist > 0 && static_cast<double>(ordinary) / new_dist > *most;
        int candidate = too_large ? lc + (ordinary - lc) / 2 : ordinary;
        return std::min(candidate, lt);
    };
    if (on_target < ordinary)
        return capped();
    if (lc >= 1.2 * goal_distance(db))
        return capped();
    if (on_target - lc < step)
        return on_target;
    if (lc + step <= lt)
        return lc + step;
    return lt;
}

} // namespace

std::string_view phase_name(Phase phase) {
    for (const auto& [value, name] : phase_names)
        if (value == phase)
            return name;
    return {};
}

std::optional<Phase> phase_from_text(std::string_view text) {
    for (const auto& [value, name] : phase_names)
        if (name == text)
            return value;
    return std::nullopt;
}

Phase week_phase(FactDatabase& db, int week) {
    Phase phase = phase_of(week, program_weeks(db));
    db.set_str(setting::phase, std::string(phase_name(phase)));
    return phase;
}

double grow(double x) {
    return std::max(1.1 * x, x + 2);
}

double other_share(int week_dist, int long_run, int train_days) {
    if (train_days <= 1 || week_dist <= 0)
        return 0.0;
    return static_cast<double>(week_dist - long_run) /
           (static_cast<double>(week_dist) * (train_days - 1));
}

void long_run_step(FactDatabase& db, int week, int old_dist, int new_dist) {
    auto stored = db.find_int(setting::long_current);
    if (!stored)
        return;
    int lt = db.get_int(setting::long_target);
    int td = db.get_int(setting::train_days);
    // A runner without a long run grows one from 1 km; the ratio to the target needs a positive
    // start.
    int lc = std::max(*stored, 1);
    if (lt > lc) {
        int long_run = grown_long_run(db, week, lc, lt, old_dist, new_dist);
        db.set_int(setting::long_current, long_run);
        db.set_real(setting::other_percent, other_share(new_dist, long_run, td));
    } else {
        db.set_real(setting::other_percent, other_share(new_dist, *stored, td));
    }
}

void advance_week(FactDatabase& db, int week) {
    auto current = db.find_int(setting::current_dist);
    if (!current)
        return;
    double grown = grow(*current);
    auto aim = db.find_int(setting::week_dist_aim);
    if (aim && grown <= *aim) {
        int next = round_to_int(grown);
        db.set_int(setting::current_dist, next);
        long_run_step(db, week, *current, next);
        return;
    }
    // Past its aim the weekly distance still grows while the long run is below its target.
    auto long_run = db.find_int(setting::long_current);
    if (long_run && db.get_int(setting::long_target) > *long_run) {
        int next = round_to_int(grown);
        long_run_step(db, week, *current, next);
        db.set_int(setting::current_dist, next);
    }
}
