#include "schedule/grid.h"

namespace schedule {

shell::Scene draw_grid(shell::Demo&) { return shell::Scene::function_key_bar; }
void show_person_hours(shell::Demo&, int, int) {}
void show_total(shell::Demo&) {}

}  // namespace schedule
