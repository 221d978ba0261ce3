/*
 * Runs the single-choice and multiple-choice pop-up menus, each as a loop that reads one input at
 * a time until the user chooses or leaves. Both build a PopupWindow, which sizes, places, opens
 * and paints the window and removes it again when the function returns by whichever path. Items
 * are numbered from 1 while window rows count from 0, so the conversion sits inside that class.
 * The loops differ in what reverse video means: the current item in one, a ticked item in the
 * other.
 */
#include "ui/popup_menu.h"

#include <algorithm>
#include <optional>

namespace {

// The window of a pop-up menu and its items, open while the object lives.
class PopupWindow {
  public:
    PopupWindow(Screen& screen, int row, int column, Attribute window_attribute,
                Attribute frame_attribute, const std::vector<std::string>& items,
                std::string_view title)
        : m_screen(screen), m_items(items), m_attribute(window_attribute) {
        // A frame attribute of 0 means no frame, and the size then leaves out the 2 border rows
        // and columns.
        const MenuFrame frame = frame_attribute != 0 ? MenuFrame::framed : MenuFrame::none;
        const Size size = popup_window_size(items, title, frame);
        const Position at = place_window({row, column}, size, screen.screen_size());
        screen.open_window(menu_window, window_attribute, frame_attribute, title,
                           Rect{at.row, at.column, size.rows, size.columns});
        // Both are asked of the window just opened, so they must follow open_window. The width is
        // the inside's, without the frame, and is what paint fills.
        m_width = screen.window_size().columns;
        m_inside = screen.inside_rect();
        for (int item = 1; item <= count(); ++item)
            paint(item, Look::plain);
    }
    ~PopupWindow() { m_screen.remove_window(menu_window, RestoreScreen::yes); }
    // A copy would remove the menu window a second time.
    PopupWindow(const PopupWindow&) = delete;
    PopupWindow& operator=(const PopupWindow&) = delete;

    enum class Look { plain, reverse };

    int count() const { return static_cast<int>(m_items.size()); }

    void paint(int item, Look look) {
        const int row = item - 1;
        // Reverse changes attributes only and relies on the text already being there. Plain writes
        // the text again, which also brings back the hot letter's own attribute.
        if (look == Look::reverse)
            m_screen.set_field_attribute(row, 0, m_width, reverse_attribute(m_attribute));
        else
            write_menu_text(m_screen, row, 0, m_width, item_text(item), m_attribute);
    }
    void put_cursor(int item) { m_screen.set_cursor(item - 1, 0); }

    // The item a typed character picks, numbered from 1.
    std::optional<int> item_for(char typed) const {
        const auto index = find_menu_text(m_items, typed);
        if (!index)
            return std::nullopt;
        return static_cast<int>(*index) + 1;
    }

    // The item whose row a click on the screen cell hits, numbered from 1; absent outside the
    // items (on the frame, beyond the window).
    std::optional<int> clicked_item(const InputEvent& input) const {
        const auto* mouse = std::get_if<MouseEvent>(&input);
        // A click counts only as a left press within the inside, compared in screen cells, as the
        // mouse reports them.
        if (mouse == nullptr || !is_click(*mouse) || !contains(m_inside, mouse->position))
            return std::nullopt;
        // With the inside starting at screen row 5, a click on row 7 gives item 3.
        const int item = mouse->position.row - m_inside.row + 1;
        if (item > count())
            return std::nullopt;
        return item;
    }

    // Moves the highlight for the cursor and page keys; false for any other key.
    bool move(Key key, int& item) const {
        // Changes the number only; repainting or placing the cursor is left to the caller. There
        // is no wrapping: Up on the first item and Down on the last stay put.
        switch (key.kind()) {
        case KeyKind::up:
            item = std::max(1, item - 1);
            return true;
        case KeyKind::down:
            item = std::min(count(), item + 1);
            return true;
        case KeyKind::home:
        case KeyKind::pgup:
            item = 1;
            return true;
        case KeyKind::end:
        case KeyKind::pgdn:
            item = count();
            return true;
        default:
            return false;
        }
    }

  private:
    const std::string& item_text(int item) const {
        return m_items[static_cast<std::size_t>(item - 1)];
    }

    Screen& m_screen;
    // A reference to the caller's items, which must outlive the window and keep their number while
    // it is open.
    const std::vector<std::string>& m_items;
    Attribute m_attribute;
    int m_width = 0;
    Rect m_inside; // on the screen
};

void run_help(const MenuHelp& help) {
    // Calling an empty std::function would throw.
    if (help)
        help();
}

} // namespace

int popup_menu(Screen& screen, int row, int column, Attribute window_attribute,
               Attribute frame_attribute, const std::vector<std::string>& items,
               std::string_view title, int start_item, const MenuHelp& help) {
    // Besides sparing an empty window, this keeps the upper bound of the clamp below from falling
    // under 1, which std::clamp does not allow.
    if (items.empty())
        return 0;
    PopupWindow window(screen, row, column, window_attribute, frame_attribute, items, title);
    int item = std::clamp(start_item, 1, window.count());
    for (;;) {
        // Painted on every turn, so a branch that took the highlight off need not put it back.
        window.paint(item, PopupWindow::Look::reverse);
        window.put_cursor(item);
        const InputEvent input = screen.read_input();
        if (const auto clicked = window.clicked_item(input)) {
            // Plain before reverse, so that a click on the item already highlighted still ends up
            // highlighted.
            window.paint(item, PopupWindow::Look::plain);
            window.paint(*clicked, PopupWindow::Look::reverse);
            return *clicked;
        }
        const Key* pressed = std::get_if<Key>(&input);
        if (pressed == nullptr)
            continue;
        const Key key = *pressed;
        if (key == KeyKind::cr || key == Key::fkey(10))
            return item;
        if (key.kind() == KeyKind::char_) {
            // A matching letter chooses at once, without Enter. One that matches nothing is
            // dropped and the highlight stays.
            if (const auto typed = window.item_for(key.char_value())) {
                window.paint(item, PopupWindow::Look::plain);
                window.paint(*typed, PopupWindow::Look::reverse);
                return *typed;
            }
            continue;
        }
        if (key == KeyKind::esc)
            return 0;
        // The old row must be cleared before move changes `item`, or it would stay in reverse. F1
        // passes here too and gets its highlight back at the top of the loop.
        window.paint(item, PopupWindow::Look::plain);
        if (key == Key::fkey(1))
            run_help(help);
        else
            window.move(key, item);
    }
}

MultiChoice multi_menu(Screen& screen, int row, int column, Attribute window_attribute,
                       Attribute frame_attribute, const std::vector<std::string>& items,
                       std::string_view title, const MenuHelp& help,
                       const std::vector<int>& ticked) {
    // No items gives no ticks and the end `finished`, as if left with F10.
    if (items.empty())
        return {};
    PopupWindow window(screen, row, column, window_attribute, frame_attribute, items, title);
    std::vector<int> chosen; // the most recently ticked first
    // Numbers out of range and repeats are dropped and the order is kept: with 5 items, {3, 9, 3,
    // 1} starts as {3, 1}.
    for (const int item : ticked)
        if (item >= 1 && item <= window.count() &&
            std::find(chosen.begin(), chosen.end(), item) == chosen.end()) {
            chosen.push_back(item);
            window.paint(item, PopupWindow::Look::reverse);
        }
    // New ticks go to the front: from {3, 1}, ticking 2 gives {2, 3, 1}, and toggling 3 then
    // leaves {2, 1}.
    const auto toggle = [&](int item) {
        const auto at = std::find(chosen.begin(), chosen.end(), item);
        if (at == chosen.end()) {
            chosen.insert(chosen.begin(), item);
            window.paint(item, PopupWindow::Look::reverse);
        } else {
            chosen.erase(at);
            window.paint(item, PopupWindow::Look::plain);
        }
    };
    int item = 1;
    for (;;) {
        // The cursor alone shows the current item, so moving needs no repainting and cannot
        // disturb the ticks. Setting it on each turn also restores it after help.
        window.put_cursor(item);
        const InputEvent input = screen.read_input();
        if (const auto clicked = window.clicked_item(input)) {
            // The clicked item becomes the current one, so later cursor keys go on from there.
            item = *clicked;
            toggle(item);
            continue;
        }
        const Key* pressed = std::get_if<Key>(&input);
        if (pressed == nullptr)
            continue;
        const Key key = *pressed;
        if (key == Key::fkey(10))
            return {chosen, MenuEnd::finished};
        // Esc hands back the ticks as well; only the end value tells the two exits apart.
        if (key == KeyKind::esc)
            return {chosen, MenuEnd::escaped};
        if (key == KeyKind::cr) {
            toggle(item);
        } else if (key.kind() == KeyKind::char_) {
            // Unlike in popup_menu, a letter moves to the item and toggles it but keeps the menu
            // open.
            if (const auto typed = window.item_for(key.char_value())) {
                item = *typed;
                toggle(item);
            }
        } else if (key == Key::fkey(1)) {
            run_help(help);
        } else {
            window.move(key, item);
        }
    }
}
