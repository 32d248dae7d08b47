// The window frames, drawn by three operations with fixed outlines: the
// double-line box, the half-block frame and the shadowed panel. Every cell
// is written through the console's print, positioned first; nothing is
// written on row 25, and a write into column 80 is always followed by a new
// position, so no frame ever scrolls the screen.
#include "stage/frames.h"

#include "stage/screen_helpers.h"

#include <string>

namespace stage {
namespace {

// Code page 437 characters of the frames.
constexpr unsigned char double_top_left = 201;
constexpr unsigned char double_top_right = 187;
constexpr unsigned char double_bottom_left = 200;
constexpr unsigned char double_bottom_right = 188;
constexpr unsigned char double_horizontal = 205;
constexpr unsigned char double_vertical = 186;
constexpr unsigned char lower_half_block = 220;
constexpr unsigned char upper_half_block = 223;
constexpr unsigned char left_half_block = 221;
constexpr unsigned char right_half_block = 222;
constexpr unsigned char full_block = 219;

constexpr int frame_bg = pc::blue;       // every frame's edges stand on blue
constexpr int edge_fg = pc::light_cyan;  // light cyan edges
constexpr int panel_body_fg = pc::cyan;
constexpr int panel_body_bg = pc::red;
constexpr int shadow_fg = pc::black;

// Writes one character at (row, col) in the current colours.
void put(console::Console& con, int row, int col, unsigned char ch) { put_run(con, row, col, 1, ch); }

// Half-block band around `box`; the menu frame first blanks its inside (the
// right and bottom edge cells included) on blue, keeping the foreground.
void half_block_frame(console::Console& con, const console::Rect& box, bool blank_inside) {
    if (blank_inside) {
        con.color_bg(frame_bg);
        for (int row = box.top + 1; row <= box.bottom; ++row)
            put_run(con, row, box.left + 1, box.right - box.left, ' ');
    }
    con.color(edge_fg, frame_bg);
    put_run(con, box.top, box.left, box.right - box.left + 1, lower_half_block);
    put_run(con, box.bottom, box.left, box.right - box.left + 1, upper_half_block);
    for (int row = box.top + 1; row < box.bottom; ++row) {
        put(con, row, box.left, left_half_block);
        put(con, row, box.right, right_half_block);
    }
}

// Solid cyan bar on body rows top..top+3, columns 2-77, with a black shadow
// in column 78 and along row top+4; black on blue stays current.
void shadowed_panel(console::Console& con, int top) {
    constexpr int left = 2;
    constexpr int right = 77;
    con.color(panel_body_fg, panel_body_bg);
    for (int row = top; row <= top + 3; ++row) put_run(con, row, left, right - left + 1, full_block);
    con.color(shadow_fg, frame_bg);
    for (int row = top + 1; row <= top + 4; ++row) put(con, row, right + 1, full_block);
    // Written after the right shadow, so its corner ends as a half block.
    put_run(con, top + 4, left + 1, right - left + 1, upper_half_block);
}

}  // namespace

void double_box(console::Console& con, const console::Rect& box, int fg, int bg) {
    const int inner = box.right - box.left - 1;
    con.color(fg, bg);
    put_run(con, box.top, box.left + 1, inner, double_horizontal);
    put(con, box.top, box.right, double_top_right);
    put_run(con, box.bottom, box.left, inner + 1, double_horizontal);
    con.color(fg, bg);
    put(con, box.bottom, box.left, double_bottom_left);
    for (int row = box.top + 1; row < box.bottom; ++row) {
        put(con, row, box.left, double_vertical);
        put(con, row, box.right, double_vertical);
    }
    put(con, box.bottom, box.right, double_bottom_right);
    put(con, box.top, box.left, double_top_left);
}

void full_screen_block_frame(console::Console& con) { half_block_frame(con, {1, 1, 23, 80}, false); }
void full_screen_double_frame(console::Console& con) { double_box(con, {1, 1, 23, 80}, pc::light_red, frame_bg); }
void lower_box(console::Console& con) { double_box(con, {17, 1, 24, 80}, edge_fg, frame_bg); }
void corner_box(console::Console& con) { double_box(con, {21, 48, 24, 80}, edge_fg, frame_bg); }
void middle_box(console::Console& con) { double_box(con, {13, 1, 17, 80}, edge_fg, frame_bg); }
void menu_frame(console::Console& con) { half_block_frame(con, {3, 26, 18, 57}, true); }
void upper_panel(console::Console& con) { shadowed_panel(con, 11); }
void lower_panel(console::Console& con) { shadowed_panel(con, 19); }

}  // namespace stage
