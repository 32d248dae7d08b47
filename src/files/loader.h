// The schedule loader scene: clears the previous schedule, looks for the
// file named by file_date in the week source (week_source.h: the current
// directory or the built-in weeks), reads it into the model and hands over
// to the grid.
#pragma once

#include "stage/demo.h"
#include "stage/scene.h"

namespace files {

// Loads file_date + ".SCH" into the model; goes on with the grid draw.
stage::Scene load_schedule(stage::Demo& demo);

}  // namespace files
