// The scenes of the demonstration. Each scene is a function of the
// demonstration context that returns the scene that follows.
#pragma once

namespace stage {

enum class Scene {
    startup,
    opening,
    load_schedule,
    draw_grid,
    function_key_bar,
    grid_loop,
    dispatcher,
    personnel_screen,
    shifts_screen,
    station_screen,
    message_screen,
    contact_screen,
    run_again,
    quit,
};

}  // namespace stage
