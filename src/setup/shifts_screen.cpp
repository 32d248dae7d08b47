#include "setup/shifts_screen.h"

namespace setup {

shell::Scene run_shifts_screen(shell::Demo&) { return shell::Scene::dispatcher; }

}  // namespace setup
