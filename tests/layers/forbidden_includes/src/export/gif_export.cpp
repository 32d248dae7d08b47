#include "console/core/pixels.h"
#include "stage/demo.h"
#include "app/options.h"
