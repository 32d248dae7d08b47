/*
 * Runs a program to its end and collects what it wrote and how it ended. The child puts pipes in
 * place of its output streams and execs, while the parent reads both pipes in one loop, so that
 * neither can fill up and block the child. The loop ends when both streams are closed or the limit
 * passes, and then the child is reaped.
 */
#include "child_process.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace dptest {

ProcessResult run_process(const std::vector<std::string>& args, std::chrono::seconds limit, RunAs as) {
    int out[2];
    int err[2];
    // Close-on-exec drops the child's original pipe ends; the copies dup2 makes do not inherit the
    // flag and survive.
    if (pipe2(out, O_CLOEXEC) != 0) return {};
    if (pipe2(err, O_CLOEXEC) != 0) {
        close(out[0]);
        close(out[1]);
        return {};
    }
    std::vector<std::string> store = args;
    std::vector<char*> argv;
    for (auto& a : store) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_RDONLY);
        dup2(null, 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        setsid();  // no controlling terminal to fall back on
        if (as == RunAs::unprivileged && geteuid() == 0) {
            constexpr uid_t nobody = 65534;
            // Groups and group id go first, since after setuid the process may no longer change
            // them.
            if (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0) _exit(126);
        }
        execv(argv[0], argv.data());
        _exit(127);
    }
    // While the parent held a write end, read would never report the end of the stream.
    close(out[1]);
    close(err[1]);
    ProcessResult r;
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int open_streams = 2;
    while (open_streams > 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            r.timed_out = true;
            kill(-pid, SIGKILL);  // its whole session's group
            kill(pid, SIGKILL);
            break;
        }
        // Waking at least every 500 ms lets the deadline be checked even when the child is silent.
        if (poll(fds, 2, 500) <= 0) continue;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buf[4096];
            const ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                (i == 0 ? r.out : r.err).append(buf, static_cast<std::size_t>(n));
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open_streams;
            }
        }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by SIGKILL (9) gives 1009, clear of any exit status (0 to 255).
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
    for (auto& p : fds)
        if (p.fd >= 0) close(p.fd);
    return r;
}

}  // namespace dptest
