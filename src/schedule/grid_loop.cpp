#include "schedule/grid_loop.h"

namespace schedule {

void enter_grid(shell::Demo&) {}
shell::Scene grid_loop_pass(shell::Demo&) { return shell::Scene::contact_screen; }
void enter_key(shell::Demo&) {}

}  // namespace schedule
