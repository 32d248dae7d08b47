// The named operations on the shared counters and markers.
#include "stage/state_changes.h"

#include <string>

namespace stage {

void begin_chapter(DemoState& state, Chapter c) { state.chapter = c; }

void start_script(SceneState& scene) { scene.script_phase = phase::start; }

// The count has no upper bound: one step from choose_grid ('E', 69) gives shift_intro (70), which
// is how the letters run on into the numbered phases.
void advance_phase(SceneState& scene) { ++scene.script_phase; }

// The current screen_id is passed by value, so it is read before the callee overwrites it. Showing
// the same id twice leaves both fields equal, and the earlier previous screen is lost.
void show_screen(model::ScheduleModel& m, std::int16_t id) { show_screen_after(m, id, m.screen_id); }

void show_screen_after(model::ScheduleModel& m, std::int16_t id, std::int16_t previous) {
    m.prev_screen_id = previous;
    m.screen_id = id;
}

void save_grid_cursor(EditorState& ed) {
    ed.saved_row = ed.cursor_row;
    ed.saved_col = ed.cursor_col;
}

void keep_grid_cursor_for_return(EditorState& ed) {
    save_grid_cursor(ed);
    ed.restore_cursor = 1;
}

// Copies in the opposite direction to keep_grid_cursor_for_return, yet sets the same flag.
void restore_grid_cursor(EditorState& ed) {
    ed.cursor_row = ed.saved_row;
    ed.cursor_col = ed.saved_col;
    ed.restore_cursor = 1;
}

void set_page_last_row(EditorState& ed, int row) { ed.page_last_row = static_cast<std::int16_t>(row); }

void set_file_date(model::ScheduleModel& m, std::string_view date) { m.file_date = std::string(date); }

void set_text_colours(model::ScheduleModel& m, std::int16_t fg, std::int16_t bg) {
    m.text_fg = fg;
    m.text_bg = bg;
}

void set_normal_text_colours(model::ScheduleModel& m) { set_text_colours(m, normal_text_fg, normal_text_bg); }

}  // namespace stage
