// The closing screens: the contact screen typed with key clicks into a
// cyan window, and the run-again prompt.
#pragma once

#include <array>
#include <string_view>

#include "stage/demo.h"
#include "stage/scene.h"

namespace opening_closing {

// Lines 1 to 7 of the contact screen, typed one per row from (12, 10).
inline constexpr std::array<std::string_view, 7> closing_lines = {
    "  You have seen some of the features that make DUTYPLANNER",
    "  an essential tool for efficient management.           ",
    "  For more information contact:                         ",
    "                               Rosterwell Sample Systems  ",
    "                               14 Example Lane, Suite 200 ",
    "                               Sampleton  SP1 2XY         ",
    "  Telephone +1 (555) 010-0199  ",
};

inline constexpr std::string_view run_again_text = "Run demo again or Quit ?   (R/Q) R ";
// The prompt in words, for a screen reader.
inline constexpr std::string_view run_again_announcement =
    "Run the demonstration again or quit? Press R or Enter to run again, Q to quit.";

// Types the farewell and contact lines, then goes to the run-again prompt.
stage::Scene run_contact_screen(stage::Demo& demo);
// Asks to run again: "R", "r" or Enter restart at start-up, any other key quits.
stage::Scene run_again_prompt(stage::Demo& demo);

}  // namespace opening_closing
