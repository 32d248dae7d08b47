#include "setup/personnel_screen.h"

namespace setup {

shell::Scene run_personnel_screen(shell::Demo&) { return shell::Scene::dispatcher; }

}  // namespace setup
