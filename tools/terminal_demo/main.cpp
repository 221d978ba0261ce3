#include <string>

#include "store/fatal_error.h"
#include "ui/key.h"
#include "ui/screen.h"
#include "ui/session_end.h"
#include "ui/terminal/ncurses_terminal.h"

namespace {

// A framed window that names each key pressed and each mouse event, until Esc or F10: the
// terminal backend on its own, for trying out a terminal and for the backend's end-to-end tests.
void run_demonstration(Screen& screen) {
    constexpr int width = 46;
    screen.clear_screen();
    screen.open_window(1, 0x1F, 0x1E, " zarnik ", Rect{8, 15, 9, width + 4});
    screen.write_field(0, 1, width, "The text screen of the planner is ready.");
    screen.write_field(2, 1, width, "Press keys to see their values.");
    screen.write_field(3, 1, width, "Esc or F10 ends.");
    screen.set_cursor(5, 1);
    for (;;) {
        const InputEvent input = screen.read_input();
        if (const auto* mouse = std::get_if<MouseEvent>(&input)) {
            screen.write_field(5, 1, width, "Mouse: " + to_string(*mouse));
            screen.set_cursor(5, 1);
            continue;
        }
        const Key key = std::get<Key>(input);
        if (is_exit_key(key))
            break;
        screen.write_field(5, 1, width, "Key: " + to_string(key));
        screen.set_cursor(5, 1);
    }
    screen.remove_window();
    screen.clear_screen();
    screen.flush();
}

} // namespace

int main() {
    return run_entry([] {
        return run_session([] {
            NcursesTerminal terminal;
            Screen screen(terminal);
            run_demonstration(screen);
            return 0;
        });
    });
}
