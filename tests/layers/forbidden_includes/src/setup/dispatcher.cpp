#include "schedule/grid.h"
