#include "console/terminal/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

namespace console {
namespace {

// Signals whose default action ends the process and that say nothing about
// the program's own state: each becomes a note on the self-pipe, so the
// program restores the terminal and ends with 128 + N. Real-time signals
// (SIGRTMIN to SIGRTMAX, not constants) join them in ending_signals().
constexpr int fixed_ending_signals[] = {
    SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGIO,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};
// Job control and resizes, noted as well.
constexpr int control_signals[] = {SIGTSTP, SIGCONT, SIGWINCH};
// Faults of the program itself: the emergency restore runs, then the
// signal takes its former course (default action, or a sanitizer's report).
constexpr int crash_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS, SIGTRAP};

// State the signal handlers read: plain data, set before they are installed.
int g_pipe[2] = {-1, -1};
volatile std::sig_atomic_t g_active = 0;  // the terminal is in our modes
int g_in_fd = -1;
int g_out_fd = -1;
int g_shared_flags = -1;  // out_fd's file status flags before O_NONBLOCK was set on it, or -1
termios g_saved{};
// The restore's bytes, in two buffers: a new version is written into the
// one not in use, then made the one in use, so a crash signal always finds
// whole bytes.
constexpr std::size_t restore_capacity = 160;
char g_restore[2][restore_capacity];
std::size_t g_restore_len[2] = {0, 0};
volatile std::sig_atomic_t g_restore_in_use = 0;
struct sigaction g_old[NSIG];
bool g_taken[NSIG];
sigset_t g_noted;        // the signals that become notes
sigset_t g_mask_before;  // the signal mask open() found
sigset_t g_wait_mask;    // g_mask_before without the noted signals
Terminal* g_open_terminal = nullptr;

constexpr char cancel = '\x18';  // CAN: ends an escape sequence cut short

std::int64_t now_ns() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

// Writes the signal number to the self-pipe; nothing else is safe here.
extern "C" void note_signal(int signo) {
    const int saved_errno = errno;
    const auto b = static_cast<unsigned char>(signo);
    const ssize_t r = ::write(g_pipe[1], &b, 1);
    (void)r;
    errno = saved_errno;
}

// Puts the terminal back with async-signal-safe calls only.
void restore_now() {
    if (!g_active) return;
    g_active = 0;
    sigset_t ttou;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    sigprocmask(SIG_BLOCK, &ttou, nullptr);  // never stopped for want of the foreground
    const int in_use = g_restore_in_use;
    write_before(g_out_fd, g_restore[in_use], g_restore_len[in_use], now_ns() + Terminal::restore_patience_ns);
    tcsetattr(g_in_fd, TCSANOW, &g_saved);
    if (g_shared_flags >= 0) fcntl(g_out_fd, F_SETFL, g_shared_flags);
}

// Crash signal: restores the terminal, then lets the signal take its
// former course.
extern "C" void emergency_restore(int signo) {
    restore_now();
    if (signo > 0 && signo < NSIG && g_taken[signo]) sigaction(signo, &g_old[signo], nullptr);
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

void take_signal(int signo, void (*handler)(int)) {
    struct sigaction sa{};
    sigemptyset(&sa.sa_mask);
    sa.sa_handler = handler;
    sa.sa_flags = 0;  // no SA_RESTART: a wait returns to look at the note
    if (sigaction(signo, &sa, &g_old[signo]) == 0) g_taken[signo] = true;
}

// Installs every handler and blocks the noted signals outside the waits.
void take_signals_over() {
    sigemptyset(&g_noted);
    auto note = [](int signo) {
        take_signal(signo, note_signal);
        sigaddset(&g_noted, signo);
    };
    for (int signo : ending_signals()) note(signo);
    for (int signo : control_signals) note(signo);
    for (int signo : crash_signals) take_signal(signo, emergency_restore);
    sigprocmask(SIG_BLOCK, &g_noted, &g_mask_before);
    g_wait_mask = g_mask_before;
    for (int signo = 1; signo < NSIG; ++signo)
        if (sigismember(&g_noted, signo) == 1) sigdelset(&g_wait_mask, signo);
}

// Gives every signal its handler back and the mask open() found; notes
// still pending are dropped, as the program is ending or done with the
// terminal.
void give_signals_back() {
    const timespec zero{};
    while (sigtimedwait(&g_noted, nullptr, &zero) > 0) {
    }
    for (int signo = 1; signo < NSIG; ++signo)
        if (g_taken[signo]) {
            sigaction(signo, &g_old[signo], nullptr);
            g_taken[signo] = false;
        }
    sigprocmask(SIG_SETMASK, &g_mask_before, nullptr);
}

bool is_ending_signal(int signo) { return signo != SIGTSTP && signo != SIGCONT && signo != SIGWINCH; }

std::string sys_error(const char* what, int err) { return std::string(what) + ": " + std::strerror(err); }

// Blocks SIGTTOU while alive: the restore is never stopped for want of
// the foreground.
class TtouBlocked {
public:
    TtouBlocked() {
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, SIGTTOU);
        sigprocmask(SIG_BLOCK, &set, &old_);
    }
    ~TtouBlocked() { sigprocmask(SIG_SETMASK, &old_, nullptr); }
    TtouBlocked(const TtouBlocked&) = delete;
    TtouBlocked& operator=(const TtouBlocked&) = delete;

private:
    sigset_t old_;
};

}  // namespace

std::vector<int> ending_signals() {
    std::vector<int> all(std::begin(fixed_ending_signals), std::end(fixed_ending_signals));
    for (int signo = SIGRTMIN; signo <= SIGRTMAX; ++signo) all.push_back(signo);
    return all;
}

bool write_before(int fd, const char* bytes, std::size_t size, std::int64_t deadline_ns) {
    while (size > 0) {
        const ssize_t n = ::write(fd, bytes, size);
        if (n > 0) {
            bytes += n;
            size -= static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) return false;
        const std::int64_t left = deadline_ns - now_ns();
        if (left <= 0) return false;
        pollfd p{fd, POLLOUT, 0};
        const int ms = static_cast<int>(left / 1'000'000) + 1;
        if (poll(&p, 1, ms) < 0 && errno != EINTR) return false;
        if (p.revents & (POLLERR | POLLHUP | POLLNVAL)) return false;
    }
    return true;
}

std::string enlarge_advice(TerminalSize size) {
    auto count = [](int n, const char* what) {
        return (n == 1 ? std::string("one") : std::to_string(n)) + " " + what + (n == 1 ? "" : "s");
    };
    std::string parts;
    if (size.rows < 25) parts = count(25 - size.rows, "row");
    if (size.cols < 80) parts += (parts.empty() ? "" : " and ") + count(80 - size.cols, "column");
    return parts.empty() ? "" : "enlarge it by " + parts;
}

std::string resize_request(TerminalSize size) {
    return "\x1b[8;" + std::to_string(size.rows) + ";" + std::to_string(size.cols) + "t";  // xterm: resize the text area
}

std::string small_window_notice(TerminalSize size, ResizeOffer offer) {
    std::vector<std::string> lines = {
        "This window is too small.",
        "It is " + std::to_string(size.cols) + " x " + std::to_string(size.rows) +
            "; the demonstration needs 80 x 25.",
        "Please " + enlarge_advice(size) + "."};
    if (offer == ResizeOffer::key) lines.push_back("Or press R to have the terminal resize it.");
    if (offer == ResizeOffer::asked) {
        lines.push_back("The terminal was asked to resize it;");
        lines.push_back("if nothing changes, it does not allow that.");
    }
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

std::string restore_bytes(const TerminalSetup& setup) {
    std::string s(1, cancel);                        // CAN: a sequence cut short ends here
    s += "\x1b[0m";                                  // SGR 0: default colours
    s += "\x1b[2J";                                  // ED 2: erase display, in the default colours
    s += "\x1b[999;1H";                              // CUP: column 1 of the bottom row (the row is clamped)
    s += "\x1b[?25h";                                // DECTCEM: show cursor
    if (setup.cursor_shapes) s += "\x1b[0 q";        // DECSCUSR 0: the terminal's own cursor shape
    if (setup.alternate_screen) s += "\x1b[?1049l";  // leave the alternate screen
    return s;
}

Terminal::Terminal(int in_fd, int out_fd, TerminalSetup setup) : in_fd_(in_fd), out_fd_(out_fd), setup_(setup) {}

void Terminal::update_restore_bytes() {
    std::string bytes = restore_bytes(setup_);
    if (made_) bytes += resize_request(former_);  // once back on the main screen
    if (bytes.size() > restore_capacity) throw std::logic_error("restore bytes do not fit their buffer");
    const int spare = 1 - g_restore_in_use;
    std::memcpy(g_restore[spare], bytes.data(), bytes.size());
    g_restore_len[spare] = bytes.size();
    g_restore_in_use = spare;
}

void Terminal::ask_window_size(TerminalSize want) {
    if (!setup_.window_ops || !raw_) return;
    if (!asked_ && !made_) former_ = size();
    asked_ = want;
    send(resize_request(want));
}

void Terminal::window_size_seen(TerminalSize now) {
    const bool had = made_.has_value();
    if (asked_ && now == *asked_) {
        made_ = asked_;
        asked_.reset();
    } else if ((asked_ && now == former_) || (made_ && now == *made_)) {
        // Not resized yet (or the request is ignored), or still as made.
    } else {
        // A size the user gave it: theirs to keep.
        asked_.reset();
        made_.reset();
    }
    if (made_.has_value() != had) update_restore_bytes();
}

int Terminal::signal_fd() const { return g_pipe[0]; }

const sigset_t* Terminal::wait_mask() const { return &g_wait_mask; }

bool Terminal::signal_pending() const {
    sigset_t pending;
    if (sigpending(&pending) != 0) return false;
    for (int signo = 1; signo < NSIG; ++signo)
        if (sigismember(&g_noted, signo) == 1 && sigismember(&pending, signo) == 1) return true;
    return false;
}

void Terminal::open() {
    if (open_) return;
    if (g_open_terminal) throw std::runtime_error("a terminal is already in use");
    termios probe{};
    if (tcgetattr(in_fd_, &probe) != 0) throw std::runtime_error(sys_error("cannot read the terminal's modes", errno));
    make_pipe();

    asked_.reset();
    made_.reset();
    update_restore_bytes();
    g_in_fd = in_fd_;

    take_signals_over();
    static bool registered = false;
    if (!registered) registered = std::atexit(restore_at_exit) == 0;
    g_open_terminal = this;
    open_ = true;

    wait_for_foreground();
    if (tcgetattr(in_fd_, &saved_) != 0) throw std::runtime_error(sys_error("cannot read the terminal's modes", errno));
    g_saved = saved_;
    open_output();
    enter_raw_mode();
    enter_screen();
}

void Terminal::open_output() {
    // A descriptor of our own, so that O_NONBLOCK does not reach the shell
    // that shares the terminal's open file; failing that, the shared one,
    // made non-blocking until the restore.
    char name[256];
    if (ttyname_r(out_fd_, name, sizeof name) == 0) {
        const int fd = ::open(name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0 && isatty(fd)) {
            write_fd_ = fd;
            own_write_fd_ = true;
        } else if (fd >= 0) {
            ::close(fd);
        }
    }
    if (write_fd_ < 0) {
        write_fd_ = out_fd_;
        const int flags = fcntl(out_fd_, F_GETFL);
        if (flags >= 0 && !(flags & O_NONBLOCK) && fcntl(out_fd_, F_SETFL, flags | O_NONBLOCK) == 0)
            g_shared_flags = flags;
    }
    g_out_fd = write_fd_;
}

void Terminal::close_output() {
    if (own_write_fd_) ::close(write_fd_);
    else if (g_shared_flags >= 0) fcntl(out_fd_, F_SETFL, g_shared_flags);
    g_shared_flags = -1;
    write_fd_ = -1;
    own_write_fd_ = false;
    g_out_fd = -1;
}

void Terminal::take_pending() {
    sigset_t blocked;
    sigprocmask(SIG_SETMASK, &g_wait_mask, &blocked);  // pending notes are delivered here
    sigprocmask(SIG_SETMASK, &blocked, nullptr);
    drain_pipe();
}

void Terminal::set_modes(const termios& modes) {
    for (;;) {
        // The noted signals are let through: a job in the background is
        // stopped here by SIGTTOU, and SIGCONT (fg) or a terminating signal
        // (kill %1) ends the wait with EINTR.
        sigset_t blocked;
        sigprocmask(SIG_SETMASK, &g_wait_mask, &blocked);
        const int r = tcsetattr(in_fd_, TCSANOW, &modes);
        const int err = errno;
        sigprocmask(SIG_SETMASK, &blocked, nullptr);
        if (r == 0) return;
        drain_pipe();
        if (notes_.terminate) throw Interrupted(notes_.terminate);
        if (err == EINTR) continue;
        // EIO: the terminal hung up (or the job is orphaned in the background).
        if (err == EIO) throw Interrupted(SIGHUP);
        throw std::runtime_error(sys_error("cannot set the terminal's modes", err));
    }
}

void Terminal::wait_for_foreground() {
    // Setting the modes it has is harmless in the foreground and, in the
    // background, stops the job until it is brought to the foreground.
    termios now{};
    if (tcgetattr(in_fd_, &now) != 0) {
        if (errno == EIO) throw Interrupted(SIGHUP);
        throw std::runtime_error(sys_error("cannot read the terminal's modes", errno));
    }
    set_modes(now);
}

void Terminal::enter_raw_mode() {
    termios raw = saved_;
    // No echo, no line editing, CR stays 13, no flow control (Ctrl-S comes
    // to the program), no output processing (a line feed is one byte); ISIG
    // stays on so that Ctrl-C and Ctrl-Z still send their signals.
    raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INLCR | IGNCR | ISTRIP | IXON | INPCK | PARMRK);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
    raw.c_lflag |= ISIG;
    raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 0;  // read returns at once with what waits
    raw.c_cc[VTIME] = 0;
    set_modes(raw);
    raw_ = true;
    g_active = 1;
}

void Terminal::enter_screen() {
    if (setup_.alternate_screen) send("\x1b[?1049h");  // enter the alternate screen
}

void Terminal::leave_screen() {
    if (!raw_) return;
    g_active = 0;
    raw_ = false;
    unsent_.clear();
    sent_ = 0;
    // Bytes that cannot go within the patience are given up: on a hung-up
    // or stalled terminal the program still ends.
    const TtouBlocked ttou;
    const int in_use = g_restore_in_use;
    write_before(write_fd_, g_restore[in_use], g_restore_len[in_use], now_ns() + restore_patience_ns);
    if (answer_due_) take_answer(now_ns() + answer_patience_ns);
    tcsetattr(in_fd_, TCSANOW, &saved_);
}

void Terminal::take_answer(std::int64_t deadline_ns) {
    answer_due_ = false;
    // Byte by byte, so that what follows the answer (keys typed for the
    // shell) stays unread.
    int matched = 0;  // of ESC [ ? ... c: 1 after ESC, 2 after [, 3 within
    for (std::int64_t left = deadline_ns - now_ns(); left > 0; left = deadline_ns - now_ns()) {
        pollfd p{in_fd_, POLLIN, 0};
        const int n = poll(&p, 1, static_cast<int>(left / 1'000'000) + 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0 || !(p.revents & POLLIN)) return;
        char c = 0;
        if (::read(in_fd_, &c, 1) != 1) return;
        if (matched == 3 && c == 'c') return;
        if (matched == 3 && ((c >= '0' && c <= '9') || c == ';')) continue;
        if (matched == 2 && c == '?') matched = 3;
        else if (matched == 1 && c == '[') matched = 2;
        else matched = c == '\x1b' ? 1 : 0;
    }
}

void Terminal::restore() {
    if (!open_) return;
    leave_screen();
    close_output();
    give_signals_back();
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
    sigset_t before;
    sigemptyset(&set);
    sigaddset(&set, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &set, &before);
    raise(SIGTSTP);  // stops here until continued
    sigprocmask(SIG_SETMASK, &before, nullptr);
    sigaction(SIGTSTP, &mine, nullptr);
    take_pending();
    if (notes_.terminate) throw Interrupted(notes_.terminate);
    wait_for_foreground();
    // The shell may have changed the modes while stopped: keep its new ones.
    if (tcgetattr(in_fd_, &saved_) == 0) g_saved = saved_;
    enter_raw_mode();
    enter_screen();
    // The window was given back its size on leaving: made again.
    if (made_) {
        asked_ = made_;
        made_.reset();
        update_restore_bytes();
        send(resize_request(*asked_));
    }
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
            // Of terminating signals that come together (a shell closing
            // sends SIGHUP, SIGTERM and SIGCONT at once to a stopped job)
            // the lowest wins, as the kernel delivers them lowest first.
            else if (is_ending_signal(signo) && (notes_.terminate == 0 || signo < notes_.terminate))
                notes_.terminate = signo;
        }
    }
}

SignalNotes Terminal::take_signals() {
    // A wait that returns with bytes ready leaves blocked signals pending.
    if (signal_pending()) take_pending();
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
        if (err == EIO) throw Interrupted(SIGHUP);
        throw std::runtime_error(sys_error("cannot read the terminal", err));
    }
}

std::size_t Terminal::send(std::string_view bytes) {
    if (write_fd_ < 0) return 0;
    unsent_.append(bytes);
    return flush();
}

std::size_t Terminal::flush() {
    if (write_fd_ < 0) return 0;
    std::size_t taken = 0;
    while (sent_ < unsent_.size()) {
        const ssize_t n = ::write(write_fd_, unsent_.data() + sent_, unsent_.size() - sent_);
        if (n > 0) {
            sent_ += static_cast<std::size_t>(n);
            taken += static_cast<std::size_t>(n);
            continue;
        }
        const int err = n < 0 ? errno : EIO;
        if (err == EINTR) continue;
        if (err == EAGAIN || err == EWOULDBLOCK) return taken;  // the rest waits for the terminal
        if (err == EIO) throw Interrupted(SIGHUP);
        throw std::runtime_error(sys_error("cannot write to the terminal", err));
    }
    unsent_.clear();
    sent_ = 0;
    return taken;
}

void Terminal::discard_queued() {
    if (write_fd_ < 0) return;
    const TtouBlocked ttou;  // never stopped for it from the background
    tcflush(write_fd_, TCOFLUSH);
    unsent_.assign(1, cancel);  // whatever reached the reader may end inside a sequence
    sent_ = 0;
}

void Terminal::discard_unsent() {
    if (sent_ > 0) {
        unsent_.assign(1, cancel);
        sent_ = 0;
    } else {
        unsent_.clear();
    }
}

}  // namespace console
