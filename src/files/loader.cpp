#include "files/loader.h"

namespace files {

shell::Scene load_schedule(shell::Demo&) { return shell::Scene::draw_grid; }

}  // namespace files
