// A child process on a fresh 80 x 25 pseudo-terminal, watched from the
// master side: every read is timestamped on the monotonic clock, the way a
// terminal emulator would receive the bytes, and the child's resource use
// is taken when it ends.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace bench {

// One read from the master: when it arrived and how many bytes it held.
struct Arrival {
    std::int64_t ns;
    std::size_t bytes;
};

class PtyChild {
public:
    // Forks; the child becomes a session leader with the pseudo-terminal as
    // its controlling terminal and standard input and output, TERM
    // xterm-256color and a UTF-8 locale, and runs `body` (which must not
    // return normally: exec or _exit).
    explicit PtyChild(const std::function<void()>& body);
    ~PtyChild();
    PtyChild(const PtyChild&) = delete;
    PtyChild& operator=(const PtyChild&) = delete;

    // Reads until the monotonic clock passes deadline_ns, or until `quiet_ns`
    // pass without a byte (0: never stops for quiet), or the child closes
    // the terminal. Returns false when the terminal was closed.
    bool read_until(std::int64_t deadline_ns, std::int64_t quiet_ns = 0);
    // Writes bytes as if typed.
    void type(const std::string& bytes);
    // Sends a signal, reads what the child still writes, and reaps it.
    void finish(int signo);

    pid_t pid() const { return pid_; }
    std::int64_t started_ns() const { return started_ns_; }
    std::int64_t ended_ns() const { return ended_ns_; }
    const std::string& output() const { return output_; }
    const std::vector<Arrival>& arrivals() const { return arrivals_; }
    const rusage& usage() const { return usage_; }
    int status() const { return status_; }

private:
    int master_ = -1;
    pid_t pid_ = -1;
    std::int64_t started_ns_ = 0;
    std::int64_t ended_ns_ = 0;
    std::string output_;
    std::vector<Arrival> arrivals_;
    rusage usage_{};
    int status_ = 0;
    bool reaped_ = false;
};

// execv of the program with its arguments (for PtyChild bodies).
[[noreturn]] void exec_program(const std::vector<std::string>& args);

}  // namespace bench
