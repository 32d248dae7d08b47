#include "console/core/console.h"
#include "console/terminal/terminal.h"
