// The grid loop of the cell editor and its key entry.
#pragma once

#include "shell/demo.h"
#include "shell/scene.h"

namespace schedule {

// Puts the editor's cursor at row 2 (or the saved row) and column 12.
void enter_grid(shell::Demo& demo);
// One pass: places the block cursor, paces, and lets the scheduling scene
// decide what follows.
shell::Scene grid_loop_pass(shell::Demo& demo);
// Performs one edit with editor.pending_key.
void enter_key(shell::Demo& demo);

}  // namespace schedule
