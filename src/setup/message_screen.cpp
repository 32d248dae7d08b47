#include "setup/message_screen.h"

namespace setup {

shell::Scene run_message_screen(shell::Demo&) { return shell::Scene::dispatcher; }

}  // namespace setup
