// The PC text screen: 25 x 80 cells, the cursor with its pending-wrap state,
// the current colours and the text viewport. Pure state: no I/O, so every
// rule of printing, wrapping, zones, tabs and scrolling is a plain unit test.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "console/core/cell.h"

namespace console {

// How a print ends: cursor behind the text, at column 1 of the next row, or
// at the next 14-column print zone.
enum class End { none, line, zone };

class Screen {
public:
    static constexpr int rows = 25;
    static constexpr int cols = 80;

    Screen();

    // Blanks the viewport rows (and row 25 while the function-key line is
    // off) in the current colours; cursor to column 1 of the viewport's top.
    void clear();
    // Sets foreground 0-31 and/or background 0-15; an omitted value stays.
    void set_color(std::optional<int> fg, std::optional<int> bg);
    // Moves the cursor; omitted values keep their setting.
    void locate(std::optional<int> row, std::optional<int> col,
                std::optional<int> visible = {}, std::optional<int> shape_start = {},
                std::optional<int> shape_end = {});
    // Prints a text item under the fit rule, then the ending.
    void print(std::string_view text, End end = End::none);
    // Prints a 16-bit integer in the number format as one item.
    void print_number(long value, End end = End::none);
    // Prints blanks up to column n (after a line end when already past it).
    void tab(int n);
    // Sets the text viewport to rows top..bottom; cursor to (top, 1).
    void set_viewport(int top, int bottom);
    // Makes the viewport rows 1 to 25; cursor to (1, 1).
    void reset_viewport();
    // The function-key line is never shown; switching it off frees row 25.
    void function_key_line_off() { function_key_line_ = false; }

    // Character code shown at (row, col).
    int read_char(int row, int col) const;
    // Cursor position as the program sees it: a pending wrap reports
    // column 1 of the next row (the same row at the viewport's bottom).
    int cursor_row() const;
    int cursor_col() const;

    // Direct cell access below the print rules (saving and restoring
    // rectangles, renderers, tests). Checked: out of range throws.
    const Cell& cell(int row, int col) const;
    void put_cell(int row, int col, Cell c);
    // Every cell, row by row from (1, 1): for renderers, which compare whole
    // rows on every present and need no check per cell.
    const std::array<Cell, rows * cols>& cells() const { return cells_; }

    int fg() const { return fg_; }
    int bg() const { return bg_; }
    std::uint8_t attribute() const { return make_attribute(fg_, bg_); }
    bool cursor_visible() const { return visible_; }
    int shape_start() const { return shape_start_; }
    int shape_end() const { return shape_end_; }
    int view_top() const { return view_top_; }
    int view_bottom() const { return view_bottom_; }
    bool wrap_pending() const { return pending_; }
    // Where the hardware cursor stands (column 80 while a wrap is pending).
    int raw_row() const { return row_; }
    int raw_col() const { return col_; }

    friend bool operator==(const Screen&, const Screen&) = default;

private:
    void put_char(std::uint8_t ch);
    void new_line();
    void scroll_up();
    int effective_col() const { return pending_ ? 1 : col_; }
    void begin_item(std::size_t length);
    void finish(End end);

    std::array<Cell, rows * cols> cells_{};
    int row_ = 1;
    int col_ = 1;
    bool pending_ = false;
    bool visible_ = false;
    int shape_start_ = 6;
    int shape_end_ = 7;
    int fg_ = 7;
    int bg_ = 0;
    int view_top_ = 1;
    int view_bottom_ = 24;
    bool function_key_line_ = true;
};

}  // namespace console
