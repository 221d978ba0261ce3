#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

#include "ui/key.h"
#include "ui/mouse_event.h"
#include "ui/screen_grid.h"
#include "ui/terminal.h"

// Thrown when the program asks for a key after the script has run out, so that a test fails at
// once instead of hanging.
class ScriptExhausted : public std::logic_error {
  public:
    using std::logic_error::logic_error;
};

// A terminal for tests: keys come from a script, and what the program showed is kept.
//
//   ScriptedTerminal terminal{KeyKind::down, KeyKind::cr};
//   Screen screen(terminal);
//   int choice = popup_menu(screen, ...);
//   EXPECT_EQ(terminal.row_text(3), "│Tuesday  │");   // the screen the user last saw
//
// The shown grid is the one the program handed over when it last waited for a key (or called
// flush()); Screen::grid() is the grid as drawn so far. A step added with then() runs when the
// program reaches it, before the keys after it are read, which lets a test look at the screen
// in the middle of a dialogue.
class ScriptedTerminal final : public Terminal {
  public:
    // How many times in a row wait_for_key may report "no key" on an empty script before the
    // program is taken to be idling forever.
    static constexpr int default_idle_limit = 1000;

    ScriptedTerminal() = default;
    ScriptedTerminal(std::initializer_list<Key> keys);

    // Appends keys to the script.
    ScriptedTerminal& keys(std::initializer_list<Key> keys);
    ScriptedTerminal& key(Key key);
    // Appends a mouse event, as the terminal reports it (screen cells from 0).
    ScriptedTerminal& mouse(const MouseEvent& event);
    // Appends a press of the left button at the screen cell and its release.
    ScriptedTerminal& click(int row, int column);
    // Appends one notch of the wheel at the screen cell.
    ScriptedTerminal& wheel(int row, int column, MouseAction notch);
    // Appends one key per byte of the PC text: "\r" and "\n" are Enter, "\t" Tab, "\b" Backspace,
    // every other byte the char key (or the key value the PC gives that byte).
    ScriptedTerminal& type(std::string_view pc_text);
    // Appends a step that runs when the program has taken every key before it.
    ScriptedTerminal& then(std::function<void()> step);
    // Appends a step that ends the session as a real terminal does on a hang-up, a SIGTERM or the
    // user leaving the too-small notice: the waiting program gets SessionEnd.
    ScriptedTerminal& end_session(EndReason reason, const std::string& report = {});

    // Keys and mouse events not read yet.
    std::size_t keys_left() const;
    void set_idle_limit(int polls) { m_idle_limit = polls; }

    // What was shown last.
    const ScreenGrid& shown() const { return m_shown; }
    Position shown_cursor() const { return m_cursor; }
    // How often the program has handed the screen over.
    int show_count() const { return m_show_count; }
    std::string row_text(int row) const; // UTF-8, trailing blanks removed
    // `length` cells from (row, column) in UTF-8, blanks kept.
    std::string text_at(int row, int column, int length) const;
    std::string screen_text() const; // all rows, see ui/screen_text.h
    Attribute attribute_at(int row, int column) const;
    int beeps() const { return m_beeps; }

    void show(const ScreenGrid& grid, Position cursor) override;
    void beep() override { ++m_beeps; }
    bool wait_for_key(std::chrono::milliseconds timeout) override;
    TerminalEvent next_input() override;

  private:
    using Step = std::variant<Key, MouseEvent, std::function<void()>>;
    // Runs the steps at the head of the script; true when a key or mouse event is next.
    bool run_steps();

    std::deque<Step> m_script;
    ScreenGrid m_shown;
    Position m_cursor;
    int m_show_count = 0;
    int m_beeps = 0;
    int m_idle_polls = 0;
    int m_idle_limit = default_idle_limit;
};
