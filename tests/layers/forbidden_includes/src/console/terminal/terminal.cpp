#include "console/core/screen.h"
#include "console/terminal/renderer.h"
