// Types a runner's names and a goal race, plans a program in the real planner in tmux, pages
// through it, prints it (there is no printer here, so it lands in the .prn file) and writes the
// calendar file.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/data_files.h"
#include "support/planner_steps.h"
#include "support/private_cups.h"
#include "support/stopped_clock.h"
#include "support/test_files.h"
#include "support/tmux_session.h"

namespace fs = std::filesystem;

namespace {

// The planner's clock stands on Monday 4 January 2027; the race is on Sunday 21 March, eleven
// weeks ahead.
constexpr Date planning_day = {2027, 1, 4};

// The keys that type the race date, "dd mm yyyy" as tmux key words.
std::string race_date_keys() {
    return "2 1 0 3 2 0 2 7";
}

class PlannerSession : public TmuxSession {
  public:
    // No print scheduler answers, whatever the machine has, unless `printing` names one.
    explicit PlannerSession(const std::string& printing = "CUPS_SERVER=/nonexistent/cups.sock")
        : TmuxSession("zarnik-program-e2e") {
        copy_data_files(folder());
        start("env TERM=tmux-256color LC_ALL=C.UTF-8 " + printing + " " +
                  stopped_clock(planning_day) + "'" + std::string(ZARNIK_BINARY) + "'\n" +
                  "echo \"exit status $?\"\n",
              80, 25);
    }
    // Types the runner Anne Smith and a 21 km race in 1:45:00 eleven weeks ahead.
    void type_anne_smiths_race() const {
        keys("i");
        ASSERT_TRUE(wait_for("YOUR PERSONAL DETAILS")) << screen_text();
        keys("anne Tab smith Enter");
        ASSERT_TRUE(wait_for("smith")) << screen_text();
        keys("Escape");
        ASSERT_TRUE(wait_for_gone("YOUR PERSONAL DETAILS")) << screen_text();
        choose_program_item(7);
        ASSERT_TRUE(wait_for("YOUR GOAL RACE")) << screen_text();
        keys("2 1 Tab 1 0 5 0 0 " + race_date_keys());
        keys("Escape");
        ASSERT_TRUE(wait_for_gone("YOUR GOAL RACE")) << screen_text();
    }
    // The same, and plans.
    void plan_anne_smiths_race() const {
        ASSERT_NO_FATAL_FAILURE(type_anne_smiths_race());
        plan();
        ASSERT_TRUE(wait_for("Success rating -  ")) << screen_text();
    }
    // The same up to the question of holding the risky runs, which a runner without a longest run
    // in the profile is asked.
    void anne_smiths_race_to_the_hold() const {
        ASSERT_NO_FATAL_FAILURE(type_anne_smiths_race());
        choose_program_item(1);
        ASSERT_TRUE(
            wait_for(" runs are more than 10 % above your longest run of the 30 days before"))
            << screen_text();
        ASSERT_TRUE(wait_for("Hold them to 10 %? (y/n)")) << screen_text();
    }
    std::string row(int number) const {
        const auto all = rows();
        return number < static_cast<int>(all.size()) ? all[static_cast<std::size_t>(number)] : "";
    }
    // The item of the Program curtain, from the menu bar.
    void choose_program_item(int item) const {
        keys("Right Down");
        EXPECT_TRUE(wait_for("Enter Goal Race")) << screen_text();
        for (int i = 1; i < item; ++i)
            keys("Down");
        keys("Enter");
        EXPECT_TRUE(wait_for_gone("CURRENT GOAL")) << screen_text();
    }
    void plan() const {
        choose_program_item(1);
        EXPECT_TRUE(planner_steps::plan_questions_answered(*this));
    }
};

TEST(ProgramEndToEnd, PlanPageToTheLastWeekAndBackPrintAndWriteTheCalendar) {
    ASSERT_TRUE(have_tmux()) << "tmux is not installed (./test.sh installs it)";
    PlannerSession session;
    ASSERT_TRUE(session.wait_for("Program")) << session.screen_text();
    // The runner's names name the files; full fields of the goal race move on by themselves.
    ASSERT_NO_FATAL_FAILURE(session.plan_anne_smiths_race());
    EXPECT_EQ(session.row(1).rfind("    Running Program for Anne Smith.", 0), 0u)
        << session.screen_text();
    const std::string first_week = session.row(13);
    const std::string heading = session.row(2);
    EXPECT_NE(heading.find("for a 21 km race which is to be held in 11 weeks"), std::string::npos)
        << heading;
    EXPECT_NE(first_week.find("Weeks to race day : 11 "), std::string::npos) << first_week;

    session.keys("End");
    ASSERT_TRUE(session.wait_for("Weeks to race day : 1 ")) << session.screen_text();
    EXPECT_TRUE(session.wait_for("Sun  race"));
    session.keys("NPage"); // beyond the last week: nothing moves
    session.keys("Home");
    ASSERT_TRUE(session.wait_for(first_week)) << session.screen_text();

    session.keys("Escape");
    ASSERT_TRUE(session.wait_for("Press P to print")) << session.screen_text();
    EXPECT_TRUE(session.wait_for("C for calendar"));
    session.keys("p");
    ASSERT_TRUE(session.wait_for("No printer found.  Your program is saved in ansmith.prn"))
        << session.screen_text();
    session.keys("Escape");
    ASSERT_TRUE(session.wait_for_gone("ansmith.prn")) << session.screen_text();

    // The box stays for the calendar too, without planning again, until Esc.
    ASSERT_TRUE(session.wait_for("Press P to print")) << session.screen_text();
    session.keys("x C");
    ASSERT_TRUE(session.wait_for("Your program is in the calendar file ansmith.ics"))
        << session.screen_text();
    session.keys("Escape");
    ASSERT_TRUE(session.wait_for_gone("ansmith.ics")) << session.screen_text();
    ASSERT_TRUE(session.wait_for("Esc to leave")) << session.screen_text();
    session.keys("Escape");
    ASSERT_TRUE(session.wait_for_gone("Press P to print")) << session.screen_text();
    ASSERT_TRUE(session.wait_for_gone("Success rating")) << session.screen_text();
    session.keys("q");
    ASSERT_TRUE(session.wait_for("exit status 0")) << session.screen_text();

    const std::string printout = file_content((session.folder() / "ansmith.prn").string());
    EXPECT_EQ(printout.rfind("Program for 21km race on ", 0), 0u) << printout;
    EXPECT_NE(printout.find(" for Anne Smith     \n"), std::string::npos) << printout;
    EXPECT_NE(printout.find(" 1 weeks to race day "), std::string::npos);
    EXPECT_EQ(printout.find('\r'), std::string::npos);

    const std::string calendar = file_content((session.folder() / "ansmith.ics").string());
    EXPECT_EQ(calendar.rfind("BEGIN:VCALENDAR\r\n", 0), 0u) << calendar;
    EXPECT_NE(calendar.find("SUMMARY:Race day: 21 km race"), std::string::npos) << calendar;
    EXPECT_NE(calendar.find("-ansmith@zarnik"), std::string::npos) << calendar;
    EXPECT_TRUE(fs::exists(session.folder() / "ansmith.set"));

    // The calendar holds one event for every day the printout gives a run, as an independent
    // reader finds them; the other days are called off.
    if (std::system("/usr/bin/python3 -c 'import icalendar' >/dev/null 2>&1") != 0)
        return;
    int run_days = 0;
    std::istringstream lines(printout);
    for (std::string line; std::getline(lines, line);)
        if (line.size() > 5 && line[3] == ' ' && line[5] != ' ' &&
            std::string("MonTueWedThuFriSatSun").find(line.substr(0, 3)) != std::string::npos)
            ++run_days;
    const std::string count =
        run_command("/usr/bin/python3 -c \"import sys, icalendar; print(len([e for e in "
                    "icalendar.Calendar.from_ical(open(sys.argv[1], 'rb').read()).walk('VEVENT') "
                    "if e.get('STATUS') != 'CANCELLED']))\" " +
                    (session.folder() / "ansmith.ics").string());
    EXPECT_GT(run_days, 0);
    EXPECT_EQ(count, std::to_string(run_days) + "\n");
}

// A runner who leaves the weekly distance empty and gives a longest run of 19 km has no share of
// the week left for the other runs: those days are rest days, on the page and in the printout,
// never runs of 0 km or less.
TEST(ProgramEndToEnd, NoRunOfNoKilometresOrLessWithALongRunAboveTheWeek) {
    ASSERT_TRUE(have_tmux()) << "tmux is not installed (./test.sh installs it)";
    PlannerSession session;
    ASSERT_TRUE(session.wait_for("Program")) << session.screen_text();
    session.keys("i");
    ASSERT_TRUE(session.wait_for("YOUR PERSONAL DETAILS")) << session.screen_text();
    // From the day of birth on to the longest run.
    session.keys("anne Tab smith Enter Tab Tab Tab Tab Tab Tab Tab 1 9");
    ASSERT_TRUE(session.wait_for("Longest run now (km) :  19")) << session.screen_text();
    session.keys("Escape");
    ASSERT_TRUE(
        session.wait_for("Your longest run (19 km) is more than your weekly distance (0 km)"))
        << session.screen_text();
    session.keys("Enter");
    ASSERT_TRUE(session.wait_for_gone("YOUR PERSONAL DETAILS")) << session.screen_text();
    session.choose_program_item(7);
    ASSERT_TRUE(session.wait_for("YOUR GOAL RACE")) << session.screen_text();
    session.keys("1 0 Tab 6 0 Tab Tab " + race_date_keys());
    session.keys("Escape");
    ASSERT_TRUE(session.wait_for_gone("YOUR GOAL RACE")) << session.screen_text();

    session.plan();
    ASSERT_TRUE(session.wait_for("Success rating -  ")) << session.screen_text();
    const std::regex negative(" -[0-9]");
    EXPECT_FALSE(std::regex_search(session.screen_text(), negative)) << session.screen_text();
    session.keys("Escape");
    ASSERT_TRUE(session.wait_for("Press P to print")) << session.screen_text();
    session.keys("p");
    ASSERT_TRUE(session.wait_for("ansmith.prn")) << session.screen_text();
    session.keys("Escape Escape");
    ASSERT_TRUE(session.wait_for_gone("Success rating")) << session.screen_text();
    session.keys("q");
    ASSERT_TRUE(session.wait_for("exit status 0")) << session.screen_text();

    const std::string printout = file_content((session.folder() / "ansmith.prn").string());
    EXPECT_NE(printout.find("Sun  long       19"), std::string::npos) << printout;
    EXPECT_FALSE(std::regex_search(printout, negative)) << printout;
    // Every run printed has a distance of at least 1 km.
    std::istringstream lines(printout);
    for (std::string line; std::getline(lines, line);) {
        if (line.size() > 18 && line[3] == ' ' && line[5] != ' ' &&
            std::string("MonTueWedThuFriSatSun").find(line.substr(0, 3)) != std::string::npos) {
            EXPECT_GE(std::stoi(line.substr(14, 4)), 1) << line;
        }
    }
}

// The lines of a page that hold something.
int lines_with_text(const std::string& page) {
    int count = 0;
    std::istringstream lines(page);
    for (std::string line; std::getline(lines, line);)
        if (line.find_first_not_of(" \f\r\t") != std::string::npos)
            ++count;
    return count;
}

// Printing to a queue that takes the job, of a scheduler of the test's own: the job is the
// printout, no .prn file is written, and the printer sets it four weeks to a page with every
// line on one line of the paper (a line wrapped at the edge would be one line more on its page).
TEST(ProgramEndToEnd, PrintingToAQueueKeepsEveryLineWholeAndFourWeeksToAPage) {
    ASSERT_TRUE(have_tmux()) << "tmux is not installed (./test.sh installs it)";
    PrivateCups cups;
    PlannerSession session("CUPS_SERVER=" + cups.socket() + " PRINTER=Test");
    ASSERT_TRUE(session.wait_for("Program")) << session.screen_text();
    ASSERT_NO_FATAL_FAILURE(session.plan_anne_smiths_race());
    session.keys("Escape");
    ASSERT_TRUE(session.wait_for("Press P to print")) << session.screen_text();
    session.keys("p");
    ASSERT_TRUE(cups.wait_until_printed()) << session.screen_text();
    EXPECT_FALSE(fs::exists(session.folder() / "ansmith.prn"));

    const std::string document = file_content(cups.first_document().string());
    ASSERT_EQ(document.rfind("Program for 21km race on ", 0), 0u) << document;
    std::vector<std::string> pages;
    for (std::size_t start = 0;;) {
        const std::size_t feed = document.find('\f', start);
        pages.push_back(document.substr(start, feed - start));
        if (feed == std::string::npos)
            break;
        start = feed + 1;
    }
    ASSERT_EQ(pages.size(), 3u); // eleven weeks
    const std::string pdf = cups.output().string();
    EXPECT_NE(run_command("pdfinfo " + pdf)
                  .find("Pages:           " + std::to_string(pages.size()) + "\n"),
              std::string::npos)
        << run_command("pdfinfo " + pdf);
    for (std::size_t page = 0; page < pages.size(); ++page) {
        const std::string number = std::to_string(page + 1);
        const std::string printed =
            run_command("pdftotext -layout -f " + number + " -l " + number + " " + pdf + " -");
        EXPECT_EQ(lines_with_text(printed), lines_with_text(pages[page])) << "page " << number;
    }
}

// A race in the year 9999 lies more weeks ahead than the planner can count: "Plan a Program"
// says how many weeks it can plan and leaves the menu as it was, instead of designing for minutes
// and then paging only part of the way to race day.
// The risky runs held when the runner says so, and the rating report saying how many; a kept
// program replaced only with a yes; Esc on the hold plans nothing.
TEST(ProgramEndToEnd, RiskyRunsHeldOnYesAndTheKeptProgramReplacedOnlyOnYes) {
    ASSERT_TRUE(have_tmux()) << "tmux is not installed (./test.sh installs it)";
    PlannerSession session;
    ASSERT_TRUE(session.wait_for("Program")) << session.screen_text();
    ASSERT_NO_FATAL_FAILURE(session.anne_smiths_race_to_the_hold());
    // A wrong key leaves the question; y holds them.
    session.keys("x");
    EXPECT_TRUE(session.wait_for("Hold them to 10 %? (y/n)")) << session.screen_text();
    session.keys("y");
    ASSERT_TRUE(session.wait_for("Weeks to race day")) << session.screen_text();
    session.keys("F2");
    EXPECT_TRUE(session.wait_for(" held to 10 % above the longest of the 30 days before."))
        << session.screen_text();
    session.keys("Escape");
    ASSERT_TRUE(session.wait_for_gone("Success Rating")) << session.screen_text();
    session.keys("Escape");
    ASSERT_TRUE(session.wait_for("Press P to print")) << session.screen_text();
    session.keys("Escape");
    ASSERT_TRUE(session.wait_for_gone("Running Program")) << session.screen_text();
    ASSERT_TRUE(fs::exists(session.folder() / "ansmith.dba"));

    // Planning again asks first; n changes nothing and shows no page.
    const std::string replace = "It stays in ansmith.dba's earlier programs. (y/n)";
    session.choose_program_item(1);
    ASSERT_TRUE(session.wait_for(replace)) << session.screen_text();
    EXPECT_TRUE(session.wait_for("Replace the program planned on ")) << session.screen_text();
    session.keys("n");
    ASSERT_TRUE(session.wait_for_gone(replace)) << session.screen_text();
    ASSERT_TRUE(session.wait_for("Quit")) << session.screen_text();
    EXPECT_EQ(session.screen_text().find("Running Program"), std::string::npos)
        << session.screen_text();
    // y goes on to the hold, where Esc plans nothing.
    session.choose_program_item(1);
    ASSERT_TRUE(session.wait_for(replace)) << session.screen_text();
    session.keys("y");
    ASSERT_TRUE(session.wait_for("Hold them to 10 %? (y/n)")) << session.screen_text();
    session.keys("Escape");
    ASSERT_TRUE(session.wait_for_gone("Hold them")) << session.screen_text();
    ASSERT_TRUE(session.wait_for("Quit")) << session.screen_text();
    EXPECT_EQ(session.screen_text().find("Weeks to race day"), std::string::npos)
        << session.screen_text();
    session.keys("q");
    EXPECT_TRUE(session.wait_for("exit status 0")) << session.screen_text();
    EXPECT_EQ(file_content((session.folder() / "zarnik.last").string()), "ansmith\n");
}

TEST(ProgramEndToEnd, ARaceTooFarAheadIsRefusedAtOnce) {
    ASSERT_TRUE(have_tmux()) << "tmux is not installed (./test.sh installs it)";
    PlannerSession session;
    ASSERT_TRUE(session.wait_for("Program")) << session.screen_text();
    session.choose_program_item(7);
    ASSERT_TRUE(session.wait_for("YOUR GOAL RACE")) << session.screen_text();
    session.keys("1 0 Tab 6 0 Tab Tab 1 2 0 1 9 9 9 9");
    ASSERT_TRUE(session.wait_for("12 01 9999")) << session.screen_text();
    session.keys("Escape");
    ASSERT_TRUE(session.wait_for_gone("YOUR GOAL RACE")) << session.screen_text();
    session.choose_program_item(1);
    ASSERT_TRUE(session.wait_for("Only enough memory for 32767 weeks.  Press any key"))
        << session.screen_text();
    session.keys("Enter");
    ASSERT_TRUE(session.wait_for_gone("Only enough memory")) << session.screen_text();
    ASSERT_TRUE(session.wait_for("Quit")) << session.screen_text();
    EXPECT_EQ(session.screen_text().find("Running Program"), std::string::npos)
        << session.screen_text();
    session.keys("q");
    EXPECT_TRUE(session.wait_for("exit status 0")) << session.screen_text();
}

} // namespace
