/*
 * Builds the whole printout as one string in memory. print_program sets the page_week setting to
 * 1, writes the first heading, then alternates print_week and page_end until page_end answers
 * finished. The database carries the position: print_week reads page_week, moves it on and returns
 * the week it printed, and page_end judges the page break from that number.
 */
#include "printout/printout.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>

#include "calc/calendar.h"
#include "calc/clock.h"
#include "printout/print_format.h"
#include "store/fact_database.h"
#include "store/setting_names.h"

namespace {

constexpr int weeks_per_page = 4;
constexpr char form_feed = '\f';
// Indexed by the offset from a week's start_date, so the names fit only weeks that start on a
// Monday.
constexpr std::array<std::string_view, days_per_week> day_names = {"Mon", "Tue", "Wed", "Thu",
                                                                   "Fri", "Sat", "Sun"};

void print_rating(std::string& out, std::string_view indent, const PrintHeading& heading) {
    out += indent;
    out += "Success rating -  ";
    out += heading.success;
}

std::string capitalised(std::string name) {
    // toupper is defined only for unsigned char values and EOF, so a letter outside ASCII,
    // negative where char is signed, has to be cast first.
    if (!name.empty())
        name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return name;
}

} // namespace

std::string runner_display_name(const FactDatabase& db) {
    return capitalised(db.get_field("input", "FirstName")) + " " +
           capitalised(db.get_field("input", "LastName"));
}

std::string design_date_text(const Clock& clock) {
    const double today = today_day_number(clock);
    return weekday_name(today) + " " + date_text(today);
}

void print_heading(std::string& out, const PrintHeading& heading) {
    append_formatted(out, "Program for %2km race on %-15    %-15 for %-15",
                     {heading.goal_distance, heading.race_date, heading.design_date, heading.name});
    out += '\n';
}

void print_day(std::string& out, std::string_view day_name, const DayRecord& day, RunMark mark) {
    append_formatted(
        out, mark == RunMark::risky ? "%  %-9  %2! %-9  %4  %-35" : "%  %-9  %2  %-9  %4  %-35",
        {day_name, day.type, day.dist, day.pace, day.time, day.comment});
    out += '\n';
}

int print_week(std::string& out, FactDatabase& db, const WeekPlan& plan,
               const std::vector<double>& risky_days) {
    // Weeks count from 1 but the plan from 0: page_week 1 prints plan.at(0).
    const int printed = db.get_int(setting::page_week);
    const WeekRecord& week = plan.at(static_cast<std::size_t>(printed - 1));
    out += "\n\n";
    out += date_text(week.start_date);
    out += "     ";
    out += std::to_string(week.week_no);
    out += " weeks to race day       Total distance ";
    out += std::to_string(week.total_dist);
    out += " km\n\n";
    out += "Day    Type     Dist   Pace    Time             Comment\n\n";
    for (std::size_t day = 0; day < day_names.size(); ++day) {
        // The match is exact equality of doubles, so risky_days must hold the same day numbers:
        // with start_date 100, the Wednesday run is marked only when 102 is in the list.
        const double date = week.start_date + static_cast<double>(day);
        const bool risky =
            std::find(risky_days.begin(), risky_days.end(), date) != risky_days.end();
        print_day(out, day_names[day], week.days[day], risky ? RunMark::risky : RunMark::none);
    }
    out += "\n\n";
    db.set_int(setting::page_week, printed + 1);
    return printed;
}

PageEnd page_end(std::string& out, int printed, int weeks, const PrintHeading& heading) {
    // This test comes before the page break, so that a program ending on a full page gets no empty
    // page after it: of 8 weeks, week 4 brings a form feed, but week 8 finishes although 8 % 4 is
    // 0.
    if (printed >= weeks)
        return PageEnd::finished;
    if (printed % weeks_per_page == 0) {
        out += form_feed;
        print_heading(out, heading);
        // Later pages indent the rating by 26 blanks, not 10, and leave out the credit.
        print_rating(out, std::string(26, ' '), heading);
        out += '\n';
    }
    return PageEnd::next_week;
}

std::string print_program(FactDatabase& db, const WeekPlan& plan, int weeks, std::string_view name,
                          std::string_view goal_distance, std::string_view design_date,
                          const std::vector<double>& risky_days) {
    // A missing goal_date counts as day number 0, so the heading is printed all the same.
    const double race_day = db.find_real(setting::goal_date).value_or(0.0);
    const PrintHeading heading{
        std::string(goal_distance), weekday_name(race_day) + " " + date_text(race_day),
        std::string(design_date), std::string(name), db.find_str(setting::success).value_or("")};
    // Weeks the plan does not hold cannot be printed; a plan of no weeks prints the heading alone.
    const int printable = std::min(weeks, static_cast<int>(plan.size()));
    std::string out;
    // Room for about 1024 characters a week saves reallocations. The floor of 1 matters when weeks
    // is negative, which the cast would turn into a huge size.
    out.reserve(static_cast<std::size_t>(std::max(printable, 1)) * 1024);
    db.set_int(setting::page_week, 1);
    print_heading(out, heading);
    print_rating(out, std::string(10, ' '), heading);
    out += std::string(11, ' ');
    out += printout_credit;
    out += '\n';
    // The loop below prints a week before it asks whether to stop, so a program without weeks must
    // leave here; page_week then stays at 1.
    if (printable < 1)
        return out;
    for (;;) {
        const int printed = print_week(out, db, plan, risky_days);
        if (page_end(out, printed, printable, heading) == PageEnd::finished)
            break;
    }
    return out;
}
