// The screen dispatcher: on each visit it keeps the grid cursor for the
// grid's next drawing, shows the changes menu and opens the screen of the
// choice code taken from script_phase ("A" personnel to "E" the grid).
#include "setup/dispatcher.h"

#include "setup/menu.h"
#include "stage/narrator.h"
#include "stage/state_changes.h"

namespace setup {

stage::Scene run_dispatcher(stage::Demo& demo) {
    auto& st = demo.state;
    stage::keep_grid_cursor_for_return(st.editor);
    const int choice = st.scene.script_phase;
    stage::pause_check(demo);
    ++st.setup.menu_visits;
    // The tour dispatches by its own phase; the key's code only detects a
    // key outside the menu, which the reader reports itself.
    (void)read_menu_key(demo);
    stage::pause_check(demo);
    stage::advance_phase(st.scene);
    switch (choice) {
        case stage::phase::choose_personnel: return stage::Scene::personnel_screen;
        case stage::phase::choose_shifts: return stage::Scene::shifts_screen;
        case stage::phase::choose_stations: return stage::Scene::station_screen;
        case stage::phase::choose_messages: return stage::Scene::message_screen;
        default:
            // Back to the grid; the grid still stands when it was the last screen.
            return st.model.prev_screen_id == model::screen_grid ? stage::Scene::function_key_bar
                                                                    : stage::Scene::draw_grid;
    }
}

}  // namespace setup
