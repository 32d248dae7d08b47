#include "console/screen.h"
#include "stage/demo.h"
