#include "console/core/screen.h"
