// The eight window frames: double-line boxes, half-block frames and the two
// shadowed narration panels. Each draws fixed cells in fixed colours and
// leaves its own colour current; callers rely on that colour.
#pragma once

#include "console/core/console.h"
#include "console/core/regions.h"

namespace stage {

void full_screen_block_frame(console::Console& con);   // rows 1-23, 11 on 1
void full_screen_double_frame(console::Console& con);  // rows 1-23, 12 on 1
void lower_box(console::Console& con);                 // rows 17-24
void corner_box(console::Console& con);                // rows 21-24, columns 48-80
void middle_box(console::Console& con);                // rows 13-17
void menu_frame(console::Console& con);                // rows 3-18, columns 26-57
void upper_panel(console::Console& con);               // body rows 11-14
void lower_panel(console::Console& con);               // body rows 19-22

// Closed double-line rectangle with outline `box` in fg on bg; the inside
// is not touched and fg on bg stays current. The frames above use it, and
// any other screen that needs a double-line box can too.
void double_box(console::Console& con, const console::Rect& box, int fg, int bg);

}  // namespace stage
