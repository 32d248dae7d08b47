// Rectangles of screen cells: their area, and saving and restoring them as
// 16-bit words (character low byte, attribute high byte) in row order,
// below the print rules: the cursor and the colours are not touched.
#pragma once

#include <cstdint>
#include <span>

#include "console/core/screen.h"

namespace console {

struct Rect {
    int top, left, bottom, right;
};

// (bottom - top + 1) x (right - left + 1), each factor modulo 256, as 16 bits.
std::int16_t area(const Rect& r);
// Copies the rectangle's cells into buffer; throws if the rectangle leaves
// the screen or the buffer is too short.
void save_rect(const Screen& screen, const Rect& r, std::span<std::uint16_t> buffer);
// Writes the buffer's words back into the same rectangle.
void restore_rect(Screen& screen, const Rect& r, std::span<const std::uint16_t> buffer);

}  // namespace console
