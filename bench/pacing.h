// Pacing and processor use of the real tick clock: lateness of the tick
// boundaries at which delays end, measured inside a process and from
// outside one (the times at which a present's bytes reach the reader of
// the pseudo-terminal), the drift of a real-time run, and the processor
// time of a real-time run beside that of a busy-waiting delay.
#pragma once

#include <cstdint>
#include <string>

#include "stats.h"

namespace bench {

struct PacingResult {
    Summary lateness_ms;        // how late each tick boundary was seen
    double duration_error = 0;  // |measured / nominal - 1| of the run's length
    std::int64_t ticks = 0;     // length of the run in ticks
    double seconds = 0;         // wall time of the run
};

// Sleeps through `ticks` tick boundaries on the terminal backend's delay (a
// pseudo-terminal in this process) and times each wake-up.
// With busy_wait, the comparison delay that spins on the tick counter.
PacingResult pacing_in_process(int ticks, bool busy_wait = false);

struct DemoRun {
    PacingResult pacing;    // from the bytes seen on the pseudo-terminal
    double cpu_share = 0;   // processor seconds per wall second of the child
    std::size_t presents = 0;
    std::string note;       // what went wrong, "" when nothing did
};

// Runs the demonstration at real speed on a pseudo-terminal for `seconds`
// after the SPACEBAR, timestamping every present from outside.
DemoRun run_demo_on_pty(double seconds);
// The same with the busy-waiting comparison delay (processor share only).
DemoRun run_busy_demo_on_pty(double seconds);

}  // namespace bench
