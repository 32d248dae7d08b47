// The grid loop of the cell editor and its key entry.
#pragma once

#include "stage/demo.h"
#include "stage/scene.h"

namespace schedule {

// Puts the editor's cursor at row 2 (or the saved row) and column 12.
void enter_grid(stage::Demo& demo);
// Steps 1 to 4 of a pass: marks the grid as shown, keeps the cursor on a
// grid row and column, places it as a visible full block, and sets the
// colour the editor prints in (bright white on text_bg).
void place_editor_cursor(stage::Demo& demo);
// Step 5 of a pass: 2 ticks until the first key has been fed, then 10
// ticks and a pause check.
void pace_grid_loop(stage::Demo& demo);
// One pass: places the block cursor, paces, and lets the scheduling scene
// decide what follows.
stage::Scene grid_loop_pass(stage::Demo& demo);
// Performs one edit with editor.pending_key.
void enter_key(stage::Demo& demo);

}  // namespace schedule
