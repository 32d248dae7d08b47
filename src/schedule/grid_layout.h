// Where the schedule grid puts things: the rows of people and of the total
// line, the columns of a day's shift text and station symbol, and the
// figure printer shared by the grid and the analysis window.
#pragma once

#include <algorithm>
#include <string>

#include "console/core/console.h"
#include "stage/model.h"

namespace schedule {

inline constexpr int first_person_row = 2;
inline constexpr int shown_people = 22;     // people shown on rows 2 to 23
inline constexpr int shift_text_width = 7;  // columns of a cell's shift text
inline constexpr int hours_col = 75;        // person's hours
inline constexpr int total_text_col = 60;   // "TOTAL HOURS > "
inline constexpr int total_draw_col = 74;   // total after a full draw
inline constexpr int total_refresh_col = 73;  // total after an edit
inline constexpr int day_width = 9;        // a day's shift text, station symbol and blank

// The grid's columns, for the grid, its loop and the analysis window.
// Column where day d's shift text begins: 12, 21, ... 66.
constexpr int shift_col(int day) { return day_width * day + 3; }
// Column of day d's station symbol: 19, 28, ... 73.
constexpr int station_col(int day) { return shift_col(day) + shift_text_width; }
inline constexpr int first_shift_col = shift_col(1);
inline constexpr int last_station_col = station_col(model::days);

// The day whose column by `col_of` (shift_col or station_col) lies nearest
// to `col`, possibly outside 1 to 7: the inverse of those columns. A column
// never lies halfway between two days, so no tie rule is needed.
constexpr int nearest_day(int col, int (*col_of)(int)) {
    const int num = 2 * (col - col_of(0)) + day_width;
    const int q = num / (2 * day_width);
    return (num % (2 * day_width) != 0 && num < 0) ? q - 1 : q;  // floor division
}

// Number of people the grid shows (the rest stay in the model only).
inline int people_shown(const model::ScheduleModel& m) {
    return std::clamp<int>(m.person_count, 0, shown_people);
}
// Last row that holds a person: row 1 when nobody is shown.
inline int last_person_row(const model::ScheduleModel& m) { return people_shown(m) + first_person_row - 1; }
// Row of the total line: under the last person shown.
inline int total_row(const model::ScheduleModel& m) { return people_shown(m) + first_person_row; }

// A code's shift text fitted to the 7 columns of a cell, so that a text of
// another length from a file can neither shift nor wrap the grid's rows.
std::string cell_text(const model::ScheduleModel& m, int code_index);

// Prints a figure in the number format at the cursor, cut to the columns
// left in the row (only the trailing blank of a long figure is lost), so
// that it never wraps and never scrolls the screen.
void print_figure(console::Console& con, long value, console::End end = console::End::none);
// Hides the cursor at (row, col) and prints the figure from there.
void print_figure_at(console::Console& con, int row, int col, long value);

}  // namespace schedule
