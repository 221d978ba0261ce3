/*
 * Plays a user from one queue that holds keys, mouse events and callbacks in the order the test
 * appended them. The program's two ways of asking for input, wait_for_key and next_input, both go
 * through run_steps first, so callbacks at the head run before the program learns whether input is
 * there. Output goes the other way: show keeps the latest grid and cursor, and the query methods
 * read only that copy.
 */
#include "support/scripted_terminal.h"

#include <algorithm>

#include "text/code_page.h"
#include "ui/pc_key_code.h"
#include "ui/screen_text.h"

ScriptedTerminal::ScriptedTerminal(std::initializer_list<Key> keys) {
    // The parameter hides the method of the same name, hence this->.
    this->keys(keys);
}

ScriptedTerminal& ScriptedTerminal::keys(std::initializer_list<Key> keys) {
    for (const Key k : keys)
        m_script.emplace_back(k);
    return *this;
}

ScriptedTerminal& ScriptedTerminal::key(Key key) {
    m_script.emplace_back(key);
    return *this;
}

ScriptedTerminal& ScriptedTerminal::mouse(const MouseEvent& event) {
    m_script.emplace_back(event);
    return *this;
}

ScriptedTerminal& ScriptedTerminal::click(int row, int column) {
    mouse(MouseEvent::click({row, column}));
    return mouse({{row, column}, MouseButton::left, MouseAction::release});
}

ScriptedTerminal& ScriptedTerminal::wheel(int row, int column, MouseAction notch) {
    return mouse(MouseEvent::wheel({row, column}, notch));
}

ScriptedTerminal& ScriptedTerminal::type(std::string_view pc_text) {
    for (const char c : pc_text) {
        // The cast keeps bytes from 0x80 up positive where char is signed: 0x81 arrives as 129.
        const auto byte = static_cast<std::uint8_t>(c == '\n' ? '\r' : c);
        m_script.emplace_back(key_from_pc_code(PcKeyCode::ordinary(byte)));
    }
    return *this;
}

ScriptedTerminal& ScriptedTerminal::then(std::function<void()> step) {
    m_script.emplace_back(std::move(step));
    return *this;
}

ScriptedTerminal& ScriptedTerminal::end_session(EndReason reason, const std::string& report) {
    // Captured by value, because the step runs long after this call has returned and report may be
    // a temporary.
    return then([reason, report] { throw SessionEnd(reason, report); });
}

std::size_t ScriptedTerminal::keys_left() const {
    return static_cast<std::size_t>(
        std::count_if(m_script.begin(), m_script.end(), [](const Step& step) {
            return !std::holds_alternative<std::function<void()>>(step);
        }));
}

std::string ScriptedTerminal::row_text(int row) const {
    return ::row_text(m_shown, row);
}

std::string ScriptedTerminal::text_at(int row, int column, int length) const {
    std::string pc;
    for (int i = 0; i < length; ++i)
        pc += static_cast<char>(m_shown.at(row, column + i).character);
    return utf8_of_pc_text(pc);
}

std::string ScriptedTerminal::screen_text() const {
    return ::screen_text(m_shown);
}

Attribute ScriptedTerminal::attribute_at(int row, int column) const {
    return m_shown.at(row, column).attribute;
}

void ScriptedTerminal::show(const ScreenGrid& grid, Position cursor) {
    m_shown = grid;
    m_cursor = cursor;
    ++m_show_count;
}

bool ScriptedTerminal::wait_for_key(std::chrono::milliseconds /*timeout*/) {
    if (run_steps()) {
        m_idle_polls = 0;
        return true;
    }
    // With a limit of 3, three polls in a row return false and the fourth throws; input in between
    // sets the count back to 0.
    if (++m_idle_polls > m_idle_limit)
        throw ScriptExhausted("the program kept waiting for a key after the script had ended");
    return false;
}

TerminalEvent ScriptedTerminal::next_input() {
    if (!run_steps())
        throw ScriptExhausted("the program asked for a key after the script had ended");
    m_idle_polls = 0;
    const Step step = m_script.front();
    m_script.pop_front();
    if (const Key* key = std::get_if<Key>(&step))
        return pc_code_for(*key);
    return std::get<MouseEvent>(step);
}

bool ScriptedTerminal::run_steps() {
    while (!m_script.empty() && std::holds_alternative<std::function<void()>>(m_script.front())) {
        // Taken off the queue before it is called, so a step that throws, as end_session's does,
        // is not run again and the script can go on behind it.
        const auto step = std::get<std::function<void()>>(std::move(m_script.front()));
        m_script.pop_front();
        step();
    }
    return !m_script.empty();
}
