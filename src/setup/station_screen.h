// The department/station screen: the station list and the scripted rename.
#pragma once

#include "stage/demo.h"
#include "stage/scene.h"

namespace setup {

stage::Scene run_station_screen(stage::Demo& demo);

}  // namespace setup
