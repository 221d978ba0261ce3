// Runs the terminal backend's demonstration in a tmux server of its own and looks at the screen
// tmux keeps.

#include <csignal>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "support/tmux_session.h"

namespace {

// The demonstration in the environment given, then its exit status and the terminal modes.
class DemoSession : public TmuxSession {
  public:
    // The echo must come straight after the program, since $? holds the status of the last command
    // only. The environment stands unquoted so that the shell splits it into separate assignments
    // for env.
    DemoSession(const std::string& environment, int columns, int rows) : TmuxSession("zarnik-e2e") {
        start("env " + environment + " '" + ZARNIK_BINARY + "'\n" +
                  "echo \"exit status $?\"\n"
                  "stty -a\n",
              columns, rows);
    }
};

// The modes a shell needs back: line editing, echo, signals, CR to NL, output processing.
void expect_sane_terminal(const TmuxSession& session) {
    const std::string text = session.screen_text();
    // stty prints a mode that is off with a leading minus, so the name must stand between blanks
    // or line ends: "-echo" does not count as echo, and neither does "echoe".
    for (const char* mode : {"icanon", "echo", "isig", "icrnl", "ixon", "opost"})
        EXPECT_TRUE(std::regex_search(text, std::regex(std::string("(^|\\s)") + mode + "(\\s|$)")))
            << mode << " is off:\n"
            << text;
    // The cursor is visible again (1) and the alternate screen has been left (0).
    EXPECT_EQ(session.tmux("display -p -t e2e '#{cursor_flag} #{alternate_on}'"), "1 0\n");
    // A frame corner still in the text would mean that the demonstration's window was left on the
    // shell's screen.
    EXPECT_EQ(text.find("┌"), std::string::npos) << text;
}

struct Variant {
    const char* name;
    const char* environment;
    bool utf8;
    // GoogleTest finds this by argument lookup and prints the name in its messages instead of the
    // bytes of the struct.
    friend void PrintTo(const Variant& variant, std::ostream* out) { *out << variant.name; }
};

class Demonstration : public ::testing::TestWithParam<Variant> {
  protected:
    // A fatal failure in SetUp keeps GoogleTest from running the test body, so no session is
    // started without tmux.
    void SetUp() override {
        ASSERT_TRUE(have_tmux()) << "tmux is not installed (./test.sh installs it)";
    }
};

TEST_P(Demonstration, ShowsAFramedWindowReadsKeysAndRestoresTheTerminal) {
    DemoSession session(GetParam().environment, 80, 25);
    ASSERT_TRUE(session.wait_for("Esc or F10 ends.")) << session.screen_text();
    const std::vector<std::string> rows = session.rows();
    // Row 16 is the highest one indexed below, so 17 rows must be there.
    ASSERT_GE(rows.size(), 17u);
    // Without UTF-8 the frame comes from the terminal's line-drawing set, which tmux keeps as
    // the letters that select its characters.
    const bool utf8 = GetParam().utf8;
    const std::string horizontal = utf8 ? "─" : "q";
    const std::string vertical = utf8 ? "│" : "x";
    // The window is 50 columns wide: a corner, 20 lines, the 8 characters of the title, 20 lines
    // and a corner. Centred in 80 columns that leaves 15 on either side; its nine rows, 8 to 16,
    // leave 8 above and 8 below.
    const std::string indent(15, ' ');
    std::string top = indent + (utf8 ? "┌" : "l");
    std::string bottom = indent + (utf8 ? "└" : "m");
    for (int i = 0; i < 20; ++i)
        top += horizontal;
    top += " zarnik ";
    for (int i = 0; i < 20; ++i)
        top += horizontal;
    for (int i = 0; i < 48; ++i)
        bottom += horizontal;
    // The expected row ends at the corner, so the comparison relies on rows() giving no trailing
    // blanks.
    EXPECT_EQ(rows[8], top + (utf8 ? "┐" : "k"));
    EXPECT_EQ(rows[9],
              indent + vertical + " The text screen of the planner is ready.       " + vertical);
    EXPECT_EQ(rows[12],
              indent + vertical + " Esc or F10 ends.                               " + vertical);
    EXPECT_EQ(rows[16], bottom + (utf8 ? "┘" : "j"));

    // Shifted function keys count on from F10, so Shift-F1 is 10 + 1 = 11. Esc followed by a digit
    // is another way to type a function key: Esc 2 is F2.
    const std::pair<const char*, const char*> keys[] = {
        {"S-F1", "Key: fkey(11)"},   {"C-c", "Key: break"}, {"BSpace", "Key: bdel"},
        {"C-Home", "Key: ctrlhome"}, {"BTab", "Key: btab"}, {"Escape 2", "Key: fkey(2)"},
    };
    for (const auto& [key, shown] : keys) {
        session.keys(key);
        // Waiting for the answer before the next key keeps the Esc of the last pair from running
        // together with earlier input.
        EXPECT_TRUE(session.wait_for(shown)) << key << "\n" << session.screen_text();
    }
    session.keys("F10");
    ASSERT_TRUE(session.wait_for("exit status 0")) << session.screen_text();
    // The stty output follows the exit status, so it may not be there yet. This match would also
    // accept "-icanon"; whether the mode is on is decided in expect_sane_terminal.
    ASSERT_TRUE(session.wait_for("icanon"));
    expect_sane_terminal(session);
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, Demonstration,
    ::testing::Values(Variant{"tmux", "TERM=tmux-256color LC_ALL=C.UTF-8", true},
                      Variant{"linux", "TERM=linux LC_ALL=C.UTF-8", true},
                      Variant{"xterm_without_utf8", "TERM=xterm-256color LC_ALL=C", false}),
    [](const ::testing::TestParamInfo<Variant>& param_info) {
        // GoogleTest allows only letters, digits and underscores in these names, and they must
        // differ from each other.
        return std::string(param_info.param.name);
    });

class Signals : public ::testing::TestWithParam<int> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(have_tmux()) << "tmux is not installed (./test.sh installs it)";
    }
};

TEST_P(Signals, RestoreTheTerminalAndStillEndTheProgram) {
    const int signal_number = GetParam();
    DemoSession session("TERM=tmux-256color LC_ALL=C.UTF-8", 80, 25);
    ASSERT_TRUE(session.wait_for("Esc or F10 ends.")) << session.screen_text();
    const pid_t pid = session.program_pid();
    // kill takes 0 or a negative number as a process group, which could reach the test itself, so
    // the number is checked first.
    ASSERT_GT(pid, 0);
    ASSERT_EQ(::kill(pid, signal_number), 0);
    ASSERT_TRUE(session.wait_for("exit status ")) << session.screen_text();
    ASSERT_TRUE(session.wait_for("icanon"));
    const std::string text = session.screen_text();
    std::smatch status;
    ASSERT_TRUE(std::regex_search(text, status, std::regex("exit status ([0-9]+)")));
    // The shell reports a program ended by a signal as 128 plus its number, so SIGTERM must show
    // 143 and SIGHUP 129.
    if (signal_number == SIGSEGV)
        EXPECT_NE(status[1], "0"); // a sanitizer may report it with its own status
    else
        EXPECT_EQ(status[1], std::to_string(128 + signal_number));
    expect_sane_terminal(session);
}

INSTANTIATE_TEST_SUITE_P(FatalSignals, Signals, ::testing::Values(SIGTERM, SIGHUP, SIGSEGV),
                         [](const ::testing::TestParamInfo<int>& param_info) {
                             return std::string(param_info.param == SIGTERM  ? "SIGTERM"
                                                : param_info.param == SIGHUP ? "SIGHUP"
                                                                             : "SIGSEGV");
                         });

// At 60 x 20 the notice stands in place of the window; after the resize the window must appear by
// itself, without a key.
TEST(SmallTerminal, ShowsANoticeUntilEnlarged) {
    ASSERT_TRUE(have_tmux()) << "tmux is not installed (./test.sh installs it)";
    DemoSession session("TERM=tmux-256color LC_ALL=C.UTF-8", 60, 20);
    ASSERT_TRUE(session.wait_for("The planner needs a terminal of at least 80 x 25."))
        << session.screen_text();
    EXPECT_TRUE(session.wait_for("This one is 60 x 20."));
    session.keys("F10"); // dropped: typed while nothing could be seen
    session.tmux("resize-window -t e2e -x 100 -y 30");
    ASSERT_TRUE(session.wait_for("Esc or F10 ends.")) << session.screen_text();
    const std::vector<std::string> rows = session.rows();
    ASSERT_GE(rows.size(), 10u);
    // The window keeps the place it has at 80 x 25. Centred in the new 100 columns it would start
    // at column 25, (100 - 50) / 2, and not at 15.
    EXPECT_EQ(rows[9].substr(0, 15), std::string(15, ' '));
    // The border character takes three bytes in UTF-8, and substr counts bytes.
    EXPECT_EQ(rows[9].substr(15, 3), "│");
    // A second F10 is needed: had the first been kept, it would have ended the program before this
    // point.
    session.keys("F10");
    ASSERT_TRUE(session.wait_for("exit status 0")) << session.screen_text();
}

} // namespace
