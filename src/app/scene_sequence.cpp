/*
 * Drives the demonstration as a state machine: each scene function returns the scene to run next,
 * and run_demo loops on that value until it is quit. The scenes share one stage::Demo, passed by
 * reference from scene to scene. run_demo_on sets up the console and the Demo for a caller that
 * has just a backend.
 */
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

namespace app {

stage::Scene run_scene(stage::Scene scene, stage::Demo& demo) {
    switch (scene) {
        case stage::Scene::startup: return opening_closing::run_startup(demo);
        case stage::Scene::opening: return opening_closing::run_opening(demo);
        case stage::Scene::load_schedule: return files::load_schedule(demo);
        case stage::Scene::draw_grid: return schedule::draw_grid(demo);
        case stage::Scene::function_key_bar: return schedule::show_function_key_bar(demo);
        case stage::Scene::grid_loop: return schedule::grid_loop_pass(demo);
        case stage::Scene::dispatcher: return setup::run_dispatcher(demo);
        case stage::Scene::personnel_screen: return setup::run_personnel_screen(demo);
        case stage::Scene::shifts_screen: return setup::run_shifts_screen(demo);
        case stage::Scene::station_screen: return setup::run_station_screen(demo);
        case stage::Scene::message_screen: return setup::run_message_screen(demo);
        case stage::Scene::contact_screen: return opening_closing::run_contact_screen(demo);
        case stage::Scene::run_again: return opening_closing::run_again_prompt(demo);
        case stage::Scene::quit: return stage::Scene::quit;
    }
    // Reached only by a value outside the cases above; it ends the loop in run_demo.
    return stage::Scene::quit;
}

stage::Scene run_demo(stage::Demo& demo, stage::Scene first, const std::function<bool(stage::Scene)>& stop) {
    stage::Scene next = first;
    while (next != stage::Scene::quit) {
        // Asked before every scene, the first and the prompt after an abandoned one included. An
        // empty function is skipped, since calling it would throw.
        if (stop && stop(next)) return next;
        try {
            next = run_scene(next, demo);
        } catch (const stage::Abandon&) {
            // The abandoned scene's stack is already unwound here, and the loop goes on with the
            // same demo.
            next = stage::Scene::run_again;
        }
    }
    return next;
}

void run_demo_on(console::Backend& backend) {
    // The order matters: demo is built on con, so con must come first and outlive it.
    console::Console con(backend);
    stage::Demo demo(con);
    try {
        run_demo(demo);
    } catch (const console::ScriptExhausted&) {
        // No key left for a wait: the run is over, as if told to quit.
    }
}

}  // namespace app
