// The message screen: the message list and the scripted change of message 1.
#pragma once

#include "stage/demo.h"
#include "stage/scene.h"

namespace setup {

stage::Scene run_message_screen(stage::Demo& demo);

}  // namespace setup
