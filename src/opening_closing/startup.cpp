/*
 * Replaces the whole state first, since the later steps write into it, then clears the screen for
 * the opening.
 */
#include "opening_closing/startup.h"

#include "stage/state_changes.h"

namespace opening_closing {

stage::Scene run_startup(stage::Demo& demo) {
    demo.state = stage::DemoState{};
    stage::begin_chapter(demo.state, stage::Chapter::opening);
    auto& m = demo.state.model;
    model::fill_code_letters(m);
    stage::set_normal_text_colours(m);
    demo.con.key_off();
    stage::start_script(demo.state.scene);
    stage::show_screen(m, model::screen_startup);
    // Follows set_normal_text_colours, so the cls uses the normal colours.
    demo.con.color(m.text_fg, m.text_bg);
    demo.con.cls();
    return stage::Scene::opening;
}

}  // namespace opening_closing
