// The narrator that types texts one character at a time on the tick clock,
// and the pause check through which the viewer steers: SPACEBAR suspends
// and resumes, Enter abandons the scene for the run-again prompt.
#pragma once

#include <string_view>

#include "stage/demo.h"

namespace stage {

// Thrown by the pause check on Enter; the scene sequence catches it and
// continues at the run-again prompt, so nothing more of the scene runs.
struct Abandon {};

struct TypeOptions {
    int break_at = 0;     // character index (from 1) before which the cursor moves
    int break_row = 0;
    int break_col = 0;
    bool pause_each = false;  // pause check after each delay
    bool click = false;       // click after each non-blank character
};

// The pace at which every scene types its sentences: ticks before each
// character.
inline constexpr int typing_ticks = 2;

// Types `text` at the cursor: before each character wait `ticks`, then print it.
void type_text(Demo& demo, std::string_view text, int ticks, const TypeOptions& options = {});
// Waits `ticks` ticks (a key that arrives meanwhile is kept for the next poll).
void wait_ticks(Demo& demo, int ticks);
// Polls one key: SPACEBAR suspends until SPACEBAR, Enter throws Abandon.
void pause_check(Demo& demo);

inline constexpr std::string_view resume_prompt =
    "                           Press the spacebar to resume.                       ";
// What a screen reader hears while the demonstration is suspended.
inline constexpr std::string_view suspended_announcement = "Suspended: press the spacebar to resume.";
inline constexpr std::string_view suspend_hint =
    "     Press the spacebar at any time, to suspend at end of current input.       ";

}  // namespace stage
