// The grid loop of the cell editor and its key entry. The scheduling scene
// feeds one key per pass; a shift key replaces a cell's code and moves the
// cursor onto the cell's station symbol, a station key charges the cell to
// a station and moves on to the next day's shift.
#include "schedule/grid_loop.h"

#include <algorithm>
#include <string>

#include "schedule/grid.h"
#include "schedule/grid_layout.h"
#include "schedule/scheduling_scene.h"
#include "stage/narrator.h"
#include "stage/screen_helpers.h"
#include "stage/state_changes.h"

namespace schedule {
namespace {

constexpr int editor_fg = stage::pc::bright_white;
constexpr int last_grid_row = 23;
constexpr int first_shift_key = 65;   // "A"
constexpr int last_key = 124;         // code index 60, the end of the shift table
constexpr int first_station_key = 42; // "*"
constexpr int last_station_key = 47;  // "/"
constexpr int final_key_step = 14;    // the scene's last key on person 1
constexpr int pace_fed_ticks = 10;
constexpr int pace_first_ticks = 2;

bool is_station_col(int col) {
    for (int d = 1; d <= model::days; ++d)
        if (col == station_col(d)) return true;
    return false;
}

// A key arrived off the rows that hold people: the cursor takes the part of
// the column it stands on, and on a shift column steps up one row.
void step_back(stage::EditorState& ed) {
    ed.cell_part = is_station_col(ed.cursor_col) ? 1 : 0;
    if (ed.cell_part == 1) return;
    if (ed.cursor_row != first_person_row) --ed.cursor_row;
}

// Replaces the code of the cell under the cursor with k, shows its text in
// the current colour and the new hours, and moves onto the station symbol.
void shift_key(stage::Demo& demo, int k) {
    auto& m = demo.state.model;
    auto& ed = demo.state.editor;
    if (k < first_shift_key) return;
    const int d = nearest_day(ed.cursor_col, shift_col);
    if (d < 1 || d > model::days) return;  // the cursor stands off the week's columns
    const int p = ed.cursor_row - 1;
    model::replace_cell_code(m, d, p, static_cast<char>(k));
    const int index = k - 64;
    if (m.shift_text[index].empty()) m.shift_text[index] = "NoShift";
    demo.con.locate(ed.cursor_row, ed.cursor_col);
    demo.con.print(cell_text(m, index));
    show_person_hours(demo, ed.cursor_row, p);
    ed.last_person = static_cast<std::int16_t>(p);
    ed.cursor_col = static_cast<std::int16_t>(ed.cursor_col + shift_text_width);
    ed.cell_part = 1;
}

// Charges the cell of the last shift key's person, on the day of the
// cursor's station column, to the station with symbol k.
void station_key(stage::Demo& demo, int k) {
    auto& m = demo.state.model;
    auto& ed = demo.state.editor;
    if (k > last_station_key) return;
    const int d = nearest_day(ed.cursor_col, station_col);
    if (d < 1 || d > model::days) return;
    const int p = std::clamp<int>(ed.last_person, 1, model::max_people);
    model::set_cell_station(m, d, p, k);
    demo.con.locate(ed.cursor_row, ed.cursor_col);
    demo.con.print(std::string(1, static_cast<char>(k)), console::End::line);
    if (demo.state.scene.script_step == final_key_step) return;
    ed.cursor_col = static_cast<std::int16_t>(ed.cursor_col + 2);
    ed.cell_part = 0;
}

}  // namespace

void enter_grid(stage::Demo& demo) {
    auto& ed = demo.state.editor;
    ed.cursor_row = ed.restore_cursor == 1 ? ed.saved_row : static_cast<std::int16_t>(first_person_row);
    ed.cursor_col = first_shift_col;
}

void place_editor_cursor(stage::Demo& demo) {
    auto& m = demo.state.model;
    auto& ed = demo.state.editor;
    stage::show_screen(m, model::screen_grid);
    if (ed.cursor_row < first_person_row || ed.cursor_row > last_grid_row)
        ed.cursor_row = first_person_row;
    // Columns off the grid never arise from the editor's own moves; should
    // one arrive, the cursor is kept on the grid instead of leaving the row.
    ed.cursor_col = std::clamp<std::int16_t>(ed.cursor_col, first_shift_col, last_station_col);
    demo.con.locate(ed.cursor_row, ed.cursor_col, true, 0, 7);  // full block
    demo.con.color(editor_fg, m.text_bg);
}

void pace_grid_loop(stage::Demo& demo) {
    if (demo.state.scene.script_step > 0) {
        stage::wait_ticks(demo, pace_fed_ticks);
        stage::pause_check(demo);
    } else {
        stage::wait_ticks(demo, pace_first_ticks);
    }
}

stage::Scene grid_loop_pass(stage::Demo& demo) {
    place_editor_cursor(demo);
    pace_grid_loop(demo);
    return run_scene_step(demo);
}

void enter_key(stage::Demo& demo) {
    auto& ed = demo.state.editor;
    const int k = model::code_char(ed.pending_key);
    if (k < first_station_key || k > last_key) return;
    stage::set_page_last_row(ed, last_person_row(demo.state.model));
    if (ed.cursor_row < first_person_row) return;  // the heading: the grid loop moves it down
    if (ed.cursor_row > ed.page_last_row) {
        step_back(ed);
        return;
    }
    if (ed.cell_part == 1) station_key(demo, k);
    else shift_key(demo, k);
}

}  // namespace schedule
