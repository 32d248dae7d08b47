// Running the real program as a child process: standard input from
// /dev/null, its output and errors collected, in a session of its own (no
// controlling terminal), killed when it outlives a limit.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace dptest {

struct ProcessResult {
    int status = -1;         // exit status, or 1000 + the signal that ended it
    bool timed_out = false;  // killed after the limit
    std::string out;
    std::string err;
    bool signaled() const { return status >= 1000; }
};

// Who the child runs as: the caller, or, when the caller is root, the
// unprivileged user "nobody" (so that file permissions apply to it).
enum class RunAs { caller, unprivileged };

// Runs argv (argv[0] the program's path) until it ends or `limit` passes.
ProcessResult run_process(const std::vector<std::string>& argv,
                          std::chrono::seconds limit = std::chrono::seconds(90), RunAs as = RunAs::caller);

}  // namespace dptest
