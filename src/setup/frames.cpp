/*
 * Each function makes one colour pair current for later printing and prints nothing itself:
 * foreground 11 or 12 for frames and boxes, 0 for panels, always on background 1.
 */
#include "setup/frames.h"

namespace setup {

void full_screen_block_frame(console::Console& con) { con.color(11, 1); }
void full_screen_double_frame(console::Console& con) { con.color(12, 1); }
void lower_box(console::Console& con) { con.color(11, 1); }
void corner_box(console::Console& con) { con.color(11, 1); }
void middle_box(console::Console& con) { con.color(11, 1); }
void menu_frame(console::Console& con) { con.color(11, 1); }
void upper_panel(console::Console& con) { con.color(0, 1); }
void lower_panel(console::Console& con) { con.color(0, 1); }

}  // namespace setup
