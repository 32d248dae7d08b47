// Where the program finds the two schedule files of the demonstration,
// chosen once before the terminal is taken: the directory named by -C
// alone; or, with no -C, the current directory when both files are there,
// else an installed data directory holding both, else the weeks built into
// the program. The files of the chosen directory are checked up front, so
// that a missing or unreadable one is reported at once, not minutes into
// the pass.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "files/week_source.h"

namespace app {

// The files every pass loads.
inline constexpr std::array<std::string_view, 2> week_file_names = {"09-09-99.SCH", "MASTER.SCH"};

struct WeekLocation {
    files::WeekSource source = files::WeekSource::built_in;
    std::string directory;               // the chosen directory (empty for built-in)
    std::vector<std::string> looked_in;  // every directory looked in, in order
    std::string error;                   // one line when the chosen files cannot be used
};

// The installed data directories, in the order they are tried: the one
// under the program's own prefix (when the program lies in a "bin"
// directory), then the one given when building; no directory twice.
std::vector<std::string> installed_data_dirs();

// With `named` (the -C directory) only it counts; else `current`, then
// each of `installed`. Directories are taken as given (absolute paths make
// the report clearest).
WeekLocation locate_weeks(const std::string& named, const std::string& current,
                          const std::vector<std::string>& installed);

}  // namespace app
