#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <variant>

#include "ui/geometry.h"
#include "ui/key.h"
#include "ui/pc_key_code.h"

// Whether the program asks the terminal for mouse reports (the command line's --no-mouse turns it
// off). Off, the terminal is never asked and the keys are read exactly as without a mouse.
enum class MouseMode { on, off };

enum class MouseButton : std::uint8_t { left, middle, right, none };
enum class MouseAction : std::uint8_t { press, release, wheel_up, wheel_down };

// One report of the mouse: where it happened, in cells of the screen counted from 0 at the top
// left, which button and what it did. A turn of the wheel is one notch; it has no button and no
// release. A release may not say which button was let go (MouseButton::none).
struct MouseEvent {
    Position position;
    MouseButton button = MouseButton::left;
    MouseAction action = MouseAction::press;

    static constexpr MouseEvent click(Position at) { return {at, MouseButton::left}; }
    static constexpr MouseEvent wheel(Position at, MouseAction notch) {
        return {at, MouseButton::none, notch};
    }
    friend constexpr bool operator==(const MouseEvent&, const MouseEvent&) = default;
};

// A press of the left button: what a window takes as a click. The other buttons and releases
// do nothing anywhere.
constexpr bool is_click(const MouseEvent& event) {
    return event.action == MouseAction::press && event.button == MouseButton::left;
}
constexpr bool is_wheel(const MouseEvent& event) {
    return event.action == MouseAction::wheel_up || event.action == MouseAction::wheel_down;
}

// What the program reads from the user: a key value or a mouse event.
using InputEvent = std::variant<Key, MouseEvent>;
// What a terminal delivers: a key as the PC keyboard codes it, or a mouse event.
using TerminalEvent = std::variant<PcKeyCode, MouseEvent>;

// "click(2,10)", "release(2,10)", "wheel_up(5,0)"; the button when it is not the left one, as in
// "click(2,10,right)".
std::string to_string(const MouseEvent& event);
std::ostream& operator<<(std::ostream& out, const MouseEvent& event);
