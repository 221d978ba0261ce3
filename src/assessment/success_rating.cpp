#include "assessment/success_rating.h"

#include <algorithm>

#include "assessment/goal_distance.h"
#include "assessment/training_targets.h"
#include "calc/race_pace.h"
#include "calc/rounding.h"
#include "store/fact_database.h"
#include "store/setting_names.h"

namespace {

// Beating the model's prediction by more than this earns no further credit.
constexpr double max_speed_ratio = 1.03;
// Weeks from which every goal distance has enough time.
constexpr int ample_weeks = 23;
// Up to this distance the weeks needed grow with the distance itself, beyond it far more slowly.
constexpr int short_race = 27;

} // namespace

double speed_factor(double predicted_pace, double goal_race_pace) {
    double ratio = 30 * goal_race_pace / (predicted_pace * (33 - predicted_pace));
    ratio = std::min(ratio, max_speed_ratio);
    return ratio * ratio * ratio;
}

std::optional<double> training_days_factor(int train_days, int goal) {
    if (train_days >= 6)
        return 1.0;
    switch (train_days) {
    case 5:
        return goal <= 30 ? 1.0 : 0.95;
    case 4:
        return 1.022875 - 0.0026875 * goal;
    case 3:
        return 1.027027 - 0.0054054 * goal;
    case 2:
        return 1.0243243 - 0.0148649 * goal;
    case 1:
        return 0.6675676 - 0.0135135 * goal;
    default:
        return std::nullopt;
    }
}

int weeks_needed(int goal) {
    if (goal <= short_race)
        return round_to_int(goal / 1.33);
    return round_to_int(goal / 4.5 + 14);
}

double time_factor(int effective, int goal) {
    if (effective >= ample_weeks)
        return 1.0;
    const int need = weeks_needed(goal);
    if (effective > need)
        return 1.0;
    const int missing = need - effective;
    const double spread = goal <= short_race ? 160.0 : 180.0;
    return std::clamp(1 - missing * missing / spread, 0.3, 1.12);
}

std::string_view rating_word(double score) {
    if (score > 1.1)
        return "EXCELLENT";
    if (score >= 1.0)
        return "GOOD";
    if (score >= 0.97)
        return "MAYBE";
    if (score >= 0.9)
        return "POSSIBLE";
    if (score >= 0.8)
        return "UNLIKELY";
    if (score >= 0.5)
        return "UN REALISTIC";
    return "HOPELESS";
}

std::optional<SuccessRating> success_rating(FactDatabase& db, int weeks, int weekly_distance) {
    auto goal = find_goal_distance(db);
    auto train_days = db.find_int(setting::train_days);
    auto pace = db.find_real(setting::pace);
    auto train_pace = db.find_real(setting::train_pace);
    if (!goal || !train_days || !pace || !train_pace)
        return std::nullopt;

    const double predicted = solve_race_pace(*pace, *goal, SearchStart::Up);
    const double goal_race_pace = solve_race_pace(*train_pace, *goal, SearchStart::None);
    SuccessRating rating;
    rating.fact_speed = speed_factor(predicted, goal_race_pace);
    auto day = training_days_factor(*train_days, *goal);
    if (!day)
        return std::nullopt;
    rating.fact_day = *day;
    rating.fact_time = time_factor(effective_weeks(weeks, weekly_distance), *goal);

    const double score = rating.fact_day * rating.fact_time * rating.fact_speed;
    db.set_real(setting::fact_speed, rating.fact_speed);
    db.set_real(setting::fact_time, rating.fact_time);
    db.set_real(setting::fact_day, rating.fact_day);
    rating.word = rating_word(score);
    db.set_str(setting::success, std::string(rating.word));
    return rating;
}
