// The shifts screen: the shift table and the scripted redefinition of code A.
#pragma once

#include "shell/demo.h"
#include "shell/scene.h"

namespace setup {

shell::Scene run_shifts_screen(shell::Demo& demo);

}  // namespace setup
