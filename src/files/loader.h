// The schedule loader scene: clears the previous schedule, looks for the
// file named by file_date, reads it into the model and hands over to the grid.
#pragma once

#include "stage/demo.h"
#include "stage/scene.h"

namespace files {

// Loads file_date + ".SCH" into the model; goes on with the grid draw.
stage::Scene load_schedule(stage::Demo& demo);

}  // namespace files
