#include "console/core/screen.h"
#include "stage/demo.h"
