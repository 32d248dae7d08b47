#include "console/renderer.h"
