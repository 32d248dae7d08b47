// The personnel changes screen: the list of people and the scripted Replace.
#pragma once

#include "stage/demo.h"
#include "stage/scene.h"

namespace setup {

shell::Scene run_personnel_screen(shell::Demo& demo);

}  // namespace setup
