#include "console/core/pc.h"
#include "console/terminal/key_decoder.h"
