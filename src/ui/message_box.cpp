#include "ui/message_box.h"

#include <algorithm>

void message_box(Screen& screen, int row, std::string_view text) {
    const int columns = screen.screen_size().columns;
    const std::string_view shown = text.substr(0, static_cast<std::size_t>(columns - 2));
    const int length = static_cast<int>(shown.size());
    // Centred on the text; a text as wide as the inside moves its frame to the screen's edges.
    const int column = std::min((columns - length) / 2, columns - (length + 2));
    screen.open_window(message_window, normal_attribute, normal_attribute, "", row, column, 4,
                       length + 2);
    if (length > 0)
        screen.write_field(0, 0, length, shown);
    wait_for_any_key(screen);
    screen.remove_window();
}

void wait_for_any_key(Screen& screen) {
    const Rect window = screen.window_rect();
    for (;;) {
        const InputEvent input = screen.read_input();
        const auto* mouse = std::get_if<MouseEvent>(&input);
        if (mouse == nullptr || (is_click(*mouse) && contains(window, mouse->position)))
            return;
    }
}
