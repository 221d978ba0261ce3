#include "ui/terminal/ncurses_terminal.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <ncursesw/curses.h>
#include <term.h>
// term.h names terminfo capabilities by macros; these would clash with ordinary words.
#undef lines
#undef columns
#undef hangup

#include "text/code_page.h"
#include "ui/terminal/gpm_mouse.h"
#include "ui/terminal/terminal_input.h"
#include "ui/terminal/terminal_restore.h"

namespace {

// PC colour numbers (blue = 1, red = 4) in curses order (red = 1, blue = 4).
constexpr std::array<short, 8> curses_colour = {COLOR_BLACK,  COLOR_BLUE, COLOR_GREEN,
                                                COLOR_CYAN,   COLOR_RED,  COLOR_MAGENTA,
                                                COLOR_YELLOW, COLOR_WHITE};

enum class ColourMode { sixteen, eight, none };

// How one PC attribute is drawn.
struct Look {
    attr_t attributes = A_NORMAL;
    short pair = 0;
};

// How one PC character is drawn.
struct Glyph {
    wchar_t wide = L' '; // in a UTF-8 locale, or where the locale has the character
    chtype narrow = ' '; // otherwise: ASCII or the terminal's line-drawing set
    bool use_wide = false;
};

std::string terminfo_string(const char* name) {
    const char* s = tigetstr(const_cast<char*>(name));
    if (s == nullptr || s == reinterpret_cast<const char*>(-1))
        return {};
    return s;
}

// The terminal's line-drawing character for a PC character; double lines become single ones.
std::optional<chtype> line_drawing(std::uint8_t pc) {
    struct Family {
        std::string_view pc_chars;
        chtype line;
    };
    const Family families[] = {
        {"\xb3\xba", ACS_VLINE},
        {"\xc4\xcd", ACS_HLINE},
        {"\xda\xc9\xd5\xd6", ACS_ULCORNER},
        {"\xbf\xbb\xb7\xb8", ACS_URCORNER},
        {"\xc0\xc8\xd3\xd4", ACS_LLCORNER},
        {"\xd9\xbc\xbd\xbe", ACS_LRCORNER},
        {"\xc2\xcb\xd1\xd2", ACS_TTEE},
        {"\xc1\xca\xcf\xd0", ACS_BTEE},
        {"\xc3\xcc\xc6\xc7", ACS_LTEE},
        {"\xb4\xb9\xb5\xb6", ACS_RTEE},
        {"\xc5\xce\xd7\xd8", ACS_PLUS},
        {"\xb0\xb1\xb2", ACS_CKBOARD},
        {"\xdb\xdc\xdd\xde\xdf", ACS_BLOCK},
        {"\xf8", ACS_DEGREE},
        {"\xf1", ACS_PLMINUS},
        {"\xf2", ACS_GEQUAL},
        {"\xf3", ACS_LEQUAL},
        {"\xe3", ACS_PI},
        {"\x9c", ACS_STERLING},
        {"\x07\xf9\xfa", ACS_BULLET},
        {"\x04", ACS_DIAMOND},
        {"\x18\x1e", ACS_UARROW},
        {"\x19\x1f", ACS_DARROW},
        {"\x1a\x10", ACS_RARROW},
        {"\x1b\x11", ACS_LARROW},
    };
    for (const Family& family : families)
        if (family.pc_chars.find(static_cast<char>(pc)) != std::string_view::npos)
            return family.line;
    return std::nullopt;
}

// Whether terminfo knows the type and it can address the cursor and clear the screen, which
// drawing the grid needs: "dumb" and its kind cannot.
bool can_drive(const char* term) {
    if (term == nullptr || *term == '\0')
        return false;
    int status = 0;
    if (setupterm(term, STDOUT_FILENO, &status) != OK)
        return false;
    const bool usable = !terminfo_string("cup").empty() && !terminfo_string("clear").empty();
    del_curterm(cur_term);
    return usable;
}

std::optional<Size> terminal_size() {
    winsize size{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0)
        return std::nullopt;
    return Size{size.ws_row, size.ws_col};
}

bool is_break(PcKeyCode code) {
    return code == PcKeyCode::ordinary(3);
}

bool is_escape(PcKeyCode code) {
    return code == PcKeyCode::ordinary(27);
}

// The terminal's own mouse reports: buttons pressed and released (1000), in the extended form
// (1006), which carries any column and tells which button was released.
constexpr std::string_view mouse_reports_on = "\x1b[?1000h\x1b[?1006h";
constexpr std::string_view mouse_reports_off = "\x1b[?1006l\x1b[?1000l";

// Whether the terminal reports the mouse in xterm's way; the Linux console does not (its mouse
// server does instead).
bool reports_mouse(std::string_view term) {
    return !terminfo_string("kmous").empty() || term.starts_with("xterm");
}

void write_out(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

bool locale_has(wchar_t wc) {
    char buffer[MB_LEN_MAX];
    std::mbstate_t state{};
    return std::wcrtomb(buffer, wc, &state) != static_cast<std::size_t>(-1);
}

} // namespace

struct NcursesTerminal::Impl {
    termios saved{};
    std::optional<TerminalRestore> restore;
    SCREEN* screen = nullptr;
    bool utf8 = false;
    ColourMode colours = ColourMode::none;
    std::array<Look, 256> looks{};
    std::array<Glyph, 256> glyphs{};
    std::optional<TerminalInput> input;
    // How the mouse reaches the program: not at all, in the terminal's own reports, or from the
    // console's mouse server.
    enum class MouseWay { none, reports, console } mouse_way = MouseWay::none;
    std::unique_ptr<GpmMouse> console_mouse;
    ScreenGrid grid;
    Position cursor;
    bool have_grid = false;
    bool too_small = false;
    int term_rows = 0;
    int term_columns = 0;

    // Escapes typed in a row while the notice is up; two leave.
    int notice_escapes = 0;

    explicit Impl(MouseMode mouse);
    ~Impl();
    void set_up_mouse(MouseMode mode, std::string_view term);
    void ask_for_full_size();
    void set_up_colours();
    void set_up_glyphs();
    void update_reset_sequence();
    void take_size();
    void draw();
    void draw_notice();
    void handle_resize();
    // Takes the keys typed while the notice is up: Ctrl-C or Esc twice ends the session, the rest
    // were typed blind and are dropped.
    void take_notice_keys();
    // Throws SessionEnd once SIGHUP or SIGTERM has asked for the end.
    void check_end_request() const;
    // Waits for the next key the program may have; false when the timeout passes first.
    bool wait(std::chrono::milliseconds timeout);
};

NcursesTerminal::Impl::Impl(MouseMode mouse) {
    if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO))
        throw SessionEnd(
            EndReason::terminal_unusable,
            "the planner needs a terminal: standard input and output must both be one");
    // Only the character type: number formatting must stay as the fact files expect it.
    std::setlocale(LC_CTYPE, "");
    utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    if (::tcgetattr(STDIN_FILENO, &saved) != 0)
        throw SessionEnd(EndReason::terminal_unusable, "cannot read the terminal settings");
    const char* term = std::getenv("TERM");
    // Refused before anything is written, so that nothing is drawn blindly.
    if (!can_drive(term))
        throw SessionEnd(EndReason::terminal_unusable,
                         std::string("cannot use the terminal type \"") + (term ? term : "") +
                             "\"");
    // Before ncurses starts, so that it leaves SIGWINCH, SIGINT and SIGTERM to us.
    restore.emplace(STDIN_FILENO, saved);
    ask_for_full_size();

    screen = newterm(nullptr, stdout, stdin);
    if (screen == nullptr)
        throw SessionEnd(EndReason::terminal_unusable,
                         std::string("cannot use the terminal type \"") + (term ? term : "") +
                             "\"");
    set_term(screen);
    raw(); // Ctrl-C, Ctrl-S, Ctrl-Q and Ctrl-Z are keys
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, FALSE); // key sequences are read by TerminalInput
    meta(stdscr, TRUE);
    scrollok(stdscr, FALSE);
    leaveok(stdscr, FALSE);
    curs_set(1);
    set_up_colours();
    set_up_glyphs();

    set_up_mouse(mouse, term ? term : "");
    KeyParserOptions options;
    options.dialect = dialect_for_term(term ? term : "");
    const auto erase_char = static_cast<std::uint8_t>(saved.c_cc[VERASE]);
    options.erase_byte = erase_char == 8 ? 8 : 127;
    options.utf8 = utf8;
    options.mouse = mouse_way == MouseWay::reports ? MouseMode::on : MouseMode::off;
    input.emplace(STDIN_FILENO, options, NcursesTerminal::escape_wait, console_mouse.get());

    take_size();
    update_reset_sequence();
    erase();
    if (too_small)
        draw_notice();
    refresh();
    // Only once the screen is the program's, and with the way back out set up first.
    if (mouse_way == MouseWay::reports)
        write_out(mouse_reports_on);
    termios program_modes{};
    if (::tcgetattr(STDIN_FILENO, &program_modes) == 0) {
        std::string resume = terminfo_string("smcup");
        if (mouse_way == MouseWay::reports)
            resume += mouse_reports_on;
        restore->set_resume(program_modes, resume);
    }
}

void NcursesTerminal::Impl::set_up_mouse(MouseMode mode, std::string_view term) {
    if (mode == MouseMode::off)
        return;
    if (term.starts_with("linux")) {
        console_mouse = GpmMouse::connect();
        if (console_mouse)
            mouse_way = MouseWay::console;
    } else if (reports_mouse(term)) {
        mouse_way = MouseWay::reports;
    }
}

NcursesTerminal::Impl::~Impl() {
    if (screen != nullptr) {
        if (mouse_way == MouseWay::reports)
            write_out(mouse_reports_off);
        endwin();
        ::tcsetattr(STDIN_FILENO, TCSADRAIN, &saved);
        delscreen(screen);
    }
    if (restore)
        restore->disarm();
}

// A terminal smaller than the grid is asked to grow (the xterm window-size request; terminals
// that do not know it ignore it), and given a moment to answer with SIGWINCH.
void NcursesTerminal::Impl::ask_for_full_size() {
    const auto size = terminal_size();
    if (!size || (size->rows >= ScreenGrid::rows && size->columns >= ScreenGrid::columns))
        return;
    const std::string request = "\x1b[8;" + std::to_string(std::max(size->rows, ScreenGrid::rows)) +
                                ";" + std::to_string(std::max(size->columns, ScreenGrid::columns)) +
                                "t";
    if (::write(STDOUT_FILENO, request.data(), request.size()) !=
        static_cast<ssize_t>(request.size()))
        return;
    pollfd wake{restore->resize_fd(), POLLIN, 0};
    const int waited_ms = static_cast<int>(resize_answer_wait.count());
    if (::poll(&wake, 1, waited_ms) > 0)
        restore->drain_resize(); // newterm takes the new size
}

void NcursesTerminal::Impl::set_up_colours() {
    if (!has_colors() || start_color() == ERR) {
        colours = ColourMode::none;
    } else if (COLORS >= 16 && COLOR_PAIRS > 128) {
        colours = ColourMode::sixteen;
        for (int bg = 0; bg < 8; ++bg)
            for (int fg = 0; fg < 16; ++fg)
                init_pair(static_cast<short>(1 + bg * 16 + fg),
                          static_cast<short>(curses_colour[fg & 7] + (fg & 8)), curses_colour[bg]);
    } else if (COLOR_PAIRS >= 64) {
        // Pair 0 is fixed; it serves grey on black, the terminal's usual default.
        colours = ColourMode::eight;
        for (int bg = 0; bg < 8; ++bg)
            for (int fg = 0; fg < 8; ++fg) {
                const int pair = (bg * 8 + fg) ^ 7;
                if (pair != 0)
                    init_pair(static_cast<short>(pair), curses_colour[fg], curses_colour[bg]);
            }
    }
    for (int a = 0; a < 256; ++a) {
        const int fg = a & 15;
        const int bg = (a >> 4) & 7;
        Look& look = looks[static_cast<std::size_t>(a)];
        look.attributes = (a & 128) ? A_BLINK : A_NORMAL;
        switch (colours) {
        case ColourMode::sixteen:
            look.pair = static_cast<short>(1 + bg * 16 + fg);
            break;
        case ColourMode::eight:
            look.pair = static_cast<short>((bg * 8 + (fg & 7)) ^ 7);
            if (fg & 8)
                look.attributes |= A_BOLD;
            break;
        case ColourMode::none:
            if (bg > (fg & 7))
                look.attributes |= A_REVERSE;
            if (fg & 8)
                look.attributes |= A_BOLD;
            break;
        }
    }
}

void NcursesTerminal::Impl::set_up_glyphs() {
    for (int c = 0; c < 256; ++c) {
        const auto pc = static_cast<std::uint8_t>(c);
        Glyph& glyph = glyphs[pc];
        const auto wide = static_cast<wchar_t>(unicode_of_pc_char(pc));
        if (utf8) {
            glyph.wide = wide;
            glyph.use_wide = true;
        } else if (c >= 32 && c < 127) {
            glyph.narrow = static_cast<chtype>(c);
        } else if (const auto line = line_drawing(pc)) {
            glyph.narrow = *line;
        } else if (c >= 128 && locale_has(wide)) {
            glyph.wide = wide;
            glyph.use_wide = true;
        } else {
            glyph.narrow = static_cast<chtype>(static_cast<unsigned char>(c == 0 ? ' ' : '?'));
        }
    }
}

void NcursesTerminal::Impl::update_reset_sequence() {
    std::string reset = mouse_way == MouseWay::reports ? std::string(mouse_reports_off) : "";
    reset += terminfo_string("sgr0");
    const std::string cup = terminfo_string("cup");
    if (!cup.empty())
        reset += tiparm(cup.c_str(), term_rows > 0 ? term_rows - 1 : 0, 0);
    reset += terminfo_string("cnorm");
    reset += terminfo_string("rmcup");
    reset += "\r\n";
    restore->set_reset_sequence(reset);
}

void NcursesTerminal::Impl::take_size() {
    winsize size{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        if (size.ws_row != LINES || size.ws_col != COLS)
            resizeterm(size.ws_row, size.ws_col);
    }
    term_rows = LINES;
    term_columns = COLS;
    too_small = term_rows < ScreenGrid::rows || term_columns < ScreenGrid::columns;
}

void NcursesTerminal::Impl::draw() {
    for (int row = 0; row < ScreenGrid::rows; ++row) {
        for (int column = 0; column < ScreenGrid::columns; ++column) {
            const Cell& cell = grid.at(row, column);
            const Glyph& glyph = glyphs[cell.character];
            const Look& look = looks[cell.attribute];
            if (glyph.use_wide) {
                const wchar_t text[2] = {glyph.wide, L'\0'};
                cchar_t cc;
                setcchar(&cc, text, look.attributes, look.pair, nullptr);
                mvadd_wch(row, column, &cc);
            } else {
                mvaddch(row, column, glyph.narrow | look.attributes | COLOR_PAIR(look.pair));
            }
        }
    }
    move(cursor.row, cursor.column);
    curs_set(1);
}

void NcursesTerminal::Impl::draw_notice() {
    erase();
    const std::string lines_of_notice[] = {
        "The planner needs a terminal of at least 80 x 25.",
        "This one is " + std::to_string(term_columns) + " x " + std::to_string(term_rows) + ".",
        "Please enlarge it.",
        "Ctrl-C or Esc twice ends the planner.",
    };
    constexpr int notice_lines = static_cast<int>(std::size(lines_of_notice));
    const int top = std::max(0, (term_rows - notice_lines) / 2);
    for (int i = 0; i < notice_lines && top + i < term_rows; ++i) {
        const std::string& text = lines_of_notice[i];
        const int length = std::min(static_cast<int>(text.size()), term_columns);
        const int left = std::max(0, (term_columns - length) / 2);
        mvaddnstr(top + i, left, text.c_str(), length);
    }
    curs_set(0);
}

void NcursesTerminal::Impl::handle_resize() {
    if (!restore->drain_resize())
        return;
    take_size();
    update_reset_sequence();
    erase();
    notice_escapes = 0;
    if (too_small) {
        draw_notice();
    } else if (have_grid) {
        draw();
    }
    // The old picture is meaningless after a resize: paint everything afresh.
    clearok(curscr, TRUE);
    refresh();
}

void NcursesTerminal::Impl::take_notice_keys() {
    while (input->has_input()) {
        const TerminalEvent event = input->take_input();
        const auto* key = std::get_if<PcKeyCode>(&event);
        if (key == nullptr)
            continue; // the mouse has nothing to do on the notice
        const PcKeyCode code = *key;
        notice_escapes = is_escape(code) ? notice_escapes + 1 : 0;
        if (is_break(code) || notice_escapes == 2)
            throw SessionEnd(EndReason::terminal_unusable,
                             "the terminal is " + std::to_string(term_columns) + " x " +
                                 std::to_string(term_rows) + "; the planner needs at least " +
                                 std::to_string(ScreenGrid::columns) + " x " +
                                 std::to_string(ScreenGrid::rows));
    }
}

void NcursesTerminal::Impl::check_end_request() const {
    switch (restore->end_signal()) {
    case SIGHUP:
        throw SessionEnd(EndReason::hangup);
    case SIGTERM:
        throw SessionEnd(EndReason::terminate);
    default:
        return;
    }
}

bool NcursesTerminal::Impl::wait(std::chrono::milliseconds timeout) {
    using Clock = std::chrono::steady_clock;
    const bool endless = timeout < std::chrono::milliseconds::zero();
    const Clock::time_point deadline = endless ? Clock::time_point::max() : Clock::now() + timeout;
    for (;;) {
        check_end_request();
        std::chrono::milliseconds left = TerminalInput::forever;
        if (!endless) {
            left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
            if (left < std::chrono::milliseconds::zero())
                left = std::chrono::milliseconds::zero();
        }
        TerminalInput::Event event{};
        try {
            event = input->wait(left, restore->resize_fd());
        } catch (const TerminalClosed& closed) {
            // A hang-up closes the input too; it is reported as the hang-up it is.
            check_end_request();
            throw SessionEnd(EndReason::input_ended, closed.what());
        }
        switch (event) {
        case TerminalInput::Event::key:
            if (!too_small)
                return true;
            take_notice_keys();
            break;
        case TerminalInput::Event::wakeup:
            check_end_request();
            handle_resize();
            break;
        case TerminalInput::Event::timeout:
            return false;
        }
        if (!endless && Clock::now() >= deadline)
            return input->has_input() && !too_small;
    }
}

NcursesTerminal::NcursesTerminal(MouseMode mouse) : m_impl(std::make_unique<Impl>(mouse)) {}

NcursesTerminal::~NcursesTerminal() = default;

void NcursesTerminal::show(const ScreenGrid& grid, Position cursor) {
    m_impl->grid = grid;
    m_impl->cursor = cursor;
    m_impl->have_grid = true;
    if (m_impl->too_small)
        return;
    m_impl->draw();
    refresh();
}

void NcursesTerminal::beep() {
    ::beep();
}

bool NcursesTerminal::wait_for_key(std::chrono::milliseconds timeout) {
    return m_impl->wait(timeout);
}

TerminalEvent NcursesTerminal::next_input() {
    m_impl->wait(TerminalInput::forever);
    return m_impl->input->take_input();
}
