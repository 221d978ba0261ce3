// Runs the real planner in a tmux server of its own, in a folder holding copies of the data files.

#include <csignal>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "store/fact_database.h"
#include "store/fact_file.h"
#include "support/planner_steps.h"
#include "support/refusing_folders.h"
#include "support/test_files.h"
#include "support/tmux_session.h"

namespace fs = std::filesystem;

namespace {

// How the planner is started: its environment, the command around it, the terminal's size.
struct Start {
    std::string environment = "TERM=tmux-256color LC_ALL=C.UTF-8";
    std::string program = ZARNIK_BINARY;
    std::string arguments;   // such as "--no-mouse"
    std::string redirection; // such as "< /dev/null"
    std::string before;      // shell commands run in the folder first
    int columns = 80;
    int rows = 25;
    int runs = 1;
    std::vector<std::string> run_arguments; // of each run in turn, in place of `arguments`
};

Start in_environment(const std::string& environment) {
    Start start;
    start.environment = environment;
    return start;
}

Start with_input(const std::string& redirection) {
    Start start;
    start.redirection = redirection;
    return start;
}

Start with_rows(int rows) {
    Start start;
    start.rows = rows;
    return start;
}

Start runs(int count) {
    Start start;
    start.runs = count;
    return start;
}

Start after(const std::string& commands) {
    Start start;
    start.before = commands;
    return start;
}

class PlannerSession : public TmuxSession {
  public:
    // The folder gets the data files named. The planner runs `how.runs` times in a row, each run
    // followed by its exit status and each next run waiting for Enter; then the pane shows the
    // terminal modes.
    explicit PlannerSession(const std::vector<std::string>& data_files, const Start& how = {},
                            const std::string& defaults_to_add = {})
        : TmuxSession("zarnik-shell-e2e") {
        for (const std::string& name : data_files)
            fs::copy_file(fs::path(ZARNIK_DATA_DIR) / name, folder() / name);
        if (!defaults_to_add.empty())
            std::ofstream(folder() / "zarnik.def", std::ios::app) << defaults_to_add;
        std::string script = how.before;
        for (int run = 1; run <= how.runs; ++run)
            script += std::string(run > 1 ? "read next\n" : "") + "env " + how.environment + " '" +
                      how.program + "' " +
                      (how.run_arguments.empty()
                           ? how.arguments
                           : how.run_arguments.at(static_cast<std::size_t>(run - 1))) +
                      " " + how.redirection + "\necho \"exit status $? of run " +
                      std::to_string(run) + "\"\n";
        start(script + "stty -a\n", how.columns, how.rows);
    }

    std::vector<std::string> runner_files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder()))
            if (entry.path().extension() == ".set")
                names.push_back(entry.path().filename());
        return names;
    }
};

const std::vector<std::string> all_data_files = {"zarnik.scr", "zarnik.def", "zarnik.hlp"};

// Default form values that give the runner a name from the start (the runner file is saved only
// for a runner with a name).
const std::string runner_named = "screen(\"input\",value(\"FirstName\",\"Anne\"))\r\n"
                                 "screen(\"input\",value(\"LastName\",\"Mortimer\"))\r\n"
                                 "screen(\"input\",value(\"WeekDist\",\"42\"))\r\n";

// The modes a shell needs back, the cursor shown, the full-screen mode left, mouse reporting off,
// no frame left over.
void expect_terminal_restored(const TmuxSession& session) {
    ASSERT_TRUE(session.wait_for("icanon")) << session.screen_text();
    const std::string text = session.screen_text();
    for (const char* mode : {"icanon", "echo", "isig", "icrnl", "opost"})
        EXPECT_TRUE(std::regex_search(text, std::regex(std::string("(^|\\s)") + mode + "(\\s|$)")))
            << mode << " is off:\n"
            << text;
    EXPECT_EQ(session.tmux("display -p -t e2e '#{cursor_flag} #{alternate_on} #{mouse_any_flag} "
                           "#{mouse_sgr_flag}'"),
              "1 0 0 0\n");
    EXPECT_EQ(text.find("┌"), std::string::npos) << text;
    EXPECT_EQ(text.find("Quit"), std::string::npos) << text;
}

class ShellEndToEnd : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(have_tmux()) << "tmux is not installed (./test.sh installs it)";
    }
    // From the menu bar into the personal details: Jo Smith, born 12 June 1960, a man who runs
    // 35 km a week, 20 km at the longest; the form stays open.
    static void type_jo_smith(const PlannerSession& session) {
        ASSERT_TRUE(session.wait_for("Program")) << session.screen_text();
        session.keys("Enter");
        ASSERT_TRUE(session.wait_for("YOUR PERSONAL DETAILS")) << session.screen_text();
        // The day is two wide: typing runs on into the month; the full year runs on past the
        // Birthday and Age, which only show results, to Sex, which is one wide: typing runs on
        // to the weekly distance, the next field in reading order. Each Tab pressed after a
        // field filled, as in every other form, is that move and not one more.
        session.keys("Jo Tab Smith Enter 126 Tab 1960 Tab");
        ASSERT_TRUE(session.wait_for("Sun Jun 12, 1960")) << session.screen_text();
        session.keys("m Tab 35 Tab 20");
        ASSERT_TRUE(
            session.wait_for("Weekly distance now (km) :  35        Longest run now (km) :  20"))
            << session.screen_text();
    }
};

TEST_F(ShellEndToEnd, MenuBarProgramCurtainHelpAndQuit) {
    PlannerSession session(all_data_files);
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
    EXPECT_EQ(rows[10], "                       │Replan from Diary    │");
    EXPECT_EQ(rows[11], "                       │Zones and Race Times │");
    EXPECT_EQ(rows[12], "                       └─────────────────────┘");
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
    expect_terminal_restored(session);
}

TEST_F(ShellEndToEnd, TheProfileIsSavedAtQuitAndComesBackWithTheName) {
    Start how = runs(2);
    how.arguments = "--new"; // no runner loaded at start
    PlannerSession session(all_data_files, how);
    ASSERT_NO_FATAL_FAILURE(type_jo_smith(session));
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
    EXPECT_NE(rows[9].find("Weekly distance now (km) :  35        Longest run now (km) :  20"),
              std::string::npos)
        << rows[9];
    session.keys("Escape");
    ASSERT_TRUE(session.wait_for_gone("YOUR PERSONAL DETAILS")) << session.screen_text();
    session.keys("q");
    ASSERT_TRUE(session.wait_for("exit status 0 of run 2")) << session.screen_text();
}

// The runner of the last Quit is loaded at the next start, as typing the names would load them;
// "--new" starts with nobody, "--runner BASE" with another; a file that cannot be loaded leaves
// the planner with nobody and says why.
TEST_F(ShellEndToEnd, TheRunnerOfTheLastQuitIsThereAtTheNextStart) {
    Start how = runs(5);
    how.run_arguments = {"", "", "--new", "--runner Nobody", ""};
    PlannerSession session(all_data_files, how);
    const std::string details = "Weekly distance now (km) :  35        Longest run now (km) :  20";
    ASSERT_NO_FATAL_FAILURE(type_jo_smith(session));
    session.keys("Escape");
    ASSERT_TRUE(session.wait_for_gone("YOUR PERSONAL DETAILS")) << session.screen_text();
    session.keys("q");
    ASSERT_TRUE(session.wait_for("exit status 0 of run 1")) << session.screen_text();
    EXPECT_EQ(file_content((session.folder() / "zarnik.last").string()), "JoSmith\n");
    const std::string saved = file_content((session.folder() / "JoSmith.set").string());
    // From the menu: the profile holds nobody's details; then Quit ends that run.
    const auto nobody_then_quit = [&](int run) {
        session.keys("Enter");
        ASSERT_TRUE(session.wait_for("YOUR PERSONAL DETAILS")) << session.screen_text();
        ASSERT_TRUE(session.wait_for("F10 or Esc when finished.")) << session.screen_text();
        EXPECT_EQ(session.screen_text().find("1960"), std::string::npos) << session.screen_text();
        session.keys("Escape");
        ASSERT_TRUE(session.wait_for_gone("YOUR PERSONAL DETAILS")) << session.screen_text();
        session.keys("q");
        ASSERT_TRUE(session.wait_for("exit status 0 of run " + std::to_string(run)))
            << session.screen_text();
    };

    // Run 2: Jo Smith without typing a name, her diary found.
    session.keys("Enter");
    ASSERT_TRUE(session.wait_for("Program")) << session.screen_text();
    session.keys("Enter");
    ASSERT_TRUE(session.wait_for("YOUR PERSONAL DETAILS")) << session.screen_text();
    EXPECT_TRUE(session.wait_for("First name :  Jo ")) << session.screen_text();
    EXPECT_TRUE(session.wait_for("Sun Jun 12, 1960")) << session.screen_text();
    EXPECT_TRUE(session.wait_for(details)) << session.screen_text();
    session.keys("Escape");
    ASSERT_TRUE(session.wait_for_gone("YOUR PERSONAL DETAILS")) << session.screen_text();
    session.keys("Right Right Down Down Enter");
    ASSERT_TRUE(session.wait_for("TRAINING DIARY")) << session.screen_text();
    session.keys("Escape");
    ASSERT_TRUE(session.wait_for_gone("TRAINING DIARY")) << session.screen_text();
    EXPECT_EQ(session.screen_text().find("Have you told me your name"), std::string::npos);
    session.keys("q");
    ASSERT_TRUE(session.wait_for("exit status 0 of run 2")) << session.screen_text();
    EXPECT_TRUE(fs::exists(session.folder() / "JoSmith.dba"));
    EXPECT_EQ(file_content((session.folder() / "zarnik.last").string()), "JoSmith\n");

    // Run 3, --new: nobody, and a Quit without a name forgets nobody.
    session.keys("Enter");
    ASSERT_TRUE(session.wait_for("Program")) << session.screen_text();
    ASSERT_NO_FATAL_FAILURE(nobody_then_quit(3));
    EXPECT_EQ(file_content((session.folder() / "zarnik.last").string()), "JoSmith\n");

    // Run 4, --runner of nobody's file: said, and nobody loaded.
    session.keys("Enter");
    ASSERT_TRUE(session.wait_for("There is no runner's file Nobody.set in this folder"))
        << session.screen_text();
    session.keys("Enter");
    ASSERT_TRUE(session.wait_for("Program")) << session.screen_text();
    session.keys("q");
    ASSERT_TRUE(session.wait_for("exit status 0 of run 4")) << session.screen_text();

    // Run 5: Jo Smith's file cut short is not loaded, and says so.
    std::ofstream(session.folder() / "JoSmith.set", std::ios::trunc)
        << saved.substr(0, saved.size() - 3);
    session.keys("Enter");
    ASSERT_TRUE(session.wait_for("JoSmith.set is damaged (line ")) << session.screen_text();
    EXPECT_TRUE(session.wait_for("your details were not loaded"));
    session.keys("Enter");
    ASSERT_TRUE(session.wait_for_gone("is damaged")) << session.screen_text();
    ASSERT_NO_FATAL_FAILURE(nobody_then_quit(5));
}

struct TerminalCase {
    const char* name;
    Start start;
    const char* refusal; // empty: the planner starts
};

// A terminal that cannot serve is refused with one line before anything is drawn; the others
// show the menu bar and end at Quit.
TEST_F(ShellEndToEnd, TerminalTypesThatCannotServeAreRefusedBeforeDrawing) {
    const TerminalCase cases[] = {
        {"dumb", in_environment("TERM=dumb LC_ALL=C.UTF-8"),
         "zarnik: cannot use the terminal type \"dumb\""},
        {"unknown", in_environment("TERM=no-such-terminal LC_ALL=C.UTF-8"),
         "zarnik: cannot use the terminal type \"no-such-terminal\""},
        {"unset", in_environment("-u TERM LC_ALL=C.UTF-8"),
         "zarnik: cannot use the terminal type \"\""},
        {"not a terminal", with_input("< /dev/null"),
         "zarnik: the planner needs a terminal: standard input and output must both be one"},
        {"vt100", in_environment("TERM=vt100 LC_ALL=C.UTF-8"), ""},
        {"linux", in_environment("TERM=linux LC_ALL=C.UTF-8"), ""},
        {"xterm-256color", in_environment("TERM=xterm-256color LC_ALL=C"), ""},
    };
    for (const TerminalCase& c : cases) {
        SCOPED_TRACE(c.name);
        PlannerSession session(all_data_files, c.start);
        if (*c.refusal == '\0') {
            ASSERT_TRUE(session.wait_for("Program")) << session.screen_text();
            session.keys("q");
            ASSERT_TRUE(session.wait_for("exit status 0")) << session.screen_text();
        } else {
            ASSERT_TRUE(session.wait_for("exit status 3")) << session.screen_text();
            const std::vector<std::string> rows = session.rows();
            ASSERT_FALSE(rows.empty());
            EXPECT_EQ(rows[0], c.refusal) << session.screen_text();
        }
        expect_terminal_restored(session);
    }
}

// 80 x 24 is many terminals' default. tmux does not grow on request, so the notice shows; it
// says how to leave, and Ctrl-C or Esc twice does, with nothing saved since nothing was typed.
TEST_F(ShellEndToEnd, A24LineTerminalShowsTheNoticeAndCtrlCOrEscTwiceLeaves) {
    for (const char* keys : {"C-c", "Escape Escape"}) {
        SCOPED_TRACE(keys);
        PlannerSession session(all_data_files, with_rows(24));
        ASSERT_TRUE(session.wait_for("This one is 80 x 24.")) << session.screen_text();
        EXPECT_TRUE(session.wait_for("Ctrl-C or Esc twice ends the planner."));
        session.keys("q F10 Escape"); // typed blind: dropped, and no Esc twice yet
        session.keys(keys);
        ASSERT_TRUE(session.wait_for("exit status 3")) << session.screen_text();
        EXPECT_EQ(session.rows().at(0),
                  "zarnik: the terminal is 80 x 24; the planner needs at least 80 x 25");
        expect_terminal_restored(session);
        EXPECT_TRUE(session.runner_files().empty());
    }
}

// Shrunk in the middle of a session, the notice is left as at start-up; the runner's details
// are saved first, as Quit saves them.
TEST_F(ShellEndToEnd, LeavingTheNoticeMidSessionSavesTheRunnersFile) {
    PlannerSession session(all_data_files, {}, runner_named);
    ASSERT_TRUE(session.wait_for("Program")) << session.screen_text();
    session.keys("Right Down");
    ASSERT_TRUE(session.wait_for("CURRENT GOAL")) << session.screen_text();
    session.tmux("resize-window -t e2e -x 80 -y 24");
    ASSERT_TRUE(session.wait_for("This one is 80 x 24.")) << session.screen_text();
    session.keys("Escape Escape");
    ASSERT_TRUE(session.wait_for("exit status 3")) << session.screen_text();
    expect_terminal_restored(session);
    ASSERT_EQ(session.runner_files(), std::vector<std::string>{"AnMortim.set"});
    const std::string saved = file_content((session.folder() / "AnMortim.set").string());
    EXPECT_NE(saved.find("screen(\"input\",value(\"WeekDist\",\"42\"))\r\n"), std::string::npos);
}

struct SignalCase {
    const char* name;
    int signal_number;
    const std::string& defaults;
    std::vector<std::string> files;
};

// Closing the terminal window or a shutdown ends the planner through its key wait: the runner
// file is written as at Quit, the terminal restored, and the status is the signal's usual one.
TEST_F(ShellEndToEnd, HangUpAndTerminateSaveTheRunnersFileFirst) {
    const std::string nothing;
    const SignalCase cases[] = {
        {"SIGHUP", SIGHUP, runner_named, {"AnMortim.set"}},
        {"SIGTERM", SIGTERM, runner_named, {"AnMortim.set"}},
        {"SIGHUP without a name", SIGHUP, nothing, {}},
    };
    for (const SignalCase& c : cases) {
        SCOPED_TRACE(c.name);
        PlannerSession session(all_data_files, {}, c.defaults);
        ASSERT_TRUE(session.wait_for("Program")) << session.screen_text();
        session.keys("Right Down");
        ASSERT_TRUE(session.wait_for("CURRENT GOAL")) << session.screen_text();
        const pid_t pid = session.program_pid();
        ASSERT_GT(pid, 0);
        ASSERT_EQ(::kill(pid, c.signal_number), 0);
        ASSERT_TRUE(session.wait_for("exit status " + std::to_string(128 + c.signal_number)))
            << session.screen_text();
        expect_terminal_restored(session);
        EXPECT_EQ(session.runner_files(), c.files);
        if (c.files.empty())
            continue;
        FactDatabase saved;
        load_fact_file(saved, (session.folder() / c.files.front()).string());
        EXPECT_EQ(saved.get_field("input", "LastName"), "Mortimer");
        EXPECT_EQ(saved.get_field("input", "WeekDist"), "42");
        EXPECT_TRUE(saved.facts(FactKind::helptext).empty());
    }
}

// The profile typed in a session that a hang-up ends is there the next time, with the name.
TEST_F(ShellEndToEnd, AProfileTypedBeforeAHangUpComesBackWithTheName) {
    PlannerSession session(all_data_files, runs(2));
    ASSERT_NO_FATAL_FAILURE(type_jo_smith(session));
    // Still in the form, with the last field being typed.
    const pid_t pid = session.program_pid();
    ASSERT_GT(pid, 0);
    ASSERT_EQ(::kill(pid, SIGHUP), 0);
    ASSERT_TRUE(session.wait_for("exit status 129 of run 1")) << session.screen_text();
    ASSERT_EQ(session.runner_files(), std::vector<std::string>{"JoSmith.set"});
    session.keys("Enter");

    ASSERT_TRUE(session.wait_for("Program")) << session.screen_text();
    session.keys("Enter");
    ASSERT_TRUE(session.wait_for("F10 or Esc when finished.")) << session.screen_text();
    session.keys("Jo Tab Smith Enter");
    ASSERT_TRUE(session.wait_for("Sun Jun 12, 1960")) << session.screen_text();
    const auto rows = session.rows();
    ASSERT_GE(rows.size(), 10u);
    EXPECT_NE(rows[7].find("Sex (m/f) :  m"), std::string::npos) << rows[7];
    EXPECT_NE(rows[9].find("Longest run now (km) :  20"), std::string::npos) << rows[9];
    session.keys("Escape");
    ASSERT_TRUE(session.wait_for_gone("YOUR PERSONAL DETAILS")) << session.screen_text();
    session.keys("q");
    ASSERT_TRUE(session.wait_for("exit status 0 of run 2")) << session.screen_text();
}

// Whether the process exists and has not ended (a process that ended stays until it is reaped).
bool is_running(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return false;
    const std::size_t after_name = line.rfind(')');
    return after_name != std::string::npos && line.substr(after_name + 2, 1) != "Z";
}

// Closing the window itself: the terminal hangs up, and its input ends at the same time.
TEST_F(ShellEndToEnd, ClosingTheTerminalSavesTheRunnersFile) {
    PlannerSession session(all_data_files, {}, runner_named);
    ASSERT_TRUE(session.wait_for("Program")) << session.screen_text();
    session.keys("Right Down");
    ASSERT_TRUE(session.wait_for("CURRENT GOAL")) << session.screen_text();
    const pid_t pid = session.program_pid();
    ASSERT_GT(pid, 0);
    session.tmux("kill-pane -t e2e");
    EXPECT_TRUE(TmuxSession::wait_until([&] { return !is_running(pid); }));
    ASSERT_EQ(session.runner_files(), std::vector<std::string>{"AnMortim.set"});
    FactDatabase saved;
    load_fact_file(saved, (session.folder() / "AnMortim.set").string());
    EXPECT_EQ(saved.get_field("input", "WeekDist"), "42");
}

// Opening the FIFO to read would wait for a writer that never comes, so the wait below fails.
TEST_F(ShellEndToEnd, AFifoInPlaceOfADataFileIsRefusedAtOnce) {
    PlannerSession session({"zarnik.scr", "zarnik.hlp"}, after("mkfifo zarnik.def\n"));
    ASSERT_TRUE(session.wait_for("exit status")) << session.screen_text();
    EXPECT_EQ(session.rows().at(0), "zarnik: error 7022 (not a regular file) in zarnik.def");
    EXPECT_TRUE(session.wait_for("exit status 110")); // 7022 & 255
}

// An accented name is typed, shown and written in the same letters: the runner's files carry it
// in the file system's UTF-8, as the messages naming them show it, and the next run finds them.
TEST_F(ShellEndToEnd, AnAccentedNameNamesTheRunnersFilesAsShown) {
    PlannerSession session(all_data_files, runs(2),
                           "screen(\"input\",value(\"WeekDist\",\"42\"))\r\n");
    ASSERT_TRUE(session.wait_for("Program")) << session.screen_text();
    ASSERT_TRUE(planner_steps::names_typed(session, "Zoë", "Ångström"));

    // The calendar file of a program, and the diary.
    ASSERT_TRUE(planner_steps::program_shown(session));
    session.keys("c");
    ASSERT_TRUE(session.wait_for("Your program is in the calendar file ZoÅngstr.ics"))
        << session.screen_text();
    session.keys("Enter");
    ASSERT_TRUE(session.wait_for_gone("calendar file")) << session.screen_text();
    session.keys("Escape");
    ASSERT_TRUE(session.wait_for_gone("Press P to print")) << session.screen_text();
    ASSERT_TRUE(planner_steps::diary_opened_and_closed(session));
    session.keys("q");
    ASSERT_TRUE(session.wait_for("exit status 0 of run 1")) << session.screen_text();

    for (const char* name : {"ZoÅngstr.set", "ZoÅngstr.ics", "ZoÅngstr.dba"})
        EXPECT_TRUE(fs::exists(session.folder() / name)) << name;
    const std::string calendar = file_content((session.folder() / "ZoÅngstr.ics").string());
    EXPECT_NE(calendar.find("-ZoÅngstr@"), std::string::npos) << calendar.substr(0, 400);

    // The next run reads the file back once the name is typed.
    session.keys("Enter");
    ASSERT_TRUE(session.wait_for("Program")) << session.screen_text();
    session.keys("Enter");
    ASSERT_TRUE(session.wait_for("YOUR PERSONAL DETAILS")) << session.screen_text();
    session.keys("Zoë Tab Ångström Enter");
    ASSERT_TRUE(session.wait_for("Weekly distance now (km) :  42")) << session.screen_text();
    session.keys("Escape");
    ASSERT_TRUE(session.wait_for_gone("YOUR PERSONAL DETAILS")) << session.screen_text();
    session.keys("q");
    ASSERT_TRUE(session.wait_for("exit status 0 of run 2")) << session.screen_text();
}

void wheel_down(const TmuxSession& session, int row, int column) {
    send_bytes(session, mouse_report(65, row, column, 'M'));
}

std::string mouse_flags(const TmuxSession& session) {
    return session.tmux("display -p -t e2e '#{mouse_any_flag} #{mouse_sgr_flag}'");
}

// The menus, a day list, the help viewer and a form by the mouse alone, then Quit: mouse reporting
// is on while the planner has the screen and off after it.
TEST_F(ShellEndToEnd, TheMouseChoosesMenusDaysAndFieldsAndScrollsTheHelp) {
    PlannerSession session(all_data_files);
    ASSERT_TRUE(session.wait_for("Program")) << session.screen_text();
    EXPECT_EQ(mouse_flags(session), "1 1\n");
    click(session, 1, 24); // Program
    ASSERT_TRUE(session.wait_for("CURRENT GOAL")) << session.screen_text();
    click(session, 6, 30); // Long Run Day
    ASSERT_TRUE(session.wait_for("What day would you like to do a long run ?"))
        << session.screen_text();
    click(session, 6, 60); // Tuesday
    ASSERT_TRUE(session.wait_for_gone("Long Run Day")) << session.screen_text();
    click(session, 1, 24);
    ASSERT_TRUE(session.wait_for("CURRENT GOAL")) << session.screen_text();
    EXPECT_NE(session.rows().at(21).find("Tue"), std::string::npos) << session.screen_text();
    click(session, 15, 5); // outside: closed as with Esc
    ASSERT_TRUE(session.wait_for_gone("CURRENT GOAL")) << session.screen_text();
    EXPECT_TRUE(session.wait_for_gone("Plan a Program"));

    click(session, 1, 54); // Help
    ASSERT_TRUE(session.wait_for("Welcome to your personal running planner."))
        << session.screen_text();
    // The text fills its window: made smaller first, it has lines to scroll by.
    session.keys("S-F10 Up Up Up Up Up Enter");
    ASSERT_TRUE(session.wait_for("F5-Zoom")) << session.screen_text();
    wheel_down(session, 10, 20);
    ASSERT_TRUE(session.wait_for_gone("Welcome to your personal running planner."))
        << session.screen_text();
    EXPECT_NE(session.rows().at(4).find("│menu with the Down arrow."), std::string::npos)
        << session.screen_text();
    session.keys("F10");
    ASSERT_TRUE(session.wait_for_gone("Using the planner")) << session.screen_text();

    click(session, 1, 10); // Input
    ASSERT_TRUE(session.wait_for("YOUR PERSONAL DETAILS")) << session.screen_text();
    click(session, 3, 58); // the last name, before the first
    session.keys("Smith");
    click(session, 3, 30); // the first name, past its end
    session.keys("Jo");
    ASSERT_TRUE(session.wait_for("First name :  Jo")) << session.screen_text();
    EXPECT_NE(session.rows().at(3).find("Last name :  Smith"), std::string::npos)
        << session.screen_text();
    session.keys("Escape");
    ASSERT_TRUE(session.wait_for_gone("YOUR PERSONAL DETAILS")) << session.screen_text();
    click(session, 1, 67); // Quit
    ASSERT_TRUE(session.wait_for("exit status 0")) << session.screen_text();
    expect_terminal_restored(session);
    EXPECT_EQ(session.runner_files(), std::vector<std::string>{"JoSmith.set"});
}

// With --no-mouse the terminal is never asked for the mouse, and bytes that look like its
// reports change nothing.
TEST_F(ShellEndToEnd, WithNoMouseTheTerminalKeepsTheMouse) {
    Start start;
    start.arguments = "--no-mouse";
    PlannerSession session(all_data_files, start);
    ASSERT_TRUE(session.wait_for("Program")) << session.screen_text();
    EXPECT_EQ(mouse_flags(session), "0 0\n");
    click(session, 1, 24);
    session.keys("Right Down");
    ASSERT_TRUE(session.wait_for("CURRENT GOAL")) << session.screen_text();
    EXPECT_EQ(session.rows().at(3), "                       │Plan a Program       │");
    session.keys("Escape");
    ASSERT_TRUE(session.wait_for_gone("CURRENT GOAL")) << session.screen_text();
    session.keys("q");
    ASSERT_TRUE(session.wait_for("exit status 0")) << session.screen_text();
    expect_terminal_restored(session);
}

// Stopped from outside (Ctrl-Z is a key in the planner), the planner gives the shell its
// terminal back, mouse reporting off; continued with fg it draws its screen again and answers
// the mouse as before.
TEST_F(ShellEndToEnd, AStopGivesTheShellItsTerminalAndFgBringsThePlannerBack) {
    TmuxSession session("zarnik-shell-e2e");
    for (const std::string& name : all_data_files)
        fs::copy_file(fs::path(ZARNIK_DATA_DIR) / name, session.folder() / name);
    std::ofstream(session.folder() / "stop.sh")
        << "set -m\n"
        << "env TERM=tmux-256color LC_ALL=C.UTF-8 '" << ZARNIK_BINARY << "'\n"
        << "echo \"stopped with $?\"; stty -a; read answer\n"
        << "fg; echo \"exit status $?\"; stty -a\n";
    session.start("bash stop.sh\n", 80, 25);
    ASSERT_TRUE(session.wait_for("Program")) << session.screen_text();
    session.keys("Right Down");
    ASSERT_TRUE(session.wait_for("CURRENT GOAL")) << session.screen_text();
    // The pane's script runs bash, which runs the planner.
    const pid_t shell = session.program_pid();
    ASSERT_GT(shell, 0);
    const pid_t planner = TmuxSession::first_child(shell);
    ASSERT_GT(planner, 0);
    ASSERT_EQ(::kill(planner, SIGTSTP), 0);
    ASSERT_TRUE(session.wait_for("stopped with 148")) << session.screen_text();
    expect_terminal_restored(session);

    session.keys("Enter");
    ASSERT_TRUE(session.wait_for("CURRENT GOAL")) << session.screen_text();
    EXPECT_EQ(session.rows().at(3), "                       │Plan a Program       │");
    EXPECT_EQ(mouse_flags(session), "1 1\n");
    click(session, 15, 5);
    ASSERT_TRUE(session.wait_for_gone("CURRENT GOAL")) << session.screen_text();
    click(session, 1, 67);
    ASSERT_TRUE(session.wait_for("exit status 0")) << session.screen_text();
    expect_terminal_restored(session);
}

// Types the runner's names into the personal details and loads the runner's file with Enter.
void enter_jo_smith(const PlannerSession& session) {
    ASSERT_TRUE(session.wait_for("Program")) << session.screen_text();
    session.keys("Enter");
    ASSERT_TRUE(session.wait_for("YOUR PERSONAL DETAILS")) << session.screen_text();
    session.keys("Jo Tab Smith Enter");
}

// A runner's file cut short applies nothing and says so; Quit keeps it as JoSmith.set~ before
// writing the new one, and says that too.
TEST_F(ShellEndToEnd, ADamagedRunnersFileIsNotLoadedAndKeptBesideAtQuit) {
    const std::string cut = "int_value(\"traindays\",6)\r\nstr_value(\"runner\",\"rac";
    PlannerSession session(all_data_files, after("printf '%s' '" + cut + "' > JoSmith.set\n"));
    ASSERT_NO_FATAL_FAILURE(enter_jo_smith(session));
    ASSERT_TRUE(session.wait_for("JoSmith.set is damaged (line 2): your details were not loaded"))
        << session.screen_text();
    session.keys("Enter");
    ASSERT_TRUE(session.wait_for_gone("is damaged")) << session.screen_text();
    session.keys("Escape");
    ASSERT_TRUE(session.wait_for_gone("YOUR PERSONAL DETAILS")) << session.screen_text();
    session.keys("q");
    ASSERT_TRUE(session.wait_for("JoSmith.set could not be loaded; it is kept as JoSmith.set~"))
        << session.screen_text();
    session.keys("Enter");
    ASSERT_TRUE(session.wait_for("exit status 0 of run 1")) << session.screen_text();
    EXPECT_EQ(file_content((session.folder() / "JoSmith.set~").string()), cut);
    FactDatabase saved;
    load_fact_file(saved, (session.folder() / "JoSmith.set").string());
    EXPECT_EQ(saved.get_field("input", "LastName"), "Smith");
}

// Two planners on one runner: the second to quit is asked before it writes over the first one's
// save, and "n" leaves that as it is.
TEST_F(ShellEndToEnd, TheSecondPlannerToQuitAsksBeforeWritingOverTheFirstOnesSave) {
    PlannerSession first(all_data_files);
    PlannerSession second({}, after("cd '" + first.folder().string() + "'\n"));
    for (const PlannerSession* session : {&first, &second}) {
        ASSERT_NO_FATAL_FAILURE(enter_jo_smith(*session));
        session->keys("Escape");
        ASSERT_TRUE(session->wait_for_gone("YOUR PERSONAL DETAILS")) << session->screen_text();
    }
    first.keys("q");
    ASSERT_TRUE(first.wait_for("exit status 0 of run 1")) << first.screen_text();
    const std::string saved = file_content((first.folder() / "JoSmith.set").string());
    second.keys("q");
    ASSERT_TRUE(second.wait_for("JoSmith.set was changed by another planner."))
        << second.screen_text();
    EXPECT_TRUE(second.wait_for("Overwrite it with your details? (y/n)"));
    second.keys("n");
    ASSERT_TRUE(second.wait_for("exit status 0 of run 1")) << second.screen_text();
    EXPECT_EQ(file_content((first.folder() / "JoSmith.set").string()), saved);
}

// The runner's name typed and left with Tab, so the file of an earlier run was never loaded: Quit
// asks before writing over it, and "n" leaves it as it was.
TEST_F(ShellEndToEnd, QuitAsksBeforeWritingOverARunnersFileThatWasNeverLoaded) {
    const std::string earlier = "int_value(\"traindays\",6)\r\n";
    PlannerSession session(all_data_files, after("printf '%s' '" + earlier + "' > JoSmith.set\n"));
    ASSERT_TRUE(session.wait_for("Program")) << session.screen_text();
    session.keys("Enter");
    ASSERT_TRUE(session.wait_for("YOUR PERSONAL DETAILS")) << session.screen_text();
    session.keys("Jo Tab Smith Tab Escape");
    ASSERT_TRUE(session.wait_for_gone("YOUR PERSONAL DETAILS")) << session.screen_text();
    session.keys("q");
    ASSERT_TRUE(session.wait_for("JoSmith.set holds details this planner did not load."))
        << session.screen_text();
    EXPECT_TRUE(session.wait_for("Overwrite it with your details? (y/n)"));
    session.keys("n");
    ASSERT_TRUE(session.wait_for("exit status 0 of run 1")) << session.screen_text();
    EXPECT_EQ(file_content((session.folder() / "JoSmith.set").string()), earlier);
}

// A planner run in a folder that cannot be written: Quit reports that the runner's details are
// not saved and asks; "n" stays in the planner, "y" leaves all the same.
TEST_F(ShellEndToEnd, QuitInAFolderThatCannotBeWrittenAsksAndLeavesAllTheSame) {
    ReadOnlyFolder folder(
        (fs::temp_directory_path() / ("zarnik-read-only-" + std::to_string(::getpid()))).string());
    for (const std::string& name : all_data_files)
        fs::copy_file(fs::path(ZARNIK_DATA_DIR) / name, fs::path(folder.path()) / name);
    folder.make_read_only();
    PlannerSession session({}, after("cd '" + folder.path() + "'\n"));
    ASSERT_NO_FATAL_FAILURE(enter_jo_smith(session));
    session.keys("Escape");
    ASSERT_TRUE(session.wait_for_gone("YOUR PERSONAL DETAILS")) << session.screen_text();
    for (const char* answer : {"n", "y"}) {
        session.keys("q");
        ASSERT_TRUE(session.wait_for("Your details could not be saved in JoSmith.set"))
            << session.screen_text();
        session.keys("Enter");
        ASSERT_TRUE(session.wait_for("Quit all the same? (y/n)")) << session.screen_text();
        EXPECT_NE(session.screen_text().find("Your details are not saved."), std::string::npos);
        session.keys(answer);
        ASSERT_TRUE(session.wait_for_gone("Quit all the same?")) << session.screen_text();
    }
    ASSERT_TRUE(session.wait_for("exit status 0 of run 1")) << session.screen_text();
    EXPECT_EQ(names_in(folder.path()),
              (std::vector<std::string>{"zarnik.def", "zarnik.hlp", "zarnik.scr"}));
}

} // namespace
