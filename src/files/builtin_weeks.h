// The sample weeks built into the program: each file's name and its bytes,
// made at build time from the files in data/ (cmake/builtin_weeks.cmake),
// so that the program runs a whole pass with no schedule file at hand.
#pragma once

#include <span>
#include <string_view>

namespace files {

struct BuiltinWeek {
    std::string_view name;   // "09-09-99.SCH", "MASTER.SCH"
    std::string_view bytes;  // the file's contents, as in data/
};

// Every built-in week, in the order of their names.
std::span<const BuiltinWeek> builtin_weeks();

// The built-in week of that file name, or nullptr. (builtin_weeks() is
// defined in the generated source; this lookup in week_source.cpp.)
const BuiltinWeek* find_builtin_week(std::string_view name);

}  // namespace files
