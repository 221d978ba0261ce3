#pragma once

#include <chrono>
#include <deque>
#include <stdexcept>
#include <string>

#include "ui/mouse_event.h"
#include "ui/terminal/key_parser.h"

// Thrown when the terminal has gone away (end of input or a read error), since no key can come
// any more.
class TerminalClosed : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A source of mouse events beside the terminal's own bytes (the Linux console's mouse server):
// a descriptor to watch, and the events to read once it is readable.
class MouseSource {
  public:
    virtual ~MouseSource() = default;
    // -1 once the source has failed or closed: it is not watched any more.
    virtual int fd() const = 0;
    // Reads what is there and appends the events that count; throws nothing. A source whose
    // descriptor has failed or reached its end closes it.
    virtual void read_events(std::deque<TerminalEvent>& events) = 0;
};

// The keyboard side of a terminal: reads bytes from a file descriptor and turns them into PC key
// codes and mouse events. Waiting blocks in poll(); a lone Esc is answered after `escape_wait`
// unless the rest of a sequence (or a digit) follows within that time.
class TerminalInput {
  public:
    enum class Event { key, timeout, wakeup };
    static constexpr std::chrono::milliseconds forever{-1};

    // `mouse`, when given, is watched as well and must outlive the object.
    TerminalInput(int fd, KeyParserOptions options, std::chrono::milliseconds escape_wait,
                  MouseSource* mouse = nullptr);

    // Waits until a key or mouse event is ready (key), `timeout` has passed (timeout; `forever`
    // never does) or `wake_fd` has become readable (wakeup; the caller drains it). A wake_fd of
    // -1 is not watched. Throws TerminalClosed.
    Event wait(std::chrono::milliseconds timeout, int wake_fd = -1);
    bool has_input() const { return !m_events.empty(); }
    // Precondition: has_input().
    TerminalEvent take_input();

  private:
    using Clock = std::chrono::steady_clock;
    // Reads what is there without blocking; throws TerminalClosed at the end of input.
    void read_available();
    bool bytes_waiting() const;
    // Moves complete keys from the byte buffer to the key queue.
    void parse(InputEnd end);

    int m_fd;
    KeyParserOptions m_options;
    std::chrono::milliseconds m_escape_wait;
    std::string m_bytes;
    Clock::time_point m_pending_since{}; // when the unfinished bytes at the head arrived
    Clock::time_point m_last_read{};
    MouseSource* m_mouse;
    std::deque<TerminalEvent> m_events;
};
