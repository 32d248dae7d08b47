// Pacing and processor use of the real tick clock, each beside a floor in
// the same run:
// - inside a process: how late each present ends (the sleep to the tick,
//   the render and the write to a pseudo-terminal), beside a delay that
//   spins on the tick counter;
// - from outside: the demonstration at real speed on a pseudo-terminal and
//   a trivial ticker that sleeps to the same ticks and writes one byte,
//   under one reader in one loop, each typed character timed by the last
//   byte of its present;
// - on a slow link: a pass at a high speed under a reader that takes the
//   bytes at a serial line's pace, or stops reading for a while, with the
//   pass's length against its nominal length and the final screen against
//   the one presented.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "console/core/screen.h"
#include "console/terminal/renderer.h"

#include "stats.h"

namespace bench {

// How the program on a pseudo-terminal (TERM xterm-256color) draws.
inline const console::RenderOptions terminal_render{console::ColorMode::ansi256, console::GlyphMode::utf8, true};

// Every frame of a whole headless pass (the SPACEBAR at tick 0), with its tick.
std::vector<std::pair<std::int64_t, console::Screen>> frames_of_a_pass();

struct PacingResult {
    Summary lateness_ms;        // how late each tick boundary was met
    double duration_error = 0;  // |measured rate / nominal - 1|
    std::int64_t ticks = 0;     // length of the run in ticks
    double seconds = 0;         // wall time of the run
};

// Presents one typed character per tick through the terminal backend (a
// pseudo-terminal in this process, drained after each present) and times
// the end of each present against its tick boundary. With busy_wait, the
// comparison delay that spins on the tick counter.
PacingResult pacing_in_process(int ticks, bool busy_wait = false);

struct OutsideRun {
    PacingResult demo;        // typed characters of the demonstration, by their last bytes
    std::size_t presents = 0; // presents of every size
    PacingResult floor;       // the floor ticker's bytes nearest the typed characters (drift: all its bytes)
    double cpu_share = 0;     // processor seconds per wall second of the demonstration
    bool whole_pass = false;  // the run-again prompt arrived within the window
    std::string note;         // what went wrong, "" when nothing did
};

// The demonstration at real speed (from the SPACEBAR to its run-again
// prompt, or for `window_seconds` when that is shorter) beside the floor
// ticker, both read by one loop.
OutsideRun run_demo_and_floor(double window_seconds);
// Processor share of the demonstration with the spinning delay.
double busy_demo_cpu_share(double seconds);

struct LinkRun {
    double pass_seconds = 0;     // from the SPACEBAR to the prompt's arrival
    double nominal_seconds = 0;  // the pass's ticks at the speed
    bool same_final_screen = false;
    std::size_t bytes = 0;      // what the terminal received, the opening included
    std::size_t requests = 0;   // ... of them requests for its attributes
    std::string note;
};

struct LinkPace {
    double bytes_per_second = 0;  // 0: as fast as the bytes come
    double stall_after = 0;       // seconds after the SPACEBAR the reader stops ...
    double stall_seconds = 0;     // ... for this long (0: never)
};

// One pass at `speed` under a reader of that pace. `pass_ticks` is the
// pass's length on the virtual clock.
LinkRun run_pass_on_link(const std::string& program, double speed, LinkPace pace, std::int64_t pass_ticks);
// The earliest the prompt's text can reach a reader of `bytes_per_second`
// at `speed`, whatever is sent when, seconds after the SPACEBAR: at each
// frame's time the terminal shows at best the frame before it, and from
// there the bytes up to the prompt's text must still cross the link.
double earliest_prompt_seconds(double bytes_per_second, double speed);

}  // namespace bench
