#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "designer/week_plan.h"

class Clock;
class FactDatabase;

// The first and last name of the form "input", each with a capital, joined by a blank, as the
// program page and the printout name the runner.
std::string runner_display_name(const FactDatabase& db);

// The day a program is designed, today: "Mon Jan 8, 1990".
std::string design_date_text(const Clock& clock);

// What the heading of every page of the printout names.
struct PrintHeading {
    std::string goal_distance; // the text of GoalDist, km
    std::string race_date;     // "Sun Apr 1, 1990"
    std::string design_date;   // "Mon Jan 8, 1990"
    std::string name;          // the runner's name as the program page shows it
    std::string success;       // the rating word
};

// The credit on the first page's rating line.
inline constexpr std::string_view printout_credit = "Planned with zarnik, the running planner";

// The text of the printout of the program: a heading, then every week, four weeks a page with a
// form feed and the heading again between pages; LF line ends. The race date and the rating come
// from goal_date and success. pweek counts the weeks printed and ends at weeks + 1.
// The days of `risky_days` (day numbers) have their distance marked with "!": runs more than 10 %
// above the longest of the 30 days before them.
std::string print_program(FactDatabase& db, const WeekPlan& plan, int weeks, std::string_view name,
                          std::string_view goal_distance, std::string_view design_date,
                          const std::vector<double>& risky_days = {});

// The heading line: "Program for %2km race on %-15    %-15 for %-15", with its line end.
void print_heading(std::string& out, const PrintHeading& heading);

// Prints week pweek of the plan and moves pweek on; returns the number of the week printed.
int print_week(std::string& out, FactDatabase& db, const WeekPlan& plan,
               const std::vector<double>& risky_days = {});

enum class RunMark { none, risky };

// One day line: "%  %-9  %2  %-9  %4  %-35" with its line end; a risky run has "!" right after
// its distance, in the first of the two blanks.
void print_day(std::string& out, std::string_view day_name, const DayRecord& day,
               RunMark mark = RunMark::none);

enum class PageEnd { finished, next_week };

// After week `printed` of `weeks`: finished after the last week; after every fourth week a form
// feed starts a new page with the heading and the rating again.
PageEnd page_end(std::string& out, int printed, int weeks, const PrintHeading& heading);
