// The personnel changes screen: the list of people and the scripted Replace.
#pragma once

#include "stage/demo.h"
#include "stage/scene.h"

namespace setup {

stage::Scene run_personnel_screen(stage::Demo& demo);

}  // namespace setup
