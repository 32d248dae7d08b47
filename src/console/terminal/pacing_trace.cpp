/*
 * Stamps each line with the time since construction and hands it to the kernel unbuffered, before
 * note() returns.
 */
#include "console/terminal/pacing_trace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "console/core/real_clock.h"

namespace console {
PacingTrace::PacingTrace(const std::string& path) : start_ns_(monotonic_ns()) {
    // O_NOCTTY keeps a path that names a terminal from becoming the controlling one; O_CLOEXEC
    // keeps the descriptor out of executed programs.
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd_ < 0) throw std::runtime_error("cannot write the pacing trace " + path + ": " + std::strerror(errno));
}

PacingTrace::~PacingTrace() {
    if (fd_ >= 0) ::close(fd_);
}

void PacingTrace::note(std::int64_t now_ns, std::string_view what, std::string_view figures) {
    char stamp[32];
    const std::int64_t t = now_ns - start_ns_;
    // Cut to microseconds, not rounded: 2'005'000'900 ns gives "2.005000 ", the zero padding
    // keeping .005 from reading as .5.
    std::snprintf(stamp, sizeof stamp, "%lld.%06lld ", static_cast<long long>(t / 1'000'000'000),
                  static_cast<long long>(t % 1'000'000'000 / 1000));
    std::string line = stamp;
    line += what;
    if (!figures.empty()) {
        line += ' ';
        line += figures;
    }
    line += '\n';
    // A regular file takes a line whole; nothing to retry.
    if (::write(fd_, line.data(), line.size()) < 0) return;
}

}  // namespace console
