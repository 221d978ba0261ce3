#pragma once

class Clock;
class FactDatabase;
class FormEditor;
class Screen;
struct FormHooks;

// The goal race: the form "race_goal" below the menu bar, edited until the runner leaves it, and
// then the weeks to race day and the race day worked out from what it holds (no_weeks and
// goal_date). A race date that is missing, no date or not after today is no error: the weeks are
// then those a race needs, counted from this planning week.
void enter_goal_race(FactDatabase& db, Screen& screen, FormEditor& editor, const Clock& clock,
                     const FormHooks& hooks);
