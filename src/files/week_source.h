// Where the loader takes schedule files from: the current directory, as
// the demonstration always did, or the weeks built into the program. The
// choice is made once, by the program, before the demonstration starts;
// the reader itself stays pure (bytes in) whichever it is.
#pragma once

#include <string>
#include <string_view>

namespace files {

enum class WeekSource { current_directory, built_in };

// Chooses the source for every later load (current_directory until set).
void set_week_source(WeekSource source);
WeekSource week_source();

// Number of schedule files matching a wildcard pattern ("MASTER.*") in the
// source: the file count of the current directory, or of the built-in names.
int count_weeks(std::string_view pattern);

// The bytes of the schedule file `name` from the source; throws FileError
// naming it when the source has no such file or it cannot be read.
std::string week_bytes(const std::string& name);

}  // namespace files
