// Start-up: every value of the demonstration back to its start, the shift
// code letters filled, the normal colours set and the screen blank on blue.
#pragma once

#include "stage/demo.h"
#include "stage/scene.h"

namespace opening_closing {

// Resets the whole demonstration state (the console excepted) and clears
// the screen; goes on with the opening scenes.
stage::Scene run_startup(stage::Demo& demo);

}  // namespace opening_closing
