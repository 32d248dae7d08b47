// The opening scenes: the notice and instruction screen, the introduction
// typed by the narrator, and the file-loading screen with the typed date.
#pragma once

#include "stage/demo.h"
#include "stage/scene.h"

namespace shell {

// Runs the three opening screens; goes on with the loader for "09-09-99".
Scene run_opening(Demo& demo);

}  // namespace shell
