// The screen helpers every scene shares: the PC's sixteen colours by name,
// runs of blanks, printing at a position, and the normal colours.
#pragma once

#include <string_view>

#include "console/core/console.h"
#include "stage/demo.h"

namespace stage {

// The PC's colour numbers. As a background, 8 to 15 show as 0 to 7.
namespace pc {
inline constexpr int black = 0;
inline constexpr int blue = 1;
inline constexpr int green = 2;
inline constexpr int cyan = 3;
inline constexpr int red = 4;
inline constexpr int magenta = 5;
inline constexpr int brown = 6;
inline constexpr int white = 7;
inline constexpr int grey = 8;
inline constexpr int light_blue = 9;
inline constexpr int light_green = 10;
inline constexpr int light_cyan = 11;
inline constexpr int light_red = 12;
inline constexpr int light_magenta = 13;
inline constexpr int yellow = 14;
inline constexpr int bright_white = 15;
// A foreground colour that blinks (16 added).
constexpr int blinking(int fg) { return fg + 16; }
}  // namespace pc

// What a helper does with the cursor's visibility.
enum class Cursor { keep, hide };

// Prints `count` copies of `ch` from (row, col) in the current colours, no
// line end; nothing at all (not even the move) when count is not positive.
void put_run(console::Console& con, int row, int col, int count, unsigned char ch,
             Cursor cursor = Cursor::keep);
// Prints `count` blanks from (row, col) in the current colours, no line end.
void blank_run(console::Console& con, int row, int col, int count, Cursor cursor = Cursor::keep);
// Prints `text` from (row, col) in the current colours.
void print_at(console::Console& con, int row, int col, std::string_view text,
              console::End end = console::End::none, Cursor cursor = Cursor::keep);
// Sets the normal colours kept in the model (text_fg on text_bg).
void normal_colours(Demo& demo);
// Sets `fg` on the normal background.
void on_normal(Demo& demo, int fg);

}  // namespace stage
