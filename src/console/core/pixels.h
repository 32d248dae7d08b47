// The PC text screen as pixels, the way the VGA showed it: cells of 9 x 16
// pixels (720 x 400 at scale 1), the eighth pixel column of characters C0h
// to DFh repeated into the ninth so that horizontal box lines join, the 16
// colours as palette indices (console::vga_rgb gives their RGB), blinking
// characters and the cursor in a given phase of the blink, the cursor in
// its shape, every pixel an integer scale's square. Pure: no I/O.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "console/core/regions.h"
#include "console/core/screen.h"

namespace console {

inline constexpr int cell_width = 9;
inline constexpr int cell_height = 16;
inline constexpr int max_pixel_scale = 8;

// Where the blink stands: whether blinking characters show their ink and
// whether the cursor shows.
struct BlinkPhase {
    bool text_on = true;
    bool cursor_on = true;
    friend bool operator==(const BlinkPhase&, const BlinkPhase&) = default;
};

// The VGA's vertical refresh of its 400-line text mode, which counts the
// blink: the cursor changes every 8 refreshes, blinking characters every 16.
inline constexpr double vga_refresh_hz = 70.086;
inline constexpr int cursor_blink_refreshes = 8;
inline constexpr int text_blink_refreshes = 16;

// The phase after a number of refreshes since the blink began (both on).
BlinkPhase blink_phase_at_refresh(std::int64_t refresh);

// Pixel rows [first, last) a cursor shape covers in a 16-row cell: scan
// lines 0 to 7 cover pairs of rows; a start after the end is a full block;
// a start past 7 shows nothing (first == last).
struct CursorRows {
    int first, last;
};
CursorRows cursor_rows(int shape_start, int shape_end);

// A picture of the screen as palette indices (0 to 15), row by row.
class PixelScreen {
public:
    // scale 1 to max_pixel_scale; throws std::invalid_argument otherwise.
    explicit PixelScreen(int scale = 1);

    int scale() const { return scale_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // Draws every cell and the cursor.
    void draw(const Screen& screen, BlinkPhase phase);
    // Draws the cells of a rectangle (rows and columns from 1, clipped to
    // the screen) and the cursor where it stands inside it.
    void draw(const Screen& screen, BlinkPhase phase, const Rect& cells);

    // Palette index of pixel (x, y), from (0, 0) at the top left.
    std::uint8_t at(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }
    std::span<const std::uint8_t> pixels() const { return pixels_; }

    friend bool operator==(const PixelScreen&, const PixelScreen&) = default;

private:
    void draw_cell(const Screen& screen, BlinkPhase phase, int row, int col);

    int scale_;
    int width_;
    int height_;
    std::vector<std::uint8_t> pixels_;
};

}  // namespace console
