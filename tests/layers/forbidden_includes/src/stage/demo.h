#include "console/core/screen.h"
#include "setup/menu.h"
