#include "console/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace console {
namespace {

// Signals that become notes on the self-pipe, and fatal signals that get
// the emergency restore before they take their course.
constexpr std::array<int, 7> noted_signals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGCONT, SIGWINCH};
constexpr std::array<int, 5> fatal_signals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// State the signal handlers read: plain data, set before they are installed.
int g_pipe[2] = {-1, -1};
volatile std::sig_atomic_t g_active = 0;  // the terminal is in our modes
int g_in_fd = -1;
int g_out_fd = -1;
termios g_saved{};
char g_restore[64];
std::size_t g_restore_len = 0;
std::array<struct sigaction, noted_signals.size()> g_old_noted{};
std::array<struct sigaction, fatal_signals.size()> g_old_fatal{};
Terminal* g_open_terminal = nullptr;

// Writes the signal number to the self-pipe; nothing else is safe here.
extern "C" void note_signal(int signo) {
    const int saved_errno = errno;
    const auto b = static_cast<unsigned char>(signo);
    const ssize_t r = ::write(g_pipe[1], &b, 1);
    (void)r;
    errno = saved_errno;
}

// Fatal signal: puts the terminal back with async-signal-safe calls only
// (one precomputed write, tcsetattr), then lets the signal take its former
// course (default action, or a sanitizer's report).
extern "C" void emergency_restore(int signo) {
    if (g_active) {
        g_active = 0;
        const ssize_t r = ::write(g_out_fd, g_restore, g_restore_len);
        (void)r;
        tcsetattr(g_in_fd, TCSANOW, &g_saved);
    }
    for (std::size_t i = 0; i < fatal_signals.size(); ++i)
        if (fatal_signals[i] == signo) sigaction(signo, &g_old_fatal[i], nullptr);
    raise(signo);
}

// Restores a terminal still open when the program calls exit().
void restore_at_exit() {
    if (g_open_terminal) g_open_terminal->restore();
}

// Makes the self-pipe once per process.
void make_pipe() {
    if (g_pipe[0] >= 0) return;
    if (pipe2(g_pipe, O_NONBLOCK | O_CLOEXEC) != 0)
        throw std::runtime_error(std::string("cannot create a pipe: ") + std::strerror(errno));
}

// Bytes that undo what the program did to the terminal's display.
std::string restore_bytes(const TerminalSetup& setup) {
    std::string s = "\x1b[0m";                       // SGR 0: default colours
    s += "\x1b[?25h";                                // DECTCEM: show cursor
    if (setup.cursor_shapes) s += "\x1b[0 q";        // DECSCUSR 0: the terminal's own cursor shape
    if (setup.alternate_screen) s += "\x1b[?1049l";  // leave the alternate screen
    if (setup.clear_on_exit) s += "\x1b[H\x1b[2J";   // cursor home, ED 2: erase display
    return s;
}

std::string sys_error(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

}  // namespace

std::string small_window_notice(TerminalSize size) {
    const std::array<std::string, 3> lines = {
        "This window is too small.",
        "Please make it at least 80 x 25;",
        "it is " + std::to_string(size.cols) + " x " + std::to_string(size.rows) + " now."};
    std::string out = "\x1b[0m";  // SGR 0: default colours
    out += "\x1b[?25l";           // DECTCEM: hide cursor
    out += "\x1b[H\x1b[2J";       // cursor home, ED 2: erase display
    const int count = static_cast<int>(lines.size());
    const int top = size.rows > count ? (size.rows - count) / 2 + 1 : 1;
    for (int i = 0; i < count && top + i <= size.rows; ++i) {
        std::string text = lines[static_cast<std::size_t>(i)];
        if (size.cols > 0 && static_cast<int>(text.size()) > size.cols) text.resize(static_cast<std::size_t>(size.cols));
        const int col = size.cols > static_cast<int>(text.size()) ? (size.cols - static_cast<int>(text.size())) / 2 + 1 : 1;
        out += "\x1b[" + std::to_string(top + i) + ";" + std::to_string(col) + "H";  // CUP: cursor position
        out += text;
    }
    return out;
}

Terminal::Terminal(int in_fd, int out_fd, TerminalSetup setup) : in_fd_(in_fd), out_fd_(out_fd), setup_(setup) {}

int Terminal::signal_fd() const { return g_pipe[0]; }

void Terminal::open() {
    if (open_) return;
    if (g_open_terminal) throw std::runtime_error("a terminal is already in use");
    if (tcgetattr(in_fd_, &saved_) != 0) throw std::runtime_error(sys_error("cannot read the terminal's modes"));
    make_pipe();

    const std::string restore = restore_bytes(setup_);
    std::memcpy(g_restore, restore.data(), restore.size());
    g_restore_len = restore.size();
    g_in_fd = in_fd_;
    g_out_fd = out_fd_;
    g_saved = saved_;

    struct sigaction sa{};
    sigemptyset(&sa.sa_mask);
    sa.sa_handler = note_signal;
    sa.sa_flags = 0;  // no SA_RESTART: a blocked write returns to look at the note
    for (std::size_t i = 0; i < noted_signals.size(); ++i) sigaction(noted_signals[i], &sa, &g_old_noted[i]);
    sa.sa_handler = emergency_restore;
    for (std::size_t i = 0; i < fatal_signals.size(); ++i) sigaction(fatal_signals[i], &sa, &g_old_fatal[i]);

    static bool registered = false;
    if (!registered) registered = std::atexit(restore_at_exit) == 0;
    g_open_terminal = this;
    open_ = true;
    enter_raw_mode();
    enter_screen();
}

void Terminal::enter_raw_mode() {
    termios raw = saved_;
    // No echo, no line editing, CR stays 13, no flow control; ISIG stays on
    // so that Ctrl-C and Ctrl-Z still send their signals.
    raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INLCR | IGNCR | ISTRIP | IXON | INPCK | PARMRK);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
    raw.c_lflag |= ISIG;
    raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 0;  // read returns at once with what waits
    raw.c_cc[VTIME] = 0;
    if (tcsetattr(in_fd_, TCSANOW, &raw) != 0) throw std::runtime_error(sys_error("cannot set the terminal's modes"));
    raw_ = true;
    g_active = 1;
}

void Terminal::enter_screen() {
    if (setup_.alternate_screen) write("\x1b[?1049h");  // enter the alternate screen
}

void Terminal::leave_screen() {
    if (!raw_) return;
    g_active = 0;
    raw_ = false;
    // Errors are ignored: on a hung-up terminal there is nothing to restore.
    const ssize_t r = ::write(out_fd_, g_restore, g_restore_len);
    (void)r;
    tcsetattr(in_fd_, TCSANOW, &saved_);
}

void Terminal::restore() {
    if (!open_) return;
    leave_screen();
    for (std::size_t i = 0; i < noted_signals.size(); ++i) sigaction(noted_signals[i], &g_old_noted[i], nullptr);
    for (std::size_t i = 0; i < fatal_signals.size(); ++i) sigaction(fatal_signals[i], &g_old_fatal[i], nullptr);
    g_open_terminal = nullptr;
    open_ = false;
}

void Terminal::suspend() {
    if (!open_) return;
    leave_screen();
    struct sigaction dfl{};
    struct sigaction mine{};
    sigemptyset(&dfl.sa_mask);
    dfl.sa_handler = SIG_DFL;
    sigaction(SIGTSTP, &dfl, &mine);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(SIGTSTP);  // stops here until continued
    sigaction(SIGTSTP, &mine, nullptr);
    // The shell may have changed the modes while stopped: keep its new ones.
    if (tcgetattr(in_fd_, &saved_) == 0) g_saved = saved_;
    enter_raw_mode();
    enter_screen();
}

void Terminal::resume() {
    if (open_ && raw_) enter_raw_mode();
}

TerminalSize Terminal::size() const {
    winsize ws{};
    if ((ioctl(out_fd_, TIOCGWINSZ, &ws) == 0 || ioctl(in_fd_, TIOCGWINSZ, &ws) == 0) && ws.ws_col > 0 && ws.ws_row > 0)
        return TerminalSize{ws.ws_col, ws.ws_row};
    return TerminalSize{};
}

void Terminal::drain_pipe() {
    unsigned char buf[64];
    for (;;) {
        const ssize_t n = ::read(g_pipe[0], buf, sizeof buf);
        if (n <= 0) {
            if (n < 0 && errno == EINTR) continue;
            return;
        }
        for (ssize_t i = 0; i < n; ++i) {
            const int signo = buf[i];
            if (signo == SIGWINCH) notes_.resized = true;
            else if (signo == SIGTSTP) notes_.suspend = true;
            else if (signo == SIGCONT) notes_.continued = true;
            else if (notes_.terminate == 0) notes_.terminate = signo;
        }
    }
}

SignalNotes Terminal::take_signals() {
    drain_pipe();
    const SignalNotes notes = notes_;
    notes_ = {};
    return notes;
}

std::string Terminal::read_input() {
    std::string out;
    char buf[1024];
    for (;;) {
        const ssize_t n = ::read(in_fd_, buf, sizeof buf);
        if (n > 0) {
            out.append(buf, static_cast<std::size_t>(n));
            if (static_cast<std::size_t>(n) < sizeof buf) return out;
            continue;
        }
        if (n == 0 || errno == EAGAIN) return out;
        if (errno == EINTR) continue;
        const int err = errno;
        drain_pipe();
        if (notes_.terminate) throw Interrupted(notes_.terminate);
        throw std::runtime_error(std::string("cannot read the terminal: ") + std::strerror(err));
    }
}

void Terminal::write(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(out_fd_, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
            continue;
        }
        const int err = n < 0 ? errno : EIO;
        drain_pipe();
        if (notes_.terminate) throw Interrupted(notes_.terminate);
        if (err == EINTR) continue;
        if (err == EAGAIN) {  // someone made the terminal non-blocking: wait until it drains
            pollfd p{out_fd_, POLLOUT, 0};
            ::poll(&p, 1, -1);
            continue;
        }
        throw std::runtime_error(std::string("cannot write to the terminal: ") + std::strerror(err));
    }
}

}  // namespace console
