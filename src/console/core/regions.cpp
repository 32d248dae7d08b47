/*
 * Copies rectangles of cells to and from word buffers, and computes their area. Saving and
 * restoring both pass checked_cells first, so a bad rectangle or short buffer throws before
 * anything is copied, and both walk row by row, so word i belongs to the same cell either way.
 */
#include "console/core/regions.h"

#include "console/core/console_error.h"

namespace console {
namespace {

std::size_t checked_cells(const Rect& r, std::size_t buffer_size, const char* operation) {
    require_range(operation, "top row", r.top, 1, Screen::rows);
    // Taking top as the lower limit also refuses inverted rectangles, so the cell count below is
    // at least 1.
    require_range(operation, "bottom row", r.bottom, r.top, Screen::rows);
    require_range(operation, "left column", r.left, 1, Screen::cols);
    require_range(operation, "right column", r.right, r.left, Screen::cols);
    std::size_t cells = static_cast<std::size_t>(r.bottom - r.top + 1) *
                        static_cast<std::size_t>(r.right - r.left + 1);
    if (buffer_size < cells) {
        throw ConsoleError(std::string(operation) + ": buffer of " + std::to_string(buffer_size) +
                           " words is shorter than the " + std::to_string(cells) + " cells");
    }
    return cells;
}

}  // namespace

std::int16_t area(const Rect& r) {
    // Masking wraps rather than refuses: an inverted span of -1 counts as 255.
    int rows = (r.bottom - r.top + 1) & 255;
    int cols = (r.right - r.left + 1) & 255;
    return static_cast<std::int16_t>(rows * cols);
}

void save_rect(const Screen& screen, const Rect& r, std::span<std::uint16_t> buffer) {
    checked_cells(r, buffer.size(), "save rectangle");
    std::size_t i = 0;
    for (int row = r.top; row <= r.bottom; ++row)
        for (int col = r.left; col <= r.right; ++col) buffer[i++] = cell_word(screen.cell(row, col));
}

void restore_rect(Screen& screen, const Rect& r, std::span<const std::uint16_t> buffer) {
    checked_cells(r, buffer.size(), "restore rectangle");
    std::size_t i = 0;
    for (int row = r.top; row <= r.bottom; ++row)
        for (int col = r.left; col <= r.right; ++col) screen.put_cell(row, col, word_cell(buffer[i++]));
}

}  // namespace console
