// Markers and counters of the set-up tour: the scene pass marker shared by
// the set-up screens, their done flags and selections, the menu visit count
// and the scripted key index of the changes menu.
#pragma once

#include <cstdint>
#include <string>

namespace stage {

struct SetupState {
    std::string pass_marker;        // "", "done", or "undone" (personnel redraw)
    std::string station_done;       // "" or "done"
    std::int16_t selected_station = 0;
    std::int16_t message_done = 0;  // 0 or 1
    std::int16_t selected_message = 0;
    int menu_visits = 0;
    std::int16_t key_index = 0;
    friend bool operator==(const SetupState&, const SetupState&) = default;
};

}  // namespace stage
