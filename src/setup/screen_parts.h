// Pieces the set-up screens share: the ruled title line, and the status bars of row 25 with their texts.
#pragma once

#include <string_view>

#include "stage/demo.h"
#include "stage/screen_helpers.h"

namespace setup {

// Row-25 bars of the set-up screens, printed from column 6 in 0 on 11.
inline constexpr std::string_view keys_bar =
    " FUNCTION KEYS AVAILABLE F1 MENU  F5 PRINT  F6 QUIT  F8 ESC  F10 HELP ";
inline constexpr std::string_view keys_bar_wide =
    " FUNCTION KEYS AVAILABLE F1 MENU  F5 PRINT  F6 QUIT  F8 ESC  F10 HELP  ";
inline constexpr std::string_view escape_bar =
    " PRESS     FUNCTION KEY    F8    TO ESCAPE FROM LAST ENTRY            ";
inline constexpr std::string_view escape_bar_centred =
    "      PRESS     FUNCTION KEY    F8    TO ESCAPE FROM LAST ENTRY       ";
static_assert(keys_bar.size() == 70 && keys_bar_wide.size() == 71);
static_assert(escape_bar.size() == 70 && escape_bar_centred.size() == 70);

// Draws the double rule of `row` from `first` to `last` in 11 on 1 and,
// with the cursor hidden, the title over it at `title_col`; ends the line.
void title_rule(console::Console& con, int row, int first, int last, int title_col,
                std::string_view title);
// Prints `lead` in the current colour, `word` in 10 on the normal
// background and `tail` in the normal colour, with `end` after the tail.
void print_marked(stage::Demo& demo, std::string_view lead, std::string_view word,
                  std::string_view tail, console::End end = console::End::none);
// Waits `ticks` ticks, then runs the pause check.
void wait_then_check(stage::Demo& demo, int ticks);
// Prints `text` at 25, 6 in 0 on 11 and leaves 0 on 11 current.
void bar(console::Console& con, std::string_view text);
// Prints `text` at 25, 6 in 0 on 11, then returns to the normal colour.
void status_bar(stage::Demo& demo, std::string_view text);

}  // namespace setup
