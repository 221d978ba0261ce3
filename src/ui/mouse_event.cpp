/*
 * Writes a mouse event as short text; both name tables are indexed by enumerator value, so they
 * must keep the order of MouseAction and MouseButton.
 */
#include "ui/mouse_event.h"

#include <ostream>

std::string to_string(const MouseEvent& event) {
    static constexpr const char* actions[] = {"click", "release", "wheel_up", "wheel_down"};
    static constexpr const char* buttons[] = {"left", "middle", "right", "none"};
    std::string text = actions[static_cast<int>(event.action)];
    text += '(';
    text += std::to_string(event.position.row);
    text += ',';
    text += std::to_string(event.position.column);
    // A missing button is normal for releases and wheel turns; only a press shows it, as
    // "click(2,10,none)".
    const bool usual = event.button == MouseButton::left ||
                       (event.button == MouseButton::none && event.action != MouseAction::press);
    if (!usual) {
        text += ',';
        text += buttons[static_cast<int>(event.button)];
    }
    text += ')';
    return text;
}

std::ostream& operator<<(std::ostream& out, const MouseEvent& event) {
    return out << to_string(event);
}
