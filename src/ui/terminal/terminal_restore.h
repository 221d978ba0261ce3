#pragma once

#include <string_view>

#include <termios.h>

// Puts the terminal back when the program ends in any way other than through the backend's
// destructor: exit() from deep inside, SIGINT, SIGQUIT and the crash signals SIGSEGV, SIGBUS,
// SIGFPE, SIGILL and SIGABRT. On a signal the terminal modes are restored and the reset sequence
// written with async-signal-safe calls only; then the signal's earlier disposition is reinstated
// and the signal raised again, so that the default action (or a sanitizer's report) still
// happens. SIGWINCH is turned into a readable byte on resize_fd().
//
// SIGHUP and SIGTERM ask the program to end in good order: the first one is only noted
// (end_signal()) and makes resize_fd() readable, so that the key wait can end the session after
// saving; a second one ends the program at once as above.
//
// SIGTSTP (a stop asked for from outside: in raw mode Ctrl-Z is a key) puts the terminal back as
// on the way out and stops the program; when it is continued the program's modes and the resume
// sequence go back and resize_fd() becomes readable, as after a resize, so that everything is
// drawn afresh.
//
// A process has at most one at a time; it holds the signal dispositions for its lifetime.
class TerminalRestore {
  public:
    // `saved` are the terminal modes to go back to. Throws std::runtime_error when another one
    // is active or the wake-up pipe cannot be made.
    TerminalRestore(int tty_fd, const termios& saved);
    ~TerminalRestore();
    TerminalRestore(const TerminalRestore&) = delete;
    TerminalRestore& operator=(const TerminalRestore&) = delete;

    // The bytes that leave the full-screen mode (at most 255; longer ones are cut).
    void set_reset_sequence(std::string_view bytes);
    // What a stopped program goes back to when it is continued: its terminal modes and the bytes
    // that enter the full-screen mode again (at most 255). Until this is called a stop leaves
    // the terminal as on the way out and a continue changes nothing.
    void set_resume(const termios& program_modes, std::string_view bytes);
    // Readable after a SIGWINCH; drain it with drain_resize().
    int resize_fd() const;
    // Empties the wake-up pipe; true when a resize was signalled since the last call.
    bool drain_resize();
    // SIGHUP or SIGTERM once one has asked the program to end; 0 before.
    int end_signal() const;
    // Stops the emergency restore once the terminal has been put back the regular way.
    void disarm();
};
