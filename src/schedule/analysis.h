// The analysis window over the grid: people per station and day, station
// hours, day totals, hours per day, and the master comparison.
#pragma once

#include "stage/demo.h"

namespace schedule {

// Computes and draws the analysis, records or compares the master counts
// by master_mode, restores the colours and the editor position and
// advances the phase letter; the caller goes back to the grid loop.
void run_analysis(stage::Demo& demo);

}  // namespace schedule
