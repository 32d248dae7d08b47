// The screen dispatcher: on each visit it keeps the grid cursor for the
// grid's next drawing, shows the changes menu and opens the screen of the
// choice code taken from script_phase ("A" personnel to "E" the grid).
#include "setup/dispatcher.h"

#include "setup/menu.h"
#include "stage/narrator.h"

namespace setup {

stage::Scene run_dispatcher(stage::Demo& demo) {
    auto& st = demo.state;
    st.editor.restore_cursor = 1;
    st.editor.saved_row = st.editor.cursor_row;
    st.editor.saved_col = st.editor.cursor_col;
    const int choice = st.scene.script_phase;
    stage::pause_check(demo);
    ++st.setup.menu_visits;
    // The tour dispatches by its own phase; the key's code only detects a
    // key outside the menu, which the reader reports itself.
    (void)read_menu_key(demo);
    stage::pause_check(demo);
    st.scene.script_phase = static_cast<std::int16_t>(st.scene.script_phase + 1);
    switch (choice) {
        case 'A': return stage::Scene::personnel_screen;
        case 'B': return stage::Scene::shifts_screen;
        case 'C': return stage::Scene::station_screen;
        case 'D': return stage::Scene::message_screen;
        default:
            // Back to the grid; the grid still stands when it was the last screen.
            return st.model.prev_screen_id == schedule::screen_grid ? stage::Scene::function_key_bar
                                                                    : stage::Scene::draw_grid;
    }
}

}  // namespace setup
