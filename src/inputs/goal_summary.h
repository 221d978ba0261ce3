#pragma once

#include <string>
#include <vector>

class Clock;
class FactDatabase;
class Screen;

// The current-goal summary: window 2 below the "Program" curtain, summing up the training
// inputs and the goal race.
constexpr int summary_window = 2;

// Creates and fills the summary unless it is on the screen already; the window that was current
// stays current.
void open_goal_summary(FactDatabase& db, Screen& screen, const Clock& clock);

// Redraws the summary when it is on the screen. It shows the heading, the values of the
// training inputs, an empty line and the goal line; the goal line stops at the first part that
// cannot be worked out (a goal field or WeekDist that is not a whole number).
void refresh_goal_summary(FactDatabase& db, Screen& screen, const Clock& clock);

// The short name of a week day 1..7 ("Mon" ... "Sun"). Day 0 is taken to be Sunday and stored
// as the long-run day; any other number has no name.
std::string show_day(FactDatabase& db, int day);

// Each day as a blank followed by its short name, in list order.
std::string show_run_days(const std::vector<int>& days);
