#pragma once

#include <string>

class Clock;
class FactDatabase;
class FormEditor;
class Screen;
struct FormHooks;
struct RaceWeeks;

// The goal race: the form "race_goal" below the menu bar, edited until the runner leaves it, and
// then the weeks to race day and the race day worked out from what it holds (no_weeks and
// goal_date). A race date that is missing, no date or not after today is no error: the weeks are
// then those a race needs, counted from this planning week. A date typed that cannot be the
// race's is named in a notice saying how many weeks are planned instead.
void enter_goal_race(FactDatabase& db, Screen& screen, FormEditor& editor, const Clock& clock,
                     const FormHooks& hooks);

// The notice for a race date typed that cannot be the race's, with the weeks worked out from the
// form: "The race date 1 4 2024 is not after today: planning 1 week"; empty when the date is a
// calendar date after today, or when no part of it is typed.
std::string race_date_notice(const FactDatabase& db, const Clock& clock, const RaceWeeks& weeks);
