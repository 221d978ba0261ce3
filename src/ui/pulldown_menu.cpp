#include "ui/pulldown_menu.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "text/code_page.h"

namespace {

constexpr int bar_height = 3;
// The curtain's top row lies on the bar's bottom frame line, so that it hangs from it.
constexpr int curtain_row = bar_height - 1;

class Pulldown {
  public:
    Pulldown(Screen& screen, Attribute attribute, const std::vector<MenuTitle>& menu,
             const PulldownCallbacks& callbacks)
        : m_screen(screen), m_attribute(attribute), m_menu(menu), m_callbacks(callbacks) {
        for (const MenuTitle& title : menu)
            m_titles.push_back(title.title);
        m_columns = bar_title_columns(m_titles, screen.screen_size().columns);
    }

    void run() {
        if (m_menu.empty())
            return;
        open_bar();
        for (bool chosen = false; !chosen;) {
            const InputEvent input = m_screen.read_input();
            if (const auto* mouse = std::get_if<MouseEvent>(&input)) {
                chosen = is_click(*mouse) && on_click(mouse->position);
                continue;
            }
            const Key key = std::get<Key>(input);
            if (key == Key::fkey(1))
                help();
            else
                chosen = m_state.curtain == CurtainState::down ? on_open_curtain(key)
                                                               : on_closed_curtain(key);
        }
        m_screen.remove_window(menu_window, RestoreScreen::yes);
    }

  private:
    enum class Look { plain, reverse };

    int title_count() const { return static_cast<int>(m_menu.size()); }
    const MenuTitle& title(int number) const {
        return m_menu[static_cast<std::size_t>(number - 1)];
    }
    int title_column(int number) const { return m_columns[static_cast<std::size_t>(number - 1)]; }
    int title_length(int number) const { return static_cast<int>(title(number).title.size()); }
    bool has_items(int number) const { return !title(number).items.empty(); }
    bool curtain_showing() const { return !m_state.curtain_window.empty(); }

    void open_bar() {
        const int width = m_screen.screen_size().columns;
        m_screen.open_window(menu_window, m_attribute, m_attribute, "",
                             Rect{0, 0, bar_height, width});
        for (int number = 1; number <= title_count(); ++number)
            paint_title(number, Look::plain);
        m_bar_inside = m_screen.inside_rect();
        m_state = PdwState{};
        paint_title(m_state.title, Look::reverse);
    }

    // On the bar, which must be the current window.
    void paint_title(int number, Look look) {
        const int column = title_column(number);
        const int length = std::min(title_length(number), m_screen.window_size().columns - column);
        if (length <= 0)
            return;
        if (look == Look::reverse) {
            m_screen.set_field_attribute(0, column, length, reverse_attribute(m_attribute));
            m_screen.set_cursor(0, column);
        } else {
            write_menu_text(m_screen, 0, column, length, title(number).title, m_attribute);
        }
    }

    // Moves the highlight on the bar by one title, wrapping at both ends.
    void step_title(int direction) {
        highlight_title((m_state.title - 1 + direction + title_count()) % title_count() + 1);
    }

    void highlight_title(int number) {
        paint_title(m_state.title, Look::plain);
        m_state.title = number;
        paint_title(m_state.title, Look::reverse);
    }

    // The curtain of the highlighted title; a title without items shows none, though the
    // curtain counts as open, so that moving on along the bar opens the next curtain.
    void open_curtain() {
        m_state.curtain = CurtainState::down;
        m_state.item = 1;
        m_state.curtain_window = {};
        if (!has_items(m_state.title))
            return;
        const std::vector<std::string>& items = title(m_state.title).items;
        const Size size = popup_window_size(items, "", MenuFrame::framed);
        // The bar's inside begins one column in, so at the title's inside column the curtain's
        // left border lies just before the title and its items line up with it.
        const Position at =
            place_window({curtain_row, title_column(m_state.title)}, size, m_screen.screen_size());
        m_screen.open_window(menu_window, m_attribute, 0, "",
                             Rect{at.row, at.column, size.rows, size.columns});
        m_state.curtain_window = m_screen.window_rect();
        draw_curtain();
        paint_item(m_state.item, Look::reverse);
        if (m_callbacks.curtain_opened) {
            m_callbacks.curtain_opened(m_state.title);
            focus();
        }
    }

    void draw_curtain() {
        const Rect r = m_state.curtain_window;
        const int last_row = r.height - 1;
        const int last_column = r.width - 1;
        const auto put = [&](int row, int column, std::uint8_t c) {
            m_screen.write_char(row, column, static_cast<char>(c));
        };
        for (int column = 1; column < last_column; ++column) {
            put(0, column, pc_box::horizontal);
            put(last_row, column, pc_box::horizontal);
        }
        // The top row lies on the bar's bottom line: tees join the curtain's sides to it, or to the
        // bar's own sides where the curtain reaches the edge of the screen.
        const int screen_columns = m_screen.screen_size().columns;
        put(0, 0, r.column == 0 ? pc_box::tee_right : pc_box::tee_down);
        put(0, last_column, r.right() == screen_columns ? pc_box::tee_left : pc_box::tee_down);
        for (int row = 1; row < last_row; ++row) {
            put(row, 0, pc_box::vertical);
            put(row, last_column, pc_box::vertical);
            paint_item(row, Look::plain);
        }
        put(last_row, 0, pc_box::bottom_left);
        put(last_row, last_column, pc_box::bottom_right);
    }

    // On the curtain, which must be the current window.
    void paint_item(int item, Look look) {
        const int width = m_state.curtain_window.width - 2;
        if (look == Look::reverse) {
            m_screen.set_field_attribute(item, 1, width, reverse_attribute(m_attribute));
            m_screen.set_cursor(item, 1);
        } else {
            const auto& items = title(m_state.title).items;
            write_menu_text(m_screen, item, 1, width, items[static_cast<std::size_t>(item - 1)],
                            m_attribute);
        }
    }

    void highlight_item(int item) {
        paint_item(m_state.item, Look::plain);
        m_state.item = item;
        paint_item(m_state.item, Look::reverse);
    }

    void close_curtain() {
        m_state.curtain = CurtainState::up;
        if (!curtain_showing())
            return;
        m_screen.remove_window(menu_window, RestoreScreen::yes);
        m_state.curtain_window = {};
        if (m_callbacks.curtain_closed)
            m_callbacks.curtain_closed(m_state.title);
        focus();
    }

    // Makes the topmost menu window current again: the curtain when one shows, else the bar.
    void focus() { m_screen.select_window(menu_window); }

    void choose(MenuSelection selection) {
        if (m_callbacks.action)
            m_callbacks.action(selection);
    }

    void help() {
        if (m_callbacks.help) {
            m_callbacks.help();
            focus();
        }
        if (curtain_showing())
            m_screen.set_cursor(m_state.item, 1);
        else
            m_screen.set_cursor(0, title_column(m_state.title));
    }

    // Enter on a title, or its letter: a title without items acts, any other opens its curtain.
    // True when it acted.
    bool enter_title() {
        if (has_items(m_state.title)) {
            open_curtain();
            return false;
        }
        close_curtain();
        choose({m_state.title, 0});
        return true;
    }

    bool enter_item(int item) {
        close_curtain();
        choose({m_state.title, item});
        return true;
    }

    bool on_closed_curtain(Key key) {
        switch (key.kind()) {
        case KeyKind::right:
            step_title(+1);
            return false;
        case KeyKind::left:
            step_title(-1);
            return false;
        case KeyKind::down:
            if (has_items(m_state.title))
                open_curtain();
            return false;
        case KeyKind::cr:
            return enter_title();
        case KeyKind::char_:
            return type_title(key.char_value());
        default:
            return false;
        }
    }

    bool type_title(char typed) {
        const auto index = find_menu_text(m_titles, typed);
        if (!index)
            return false;
        close_curtain();
        highlight_title(static_cast<int>(*index) + 1);
        return enter_title();
    }

    // The title whose text lies under the screen cell.
    std::optional<int> title_at(Position at) const {
        if (at.row != m_bar_inside.row)
            return std::nullopt;
        for (int number = 1; number <= title_count(); ++number) {
            const int first = m_bar_inside.column + title_column(number);
            if (at.column >= first && at.column < first + title_length(number))
                return number;
        }
        return std::nullopt;
    }

    // The item of the showing curtain under the screen cell (its frame is none).
    std::optional<int> item_at(Position at) const {
        if (!curtain_showing())
            return std::nullopt;
        const Rect& r = m_state.curtain_window;
        const Rect items{r.row + 1, r.column + 1, r.height - 2, r.width - 2};
        if (!contains(items, at))
            return std::nullopt;
        return at.row - r.row;
    }

    // A click on a title opens its curtain, or acts as Enter on a title without items; on the
    // title whose curtain shows it closes the curtain. A click on an item chooses it as Enter
    // does; anywhere else outside the curtain it closes it as Esc does. True when it chose.
    bool on_click(Position at) {
        if (const auto number = title_at(at)) {
            if (curtain_showing() && *number == m_state.title) {
                close_curtain();
                m_state.item = 0;
                return false;
            }
            close_curtain();
            highlight_title(*number);
            return enter_title();
        }
        if (const auto item = item_at(at)) {
            highlight_item(*item);
            return enter_item(*item);
        }
        if (m_state.curtain == CurtainState::down && !contains(m_state.curtain_window, at)) {
            close_curtain();
            m_state.item = 0;
        }
        return false;
    }

    bool on_open_curtain(Key key) {
        switch (key.kind()) {
        case KeyKind::up:
        case KeyKind::down:
            if (curtain_showing()) {
                const int count = static_cast<int>(title(m_state.title).items.size());
                highlight_item(key == KeyKind::up ? std::max(1, m_state.item - 1)
                                                  : std::min(count, m_state.item + 1));
            }
            return false;
        case KeyKind::right:
        case KeyKind::left:
            close_curtain();
            step_title(key == KeyKind::right ? +1 : -1);
            open_curtain();
            return false;
        case KeyKind::cr:
            return curtain_showing() ? enter_item(m_state.item) : enter_title();
        case KeyKind::esc:
            close_curtain();
            m_state.item = 0;
            return false;
        case KeyKind::char_:
            if (!curtain_showing())
                return type_title(key.char_value());
            if (const auto index = find_menu_text(title(m_state.title).items, key.char_value())) {
                highlight_item(static_cast<int>(*index) + 1);
                return enter_item(m_state.item);
            }
            return false;
        default:
            return false;
        }
    }

    Screen& m_screen;
    Attribute m_attribute;
    const std::vector<MenuTitle>& m_menu;
    const PulldownCallbacks& m_callbacks;
    std::vector<std::string> m_titles;
    std::vector<int> m_columns; // inside columns of the titles on the bar
    Rect m_bar_inside;          // on the screen
    PdwState m_state;
};

} // namespace

void pulldown(Screen& screen, Attribute attribute, const std::vector<MenuTitle>& menu,
              const PulldownCallbacks& callbacks) {
    Pulldown(screen, attribute, menu, callbacks).run();
}
