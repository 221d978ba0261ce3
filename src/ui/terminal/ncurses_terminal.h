#pragma once

#include <memory>

#include "ui/terminal.h"

// The real terminal, through ncursesw: draws the grid in the PC colours and characters and reads
// the keyboard in raw mode (Ctrl-C is a key). With the mouse on, a terminal that reports the
// mouse (one whose terminfo entry has "kmous", or an xterm) is asked for press, release and wheel
// reports in the extended form, and the Linux console gets them from its mouse server where one
// runs (see gpm_mouse.h); the reports are switched off again on every way out, a stop included. The
// screen sits at the top left of a larger terminal. A smaller one is first asked to grow; if it
// stays small, a notice asks for 80 x 25 until it is enlarged: keys typed meanwhile are dropped,
// except Ctrl-C or Esc twice, which end the session (SessionEnd, terminal_unusable). SIGHUP and
// SIGTERM end it too (hangup, terminate), from the key wait, as does the end of the keyboard input
// (input_ended). The terminal is restored when the object goes away, on exit() and on fatal signals
// (see terminal_restore.h).
//
// The entry creates one on the stack inside its try block, so that the terminal is back to
// normal before a fatal error is reported:
//
//   try {
//       NcursesTerminal terminal;
//       Screen screen(terminal);
//       ...
//   } catch (const FatalError& error) { print error.report(); return error.number(); }
//
// (run_entry and run_session do that catching.)
class NcursesTerminal final : public Terminal {
  public:
    // Takes over standard input and output. Throws SessionEnd (terminal_unusable) when they are
    // not a terminal, or one whose type cannot move the cursor and clear the screen, before
    // anything is written to it.
    explicit NcursesTerminal(MouseMode mouse = MouseMode::on);
    ~NcursesTerminal() override;
    NcursesTerminal(const NcursesTerminal&) = delete;
    NcursesTerminal& operator=(const NcursesTerminal&) = delete;

    void show(const ScreenGrid& grid, Position cursor) override;
    void beep() override;
    bool wait_for_key(std::chrono::milliseconds timeout) override;
    TerminalEvent next_input() override;

    // How long a lone Esc waits for the rest of a key sequence or a digit.
    static constexpr std::chrono::milliseconds escape_wait{100};
    // How long a small terminal is given to answer the request to grow.
    static constexpr std::chrono::milliseconds resize_answer_wait{300};

  private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
