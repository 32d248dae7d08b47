/*
 * Renders text cells into a buffer of palette indices. The constructor fixes the buffer's size
 * from the scale; both draw overloads then go through draw_cell, which takes colours and cursor
 * from the Screen and the blink state from the caller's phase. Cells outside the drawn rectangle
 * keep their earlier pixels, so after a cursor move both the old and the new cell must be drawn.
 */
#include "console/core/pixels.h"

#include <algorithm>
#include <stdexcept>

#include "console/core/font.h"

namespace console {

BlinkPhase blink_phase_at_refresh(std::int64_t refresh) {
    if (refresh < 0) refresh = 0;
    // Even periods are on: refresh 8 has the cursor off and text on, refresh 16 the reverse.
    return {(refresh / text_blink_refreshes) % 2 == 0, (refresh / cursor_blink_refreshes) % 2 == 0};
}

CursorRows cursor_rows(int shape_start, int shape_end) {
    if (shape_start > shape_end) return {0, cell_height};
    if (shape_start > 7 || shape_start < 0) return {0, 0};
    // Shape 6 to 7 gives rows 12 to 15; an end above 7 is cut at the cell's height.
    return {2 * shape_start, std::min(cell_height, 2 * shape_end + 2)};
}

PixelScreen::PixelScreen(int scale) : scale_(scale) {
    if (scale < 1 || scale > max_pixel_scale) throw std::invalid_argument("pixel scale out of range");
    width_ = Screen::cols * cell_width * scale;
    height_ = Screen::rows * cell_height * scale;
    pixels_.assign(static_cast<std::size_t>(width_) * height_, 0);
}

void PixelScreen::draw(const Screen& screen, BlinkPhase phase) {
    draw(screen, phase, Rect{1, 1, Screen::rows, Screen::cols});
}

void PixelScreen::draw(const Screen& screen, BlinkPhase phase, const Rect& cells) {
    const int top = std::max(cells.top, 1), bottom = std::min(cells.bottom, Screen::rows);
    const int left = std::max(cells.left, 1), right = std::min(cells.right, Screen::cols);
    for (int row = top; row <= bottom; ++row)
        for (int col = left; col <= right; ++col) draw_cell(screen, phase, row, col);
}

// One cell: its glyph in its colours, the ninth column for the line
// characters, then the cursor over it in the cell's ink.
void PixelScreen::draw_cell(const Screen& screen, BlinkPhase phase, int row, int col) {
    const Cell cell = screen.cells()[static_cast<std::size_t>(row - 1) * Screen::cols + (col - 1)];
    const auto bg = static_cast<std::uint8_t>(attribute_bg(cell.attr));
    const auto ink = static_cast<std::uint8_t>(attribute_fg(cell.attr));
    // In the off phase a blinking glyph is painted in its background colour, while the cursor
    // still uses ink.
    const std::uint8_t fg = attribute_blink(cell.attr) && !phase.text_on ? bg : ink;
    const bool line_char = cell.ch >= 0xC0 && cell.ch <= 0xDF;
    CursorRows cursor{0, 0};
    if (screen.cursor_visible() && phase.cursor_on && screen.raw_row() == row && screen.raw_col() == col)
        cursor = cursor_rows(screen.shape_start(), screen.shape_end());

    std::uint8_t line[cell_width];
    for (int y = 0; y < cell_height; ++y) {
        if (y >= cursor.first && y < cursor.last) {
            std::fill(std::begin(line), std::end(line), ink);
        } else {
            const std::uint8_t bits = glyph_row(cell.ch, y);
            for (int x = 0; x < glyph_width; ++x) line[x] = (bits & (0x80 >> x)) ? fg : bg;
            line[8] = line_char ? line[7] : bg;
        }
        // Each pixel row of the cell becomes scale_ buffer rows, and fill_n returns the position
        // for the next column. At scale 2, screen row 2 starts at buffer row 32.
        for (int sy = 0; sy < scale_; ++sy) {
            std::uint8_t* out = &pixels_[(static_cast<std::size_t>((row - 1) * cell_height + y) * scale_ + sy) * width_ +
                                         static_cast<std::size_t>(col - 1) * cell_width * scale_];
            for (int x = 0; x < cell_width; ++x) out = std::fill_n(out, scale_, line[x]);
        }
    }
}

}  // namespace console
