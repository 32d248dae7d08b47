#include "setup/dispatcher.h"

namespace setup {

shell::Scene run_dispatcher(shell::Demo&) { return shell::Scene::draw_grid; }

}  // namespace setup
