#include "orb-vpi.h"
