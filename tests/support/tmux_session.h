#pragma once

// Drives a full-screen program in a tmux server of its own, for end-to-end tests that look at
// the screen as the user would see it.

#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

// Whether tmux is on the path; the tests skip without it.
inline bool have_tmux() {
    return std::system("command -v tmux >/dev/null 2>&1") == 0;
}

// Runs a shell command and returns what it wrote, standard error included.
inline std::string run_command(const std::string& command) {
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

// A tmux server on a private socket with a fresh folder under /tmp. start() opens the session
// "e2e", whose pane runs a script in that folder and then stays open, so that whatever the
// script left on the screen can still be read. The server and the folder go with the object.
class TmuxSession {
  public:
    // `name` keeps the sockets and folders of different test programs apart.
    explicit TmuxSession(const std::string& name) {
        static int serial = 0;
        m_socket = name + "-" + std::to_string(::getpid()) + "-" + std::to_string(++serial);
        std::string folder = "/tmp/" + name + "-XXXXXX";
        if (::mkdtemp(folder.data()) == nullptr)
            throw std::runtime_error("cannot make a folder for the tmux session");
        m_folder = folder;
    }
    ~TmuxSession() {
        tmux("kill-server");
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    TmuxSession(const TmuxSession&) = delete;
    TmuxSession& operator=(const TmuxSession&) = delete;

    const std::filesystem::path& folder() const { return m_folder; }

    // Opens the session `columns` x `rows`; its pane runs the shell commands in the folder.
    void start(const std::string& commands, int columns, int rows) const {
        const std::filesystem::path script_path = m_folder / "run.sh";
        std::ofstream script(script_path);
        script << "ulimit -c 0\n"
               << "cd '" << m_folder.string() << "'\n"
               << commands << "exec sleep 600\n";
        script.close();
        tmux("new-session -d -s e2e -x " + std::to_string(columns) + " -y " + std::to_string(rows) +
             " 'sh " + script_path.string() + "'");
    }

    std::string tmux(const std::string& arguments) const {
        return run_command("tmux -u -L " + m_socket + " -f /dev/null " + arguments);
    }
    std::string screen_text() const { return tmux("capture-pane -p -J -t e2e"); }
    // The screen's rows, trailing blanks removed.
    std::vector<std::string> rows() const {
        std::vector<std::string> result;
        std::istringstream text(screen_text());
        for (std::string row; std::getline(text, row);)
            result.push_back(row.erase(row.find_last_not_of(' ') + 1));
        return result;
    }
    // The program the pane's script runs: the only child of the pane's shell; 0 when none.
    pid_t program_pid() const {
        return first_child(std::stoi(tmux("display -p -t e2e '#{pane_pid}'")));
    }
    // The first child of the process; 0 when it has none.
    static pid_t first_child(pid_t parent) {
        std::ifstream children("/proc/" + std::to_string(parent) + "/task/" +
                               std::to_string(parent) + "/children");
        pid_t pid = 0;
        children >> pid;
        return pid;
    }

    // Keys in the words of tmux send-keys, such as "Right Down" or "C-c".
    void keys(const std::string& keys) const { tmux("send-keys -t e2e " + keys); }

    // Waits until the screen shows the text; false after a few seconds.
    bool wait_for(const std::string& text) const { return wait_until(text, Shown::yes); }
    // Waits until the screen no longer shows the text; false after a few seconds.
    bool wait_for_gone(const std::string& text) const { return wait_until(text, Shown::no); }

  private:
    enum class Shown { no, yes };

    bool wait_until(const std::string& text, Shown wanted) const {
        using namespace std::chrono_literals;
        for (auto waited = 0ms; waited < 10s; waited += 20ms) {
            const bool shown = screen_text().find(text) != std::string::npos;
            if (shown == (wanted == Shown::yes))
                return true;
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }

    std::string m_socket;
    std::filesystem::path m_folder;
};
