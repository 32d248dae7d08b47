// Saving and restoring the grid band in the scheduling scene's own buffer,
// which lives from the save to the restore.
#include "schedule/grid_band.h"

#include <cstddef>

#include "stage/narrator.h"

namespace schedule {

void save_grid_band(stage::Demo& demo) {
    auto& band = demo.state.scene.band;
    band.assign(static_cast<std::size_t>(console::area(grid_band_rect)), 0);
    console::save_rect(demo.con.screen(), grid_band_rect, band);
}

void restore_grid_band(stage::Demo& demo) {
    auto& band = demo.state.scene.band;
    if (!band.empty()) console::restore_rect(demo.con.screen(), grid_band_rect, band);
    band.clear();
    band.shrink_to_fit();
    stage::wait_ticks(demo, 2);
}

}  // namespace schedule
