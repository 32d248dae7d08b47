// The screen dispatcher: on each visit it keeps the grid cursor for the
// grid's next drawing, shows the changes menu and opens the screen of the
// choice code taken from script_phase ("A" personnel to "E" the grid).
#include "setup/dispatcher.h"

#include "setup/menu.h"
#include "stage/narrator.h"
#include "stage/state_changes.h"

namespace setup {
namespace {

// The chapter of a menu visit: the one of the screen it opens, or the
// editing of shifts when it goes back to the grid.
stage::Chapter chapter_of_choice(int choice) {
    switch (choice) {
        case stage::phase::choose_personnel: return stage::Chapter::personnel;
        case stage::phase::choose_shifts: return stage::Chapter::shifts;
        case stage::phase::choose_stations: return stage::Chapter::departments;
        case stage::phase::choose_messages: return stage::Chapter::messages;
        default: return stage::Chapter::editing;
    }
}

}  // namespace

stage::Scene run_dispatcher(stage::Demo& demo) {
    auto& st = demo.state;
    stage::keep_grid_cursor_for_return(st.editor);
    const int choice = st.scene.script_phase;
    stage::begin_chapter(st, chapter_of_choice(choice));
    stage::pause_check(demo);
    ++st.setup.menu_visits;
    // The tour dispatches by its own phase; the key only shows, or is
    // reported as outside the menu.
    read_menu_key(demo);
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
