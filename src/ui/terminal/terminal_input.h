#pragma once

#include <chrono>
#include <deque>
#include <stdexcept>
#include <string>

#include "ui/pc_key_code.h"
#include "ui/terminal/key_parser.h"

// Thrown when the terminal has gone away (end of input or a read error), since no key can come
// any more.
class TerminalClosed : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The keyboard side of a terminal: reads bytes from a file descriptor and turns them into PC key
// codes. Waiting blocks in poll(); a lone Esc is answered after `escape_wait` unless the rest of
// a sequence (or a digit) follows within that time.
class TerminalInput {
  public:
    enum class Event { key, timeout, wakeup };
    static constexpr std::chrono::milliseconds forever{-1};

    TerminalInput(int fd, KeyParserOptions options, std::chrono::milliseconds escape_wait);

    // Waits until a key is ready (key), `timeout` has passed (timeout; `forever` never does) or
    // `wake_fd` has become readable (wakeup; the caller drains it). A wake_fd of -1 is not
    // watched. Throws TerminalClosed.
    Event wait(std::chrono::milliseconds timeout, int wake_fd = -1);
    bool has_key() const { return !m_keys.empty(); }
    // Precondition: has_key().
    PcKeyCode take_key();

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
    std::deque<PcKeyCode> m_keys;
};
