// The two places schedule files come from, behind the loader's two
// questions: how many files match a name, and what one file holds.
#include "files/week_source.h"

#include "console/core/file_count.h"
#include "files/builtin_weeks.h"
#include "files/file_error.h"
#include "files/schedule_file.h"

namespace files {
namespace {

WeekSource current_source = WeekSource::current_directory;

}  // namespace

const BuiltinWeek* find_builtin_week(std::string_view name) {
    for (const BuiltinWeek& week : builtin_weeks())
        if (week.name == name) return &week;
    return nullptr;
}

void set_week_source(WeekSource source) { current_source = source; }

WeekSource week_source() { return current_source; }

int count_weeks(std::string_view pattern) {
    if (current_source == WeekSource::current_directory) return console::file_count(pattern);
    int n = 0;
    for (const BuiltinWeek& week : builtin_weeks())
        if (console::wildcard_match(pattern, week.name)) ++n;
    return n;
}

std::string week_bytes(const std::string& name) {
    if (current_source == WeekSource::current_directory) return read_file_bytes(name);
    const BuiltinWeek* week = find_builtin_week(name);
    if (!week) throw FileError(name, "file not found");
    return std::string(week->bytes);
}

}  // namespace files
