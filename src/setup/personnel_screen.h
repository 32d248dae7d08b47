// The personnel changes screen: the list of people and the scripted Replace.
#pragma once

#include "shell/demo.h"
#include "shell/scene.h"

namespace setup {

shell::Scene run_personnel_screen(shell::Demo& demo);

}  // namespace setup
