// The command line: GNU-style options, parsed into Options or refused with
// one message saying what is wrong. Run without options the program does
// what it always does; every option is an addition for its users.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/core/key_script.h"
#include "console/terminal/renderer.h"
#include "export/kind.h"

namespace app {

struct Options {
    std::string directory;                      // -C: where the schedule files are ("" = here)
    double speed = 1.0;                         // tick clock factor, 0.1 to 100
    std::string record;                         // asciicast file ("" = none)
    bool overwrite = false;                     // --record may replace an existing file
    bool headless = false;
    std::string keys = "0:SPACE";               // key script of a headless run
    console::KeyScript script;                  // ... parsed
    std::optional<console::ColorMode> colors;   // none = auto
    bool bell = false;
    bool help = false;
    bool version = false;
    std::string write_samples;                  // --write-samples: where to write the built-in weeks

    // How the demonstration is presented (--start-at, --kiosk, --passes).
    std::size_t start_at = 0;                   // index of the chapter to start at
    bool kiosk = false;                         // notice and prompt answer themselves
    std::optional<int> passes;                  // with --kiosk: end after this many passes;
                                                // with a .gif export: times it plays (0 endlessly)

    // --export: a file made from a headless pass, its kind by its extension.
    std::string export_path;                    // "" = no export; as given, for messages
    std::string export_absolute;                // ... named from where the program started
    std::optional<exporter::Kind> export_kind;
    std::optional<std::size_t> at_chapter;      // --at CHAPTER: a still of the chapter's first frame
    std::optional<std::int64_t> at_tick;        // --at TICK: a still of the screen at that tick
    std::optional<int> scale;                   // --scale: 1 to 4 (default by kind)
    std::optional<std::size_t> until_chapter;   // --until CHAPTER: the export ends where it begins
};

inline constexpr int max_export_scale = 4;

struct ParseResult {
    Options options;
    std::string error;  // empty when the command line is valid
};

// Speed factors --speed accepts.
inline constexpr double min_speed = 0.1;
inline constexpr double max_speed = 100.0;

// A speed factor: a plain decimal number from min_speed to max_speed, or
// nothing for any other text.
std::optional<double> parse_speed(std::string_view text);

// Parses the arguments after the program name.
ParseResult parse_options(const std::vector<std::string>& args);

// The text of --help and of --version.
std::string usage_text();
std::string version_text();

}  // namespace app
