// The grid band: rows 10 to 17, columns 1 to 79 of the schedule grid, which
// the scheduling scene keeps while the comparing analysis window covers it
// and puts back before it keys its corrections.
#pragma once

#include "console/core/regions.h"
#include "stage/demo.h"

namespace schedule {

inline constexpr console::Rect grid_band_rect{10, 1, 17, 79};

// Copies the band's cells with their colours into the scene's band buffer.
void save_grid_band(stage::Demo& demo);
// Writes the saved band back, releases the buffer and waits 2 ticks. With
// no band saved the screen is left as it is.
void restore_grid_band(stage::Demo& demo);

}  // namespace schedule
