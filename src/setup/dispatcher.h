// The screen dispatcher and the changes menu of the set-up tour.
#pragma once

#include "stage/demo.h"
#include "stage/scene.h"

namespace setup {

stage::Scene run_dispatcher(stage::Demo& demo);

}  // namespace setup
