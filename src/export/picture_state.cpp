/*
 * Keeps a pixel picture in step with a screen and a blink phase, redrawing only the box around the
 * cells that differ. Both setters store the new state first and then call draw, which renders from
 * that state and adds the box to the changes that take_changed hands out and resets. The time
 * functions turn seconds into whole VGA refreshes, on which the blink is counted.
 */
#include "export/picture_state.h"

#include <algorithm>
#include <cmath>

namespace exporter {
namespace {

std::int64_t refresh_at(double seconds) {
    // The small addition keeps a time computed as refresh / rate from falling just under its own
    // refresh and being floored to the one before.
    return static_cast<std::int64_t>(std::floor(seconds * console::vga_refresh_hz + 1e-9));
}

bool cursor_shows(const console::Screen& s) {
    const auto rows = console::cursor_rows(s.shape_start(), s.shape_end());
    return s.cursor_visible() && rows.last > rows.first;
}

// Whether two screens show the cursor the same way.
bool same_cursor(const console::Screen& a, const console::Screen& b) {
    return a.cursor_visible() == b.cursor_visible() && a.raw_row() == b.raw_row() && a.raw_col() == b.raw_col() &&
           a.shape_start() == b.shape_start() && a.shape_end() == b.shape_end();
}

}  // namespace

console::BlinkPhase phase_at(double seconds) { return console::blink_phase_at_refresh(refresh_at(seconds)); }

double next_blink_change(double seconds) {
    const std::int64_t step = console::cursor_blink_refreshes;
    // The next multiple of the step strictly after the current refresh: a time exactly on a change
    // gives the following one, so a caller that steps from change to change moves forward.
    const std::int64_t next = (refresh_at(seconds) / step + 1) * step;
    return static_cast<double>(next) / console::vga_refresh_hz;
}

// Grows the box to the smallest rectangle holding both, so unchanged cells in between are
// included: cells (2, 5) and (4, 1) give rows 2 to 4, columns 1 to 5. An empty box is replaced,
// since its placeholder corner at 1, 1 would otherwise stretch the result.
void CellBox::add(const console::Rect& r) {
    if (empty()) {
        rect = r;
        return;
    }
    rect = {std::min(rect.top, r.top), std::min(rect.left, r.left), std::max(rect.bottom, r.bottom),
            std::max(rect.right, r.right)};
}

PictureState::PictureState(int scale) : pixels_(scale) {}

void PictureState::set_screen(const console::Screen& screen) {
    CellBox box;
    // Nothing has been drawn yet, so a comparison with the default screen would miss cells that
    // happen to equal it; the whole screen is drawn instead.
    if (first_) {
        box.add(console::Rect{1, 1, console::Screen::rows, console::Screen::cols});
        first_ = false;
    } else {
        const auto& before = screen_.cells();
        const auto& after = screen.cells();
        // Cells are indexed from 0 row by row while rectangles count from 1: with 80 columns,
        // index 85 is row 2, column 6.
        for (int i = 0; i < console::Screen::rows * console::Screen::cols; ++i)
            if (!(before[i] == after[i])) box.add(i / console::Screen::cols + 1, i % console::Screen::cols + 1);
        if (!same_cursor(screen_, screen)) {
            box.add(screen_.raw_row(), screen_.raw_col());
            box.add(screen.raw_row(), screen.raw_col());
        }
    }
    screen_ = screen;
    blinks_ = cursor_shows(screen) ||
              std::any_of(screen.cells().begin(), screen.cells().end(),
                          [](const console::Cell& c) { return console::attribute_blink(c.attr); });
    draw(box);
}

void PictureState::set_phase(console::BlinkPhase phase) {
    if (phase == phase_) return;
    // Text and cursor can change at different moments, so the blinking cells are searched only
    // when the text's own phase flips.
    const bool text_changes = phase.text_on != phase_.text_on;
    phase_ = phase;
    CellBox box;
    if (text_changes) {
        const auto& cells = screen_.cells();
        for (int i = 0; i < console::Screen::rows * console::Screen::cols; ++i)
            if (console::attribute_blink(cells[i].attr)) box.add(i / console::Screen::cols + 1, i % console::Screen::cols + 1);
    }
    if (cursor_shows(screen_)) box.add(screen_.raw_row(), screen_.raw_col());
    draw(box);
}

CellBox PictureState::take_changed() {
    CellBox out = changed_;
    changed_ = {};
    return out;
}

void PictureState::draw(const CellBox& box) {
    if (box.empty()) return;
    pixels_.draw(screen_, phase_, box.rect);
    changed_.add(box.rect);
}

}  // namespace exporter
