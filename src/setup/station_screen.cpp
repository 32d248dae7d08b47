#include "setup/station_screen.h"

namespace setup {

shell::Scene run_station_screen(shell::Demo&) { return shell::Scene::dispatcher; }

}  // namespace setup
