/*
 * Turns the bytes of a keyboard descriptor into a queue of key and mouse events. wait() drives it:
 * it polls the keyboard, a wake descriptor and an optional mouse source, read_available() adds
 * bytes to a buffer, and parse() moves what it can decode to the queue that take_input() empties.
 * An unfinished sequence stays buffered between calls, with its arrival time, until the escape
 * wait runs out.
 */
#include "ui/terminal/terminal_input.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include <poll.h>
#include <unistd.h>

TerminalInput::TerminalInput(int fd, KeyParserOptions options,
                             std::chrono::milliseconds escape_wait, MouseSource* mouse)
    : m_fd(fd), m_options(options), m_escape_wait(escape_wait), m_mouse(mouse) {}

TerminalInput::Event TerminalInput::wait(std::chrono::milliseconds timeout, int wake_fd) {
    const bool endless = timeout < std::chrono::milliseconds::zero();
    const Clock::time_point deadline = endless ? Clock::time_point::max() : Clock::now() + timeout;
    for (;;) {
        if (!m_events.empty())
            return Event::key;
        const Clock::time_point now = Clock::now();
        Clock::time_point until = deadline;
        if (!m_bytes.empty()) {
            const Clock::time_point give_up = m_pending_since + m_escape_wait;
            if (now >= give_up) {
                // Bytes that came while the program was busy still belong to the sequence.
                if (bytes_waiting()) {
                    read_available();
                    parse(InputEnd::more_may_follow);
                    // If the late bytes neither gave an event nor emptied the buffer, the head is
                    // still unfinished and its time is up, so it falls through to the final parse.
                    if (!m_events.empty() || m_bytes.empty())
                        continue;
                }
                parse(InputEnd::complete);
                continue;
            }
            // With an escape wait of 100 ms, bytes 30 ms old and 500 ms of timeout left, poll()
            // sleeps at most 70 ms.
            until = std::min(until, give_up);
        }
        int poll_ms = -1;
        if (until != Clock::time_point::max()) {
            // Rounded up, since 0.4 ms cut to 0 would make the loop spin until the time is
            // reached.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - now);
            poll_ms = static_cast<int>(std::max<std::int64_t>(0, left.count()));
        }
        pollfd fds[3] = {{m_fd, POLLIN, 0}, {wake_fd, POLLIN, 0}, {-1, POLLIN, 0}};
        if (m_mouse != nullptr)
            fds[2].fd = m_mouse->fd();
        // A descriptor of -1 is left out by poll() itself.
        const int ready = ::poll(fds, 3, poll_ms);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            throw TerminalClosed(std::string("cannot wait for the keyboard: ") +
                                 std::strerror(errno));
        }
        if (wake_fd >= 0 && (fds[1].revents & POLLIN) != 0)
            return Event::wakeup;
        // Hang-up and errors go to the source too, so that it can close a descriptor that would
        // otherwise wake every poll().
        if (m_mouse != nullptr && (fds[2].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) != 0)
            m_mouse->read_events(m_events);
        if ((fds[0].revents & POLLNVAL) != 0)
            throw TerminalClosed("the keyboard is gone");
        if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
            read_available();
            parse(InputEnd::more_may_follow);
            continue;
        }
        // A mouse event read just now wins over the deadline: the next pass returns it as a key.
        if (!endless && Clock::now() >= deadline && m_events.empty())
            return Event::timeout;
    }
}

// A zero timeout makes this a mere check; read_available() could block on an empty descriptor.
bool TerminalInput::bytes_waiting() const {
    pollfd fd{m_fd, POLLIN, 0};
    return ::poll(&fd, 1, 0) > 0 && (fd.revents & POLLIN) != 0;
}

TerminalEvent TerminalInput::take_input() {
    const TerminalEvent event = m_events.front();
    m_events.pop_front();
    return event;
}

void TerminalInput::read_available() {
    char buffer[4096];
    const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
    if (n == 0)
        throw TerminalClosed("the keyboard input has ended");
    if (n < 0) {
        if (errno == EINTR || errno == EAGAIN)
            return;
        throw TerminalClosed(std::string("cannot read the keyboard: ") + std::strerror(errno));
    }
    const Clock::time_point now = Clock::now();
    // Later bytes do not restart the clock of an unfinished head.
    if (m_bytes.empty())
        m_pending_since = now;
    m_bytes.append(buffer, static_cast<std::size_t>(n));
    m_last_read = now;
}

void TerminalInput::parse(InputEnd end) {
    std::size_t used = 0;
    while (used < m_bytes.size()) {
        const ParseResult r = parse_key(std::string_view(m_bytes).substr(used), m_options, end);
        if (r.status == ParseStatus::incomplete || r.status == ParseStatus::empty)
            break;
        if (r.status == ParseStatus::key)
            m_events.emplace_back(r.code);
        else if (r.status == ParseStatus::mouse)
            m_events.emplace_back(r.mouse);
        // Bytes that gave neither a key nor a mouse event are skipped as well.
        used += r.length;
    }
    if (used > 0) {
        m_bytes.erase(0, used);
        // What is left arrived with the latest read.
        m_pending_since = m_last_read;
    }
}
