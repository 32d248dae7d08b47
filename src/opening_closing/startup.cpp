#include "opening_closing/startup.h"

namespace opening_closing {

stage::Scene run_startup(stage::Demo& demo) {
    demo.state = stage::DemoState{};
    auto& m = demo.state.model;
    schedule::fill_code_letters(m);
    m.text_fg = 7;
    m.text_bg = 1;
    demo.con.key_off();
    demo.state.scene.script_phase = 65;
    m.screen_id = schedule::screen_startup;
    demo.con.color(7, 1);
    demo.con.cls();
    return stage::Scene::opening;
}

}  // namespace opening_closing
