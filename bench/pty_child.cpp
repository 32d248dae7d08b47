/*
 * Runs a child on a pseudo-terminal and plays the terminal's part from the master side. All
 * reading goes through read_children, which polls the children whose pace allows a read and lets
 * read_now take the bytes; read_until is the same loop for one child with a quiet limit added.
 * Each read adds to the output and to the arrivals together, so the arrivals' byte counts sum to
 * the output's length. finish ends the child and collects its status and usage, which hold nothing
 * useful before that.
 */
#include "pty_child.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cerrno>
#include <cstdlib>
#include <stdexcept>

#include "attribute_requests.h"
#include "console/core/real_clock.h"

namespace bench {

PtyChild::PtyChild(const std::function<void()>& body) {
    winsize ws{};
    ws.ws_col = 80;
    ws.ws_row = 25;
    int slave = -1;
    if (openpty(&master_, &slave, nullptr, nullptr, &ws) != 0) throw std::runtime_error("openpty failed");
    // Taken before the fork, so times measured from it include the fork itself.
    started_ns_ = console::monotonic_ns();
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        // Only a session leader without a controlling terminal can take one, so setsid must come
        // before TIOCSCTTY.
        setsid();
        ioctl(slave, TIOCSCTTY, 0);
        dup2(slave, 0);
        dup2(slave, 1);
        close(master_);
        close(slave);
        // Standard error is kept out of the pseudo-terminal, or messages would be counted as
        // screen output.
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, 2);
        setenv("TERM", "xterm-256color", 1);
        setenv("LC_ALL", "C.UTF-8", 1);
        unsetenv("NO_COLOR");
        unsetenv("COLORTERM");
        body();
        _exit(127);
    }
    // With the parent's copy closed, the master reports the end once the child's side is closed;
    // an open copy here would hide it.
    close(slave);
    fcntl(master_, F_SETFL, O_NONBLOCK);
}

// A child that was never finished is killed and waited for, so it does not outlive the object or
// stay as a zombie.
PtyChild::~PtyChild() {
    if (!reaped_ && pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
}

void PtyChild::set_pace(const ReaderPace& pace) {
    pace_ = pace;
    link_free_ns_ = console::monotonic_ns();
}

namespace {
// A link idle for longer than this has not stored the time: what it can
// carry at once is what it carries in this long.
constexpr std::int64_t link_credit_ns = 10'000'000;
}  // namespace

std::size_t PtyChild::read_allowance(std::int64_t now) const {
    if (now >= pace_.stall_from_ns && now < pace_.stall_until_ns) return 0;
    if (pace_.bytes_per_second <= 0) return 1 << 16;
    // At 10,000 bytes a second, a link idle for 50 ms may carry 100 bytes at once, the worth of 10
    // ms, not 500.
    const std::int64_t from = std::max(link_free_ns_, now - link_credit_ns);
    const double carried = static_cast<double>(now - from) / 1e9 * pace_.bytes_per_second;
    return carried >= 1 ? static_cast<std::size_t>(std::min(carried, 65536.0)) : 0;
}

std::int64_t PtyChild::next_read_ns(std::int64_t now) const {
    if (now >= pace_.stall_from_ns && now < pace_.stall_until_ns) return pace_.stall_until_ns;
    if (read_allowance(now) > 0) return now;
    // When the link will have carried one more byte.
    const std::int64_t from = std::max(link_free_ns_, now - link_credit_ns);
    // The extra nanosecond makes up for the truncation: at 30,000 bytes a second a byte takes
    // 33,333.3 ns, and after 33,333 ns the allowance would still be 0.
    return from + static_cast<std::int64_t>(1e9 / pace_.bytes_per_second) + 1;
}

bool PtyChild::read_now() {
    char buf[65536];
    const std::int64_t now = console::monotonic_ns();
    const std::size_t allowed = std::min(sizeof buf, read_allowance(now));
    // Nothing may be taken yet, but the terminal is still open, hence true.
    if (allowed == 0) return true;
    const ssize_t got = read(master_, buf, allowed);
    const std::int64_t at = console::monotonic_ns();
    if (got > 0) {
        const std::size_t from = output_.size();
        output_.append(buf, static_cast<std::size_t>(got));
        // As a terminal does: a request for its attributes is answered once
        // the bytes before it have been taken.
        for (std::size_t n = dptest::attribute_requests(output_, from); n > 0; --n)
            type(std::string(dptest::attribute_answer));
        arrivals_.push_back(Arrival{at, static_cast<std::size_t>(got)});
        // Charges the link for the bytes taken, from the same starting point as read_allowance:
        // 100 bytes at 10,000 a second move it on by 10 ms.
        if (pace_.bytes_per_second > 0)
            link_free_ns_ = std::max(link_free_ns_, now - link_credit_ns) +
                            static_cast<std::int64_t>(static_cast<double>(got) / pace_.bytes_per_second * 1e9);
        return true;
    }
    if (got < 0 && (errno == EAGAIN || errno == EINTR)) return true;
    closed_ = true;  // EIO: the child closed its side
    return false;
}

bool read_children(const std::vector<PtyChild*>& children, std::int64_t deadline_ns, const std::function<bool()>& until) {
    std::vector<bool> open;
    for (PtyChild* c : children) open.push_back(!c->closed());
    for (;;) {
        const std::int64_t now = console::monotonic_ns();
        if (now >= deadline_ns || (until && until())) return true;
        std::vector<pollfd> fds;
        std::vector<std::size_t> which;
        std::int64_t wake = deadline_ns;
        for (std::size_t i = 0; i < children.size(); ++i) {
            if (!open[i]) continue;
            const std::int64_t next = children[i]->next_read_ns(now);
            if (next > now) {
                // A child left out of the poll only shortens the wait. Polled now, its waiting
                // bytes would end every wait at once and the loop would spin.
                wake = std::min(wake, next);  // not its time yet: its bytes wait in the terminal
                continue;
            }
            fds.push_back(pollfd{children[i]->master_fd(), POLLIN, 0});
            which.push_back(i);
        }
        if (std::none_of(open.begin(), open.end(), [](bool o) { return o; })) return false;
        const std::int64_t left = std::max<std::int64_t>(wake - now, 0);
        const timespec ts{static_cast<time_t>(left / 1'000'000'000), static_cast<long>(left % 1'000'000'000)};
        const int n = ppoll(fds.data(), fds.size(), &ts, nullptr);
        if (n <= 0) continue;
        // `which` leads from a poll entry back to its child, as skipped children shift the
        // entries. Any event counts, a hang-up included, since the read then finds out whether the
        // terminal has closed.
        for (std::size_t k = 0; k < fds.size(); ++k)
            if (fds[k].revents != 0 && !children[which[k]]->read_now()) open[which[k]] = false;
    }
}

bool PtyChild::read_until(std::int64_t deadline_ns, std::int64_t quiet_ns) {
    for (;;) {
        // Quiet is counted from the last byte, or from the start when none has come. With 200 ms
        // of quiet and bytes at 30 and 150 ms, the call returns at 350 ms; each arrival ends the
        // inner wait so that the limit is set anew.
        const std::int64_t last = arrivals_.empty() ? started_ns_ : std::max(arrivals_.back().ns, started_ns_);
        std::int64_t limit = deadline_ns;
        if (quiet_ns > 0) limit = std::min(limit, last + quiet_ns);
        const std::size_t seen = arrivals_.size();
        if (!read_children({this}, limit, [&] { return arrivals_.size() != seen; })) return false;
        const std::int64_t now = console::monotonic_ns();
        if (now >= deadline_ns) return true;
        if (quiet_ns > 0 && arrivals_.size() == seen && now >= last + quiet_ns) return true;
    }
}

void PtyChild::type(const std::string& bytes) {
    if (write(master_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        throw std::runtime_error("cannot type into the pseudo-terminal");
}

void PtyChild::finish(int signo) {
    if (reaped_) return;
    ended_ns_ = console::monotonic_ns();
    kill(pid_, signo);
    // Keep reading so that the child's restore never blocks on a full terminal.
    for (int i = 0; i < 200; ++i) {
        // wait4 also fills in the resource use. Up to 200 rounds of at most 10 ms give the child
        // time to end by itself before SIGKILL.
        const pid_t r = wait4(pid_, &status_, WNOHANG, &usage_);
        if (r == pid_) {
            reaped_ = true;
            return;
        }
        read_until(console::monotonic_ns() + 10'000'000);
    }
    kill(pid_, SIGKILL);
    wait4(pid_, &status_, 0, &usage_);
    reaped_ = true;
}

void exec_program(const std::vector<std::string>& args) {
    // execv takes pointers to writable characters, so they point into a copy that must stay
    // unchanged until the call. args[0] is used as the path, without a search of PATH.
    std::vector<std::string> store = args;
    std::vector<char*> argv;
    for (auto& a : store) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // _exit skips the exit handlers and stdio buffers inherited from the parent.
    _exit(127);
}

}  // namespace bench
