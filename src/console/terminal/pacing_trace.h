// The pacing decisions written down as they are made, for a user's report
// of a slow or stalled screen: one line each, the seconds since the trace
// was opened, then the decision and its figures, as in
//   12.345678 hold in_flight=1703 hold_above=128
// The file is opened before the terminal is taken (DUTYPLANNER_TRACE) and
// each line goes in one write, so a trace cut short still ends on a whole
// line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace console {

class PacingTrace {
public:
    // Creates or empties the file; throws std::runtime_error naming it and
    // the reason when it cannot.
    explicit PacingTrace(const std::string& path);
    ~PacingTrace();
    PacingTrace(const PacingTrace&) = delete;
    PacingTrace& operator=(const PacingTrace&) = delete;

    // One decision at monotonic time now_ns. A failed write is not
    // reported: the trace never ends the demonstration.
    void note(std::int64_t now_ns, std::string_view what, std::string_view figures = {});

private:
    int fd_ = -1;
    std::int64_t start_ns_ = 0;
};

}  // namespace console
