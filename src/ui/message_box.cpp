#include "ui/message_box.h"

#include <algorithm>

namespace {

void open_message(Screen& screen, const Rect& rect, std::initializer_list<std::string_view> lines) {
    screen.open_window(message_window, normal_attribute, normal_attribute, "", rect);
    int row = 0;
    for (std::string_view line : lines) {
        if (!line.empty())
            screen.write_field(row, 0, static_cast<int>(line.size()), line);
        ++row;
    }
}

// The rectangle of a framed window centred at the screen row, its inside as wide as the longest
// line and a row taller than the lines.
Rect centred(const Screen& screen, int row, std::initializer_list<std::string_view> lines) {
    std::size_t width = 0;
    for (std::string_view line : lines)
        width = std::max(width, line.size());
    const int columns = screen.screen_size().columns;
    const int inside = std::min(static_cast<int>(width), columns - 2);
    return Rect{row, (columns - inside - 2) / 2, static_cast<int>(lines.size()) + 2, inside + 2};
}

} // namespace

void message_box(Screen& screen, int row, std::initializer_list<std::string_view> lines) {
    message_box(screen, centred(screen, row, lines), lines);
}

void message_box(Screen& screen, int row, std::string_view text) {
    const int columns = screen.screen_size().columns;
    const std::string_view shown = text.substr(0, static_cast<std::size_t>(columns - 2));
    const int length = static_cast<int>(shown.size());
    // Centred on the text; a text as wide as the inside moves its frame to the screen's edges.
    const int column = std::min((columns - length) / 2, columns - (length + 2));
    message_box(screen, Rect{row, column, 4, length + 2}, {shown});
}

Key message_box(Screen& screen, const Rect& rect, std::initializer_list<std::string_view> lines) {
    open_message(screen, rect, lines);
    const Key key = screen.read_key();
    screen.remove_window();
    return key;
}

bool ask_yes_no(Screen& screen, int row, std::string_view first, std::string_view second) {
    open_message(screen, centred(screen, row, {first, second}), {first, second});
    for (;;) {
        const char answer = screen.read_key().char_value();
        if (answer == 'y' || answer == 'Y' || answer == 'n' || answer == 'N') {
            screen.remove_window(message_window, RestoreScreen::yes);
            return answer == 'y' || answer == 'Y';
        }
        screen.beep();
    }
}

Notice::Notice(Screen& screen, const Rect& rect, std::string_view text) : m_screen(screen) {
    open_message(screen, rect, {text});
    screen.flush();
}

void Notice::close() {
    if (!m_open)
        return;
    m_open = false;
    m_screen.remove_window(message_window, RestoreScreen::yes);
}
