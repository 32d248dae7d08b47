// The shifts screen: the shift table and the scripted redefinition of code A.
#pragma once

#include "stage/demo.h"
#include "stage/scene.h"

namespace setup {

shell::Scene run_shifts_screen(shell::Demo& demo);

}  // namespace setup
