// Runs the terminal backend's demonstration on a pseudo-terminal of the test's own, which plays a
// terminal that honours the xterm window-size request, as tmux does not.

#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>

#include <gtest/gtest.h>

namespace {

class PseudoTerminal {
  public:
    // Starts the demonstration on a new pseudo-terminal of the given size.
    PseudoTerminal(unsigned short columns, unsigned short rows) {
        winsize size{};
        size.ws_col = columns;
        size.ws_row = rows;
        m_child = ::forkpty(&m_master, nullptr, nullptr, &size);
        if (m_child == 0) {
            ::setenv("TERM", "xterm-256color", 1);
            ::setenv("LC_ALL", "C.UTF-8", 1);
            ::execl(ZARNIK_BINARY, ZARNIK_BINARY, static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }
    ~PseudoTerminal() {
        if (m_child > 0 && !m_reaped) {
            ::kill(m_child, SIGKILL);
            ::waitpid(m_child, nullptr, 0);
        }
        if (m_master >= 0)
            ::close(m_master);
    }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    bool started() const { return m_child > 0; }
    // Everything the program has written so far.
    const std::string& output() const { return m_output; }

    // Reads what the program writes until `text` has appeared; false after a few seconds.
    bool wait_for(const std::string& text) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (m_output.find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() >= deadline || !read_some(50))
                return false;
        }
        return true;
    }

    // What a terminal does when its window is resized: the kernel tells the program.
    void resize(unsigned short columns, unsigned short rows) const {
        winsize size{};
        size.ws_col = columns;
        size.ws_row = rows;
        ::ioctl(m_master, TIOCSWINSZ, &size);
    }

    void type(const std::string& bytes) const {
        [[maybe_unused]] const ssize_t n = ::write(m_master, bytes.data(), bytes.size());
    }

    // The exit status, or -1 when the program did not exit normally within a few seconds.
    int exit_status() {
        for (int waited = 0; waited < 500; ++waited) {
            int status = 0;
            if (::waitpid(m_child, &status, WNOHANG) == m_child) {
                m_reaped = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            // Keep reading, so that the program is never stuck writing.
            if (!read_some(10))
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }

  private:
    // Reads what has come within the time; false once the program's side has closed.
    bool read_some(int milliseconds) {
        pollfd fd{m_master, POLLIN, 0};
        if (::poll(&fd, 1, milliseconds) <= 0)
            return true;
        char buffer[4096];
        const ssize_t n = ::read(m_master, buffer, sizeof buffer);
        if (n <= 0)
            return false;
        m_output.append(buffer, static_cast<std::size_t>(n));
        return true;
    }

    int m_master = -1;
    pid_t m_child = -1;
    bool m_reaped = false;
    std::string m_output;
};

TEST(SmallTerminal, IsAskedToGrowAndTheNoticeIsSkippedWhenItDoes) {
    PseudoTerminal terminal(80, 24);
    ASSERT_TRUE(terminal.started());
    ASSERT_TRUE(terminal.wait_for("\x1b[8;25;80t")) << terminal.output();
    terminal.resize(80, 25);
    ASSERT_TRUE(terminal.wait_for("Esc or F10 ends.")) << terminal.output();
    EXPECT_EQ(terminal.output().find("The planner needs a terminal"), std::string::npos);
    terminal.type("\x1b[21~"); // F10
    EXPECT_EQ(terminal.exit_status(), 0) << terminal.output();
}

TEST(SmallTerminal, AWiderOneIsAskedOnlyForTheRowsItLacks) {
    PseudoTerminal terminal(120, 10);
    ASSERT_TRUE(terminal.started());
    ASSERT_TRUE(terminal.wait_for("\x1b[8;25;120t")) << terminal.output();
    // It does not grow: the notice shows, and Ctrl-C leaves with the status of a terminal that
    // cannot serve.
    ASSERT_TRUE(terminal.wait_for("This one is 120 x 10.")) << terminal.output();
    terminal.type("\x03");
    EXPECT_EQ(terminal.exit_status(), 3) << terminal.output();
}

TEST(LargeTerminal, IsNotAskedToResize) {
    PseudoTerminal terminal(80, 25);
    ASSERT_TRUE(terminal.started());
    ASSERT_TRUE(terminal.wait_for("Esc or F10 ends.")) << terminal.output();
    EXPECT_EQ(terminal.output().find("\x1b[8;"), std::string::npos);
    terminal.type("\x1b[21~");
    EXPECT_EQ(terminal.exit_status(), 0) << terminal.output();
}

} // namespace
