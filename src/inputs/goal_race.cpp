#include "inputs/goal_race.h"

#include <string>

#include "assessment/race_weeks.h"
#include "calc/calendar.h"
#include "forms/form_editor.h"
#include "store/fact_database.h"
#include "ui/message_box.h"
#include "ui/screen.h"

namespace {

// Where the goal-race form opens: below the menu bar, clear of the curtain's first items.
constexpr Position goal_race_at{11, 8};
constexpr int notice_row = 12;

std::string without_blanks(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

} // namespace

std::string race_date_notice(const FactDatabase& db, const Clock& clock, const RaceWeeks& weeks) {
    const std::string day = without_blanks(db.get_field("race_goal", "GoalDateDay"));
    const std::string month = without_blanks(db.get_field("race_goal", "GoalDateMonth"));
    const std::string year = without_blanks(db.get_field("race_goal", "GoalDateYear"));
    if (day.empty() && month.empty() && year.empty())
        return {};
    const std::string planning =
        ": planning " + std::to_string(weeks.weeks) + (weeks.weeks == 1 ? " week" : " weeks");
    const auto d = field_real(day);
    const auto m = field_real(month);
    const auto y = field_real(year);
    if (!d || !m || !y)
        return "The race date needs a day, a month and a year" + planning;
    const std::string typed = day + " " + month + " " + year;
    const auto race_day = calendar_day_number(*y, *m, *d);
    if (!race_day)
        return "The race date " + typed + " is not a calendar date" + planning;
    if (*race_day <= today_day_number(clock))
        return "The race date " + typed + " is not after today" + planning;
    return {};
}

void enter_goal_race(FactDatabase& db, Screen& screen, FormEditor& editor, const Clock& clock,
                     const FormHooks& hooks) {
    editor.load_form("race_goal");
    editor.open_form_window(StatusLine::off, goal_race_at.row, goal_race_at.column);
    (void)editor.edit_form(WeekKeys::off, StatusLine::off, hooks);
    screen.remove_window(form_window, RestoreScreen::yes);
    // Without a whole-number weekly distance there are no weeks to work out; the ones worked
    // out before stay.
    if (const auto weeks = store_weeks_to_race(db, clock, 0)) {
        const std::string notice = race_date_notice(db, clock, *weeks);
        if (!notice.empty())
            message_box(screen, notice_row, notice);
    }
}
