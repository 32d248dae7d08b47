// Markers and counters of the set-up tour: the scene pass marker shared by
// the set-up screens, their done flags and selections, the menu visit count
// and the scripted key index of the changes menu.
#pragma once

#include <cstdint>

namespace stage {

// A set-up screen's pass marker: none on entry; done once its change is
// made and the screen is drawn again with it; undone once the personnel
// list's redraw has shown its blinking name.
enum class PassMarker : std::int8_t { none, done, undone };

struct SetupState {
    PassMarker pass_marker = PassMarker::none;
    bool station_done = false;      // the station has been renamed
    std::int16_t selected_station = 0;
    std::int16_t message_done = 0;  // 0 or 1
    std::int16_t selected_message = 0;
    int menu_visits = 0;
    std::int16_t key_index = 0;
    friend bool operator==(const SetupState&, const SetupState&) = default;
};

}  // namespace stage
