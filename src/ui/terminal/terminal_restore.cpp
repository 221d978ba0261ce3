#include "ui/terminal/terminal_restore.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Signal handlers can reach nothing but process-wide data, so the little they need lives here,
// written only while the handlers are blocked or not yet installed.
struct EmergencyState {
    volatile sig_atomic_t armed = 0;
    int tty_fd = -1;
    termios saved{};
    char reset[256] = {};
    volatile sig_atomic_t reset_length = 0;
    int wake_read = -1;
    int wake_write = -1;
    volatile sig_atomic_t end_signal = 0; // the SIGHUP or SIGTERM the program is to end on
    volatile sig_atomic_t can_resume = 0;
    termios program_modes{};
    char resume[256] = {};
    volatile sig_atomic_t resume_length = 0;
};

EmergencyState g_state;
bool g_active = false;
bool g_exit_hook_registered = false;

constexpr int fatal_signals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV,
                                 SIGBUS,  SIGFPE, SIGILL, SIGABRT};
struct sigaction g_previous[std::size(fatal_signals)];
struct sigaction g_previous_winch;
struct sigaction g_previous_tstp;

// An alternate stack, so that a stack overflow can still restore the terminal.
alignas(16) char g_alt_stack[64 * 1024];

bool is_fault(int sig) {
    return sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE || sig == SIGILL;
}

void write_all(const char* p, std::size_t left) {
    while (left > 0) {
        const ssize_t n = ::write(STDOUT_FILENO, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

// Async-signal-safe: tcsetattr and write only.
void leave_screen() {
    ::tcsetattr(g_state.tty_fd, TCSANOW, &g_state.saved);
    write_all(g_state.reset, static_cast<std::size_t>(g_state.reset_length));
}

void restore_now() {
    if (!g_state.armed)
        return;
    g_state.armed = 0;
    leave_screen();
}

void on_fatal_signal(int sig, siginfo_t* info, void* /*context*/) {
    const int saved_errno = errno;
    restore_now();
    for (std::size_t i = 0; i < std::size(fatal_signals); ++i)
        if (fatal_signals[i] == sig)
            ::sigaction(sig, &g_previous[i], nullptr);
    // A fault raised by the processor happens again when the handler returns, now under the
    // earlier disposition, with its real context; everything else is raised again here and is
    // delivered as soon as the handler returns.
    if (!is_fault(sig) || info == nullptr || info->si_code <= 0)
        ::raise(sig);
    errno = saved_errno;
}

// What woke the key wait, one byte per signal in the pipe, so that none is lost between reading
// the pipe and acting on it.
constexpr char resize_byte = 'r';
constexpr char end_byte = 'e';

void wake_up(char byte) {
    [[maybe_unused]] const ssize_t n = ::write(g_state.wake_write, &byte, 1);
}

void on_resize(int /*sig*/) {
    const int saved_errno = errno;
    wake_up(resize_byte);
    errno = saved_errno;
}

// Stops the program as the default action would, with the terminal as the shell wants it
// meanwhile; async-signal-safe.
void on_stop(int /*sig*/) {
    const int saved_errno = errno;
    const bool armed = g_state.armed != 0;
    if (armed)
        leave_screen();
    struct sigaction ours {};
    struct sigaction stop {};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    ::sigaction(SIGTSTP, &stop, &ours);
    sigset_t tstp;
    sigset_t old;
    sigemptyset(&tstp);
    sigaddset(&tstp, SIGTSTP);
    ::sigprocmask(SIG_UNBLOCK, &tstp, &old);
    ::raise(SIGTSTP); // stopped here until continued
    ::sigprocmask(SIG_SETMASK, &old, nullptr);
    ::sigaction(SIGTSTP, &ours, nullptr);
    if (armed && g_state.armed && g_state.can_resume) {
        ::tcsetattr(g_state.tty_fd, TCSANOW, &g_state.program_modes);
        write_all(g_state.resume, static_cast<std::size_t>(g_state.resume_length));
        wake_up(resize_byte);
    }
    errno = saved_errno;
}

bool is_end_request(int sig) {
    return sig == SIGHUP || sig == SIGTERM;
}

// The first SIGHUP or SIGTERM only asks the program to end: it wakes the key wait, which saves
// what the user typed before the terminal goes. A second one, or one while nothing is armed,
// ends the program at once, as any other fatal signal does.
void on_signal(int sig, siginfo_t* info, void* context) {
    if (is_end_request(sig) && g_state.armed && g_state.end_signal == 0) {
        const int saved_errno = errno;
        g_state.end_signal = sig;
        wake_up(end_byte);
        errno = saved_errno;
        return;
    }
    on_fatal_signal(sig, info, context);
}

void restore_at_exit() {
    restore_now();
}

// Blocks every signal for the lifetime of the object.
class SignalBlock {
  public:
    SignalBlock() {
        sigset_t all;
        sigfillset(&all);
        ::sigprocmask(SIG_BLOCK, &all, &m_old);
    }
    ~SignalBlock() { ::sigprocmask(SIG_SETMASK, &m_old, nullptr); }
    SignalBlock(const SignalBlock&) = delete;
    SignalBlock& operator=(const SignalBlock&) = delete;

  private:
    sigset_t m_old;
};

} // namespace

TerminalRestore::TerminalRestore(int tty_fd, const termios& saved) {
    if (g_active)
        throw std::runtime_error("the terminal is already in use");
    int fds[2];
    if (::pipe(fds) != 0)
        throw std::runtime_error(std::string("cannot make a pipe: ") + std::strerror(errno));
    for (const int fd : fds) {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    SignalBlock block;
    g_state.tty_fd = tty_fd;
    g_state.saved = saved;
    g_state.reset_length = 0;
    g_state.wake_read = fds[0];
    g_state.wake_write = fds[1];
    g_state.end_signal = 0;
    g_state.can_resume = 0;
    g_state.resume_length = 0;
    g_state.armed = 1;
    g_active = true;

    stack_t current{};
    if (::sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) != 0) {
        stack_t ours{};
        ours.ss_sp = g_alt_stack;
        ours.ss_size = sizeof g_alt_stack;
        ::sigaltstack(&ours, nullptr);
    }
    struct sigaction action {};
    action.sa_sigaction = on_signal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(fatal_signals); ++i)
        ::sigaction(fatal_signals[i], &action, &g_previous[i]);

    struct sigaction resize {};
    resize.sa_handler = on_resize;
    resize.sa_flags = SA_RESTART;
    sigemptyset(&resize.sa_mask);
    ::sigaction(SIGWINCH, &resize, &g_previous_winch);

    struct sigaction stop {};
    stop.sa_handler = on_stop;
    stop.sa_flags = SA_RESTART;
    sigemptyset(&stop.sa_mask);
    ::sigaction(SIGTSTP, &stop, &g_previous_tstp);

    if (!g_exit_hook_registered) {
        std::atexit(restore_at_exit);
        g_exit_hook_registered = true;
    }
}

TerminalRestore::~TerminalRestore() {
    SignalBlock block;
    for (std::size_t i = 0; i < std::size(fatal_signals); ++i)
        ::sigaction(fatal_signals[i], &g_previous[i], nullptr);
    ::sigaction(SIGWINCH, &g_previous_winch, nullptr);
    ::sigaction(SIGTSTP, &g_previous_tstp, nullptr);
    ::close(g_state.wake_read);
    ::close(g_state.wake_write);
    g_state.wake_read = g_state.wake_write = -1;
    g_state.armed = 0;
    g_active = false;
}

void TerminalRestore::set_reset_sequence(std::string_view bytes) {
    SignalBlock block;
    const std::size_t n = std::min(bytes.size(), sizeof g_state.reset - 1);
    std::memcpy(g_state.reset, bytes.data(), n);
    g_state.reset_length = static_cast<sig_atomic_t>(n);
}

void TerminalRestore::set_resume(const termios& program_modes, std::string_view bytes) {
    SignalBlock block;
    g_state.program_modes = program_modes;
    const std::size_t n = std::min(bytes.size(), sizeof g_state.resume - 1);
    std::memcpy(g_state.resume, bytes.data(), n);
    g_state.resume_length = static_cast<sig_atomic_t>(n);
    g_state.can_resume = 1;
}

int TerminalRestore::resize_fd() const {
    return g_state.wake_read;
}

bool TerminalRestore::drain_resize() {
    char buffer[64];
    bool resized = false;
    for (ssize_t n = 0; (n = ::read(g_state.wake_read, buffer, sizeof buffer)) > 0;)
        resized = resized || std::find(buffer, buffer + n, resize_byte) != buffer + n;
    return resized;
}

int TerminalRestore::end_signal() const {
    return g_state.end_signal;
}

void TerminalRestore::disarm() {
    g_state.armed = 0;
}
