// Counters of the scheduling scene, and the grid band it saves under the
// comparing analysis window and restores before its corrections.
#pragma once

#include <cstdint>
#include <vector>

namespace stage {

struct SceneState {
    std::int16_t script_phase = 0;  // phase letter, 65 ("A") after start-up
    std::int16_t script_step = 0;   // keys fed to the editor so far
    std::int16_t intro_line = 0;
    std::int16_t explain_line = 0;
    std::int16_t master_line = 0;
    std::vector<std::uint16_t> band;  // saved rows 10-17, columns 1-79
    friend bool operator==(const SceneState&, const SceneState&) = default;
};

}  // namespace stage
