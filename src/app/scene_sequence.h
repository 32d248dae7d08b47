// The scene sequence: a loop over the next scene, in constant stack however
// often the demonstration restarts. Enter at a pause check abandons the
// current scene and continues at the run-again prompt.
#pragma once

#include <functional>

#include "stage/demo.h"
#include "stage/scene.h"

namespace app {

// Runs one scene and returns the scene that follows it.
stage::Scene run_scene(stage::Scene scene, stage::Demo& demo);
// Runs scenes from `first` until one returns stage::Scene::quit, or until `stop`
// holds for the scene about to run; returns that scene (quit at the end).
stage::Scene run_demo(stage::Demo& demo, stage::Scene first = stage::Scene::startup,
               const std::function<bool(stage::Scene)>& stop = {});
// Runs a whole demonstration on `backend` from start-up until it quits, or
// until a headless backend's key script has no key left for a wait.
void run_demo_on(console::Backend& backend);

}  // namespace app
