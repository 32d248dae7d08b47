// A child process on a fresh 80 x 25 pseudo-terminal, watched from the
// master side: every read is timestamped on the monotonic clock, the way a
// terminal emulator would receive the bytes, requests for its attributes are answered
// as a terminal answers them, and the child's resource use is taken when
// it ends.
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

// How the reader takes the child's output: as fast as it comes, or at the
// pace of a slow link (bytes a second, taken steadily), and not at all
// during a stall (monotonic times; 0 and 0 for none).
struct ReaderPace {
    double bytes_per_second = 0;  // 0: no limit
    std::int64_t stall_from_ns = 0;
    std::int64_t stall_until_ns = 0;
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
    // Sets how the reader takes the output from now on.
    void set_pace(const ReaderPace& pace);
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

    // When this child's next read may be made (now, or after the link has
    // carried what was read), and how much it may take then.
    std::int64_t next_read_ns(std::int64_t now) const;
    std::size_t read_allowance(std::int64_t now) const;
    // Reads what may be read now; false when the terminal was closed.
    bool read_now();
    int master_fd() const { return master_; }
    bool closed() const { return closed_; }

private:
    int master_ = -1;
    ReaderPace pace_{};
    bool closed_ = false;
    std::int64_t link_free_ns_ = 0;  // when a slow link has carried what was read
    pid_t pid_ = -1;
    std::int64_t started_ns_ = 0;
    std::int64_t ended_ns_ = 0;
    std::string output_;
    std::vector<Arrival> arrivals_;
    rusage usage_{};
    int status_ = 0;
    bool reaped_ = false;
};

// Reads every child's output, each at its own pace, until the monotonic
// clock passes deadline_ns or `until` (asked before each wait) says to stop;
// false when every child's terminal has closed.
bool read_children(const std::vector<PtyChild*>& children, std::int64_t deadline_ns,
                   const std::function<bool()>& until = {});

// execv of the program with its arguments (for PtyChild bodies).
[[noreturn]] void exec_program(const std::vector<std::string>& args);

}  // namespace bench
