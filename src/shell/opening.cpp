/*
 * Stores the file date in the model, then passes on to loading.
 */
#include "shell/opening.h"

namespace shell {

Scene run_opening(Demo& demo) {
    demo.state.model.file_date = "09-09-99";
    return Scene::load_schedule;
}

}  // namespace shell
