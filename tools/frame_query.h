// Finding one presented frame of a headless run of the demonstration, and
// writing it as a text dump: the part of the screen-dump tool that tests
// can call directly. The dump is 25 lines of 80 cells, each cell four hex
// digits (attribute byte, then character byte), and a last line with the
// cursor's row, column and visibility ("21 58 1").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "console/core/screen.h"
#include "stage/scene.h"

namespace screen_dump {

// Text that a frame must show: at (row, col), or anywhere in the row when
// col is 0. Compared byte for byte with the screen's characters.
struct TextCondition {
    int row = 1;
    int col = 1;
    std::string text;
};

// Which frame to take: the nth presented frame (from 1) that shows every
// text and was presented after tick after_tick, when one is given.
struct FrameQuery {
    std::vector<TextCondition> texts;
    int nth = 1;
    std::optional<std::int64_t> after_tick;
    // Instead: the last frame presented at or before this tick (the screen
    // shown at that tick).
    std::optional<std::int64_t> at_tick;
};

// A frame that matched and the tick at which it was presented.
struct FoundFrame {
    console::Screen screen;
    std::int64_t tick = 0;
};

// The command line of the tool, parsed.
struct Options {
    std::string directory;   // data directory to run in; "" keeps the current one
    std::string output;      // file for the dump; "" writes to standard output
    bool tick_only = false;  // print the matched frame's tick instead of the dump
    FrameQuery query;
};

// Parsed options, or the reason the command line is wrong (empty when
// the command line asks for help).
struct ParseResult {
    std::optional<Options> options;
    std::string error;
};

// Whether the screen shows `text` at the condition's place (never reads
// outside the row, so a text running past column 80 does not match).
bool shows_text(const console::Screen& screen, const TextCondition& condition);
// Whether a frame presented at `tick` meets every condition of the query
// (the count `nth` aside).
bool frame_matches(const FrameQuery& query, const console::Screen& screen, std::int64_t tick);
// Runs the demonstration headless in the current directory, with the
// SPACEBAR pressed at tick 0, and returns the frame the query asks for, or
// nothing when the run ends first. A `first` scene other than start-up
// runs start-up's reset and then goes on at that scene (a part of the run).
std::optional<FoundFrame> find_frame(const FrameQuery& query,
                                     stage::Scene first = stage::Scene::startup);
// The screen as a dump (see the top of this file).
std::string dump_text(const console::Screen& screen);
// Parses the arguments after the program name.
ParseResult parse_args(const std::vector<std::string>& args);

inline constexpr const char* usage_text =
    "usage: screen_dump [-C DIR] [-o FILE] [--tick-only] [--nth N] [--after-tick T]\n"
    "                   (--when-text ROW COL TEXT | --when-row-contains ROW TEXT)...\n"
    "       screen_dump [-C DIR] [-o FILE] [--tick-only] --at-tick T\n"
    "Runs the demonstration headless in DIR (SPACEBAR at tick 0) and writes the\n"
    "N-th presented frame (default 1) that shows every TEXT, presented after\n"
    "tick T, as a text dump to FILE (default: standard output).\n"
    "--tick-only prints that frame's tick instead of the dump. --at-tick T takes the\n"
    "screen shown at tick T (the last frame presented by then) instead.\n"
    "Exit status: 0 written, 1 no such frame before the run ended, 2 error.\n";

}  // namespace screen_dump
