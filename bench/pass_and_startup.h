// The headless pass and the start-up: how long one whole pass takes on the
// virtual clock with rendering and recording, how much memory a pass needs
// at its peak and over a thousand passes, and how soon the first frame
// reaches the terminal after the program is started.
#pragma once

#include <cstdint>
#include <string>

#include "stats.h"

namespace bench {

// Wall times (ms) of `passes` whole headless passes run as the program runs
// them (--headless --record FILE), after one unmeasured pass.
Summary headless_pass_ms(int passes, const std::string& recording);

struct ChildRun {
    long max_rss_kb = 0;
    double seconds = 0;
    int status = 0;
};

// Runs a program to its end, output to /dev/null, and reports its peak
// resident memory and wall time.
ChildRun run_child(const std::vector<std::string>& args);

// The key script of `passes` passes in a row, each pass `pass_ticks` long:
// the SPACEBAR at the opening and "R" at each run-again prompt.
std::string repeated_passes_keys(int passes, std::int64_t pass_ticks);

// Checks on the virtual clock that repeated_passes_keys runs that many
// whole passes (each run-again prompt reached at a multiple of the pass).
bool repeated_passes_run(int passes, std::int64_t pass_ticks);

// Milliseconds from fork to the end of the first presented frame on a
// pseudo-terminal, for the program (args) started `runs` times.
Summary first_frame_ms(const std::vector<std::string>& args, int runs, const std::string& frame_mark);

}  // namespace bench
