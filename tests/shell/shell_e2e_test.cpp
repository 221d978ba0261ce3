// Runs the real planner in a tmux server of its own, in a folder holding copies of the data files.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/tmux_session.h"

namespace fs = std::filesystem;

namespace {

class PlannerSession : public TmuxSession {
  public:
    // The folder gets the data files named; the planner runs `runs` times in a row, each run
    // followed by its exit status, and each next run waits for Enter.
    explicit PlannerSession(const std::vector<std::string>& data_files, int runs = 1)
        : TmuxSession("zarnik-shell-e2e") {
        for (const std::string& name : data_files)
            fs::copy_file(fs::path(ZARNIK_DATA_DIR) / name, folder() / name);
        std::string script;
        for (int run = 1; run <= runs; ++run)
            script += std::string(run > 1 ? "read next\n" : "") +
                      "env TERM=tmux-256color LC_ALL=C.UTF-8 '" + std::string(ZARNIK_BINARY) +
                      "'\necho \"exit status $? of run " + std::to_string(run) + "\"\n";
        start(script, 80, 25);
    }
};

class ShellEndToEnd : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!have_tmux())
            GTEST_SKIP() << "tmux is not installed";
    }
};

TEST_F(ShellEndToEnd, MenuBarProgramCurtainHelpAndQuit) {
    PlannerSession session({"zarnik.scr", "zarnik.def", "zarnik.hlp"});
    ASSERT_TRUE(session.wait_for("Program")) << session.screen_text();
    auto rows = session.rows();
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows[1], "│         Input         Program         Diary         Help         Quit"
                       "        │");

    session.keys("Right Down");
    ASSERT_TRUE(session.wait_for("CURRENT GOAL")) << session.screen_text();
    ASSERT_TRUE(session.wait_for("Enter Goal Race")) << session.screen_text();
    rows = session.rows();
    ASSERT_GE(rows.size(), 25u);
    EXPECT_EQ(rows[3], "                       │Plan a Program       │");
    EXPECT_EQ(rows[10], "                       └─────────────────────┘");
    EXPECT_EQ(rows[20].substr(0, 18), "│   Running Days");

    session.keys("F1");
    ASSERT_TRUE(session.wait_for("Using the planner")) << session.screen_text();
    EXPECT_TRUE(session.wait_for("Welcome to your personal running planner."));
    EXPECT_TRUE(session.wait_for("F5-Zoom   F6-Next"));
    session.keys("F10");
    ASSERT_TRUE(session.wait_for_gone("Using the planner")) << session.screen_text();
    EXPECT_EQ(session.rows()[3], "                       │Plan a Program       │");

    session.keys("Escape");
    ASSERT_TRUE(session.wait_for_gone("CURRENT GOAL")) << session.screen_text();
    EXPECT_TRUE(session.wait_for_gone("Plan a Program"));
    session.keys("q");
    ASSERT_TRUE(session.wait_for("exit status 0")) << session.screen_text();
    for (const auto& entry : fs::directory_iterator(session.folder()))
        EXPECT_NE(entry.path().extension(), ".set") << entry.path(); // no name, no runner file
}

TEST_F(ShellEndToEnd, AMissingDataFileEndsWithItsReportAfterTheTerminalIsBack) {
    PlannerSession session({"zarnik.scr", "zarnik.hlp"});
    ASSERT_TRUE(session.wait_for("exit status")) << session.screen_text();
    const std::string text = session.screen_text();
    EXPECT_NE(text.find("zarnik: error 7002"), std::string::npos) << text;
    EXPECT_NE(text.find("zarnik.def"), std::string::npos) << text;
    // POSIX keeps the low 8 bits of 7002.
    EXPECT_NE(text.find("exit status 90"), std::string::npos) << text;
    EXPECT_EQ(text.find("┌"), std::string::npos) << text;
}

TEST_F(ShellEndToEnd, TheProfileIsSavedAtQuitAndComesBackWithTheName) {
    PlannerSession session({"zarnik.scr", "zarnik.def", "zarnik.hlp"}, 2);
    ASSERT_TRUE(session.wait_for("Program")) << session.screen_text();
    session.keys("Enter");
    ASSERT_TRUE(session.wait_for("YOUR PERSONAL DETAILS")) << session.screen_text();
    // The day is two wide: typing runs on into the month; the full year runs on to Birthday,
    // where Enter goes on to Age.
    session.keys("Jo Tab Smith Enter 126 Tab 1960 Enter");
    ASSERT_TRUE(session.wait_for("Sun Jun 12, 1960")) << session.screen_text();
    // From Age on to Sex, which is one wide: typing runs on into the long run beside it.
    session.keys("Tab m 20");
    ASSERT_TRUE(session.wait_for("Longest run now (km) :  20")) << session.screen_text();
    session.keys("Escape");
    ASSERT_TRUE(session.wait_for_gone("YOUR PERSONAL DETAILS")) << session.screen_text();
    session.keys("q");
    ASSERT_TRUE(session.wait_for("exit status 0 of run 1")) << session.screen_text();
    ASSERT_TRUE(fs::exists(session.folder() / "JoSmith.set"));
    session.keys("Enter");

    // The second run knows nothing until the name is typed.
    ASSERT_TRUE(session.wait_for("Program")) << session.screen_text();
    session.keys("Enter");
    ASSERT_TRUE(session.wait_for("YOUR PERSONAL DETAILS")) << session.screen_text();
    ASSERT_TRUE(session.wait_for("F10 or Esc when finished.")) << session.screen_text();
    EXPECT_EQ(session.screen_text().find("1960"), std::string::npos) << session.screen_text();
    session.keys("Jo Tab Smith Enter");
    ASSERT_TRUE(session.wait_for("Sun Jun 12, 1960")) << session.screen_text();
    const auto rows = session.rows();
    ASSERT_GE(rows.size(), 10u);
    EXPECT_NE(rows[3].find("First name :  Jo "), std::string::npos) << rows[3];
    EXPECT_NE(rows[5].find(":  12 6  1960"), std::string::npos) << rows[5];
    EXPECT_NE(rows[7].find("Sex (m/f) :  m"), std::string::npos) << rows[7];
    EXPECT_NE(rows[9].find("Longest run now (km) :  20"), std::string::npos) << rows[9];
    session.keys("Escape");
    ASSERT_TRUE(session.wait_for_gone("YOUR PERSONAL DETAILS")) << session.screen_text();
    session.keys("q");
    ASSERT_TRUE(session.wait_for("exit status 0 of run 2")) << session.screen_text();
}

} // namespace
