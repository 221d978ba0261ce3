#include "inputs/goal_race.h"

#include "assessment/race_weeks.h"
#include "forms/form_editor.h"
#include "ui/screen.h"

namespace {

// Where the goal-race form opens: below the menu bar, clear of the curtain's first items.
constexpr Position goal_race_at{11, 8};

} // namespace

void enter_goal_race(FactDatabase& db, Screen& screen, FormEditor& editor, const Clock& clock,
                     const FormHooks& hooks) {
    editor.load_form("race_goal");
    editor.open_form_window(StatusLine::off, goal_race_at.row, goal_race_at.column);
    (void)editor.edit_form(WeekKeys::off, StatusLine::off, hooks);
    screen.remove_window(form_window, RestoreScreen::yes);
    // Without a whole-number weekly distance there are no weeks to work out; the ones worked
    // out before stay.
    (void)store_weeks_to_race(db, clock, 0);
}
