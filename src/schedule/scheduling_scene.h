// The scheduling scene: the script that drives the grid, the tour, the
// analysis and the master comparison, one part per grid-loop pass.
#pragma once

#include "stage/demo.h"
#include "stage/scene.h"

namespace schedule {

// Chooses and performs the next part of the script; returns the scene that
// follows (the grid loop again after a key or an analysis).
stage::Scene run_scene_step(stage::Demo& demo);

}  // namespace schedule
