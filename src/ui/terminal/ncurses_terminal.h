#pragma once

#include <memory>

#include "ui/terminal.h"

// The real terminal, through ncursesw: draws the grid in the PC colours and characters and reads
// the keyboard in raw mode (Ctrl-C is a key). The screen sits at the top left of a larger
// terminal; a smaller one shows a notice asking for 80 x 25 until it is enlarged, and keys typed
// meanwhile are dropped. The terminal is restored when the object goes away, on exit() and on
// fatal signals (see terminal_restore.h).
//
// The entry creates one on the stack inside its try block, so that the terminal is back to
// normal before a fatal error is reported:
//
//   try {
//       NcursesTerminal terminal;
//       Screen screen(terminal);
//       ...
//   } catch (const FatalError& error) { print error.report(); return error.number(); }
class NcursesTerminal final : public Terminal {
  public:
    // Takes over standard input and output. Throws std::runtime_error when they are not a
    // terminal that ncurses can drive.
    NcursesTerminal();
    ~NcursesTerminal() override;
    NcursesTerminal(const NcursesTerminal&) = delete;
    NcursesTerminal& operator=(const NcursesTerminal&) = delete;

    void show(const ScreenGrid& grid, Position cursor) override;
    void beep() override;
    bool wait_for_key(std::chrono::milliseconds timeout) override;
    PcKeyCode next_key() override;

    // How long a lone Esc waits for the rest of a key sequence or a digit.
    static constexpr std::chrono::milliseconds escape_wait{100};

  private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
