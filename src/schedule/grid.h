// The schedule grid screen: the full draw and the two refresh operations.
#pragma once

#include "stage/demo.h"
#include "stage/scene.h"

namespace schedule {

// Draws the whole grid from the model; goes on with the function-key bar.
stage::Scene draw_grid(stage::Demo& demo);
// Rewrites person p's hours on `row`, then the total.
void show_person_hours(stage::Demo& demo, int row, int person);
// Rewrites the total figure (from column 73).
void show_total(stage::Demo& demo);

}  // namespace schedule
