#pragma once

#include <functional>
#include <stdexcept>
#include <string>

// Why a session ends before the program's own way out.
enum class EndReason {
    terminal_unusable, // no terminal, a type that cannot be driven, or one left while too small
    hangup,            // SIGHUP: the terminal window was closed or the connection dropped
    terminate,         // SIGTERM: the system or the user asked the program to stop
    input_ended,       // the keyboard input ended or failed
};

// Exit status when the terminal cannot serve.
constexpr int unusable_terminal_status = 3;

// Thrown by a terminal, out of its key waits, when the session has to end early. The program
// saves what the user would otherwise lose, as its regular way out does, and lets it pass; the
// entry reports it once the terminal is back to normal (run_session).
class SessionEnd : public std::runtime_error {
  public:
    // `report` is the one line for standard error; empty when there is nothing to explain.
    explicit SessionEnd(EndReason reason, const std::string& report = {});

    EndReason reason() const { return m_reason; }
    // 3 for a terminal that cannot serve, the shell's 128 + signal number after SIGHUP (129) and
    // SIGTERM (143), 1 when the input ended.
    int status() const;

  private:
    EndReason m_reason;
};

// Runs an entry's body, which holds the terminal. When a SessionEnd escapes it, the terminal is
// gone by then: its report, if any, is printed to standard error as "zarnik: <report>" and its
// status returned. Anything else passes.
int run_session(const std::function<int()>& body);
