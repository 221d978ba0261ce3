/*
 * Turns an early end, thrown from inside the body, into an exit status and an optional message.
 */
#include "ui/session_end.h"

#include <csignal>
#include <cstdio>

SessionEnd::SessionEnd(EndReason reason, const std::string& report)
    : std::runtime_error(report), m_reason(reason) {}

int SessionEnd::status() const {
    // What a shell reports for a process that a signal ended.
    constexpr int signal_status_base = 128;
    switch (m_reason) {
    case EndReason::terminal_unusable:
        return unusable_terminal_status;
    case EndReason::hangup:
        return signal_status_base + SIGHUP;
    case EndReason::terminate:
        return signal_status_base + SIGTERM;
    case EndReason::input_ended:
        return 1;
    }
    // Reached only with a value that is no enumerator.
    return 1;
}

int run_session(const std::function<int()>& body) {
    try {
        return body();
    } catch (const SessionEnd& end) {
        // Unwinding has destroyed the body's locals by now, so a terminal held there is released
        // before this prints.
        if (*end.what() != '\0')
            std::fprintf(stderr, "zarnik: %s\n", end.what());
        return end.status();
    }
}
