#include "pty_child.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <stdexcept>

#include "console/real_clock.h"

namespace bench {

PtyChild::PtyChild(const std::function<void()>& body) {
    winsize ws{};
    ws.ws_col = 80;
    ws.ws_row = 25;
    int slave = -1;
    if (openpty(&master_, &slave, nullptr, nullptr, &ws) != 0) throw std::runtime_error("openpty failed");
    started_ns_ = console::monotonic_ns();
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        setsid();
        ioctl(slave, TIOCSCTTY, 0);
        dup2(slave, 0);
        dup2(slave, 1);
        close(master_);
        close(slave);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, 2);
        setenv("TERM", "xterm-256color", 1);
        setenv("LC_ALL", "C.UTF-8", 1);
        unsetenv("NO_COLOR");
        unsetenv("COLORTERM");
        body();
        _exit(127);
    }
    close(slave);
    fcntl(master_, F_SETFL, O_NONBLOCK);
}

PtyChild::~PtyChild() {
    if (!reaped_ && pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
}

bool PtyChild::read_until(std::int64_t deadline_ns, std::int64_t quiet_ns) {
    char buf[65536];
    std::int64_t last = console::monotonic_ns();
    for (;;) {
        const std::int64_t now = console::monotonic_ns();
        if (now >= deadline_ns) return true;
        std::int64_t limit = deadline_ns;
        if (quiet_ns > 0) {
            if (now - last >= quiet_ns) return true;
            limit = std::min(limit, last + quiet_ns);
        }
        const std::int64_t left = limit - now;
        const timespec ts{static_cast<time_t>(left / 1'000'000'000), static_cast<long>(left % 1'000'000'000)};
        pollfd p{master_, POLLIN, 0};
        const int n = ppoll(&p, 1, &ts, nullptr);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) continue;
        const ssize_t got = read(master_, buf, sizeof buf);
        const std::int64_t at = console::monotonic_ns();
        if (got > 0) {
            output_.append(buf, static_cast<std::size_t>(got));
            arrivals_.push_back(Arrival{at, static_cast<std::size_t>(got)});
            last = at;
        } else if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
            return false;  // EIO: the child closed its side
        }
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
    std::vector<std::string> store = args;
    std::vector<char*> argv;
    for (auto& a : store) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
}

}  // namespace bench
