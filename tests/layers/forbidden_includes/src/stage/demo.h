#include "console/screen.h"
#include "setup/menu.h"
