// The headless pass and the start-up: how long one whole pass takes on the
// virtual clock with rendering and recording, how much memory a pass needs
// at its peak and over a thousand passes, and how soon the first frame
// reaches the terminal after the program is started.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "stats.h"

namespace bench {

// Wall times (ms) of `runs` headless runs of `passes` passes each (the
// SPACEBAR, then "R" at each prompt), rendered and recorded to `recording`
// as the program records them: events buffered, or (flush_each_event)
// each written as it happens, as real-time runs write them. The two are
// measured in turns, after one unmeasured run of each.
struct RecordingTimes {
    Summary buffered_ms;
    Summary each_event_ms;
};
RecordingTimes headless_recording_ms(int passes, int runs, std::int64_t pass_ticks, const std::string& recording);

struct ChildRun {
    long max_rss_kb = 0;
    double seconds = 0;
    int status = 0;
};

// Runs a program to its end, output to /dev/null, and reports its peak
// resident memory and wall time. A child's peak counts the process it was
// forked from, so the program is started by the small floor program, not
// by the bench (whose own memory would be the figure).
ChildRun run_child(const std::vector<std::string>& args);

// The key script of `passes` passes in a row, each pass `pass_ticks` long:
// the SPACEBAR at the opening and "R" at each run-again prompt.
std::string repeated_passes_keys(int passes, std::int64_t pass_ticks);

struct RepeatedPasses {
    bool complete = false;   // every pass ran to its run-again prompt
    long rss_first_kb = 0;   // resident memory at the end of pass 1 ...
    long rss_tenth_kb = 0;   // ... of pass 10 ...
    long rss_last_kb = 0;    // ... and of the last pass
    double ms_per_pass = 0;
};

// Runs `passes` whole passes in one run in this process (rendered and
// recorded to /dev/null, the key script of repeated_passes_keys) and reads
// the resident memory at the run-again prompts.
RepeatedPasses run_repeated_passes(int passes, std::int64_t pass_ticks);

// Milliseconds from fork to the end of the first presented frame on a
// pseudo-terminal, for the program (args) started `runs` times.
Summary first_frame_ms(const std::vector<std::string>& args, int runs, const std::string& frame_mark);
// Everything the program writes on a pseudo-terminal up to its first quiet
// spell: its first frame.
std::string first_frame_bytes(const std::vector<std::string>& args);

}  // namespace bench
