// Types a runner's names, plans a program in the real planner in tmux, pages through it, prints
// it (there is no printer here, so it lands in the .prn file) and writes the calendar file.

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "support/test_files.h"
#include "support/tmux_session.h"

namespace fs = std::filesystem;

namespace {

class PlannerSession : public TmuxSession {
  public:
    PlannerSession() : TmuxSession("zarnik-program-e2e") {
        for (const char* name : {"zarnik.scr", "zarnik.def", "zarnik.hlp"})
            fs::copy_file(fs::path(ZARNIK_DATA_DIR) / name, folder() / name);
        // No print scheduler may answer, whatever the machine has.
        start("env TERM=tmux-256color LC_ALL=C.UTF-8 CUPS_SERVER=/nonexistent/cups.sock '" +
                  std::string(ZARNIK_BINARY) + "'\n" + "echo \"exit status $?\"\n",
              80, 25);
    }
    std::string row(int number) const {
        const auto all = rows();
        return number < static_cast<int>(all.size()) ? all[static_cast<std::size_t>(number)] : "";
    }
    // Program, then Plan a Program, from the menu bar.
    void plan() const {
        keys("Right Down");
        EXPECT_TRUE(wait_for("Plan a Program")) << screen_text();
        keys("Enter");
        EXPECT_TRUE(wait_for("Weeks to race day")) << screen_text();
    }
};

TEST(ProgramEndToEnd, PlanPageToTheLastWeekAndBackPrintAndWriteTheCalendar) {
    if (!have_tmux())
        GTEST_SKIP() << "tmux is not installed";
    PlannerSession session;
    ASSERT_TRUE(session.wait_for("Program")) << session.screen_text();
    // The profile: the runner's names name the files.
    session.keys("i");
    ASSERT_TRUE(session.wait_for("YOUR PERSONAL DETAILS")) << session.screen_text();
    session.keys("anne Tab smith Enter");
    ASSERT_TRUE(session.wait_for("smith")) << session.screen_text();
    session.keys("Escape");
    ASSERT_TRUE(session.wait_for_gone("YOUR PERSONAL DETAILS")) << session.screen_text();

    session.plan();
    ASSERT_TRUE(session.wait_for("Success rating -  ")) << session.screen_text();
    EXPECT_EQ(session.row(1).rfind("    Running Program for Anne Smith.", 0), 0u)
        << session.screen_text();
    const std::string first_week = session.row(13);
    const std::string heading = session.row(2);
    ASSERT_NE(heading.find(" km race which is to be held in "), std::string::npos) << heading;
    const std::string weeks = heading.substr(heading.rfind("in ") + 3);
    EXPECT_NE(first_week.find("Weeks to race day : " + weeks.substr(0, weeks.find(' '))),
              std::string::npos)
        << first_week;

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

    session.plan();
    session.keys("Escape");
    ASSERT_TRUE(session.wait_for("Press P to print")) << session.screen_text();
    session.keys("C");
    ASSERT_TRUE(session.wait_for("Your program is in the calendar file ansmith.ics"))
        << session.screen_text();
    session.keys("Escape");
    ASSERT_TRUE(session.wait_for_gone("ansmith.ics")) << session.screen_text();
    session.keys("q");
    ASSERT_TRUE(session.wait_for("exit status 0")) << session.screen_text();

    const std::string printout = file_content((session.folder() / "ansmith.prn").string());
    EXPECT_EQ(printout.rfind("Program for 10km race on ", 0), 0u) << printout;
    EXPECT_NE(printout.find(" for Anne Smith     \n"), std::string::npos) << printout;
    EXPECT_NE(printout.find(" 1 weeks to race day "), std::string::npos);
    EXPECT_EQ(printout.find('\r'), std::string::npos);

    const std::string calendar = file_content((session.folder() / "ansmith.ics").string());
    EXPECT_EQ(calendar.rfind("BEGIN:VCALENDAR\r\n", 0), 0u) << calendar;
    EXPECT_NE(calendar.find("SUMMARY:Race day: 10 km race"), std::string::npos) << calendar;
    EXPECT_NE(calendar.find("-ansmith@zarnik"), std::string::npos) << calendar;
    EXPECT_TRUE(fs::exists(session.folder() / "ansmith.set"));

    // The calendar holds one event for every day the printout gives a run, as an independent
    // reader finds them.
    if (std::system("/usr/bin/python3 -c 'import icalendar' >/dev/null 2>&1") != 0)
        return;
    int run_days = 0;
    std::istringstream lines(printout);
    for (std::string line; std::getline(lines, line);)
        if (line.size() > 5 && line[3] == ' ' && line[5] != ' ' &&
            std::string("MonTueWedThuFriSatSun").find(line.substr(0, 3)) != std::string::npos)
            ++run_days;
    const std::string count = run_command(
        "/usr/bin/python3 -c \"import sys, icalendar; print(len(icalendar.Calendar.from_ical("
        "open(sys.argv[1], 'rb').read()).walk('VEVENT')))\" " +
        (session.folder() / "ansmith.ics").string());
    EXPECT_GT(run_days, 0);
    EXPECT_EQ(count, std::to_string(run_days) + "\n");
}

} // namespace
