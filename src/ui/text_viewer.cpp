/*
 * Shows a read-only text in the current window and handles keys and the mouse wheel until an exit
 * key ends the loop. The text is split once into lines with tabs expanded, so that a column is an
 * index into a line. Scrolling goes through one clamping method; a search sets the match and
 * scrolls to it, and the next drawing marks it. The status line is a window of its own, opened
 * before the first drawing and removed at the end; after each use of it the viewer's window must
 * be selected again.
 */
#include "ui/text_viewer.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "text/code_page.h"
#include "ui/line_edit.h"

namespace {

constexpr std::string_view status_text =
    "F5-Zoom   F6-Next   Shift-F10-Resize window   Ctrl-QF-Search   F10-End";
constexpr std::string_view resize_text = "Cursor keys-Resize window   Enter-Done";
constexpr std::string_view search_prompt = "Search for: ";
constexpr Attribute status_attribute = 112;
constexpr int status_row = 24;
constexpr std::size_t max_search_length = 60;
constexpr int tab_width = 8;
constexpr int sideways_step = 8;
constexpr int wheel_lines = 3;
constexpr char ctrl_q = 17;
constexpr char ctrl_f = 6;

// Starts with one line, so that lines.back() exists from the first character on. A newline at the
// end opens an empty line that is taken off again: "a\n" gives one line, and so does an empty
// text. The result is thus never empty, which the modulo in search_next() relies on.
std::vector<std::string> split_lines(std::string_view text) {
    std::vector<std::string> lines(1);
    for (const char c : text) {
        if (c == '\n') {
            lines.emplace_back();
        } else if (c == '\t') {
            // The space is added before the test, so a tab on a tab stop still moves on: after "a"
            // it fills up to column 8, and a tab at column 8 goes on to 16.
            do
                lines.back() += ' ';
            while (lines.back().size() % tab_width != 0);
        } else if (c != '\r') {
            lines.back() += c;
        }
    }
    if (lines.size() > 1 && lines.back().empty())
        lines.pop_back();
    return lines;
}

bool same_letter(char a, char b) {
    return ascii_lower(a) == ascii_lower(b);
}

// Indexes into m_lines and into the expanded line, not places on the screen. The length is not
// kept: it is that of m_search, so a match must not outlive the search text it was found with.
struct Match {
    int line = 0;
    int column = 0;
};

class Viewer {
  public:
    Viewer(Screen& screen, std::string_view text)
        : m_screen(screen), m_lines(split_lines(text)), m_window(screen.current_window()),
          m_original(screen.window_rect()), m_normal(m_original) {}

    void run() {
        open_status();
        render();
        for (;;) {
            const InputEvent input = m_screen.read_input();
            if (const auto* mouse = std::get_if<MouseEvent>(&input)) {
                if (mouse->action == MouseAction::wheel_up)
                    scroll_to(m_top - wheel_lines, m_left);
                else if (mouse->action == MouseAction::wheel_down)
                    scroll_to(m_top + wheel_lines, m_left);
                render();
                continue;
            }
            const Key key = std::get<Key>(input);
            if (is_exit_key(key))
                break;
            handle(key);
            render();
        }
        finish();
    }

  private:
    int height() const { return m_screen.window_size().rows; }
    int width() const { return m_screen.window_size().columns; }
    int line_count() const { return static_cast<int>(m_lines.size()); }
    int max_top() const { return std::max(0, line_count() - height()); }
    int max_left() const {
        std::size_t longest = 0;
        for (const std::string& line : m_lines)
            longest = std::max(longest, line.size());
        return std::max(0, static_cast<int>(longest) - width());
    }
    // Window 0 gets no status line. Zoom, resize and the entry of a search text then do nothing,
    // so F6 finds no search text and beeps.
    bool has_status() const { return m_window != 0; }

    // The one place that changes m_top and m_left. Callers may pass positions outside the text,
    // such as m_top - 1 at the top. It must also be called after the window changes size, since
    // the limits depend on it.
    void scroll_to(int top, int left) {
        m_top = std::clamp(top, 0, max_top());
        m_left = std::clamp(left, 0, max_left());
    }

    void handle(Key key) {
        switch (key.kind()) {
        case KeyKind::up:
            scroll_to(m_top - 1, m_left);
            break;
        case KeyKind::down:
            scroll_to(m_top + 1, m_left);
            break;
        case KeyKind::pgup:
            scroll_to(m_top - height(), m_left);
            break;
        case KeyKind::pgdn:
            scroll_to(m_top + height(), m_left);
            break;
        case KeyKind::left:
            scroll_to(m_top, m_left - 1);
            break;
        case KeyKind::right:
            scroll_to(m_top, m_left + 1);
            break;
        case KeyKind::ctrlleft:
            scroll_to(m_top, m_left - sideways_step);
            break;
        case KeyKind::ctrlright:
            scroll_to(m_top, m_left + sideways_step);
            break;
        case KeyKind::home:
        case KeyKind::ctrlhome:
        case KeyKind::ctrlpgup:
            scroll_to(0, 0);
            break;
        case KeyKind::end:
        case KeyKind::ctrlend:
        case KeyKind::ctrlpgdn:
            scroll_to(max_top(), 0);
            break;
        case KeyKind::fkey:
            if (key == Key::fkey(5))
                toggle_zoom();
            else if (key == Key::fkey(6))
                search_next();
            else if (key == Key::fkey(20))
                resize();
            break;
        case KeyKind::char_:
            if (key.char_value() == ctrl_q)
                quick_command();
            break;
        default:
            break;
        }
    }

    // Ctrl-Q waits for the letter of its command; F starts a search.
    void quick_command() {
        const Key next = m_screen.read_key();
        const char c = next.char_value();
        if (c == 'f' || c == 'F' || c == ctrl_f) {
            if (const std::optional<std::string> text = ask_search_text()) {
                m_search = *text;
                // The old match belongs to the old text; without it the new search starts at the
                // top of the view.
                m_match.reset();
                search_next();
            }
        }
    }

    std::optional<std::string> ask_search_text() {
        if (!has_status())
            return std::nullopt;
        std::string text;
        m_screen.select_window_unsaved(viewer_status_window);
        std::optional<std::string> result;
        for (;;) {
            const std::string shown = std::string(search_prompt) + text;
            m_screen.write_field(0, 0, m_screen.window_size().columns, shown);
            m_screen.set_cursor(0, static_cast<int>(shown.size()));
            const Key key = m_screen.read_key();
            if (key == KeyKind::cr) {
                if (!text.empty())
                    result = text;
                break;
            }
            if (key == KeyKind::esc)
                break;
            // The search text is typed at its end, as if in insert mode.
            (void)edit_line(text, text.size(), key, EditMode::insert, max_search_length);
        }
        m_screen.select_window_unsaved(m_window);
        return result;
    }

    // The next occurrence after the last one found (or from the top of the view), wrapping
    // round to the beginning once.
    void search_next() {
        if (m_search.empty()) {
            m_screen.beep();
            return;
        }
        const int start_line = m_match ? m_match->line : m_top;
        // One past the last match, so that overlapping ones are found: "aa" in "aaa" at 0, then at
        // 1. A match is not empty and lies within its line, so this is at most the line's length.
        std::size_t from = m_match ? static_cast<std::size_t>(m_match->column) + 1 : 0;
        for (int step = 0; step <= line_count(); ++step) {
            const int line = (start_line + step) % line_count();
            const std::string& text = m_lines[static_cast<std::size_t>(line)];
            const auto found =
                std::search(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(),
                            m_search.begin(), m_search.end(), same_letter);
            if (found != text.end()) {
                show_match({line, static_cast<int>(found - text.begin())});
                return;
            }
            from = 0;
        }
        m_screen.beep();
    }

    // A match on a visible line leaves the vertical position alone; otherwise its line goes to the
    // top, or lower down when scroll_to() holds the view back at the end of the text.
    void show_match(Match match) {
        m_match = match;
        int top = m_top;
        if (match.line < m_top || match.line >= m_top + height())
            top = match.line;
        const int length = static_cast<int>(m_search.size());
        int left = m_left;
        // A match wider than the window shows from its start: that is what was searched for.
        if (match.column < m_left || match.column + length > m_left + width()) {
            // Column 0 is preferred when the match fits there; otherwise its end goes to the right
            // edge. With a width of 78, a match of 5 at column 90 gives 90 + 5 - 78 = 17, and
            // columns 17 to 94 show.
            if (length >= width())
                left = match.column;
            else
                left = match.column + length <= width() ? 0 : match.column + length - width();
        }
        scroll_to(top, left);
    }

    void toggle_zoom() {
        if (!has_status())
            return;
        m_zoomed = !m_zoomed;
        const Rect r = m_zoomed ? Rect{0, 0, status_row, ScreenGrid::columns} : m_normal;
        m_screen.move_window(r);
        scroll_to(m_top, m_left);
    }

    void resize() {
        if (!has_status())
            return;
        show_status(resize_text);
        // What the frame takes plus one: 3 with a frame, 1 without. It serves for the width too,
        // as the frame takes as much there.
        const int smallest = m_screen.window_rect().height - height() + 1;
        for (;;) {
            // Not render(), which would replace the hint on the status line.
            render_text();
            Rect r = m_screen.window_rect();
            const Key key = m_screen.read_key();
            if (key == KeyKind::cr || key == KeyKind::esc || key == Key::fkey(10) ||
                key == Key::fkey(20))
                break;
            if (key == KeyKind::up)
                r.height = std::max(smallest, r.height - 1);
            else if (key == KeyKind::down)
                r.height = std::min(status_row - r.row, r.height + 1);
            else if (key == KeyKind::left)
                r.width = std::max(smallest, r.width - 1);
            else if (key == KeyKind::right)
                r.width = std::min(ScreenGrid::columns - r.column, r.width + 1);
            else
                continue;
            m_screen.move_window(r);
            // The new size is what F5 comes back to, also when the window was zoomed at the start:
            // it then counts as a normal one.
            m_normal = r;
            m_zoomed = false;
            scroll_to(m_top, m_left);
        }
        show_status(status_text);
    }

    void open_status() {
        if (!has_status())
            return;
        m_screen.open_window(viewer_status_window, status_attribute, 0, "",
                             Rect{status_row, 0, 1, ScreenGrid::columns});
        m_screen.select_window_unsaved(m_window);
        show_status(status_text);
    }

    void show_status(std::string_view text) {
        m_screen.select_window_unsaved(viewer_status_window);
        m_screen.write_field(0, 0, m_screen.window_size().columns, text);
        m_screen.select_window_unsaved(m_window);
    }

    void render_text() {
        const Attribute attribute = m_screen.window_attribute();
        const int h = height();
        const int w = width();
        for (int row = 0; row < h; ++row) {
            const int line = m_top + row;
            std::string_view text;
            if (line < line_count())
                text = m_lines[static_cast<std::size_t>(line)];
            // substr() throws when it starts past the end, so a line shorter than m_left is cut to
            // nothing at its own end.
            text = text.substr(std::min(text.size(), static_cast<std::size_t>(m_left)));
            m_screen.write_field(row, 0, w, text);
            m_screen.set_field_attribute(row, 0, w, attribute);
        }
        m_screen.set_cursor(0, 0);
        if (!m_match)
            return;
        // Only the part of the match inside the window is marked, when it was scrolled sideways.
        const int row = m_match->line - m_top;
        const int first = std::max(0, m_match->column - m_left);
        // With m_left 92, a match of 5 at column 90 gives first 0 and last 3. A match wholly to
        // one side gives first >= last and is not marked.
        const int last = std::min(w, m_match->column - m_left + static_cast<int>(m_search.size()));
        if (row >= 0 && row < h && first < last) {
            m_screen.set_field_attribute(row, first, last - first, reverse_attribute(attribute));
            m_screen.set_cursor(row, first);
        }
    }

    void render() {
        render_text();
        if (has_status())
            show_status(status_text);
    }

    // Without a status line there was no zoom or resize, so nothing needs undoing. Otherwise the
    // status window goes first, then a window that was changed goes back and the text is drawn
    // once more, with the position fitted to the original size.
    void finish() {
        if (!has_status())
            return;
        m_screen.remove_window(viewer_status_window, RestoreScreen::yes);
        if (m_screen.window_rect() != m_original) {
            m_screen.move_window(m_original);
            scroll_to(m_top, m_left);
            render_text();
        }
    }

    Screen& m_screen;
    std::vector<std::string> m_lines;
    int m_window;
    Rect m_original;
    // What F5 returns to; it follows each resize, while m_original stays. It is initialized from
    // m_original and so must be declared after it.
    Rect m_normal;
    bool m_zoomed = false;
    int m_top = 0;
    int m_left = 0;
    std::string m_search;
    std::optional<Match> m_match;
};

} // namespace

void view_text(Screen& screen, std::string_view text) {
    Viewer(screen, text).run();
}
