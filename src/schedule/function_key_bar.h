// The function-key bar under the schedule grid.
#pragma once

#include <string_view>

#include "stage/demo.h"
#include "stage/scene.h"

namespace schedule {

inline constexpr std::string_view function_key_bar_text =
    " F1 MENU  F2 SAVE  F3 CHECK  F4 LOAD  F5 PRINT  F6 QUIT  F8 ESC  F9 + F10 HELP ";

// Shows the bar on row 25, then enters the grid loop.
stage::Scene show_function_key_bar(stage::Demo& demo);

}  // namespace schedule
