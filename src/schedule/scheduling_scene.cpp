#include "schedule/scheduling_scene.h"

namespace schedule {

shell::Scene run_scene_step(shell::Demo&) { return shell::Scene::contact_screen; }

}  // namespace schedule
