/*
 * Hands control straight on to the grid loop, leaving the demo untouched.
 */
#include "shell/function_key_bar.h"

namespace shell {

Scene show_function_key_bar(Demo&) { return Scene::grid_loop; }

}  // namespace shell
