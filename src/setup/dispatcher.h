// The screen dispatcher and the changes menu of the set-up tour.
#pragma once

#include "stage/demo.h"
#include "stage/scene.h"

namespace setup {

shell::Scene run_dispatcher(shell::Demo& demo);

}  // namespace setup
