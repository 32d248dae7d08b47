#include "app/scene_sequence.h"

#include "files/loader.h"
#include "schedule/grid.h"
#include "schedule/grid_loop.h"
#include "setup/dispatcher.h"
#include "setup/message_screen.h"
#include "setup/personnel_screen.h"
#include "setup/shifts_screen.h"
#include "setup/station_screen.h"
#include "opening_closing/closing.h"
#include "schedule/function_key_bar.h"
#include "stage/narrator.h"
#include "opening_closing/opening.h"
#include "opening_closing/startup.h"

namespace shell {

const char* scene_name(Scene scene) {
    switch (scene) {
        case Scene::startup: return "startup";
        case Scene::opening: return "opening";
        case Scene::load_schedule: return "load_schedule";
        case Scene::draw_grid: return "draw_grid";
        case Scene::function_key_bar: return "function_key_bar";
        case Scene::grid_loop: return "grid_loop";
        case Scene::dispatcher: return "dispatcher";
        case Scene::personnel_screen: return "personnel_screen";
        case Scene::shifts_screen: return "shifts_screen";
        case Scene::station_screen: return "station_screen";
        case Scene::message_screen: return "message_screen";
        case Scene::contact_screen: return "contact_screen";
        case Scene::run_again: return "run_again";
        case Scene::quit: return "quit";
    }
    return "?";
}

Scene run_scene(Scene scene, Demo& demo) {
    switch (scene) {
        case Scene::startup: return run_startup(demo);
        case Scene::opening: return run_opening(demo);
        case Scene::load_schedule: return files::load_schedule(demo);
        case Scene::draw_grid: return schedule::draw_grid(demo);
        case Scene::function_key_bar: return show_function_key_bar(demo);
        case Scene::grid_loop: return schedule::grid_loop_pass(demo);
        case Scene::dispatcher: return setup::run_dispatcher(demo);
        case Scene::personnel_screen: return setup::run_personnel_screen(demo);
        case Scene::shifts_screen: return setup::run_shifts_screen(demo);
        case Scene::station_screen: return setup::run_station_screen(demo);
        case Scene::message_screen: return setup::run_message_screen(demo);
        case Scene::contact_screen: return run_contact_screen(demo);
        case Scene::run_again: return run_again_prompt(demo);
        case Scene::quit: return Scene::quit;
    }
    return Scene::quit;
}

Scene run_demo(Demo& demo, Scene first, const std::function<bool(Scene)>& stop) {
    Scene next = first;
    while (next != Scene::quit) {
        if (stop && stop(next)) return next;
        try {
            next = run_scene(next, demo);
        } catch (const Abandon&) {
            next = Scene::run_again;
        }
    }
    return next;
}

void run_demo_on(console::Backend& backend) {
    console::Console con(backend);
    Demo demo(con);
    try {
        run_demo(demo);
    } catch (const console::ScriptExhausted&) {
        // No key left for a wait: the run is over, as if told to quit.
    }
}

}  // namespace shell
