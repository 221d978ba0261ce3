#include "inputs/goal_summary.h"

#include <optional>

#include "assessment/goal_distance.h"
#include "assessment/race_weeks.h"
#include "calc/calendar.h"
#include "designer/workout_texts.h"
#include "store/fact_database.h"
#include "store/setting_names.h"
#include "ui/screen.h"

namespace {

// A day number of a Monday: the calendar's names are those of day numbers.
constexpr double a_monday = 3;

std::string day_name(int day) {
    if (day < 1 || day > 7)
        return {};
    return weekday_name(a_monday + (day - 1));
}

std::string blanks(int count) {
    return std::string(static_cast<std::size_t>(count), ' ');
}

// The goal line up to the first part that cannot be worked out.
std::string goal_line(FactDatabase& db, const Clock& clock) {
    std::string line = "  Goal : ";
    const auto distance = find_goal_distance(db);
    if (!distance)
        return line;
    line += std::to_string(*distance);
    line += "km race in ";
    const auto minutes = field_int(db.get_field("race_goal", "GoalTimeMins"));
    const auto seconds = field_int(db.get_field("race_goal", "GoalTimeSecs"));
    if (!minutes || !seconds)
        return line;
    line += duration_text(*minutes + *seconds / 60.0);
    line += " with ";
    const auto weeks = weeks_to_race(db, clock, 0);
    if (!weeks)
        return line;
    line += std::to_string(weeks->weeks);
    line += " weeks training.    Current Ability";
    const auto time_easy = db.find_real(setting::time_easy);
    if (!time_easy)
        return line;
    line += ' ';
    line += duration_text(*time_easy);
    return line;
}

} // namespace

std::string show_day(FactDatabase& db, int day) {
    if (day == 0) {
        db.set_int(setting::long_run_day, 7);
        day = 7;
    }
    return day_name(day);
}

std::string show_run_days(const std::vector<int>& days) {
    std::string text;
    for (int day : days) {
        text += ' ';
        text += day_name(day);
    }
    return text;
}

void open_goal_summary(FactDatabase& db, Screen& screen, const Clock& clock) {
    if (screen.window_exists(summary_window))
        return;
    const int previous = screen.current_window();
    screen.open_window(summary_window, normal_attribute, normal_attribute, "CURRENT GOAL",
                       Rect{19, 0, 6, 80});
    refresh_goal_summary(db, screen, clock);
    if (previous != 0)
        screen.select_window(previous);
}

void refresh_goal_summary(FactDatabase& db, Screen& screen, const Clock& clock) {
    if (!screen.window_exists(summary_window))
        return;
    const int previous = screen.current_window();
    screen.select_window(summary_window);
    // Written as a stream of lines: the window scrolls, so that whatever it showed before, it
    // ends up showing exactly these four lines.
    screen.write_window_text("\n   Running Days   Long Run Day    Speed Work       Available Days");
    std::string values = "\n";
    values += blanks(8);
    values += std::to_string(db.get_int(setting::train_days));
    values += blanks(13);
    values += show_day(db, db.get_int(setting::long_run_day));
    values += blanks(13);
    values += std::to_string(db.get_int(setting::speed_days));
    values += blanks(10);
    values += show_run_days(db.find_run_days().value_or(std::vector<int>{}));
    screen.write_window_text(values);
    screen.write_window_text("\n\n" + goal_line(db, clock));
    if (previous != 0)
        screen.select_window(previous);
}
