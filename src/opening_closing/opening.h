// The opening scenes: the notice and instruction screen, the introduction
// typed by the narrator, and the file-loading screen with the typed date.
#pragma once

#include "stage/demo.h"
#include "stage/scene.h"

namespace opening_closing {

// Runs the three opening screens; goes on with the loader for "09-09-99".
stage::Scene run_opening(stage::Demo& demo);

}  // namespace opening_closing
