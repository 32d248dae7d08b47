// The program around the demonstration: enters the schedule directory,
// chooses the backend (the terminal, or headless with a key script),
// records when asked, and turns every way the run can end into an exit
// status, restoring the terminal before any error is reported.
#pragma once

#include <string_view>

#include "app/options.h"
#include "app/presentation.h"

namespace app {

// Exit statuses.
inline constexpr int exit_ok = 0;
inline constexpr int exit_error = 1;
inline constexpr int exit_usage = 2;
inline constexpr int exit_signal_base = 128;

// Where the demonstration starts, whether it runs as a kiosk, for how long.
PresentOptions present_options(const Options& o);
// Writes the one line "dutyplanner-demo: <what>" on standard error.
void report_error(std::string_view what);
// Runs the program for parsed options; returns the exit status.
int run_program(const Options& options);
// Parses argv, answers --help and --version, runs; returns the exit status.
int run_main(int argc, char** argv);

}  // namespace app
