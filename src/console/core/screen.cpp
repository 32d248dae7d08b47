// Printing rules of the PC text screen: pending wrap after column 80, the
// fit rule, zones, tabs and scrolling inside the text viewport only.
#include "console/core/screen.h"

#include "console/core/console_error.h"
#include "console/core/number_format.h"

namespace console {

Screen::Screen() {
    cells_.fill(Cell{' ', make_attribute(7, 0)});
}

void Screen::clear() {
    const std::uint8_t attr = attribute();
    for (int r = 1; r <= rows; ++r) {
        bool in_view = r >= view_top_ && r <= view_bottom_;
        if (in_view || (r == rows && !function_key_line_)) {
            for (int c = 1; c <= cols; ++c) cells_[(r - 1) * cols + (c - 1)] = Cell{' ', attr};
        }
    }
    row_ = view_top_;
    col_ = 1;
    pending_ = false;
}

void Screen::set_color(std::optional<int> fg, std::optional<int> bg) {
    if (!fg && !bg) throw ConsoleError("set colour: neither foreground nor background given");
    if (fg) require_range("set colour", "foreground", *fg, 0, 31);
    if (bg) require_range("set colour", "background", *bg, 0, 15);
    if (fg) fg_ = *fg;
    if (bg) bg_ = *bg;
}

void Screen::locate(std::optional<int> row, std::optional<int> col, std::optional<int> visible,
                    std::optional<int> shape_start, std::optional<int> shape_end) {
    if (row) require_range("set cursor", "row", *row, 1, function_key_line_ ? rows - 1 : rows);
    if (col) require_range("set cursor", "column", *col, 1, cols);
    if (visible) require_range("set cursor", "visibility", *visible, 0, 1);
    if (shape_start) require_range("set cursor", "shape start", *shape_start, 0, 31);
    if (shape_end) require_range("set cursor", "shape end", *shape_end, 0, 31);
    if (row || col) {
        // A pending wrap is resolved to the position it reports before a
        // partial move, so an omitted coordinate keeps what the program sees.
        int r = row ? *row : cursor_row();
        int c = col ? *col : cursor_col();
        row_ = r;
        col_ = c;
        pending_ = false;
    }
    if (visible) visible_ = *visible == 1;
    if (shape_start) shape_start_ = *shape_start;
    if (shape_end) shape_end_ = *shape_end;
}

void Screen::scroll_up() {
    for (int r = view_top_; r < view_bottom_; ++r)
        for (int c = 0; c < cols; ++c) cells_[(r - 1) * cols + c] = cells_[r * cols + c];
    const std::uint8_t attr = attribute();
    for (int c = 0; c < cols; ++c) cells_[(view_bottom_ - 1) * cols + c] = Cell{' ', attr};
}

// Moves to column 1 of the next row; at the viewport's bottom the viewport
// scrolls. A pending wrap is that same move, so it is not made twice.
void Screen::new_line() {
    pending_ = false;
    col_ = 1;
    if (row_ == view_bottom_) scroll_up();
    else if (row_ < rows) ++row_;
}

void Screen::put_char(std::uint8_t ch) {
    if (pending_) new_line();
    cells_[(row_ - 1) * cols + (col_ - 1)] = Cell{ch, attribute()};
    if (col_ == cols) pending_ = true;
    else ++col_;
}

// Fit rule: an item longer than what is left of the line starts on the next.
void Screen::begin_item(std::size_t length) {
    int left = cols - effective_col() + 1;
    if (length > static_cast<std::size_t>(left) && effective_col() != 1) new_line();
}

void Screen::finish(End end) {
    if (end == End::line) {
        new_line();
    } else if (end == End::zone) {
        int c = effective_col();
        int zone = ((c - 1) / 14 + 1) * 14 + 1;
        if (cols - zone + 1 < 14) {
            new_line();
        } else {
            while (effective_col() < zone) put_char(' ');
        }
    }
}

void Screen::print(std::string_view text, End end) {
    begin_item(text.size());
    for (char ch : text) put_char(static_cast<std::uint8_t>(ch));
    finish(end);
}

void Screen::print_number(long value, End end) {
    print(format_number(value), end);
}

void Screen::tab(int n) {
    if (n > cols) n %= cols;
    if (n < 1) n = 1;
    if (effective_col() > n) new_line();
    while (effective_col() < n) put_char(' ');
}

void Screen::set_viewport(int top, int bottom) {
    require_range("set text viewport", "top", top, 1, rows);
    require_range("set text viewport", "bottom", bottom, top, rows);
    view_top_ = top;
    view_bottom_ = bottom;
    row_ = top;
    col_ = 1;
    pending_ = false;
}

void Screen::reset_viewport() { set_viewport(1, rows); }

int Screen::read_char(int row, int col) const { return cell(row, col).ch; }

int Screen::cursor_row() const {
    if (!pending_) return row_;
    return (row_ == view_bottom_ || row_ == rows) ? row_ : row_ + 1;
}

int Screen::cursor_col() const { return pending_ ? 1 : col_; }

const Cell& Screen::cell(int row, int col) const {
    require_range("read cell", "row", row, 1, rows);
    require_range("read cell", "column", col, 1, cols);
    return cells_[(row - 1) * cols + (col - 1)];
}

void Screen::put_cell(int row, int col, Cell c) {
    require_range("write cell", "row", row, 1, rows);
    require_range("write cell", "column", col, 1, cols);
    cells_[(row - 1) * cols + (col - 1)] = c;
}

}  // namespace console
