// The changes menu: its drawer, which highlights one item and echoes its
// letter after the prompt, and its key reader, which frames the menu and
// consumes the next letter of the scripted key list.
#pragma once


#include "stage/demo.h"

namespace setup {

// Draws the menu texts into the menu frame with item `highlight` (1 to 5)
// highlighted, then echoes its letter after the prompt; any other index
// highlights and echoes nothing. Waits 20 ticks before and after the echo.
void draw_menu(stage::Demo& demo, int highlight);

// Frames and draws the menu for the current visit, then takes the next
// scripted key; a key outside the menu prints "KEY OUT OF BOUNDS" and
// frames an empty menu again. (The tour chooses by its own phase, not by
// the key.) Waits 5 ticks at the end.
void read_menu_key(stage::Demo& demo);

}  // namespace setup
