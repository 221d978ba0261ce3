#include "ui/terminal/gpm_mouse.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include <gpm.h>
#include <linux/keyboard.h>
#include <unistd.h>

#include "store/shared_library.h"

namespace {

constexpr int gpm_press = GPM_DOWN;
constexpr int gpm_release = GPM_UP;

// A virtual console: /dev/tty followed by its number, or /dev/vc/ and the number.
bool on_virtual_console() {
    const char* name = ::ttyname(STDIN_FILENO);
    if (name == nullptr)
        return false;
    std::string_view path = name;
    for (const std::string_view prefix : {"/dev/tty", "/dev/vc/"})
        if (path.starts_with(prefix)) {
            const std::string_view number = path.substr(prefix.size());
            return !number.empty() && std::all_of(number.begin(), number.end(), [](char c) {
                return std::isdigit(static_cast<unsigned char>(c)) != 0;
            });
        }
    return false;
}

} // namespace

std::optional<MouseEvent> mouse_event_of(const GpmReport& report) {
    if (report.column <= 0 || report.row <= 0)
        return std::nullopt;
    const Position at{report.row - 1, report.column - 1};
    if (report.wheel != 0)
        return MouseEvent::wheel(at, report.wheel > 0 ? MouseAction::wheel_up
                                                      : MouseAction::wheel_down);
    const bool press = (report.kind & gpm_press) != 0;
    const bool release = (report.kind & gpm_release) != 0;
    if (!press && !release)
        return std::nullopt;
    if (press && (report.held & GPM_B_UP) != 0)
        return MouseEvent::wheel(at, MouseAction::wheel_up);
    if (press && (report.held & GPM_B_DOWN) != 0)
        return MouseEvent::wheel(at, MouseAction::wheel_down);
    MouseButton button = MouseButton::none;
    if ((report.held & GPM_B_LEFT) != 0)
        button = MouseButton::left;
    else if ((report.held & GPM_B_MIDDLE) != 0)
        button = MouseButton::middle;
    else if ((report.held & GPM_B_RIGHT) != 0)
        button = MouseButton::right;
    if (press && button == MouseButton::none)
        return std::nullopt;
    return MouseEvent{at, button, press ? MouseAction::press : MouseAction::release};
}

// The client library's few entry points, found by name.
#define GPM_FUNCTIONS(X) X(Gpm_Open) X(Gpm_Close) X(Gpm_GetEvent)
struct GpmMouse::Calls {
    GPM_FUNCTIONS(ZARNIK_LIBRARY_FUNCTION)
    int* fd = nullptr; // gpm_fd, the connection's descriptor
};

std::unique_ptr<GpmMouse> GpmMouse::connect() {
    // The server serves the virtual consoles only, through its socket: elsewhere its library is
    // not even loaded.
    if (!on_virtual_console() || ::access(GPM_NODE_CTL, F_OK) != 0)
        return nullptr;
    SharedLibrary library("libgpm.so.2");
    Calls calls;
    GPM_FUNCTIONS(ZARNIK_FIND_FUNCTION)
    calls.fd = library.variable<int>("gpm_fd");
    if (!library.error().empty())
        return nullptr;
    Gpm_Connect connection{};
    connection.eventMask = GPM_DOWN | GPM_UP;
    // Movements and everything with Shift held stay the server's: it draws the pointer and
    // copies text.
    connection.defaultMask = static_cast<unsigned short>(~connection.eventMask);
    connection.minMod = 0;
    connection.maxMod =
        static_cast<unsigned short>(~((1 << KG_SHIFT) | (1 << KG_SHIFTL) | (1 << KG_SHIFTR)));
    // A failed open has cleaned up after itself.
    if (calls.Gpm_Open(&connection, 0) < 0 || *calls.fd < 0)
        return nullptr;
    return std::unique_ptr<GpmMouse>(new GpmMouse(std::make_unique<Calls>(calls)));
}

GpmMouse::GpmMouse(std::unique_ptr<Calls> calls) : m_calls(std::move(calls)) {}

GpmMouse::~GpmMouse() {
    close();
}

void GpmMouse::close() {
    if (!m_open)
        return;
    m_open = false;
    m_calls->Gpm_Close();
}

int GpmMouse::fd() const {
    return m_open ? *m_calls->fd : -1;
}

void GpmMouse::read_events(std::deque<TerminalEvent>& events) {
    if (!m_open)
        return;
    Gpm_Event event{};
    if (m_calls->Gpm_GetEvent(&event) <= 0) {
        close(); // the server went away: no more mouse, the keys go on
        return;
    }
    const GpmReport report{event.buttons, static_cast<int>(event.type), event.x, event.y,
                           event.wdy};
    if (const auto mouse = mouse_event_of(report))
        events.emplace_back(*mouse);
}
