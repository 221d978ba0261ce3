// Runs the real planner in a tmux server of its own, in a folder holding copies of the data files.

#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

using namespace std::chrono_literals;

std::string run_command(const std::string& command) {
    std::string output;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return output;
    std::array<char, 4096> buffer{};
    std::size_t n = 0;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        output.append(buffer.data(), n);
    ::pclose(pipe);
    return output;
}

class PlannerSession {
  public:
    // The folder gets the data files named.
    explicit PlannerSession(const std::vector<std::string>& data_files) {
        static int serial = 0;
        m_socket =
            "zarnik-shell-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(++serial);
        char folder[] = "/tmp/zarnik-shell-e2e-XXXXXX";
        m_folder = ::mkdtemp(folder);
        for (const std::string& name : data_files)
            fs::copy_file(fs::path(ZARNIK_DATA_DIR) / name, m_folder / name);
        std::ofstream script(m_folder / "run.sh");
        script << "ulimit -c 0\n"
               << "cd '" << m_folder.string() << "'\n"
               << "env TERM=tmux-256color LC_ALL=C.UTF-8 '" << ZARNIK_BINARY << "'\n"
               << "echo \"exit status $?\"\n"
               << "exec sleep 600\n";
        script.close();
        tmux("new-session -d -s e2e -x 80 -y 25 'sh " + (m_folder / "run.sh").string() + "'");
    }
    ~PlannerSession() {
        tmux("kill-server");
        fs::remove_all(m_folder);
    }
    PlannerSession(const PlannerSession&) = delete;
    PlannerSession& operator=(const PlannerSession&) = delete;

    std::string tmux(const std::string& arguments) const {
        return run_command("tmux -u -L " + m_socket + " -f /dev/null " + arguments);
    }
    std::string screen_text() const { return tmux("capture-pane -p -J -t e2e"); }
    std::vector<std::string> rows() const {
        std::vector<std::string> result;
        std::istringstream text(screen_text());
        for (std::string row; std::getline(text, row);)
            result.push_back(row.erase(row.find_last_not_of(' ') + 1));
        return result;
    }
    void keys(const std::string& keys) const { tmux("send-keys -t e2e " + keys); }

    // Waits until the screen shows the text (or, with `shown` false, no longer shows it).
    bool wait_for(const std::string& text, bool shown = true) const {
        for (auto waited = 0ms; waited < 10s; waited += 20ms) {
            if ((screen_text().find(text) != std::string::npos) == shown)
                return true;
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }
    const fs::path& folder() const { return m_folder; }

  private:
    std::string m_socket;
    fs::path m_folder;
};

class ShellEndToEnd : public ::testing::Test {
  protected:
    void SetUp() override {
        if (std::system("command -v tmux >/dev/null 2>&1") != 0)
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
    ASSERT_TRUE(session.wait_for("Using the planner", false)) << session.screen_text();
    EXPECT_EQ(session.rows()[3], "                       │Plan a Program       │");

    session.keys("Escape");
    ASSERT_TRUE(session.wait_for("CURRENT GOAL", false)) << session.screen_text();
    EXPECT_TRUE(session.wait_for("Plan a Program", false));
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

} // namespace
