// The grid's cell text fitting and the figure printer.
#include "schedule/grid_layout.h"

#include "console/core/number_format.h"

namespace schedule {

std::string cell_text(const model::ScheduleModel& m, int code_index) {
    // An index outside the shift table yields seven blanks, so the day columns after it stay
    // aligned.
    std::string text = model::valid_code_index(code_index) ? m.shift_text[code_index] : std::string{};
    text.resize(shift_text_width, ' ');
    return text;
}

void print_figure(console::Console& con, long value, console::End end) {
    std::string text = console::format_number(value);
    // The cursor's own column is still free, hence the + 1: from column 75 of 80, six columns
    // remain.
    const int left_cols = console::Screen::cols - con.pos() + 1;
    const auto left = static_cast<std::size_t>(left_cols);
    // Only ever shortens; resizing a shorter text would append NUL characters.
    if (text.size() > left) text.resize(left);
    con.print(text, end);
}

void print_figure_at(console::Console& con, int row, int col, long value) {
    // Must come first, since print_figure measures the room left from the cursor.
    con.locate(row, col, false);
    print_figure(con, value);
}

}  // namespace schedule
