// A pass as pictures over time: the screen drawn by the pixel renderer in
// the blink phase of the moment, and the cells changed since the picture
// was last taken, so that an animation encodes only what changed. The
// blink runs on the VGA's refresh from the first frame of the export.
#pragma once

#include <optional>

#include "console/core/pixels.h"
#include "console/core/regions.h"
#include "console/core/screen.h"

namespace exporter {

// The blink phase `seconds` after the export's first frame.
console::BlinkPhase phase_at(double seconds);
// When the blink next changes after `seconds`.
double next_blink_change(double seconds);

// The cells of a rectangle; `empty` while nothing is in it.
struct CellBox {
    console::Rect rect{1, 1, 0, 0};
    bool empty() const { return rect.bottom < rect.top; }
    void add(const console::Rect& r);
    void add(int row, int col) { add(console::Rect{row, col, row, col}); }
};

class PictureState {
public:
    explicit PictureState(int scale);

    // Shows a new screen: its changed cells (and the cursor's old and new
    // cells) are drawn and marked changed.
    void set_screen(const console::Screen& screen);
    // Moves the blink on: the blinking cells and the cursor are drawn again.
    void set_phase(console::BlinkPhase phase);
    // Whether anything on the screen blinks (a blinking cell, the cursor).
    bool blinks() const { return blinks_; }
    const console::PixelScreen& pixels() const { return pixels_; }
    const console::Screen& screen() const { return screen_; }
    // The cells changed since the last call, and starts a new count.
    CellBox take_changed();

private:
    void draw(const CellBox& box);

    console::Screen screen_;
    console::BlinkPhase phase_;
    console::PixelScreen pixels_;
    CellBox changed_;
    bool blinks_ = false;
    bool first_ = true;
};

}  // namespace exporter
