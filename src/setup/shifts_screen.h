// The shifts screen: the shift table and the scripted redefinition of code A.
#pragma once

#include "stage/demo.h"
#include "stage/scene.h"

namespace setup {

stage::Scene run_shifts_screen(stage::Demo& demo);

}  // namespace setup
