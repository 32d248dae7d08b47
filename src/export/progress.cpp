/*
 * Draws a one-line progress bar on standard error, each time over the last one by starting with a
 * carriage return. at turns a tick into a share of the pass and writes only when the whole
 * percentage differs from the one shown, or after chapter has reset it.
 */
#include "export/progress.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>

namespace exporter {
namespace {

constexpr int bar_width = 30;

void put(const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(STDERR_FILENO, text.data() + done, text.size() - done);
        if (n <= 0) return;  // a bar that cannot be shown is no error
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace

Progress::~Progress() {
    if (enabled_ && shown_ != -2) put("\r\x1b[K");  // CR, EL: the bar's line left blank
}

std::string Progress::line(double share, std::string_view label) {
    share = std::clamp(share, 0.0, 1.0);
    // Rounded down, so the bar is full only at the end: a share of 0.5 gives 15 marks, 15 dots and
    // " 50%".
    const int filled = static_cast<int>(share * bar_width);
    std::string out = "\r[" + std::string(static_cast<std::size_t>(filled), '#') +
                      std::string(static_cast<std::size_t>(bar_width - filled), '.') + "] ";
    const int percent = static_cast<int>(share * 100);
    out += std::string(percent < 10 ? 2 : percent < 100 ? 1 : 0, ' ') + std::to_string(percent) + "% ";
    out += label;
    out += "\x1b[K";  // EL: the rest of an older, longer line
    return out;
}

void Progress::at(std::int64_t tick) {
    if (!enabled_) return;
    // A pass of no length would divide by zero, so it counts as complete.
    const double share = end_ > first_ ? static_cast<double>(tick - first_) / static_cast<double>(end_ - first_) : 1.0;
    const int hundredths = static_cast<int>(std::clamp(share, 0.0, 1.0) * 100);
    if (hundredths == shown_) return;
    shown_ = hundredths;
    put(line(share, label_));
}

}  // namespace exporter
