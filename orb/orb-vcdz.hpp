// The gzip-compressed form of the VCD writer.
#pragma once
#include "orb-hooks.hpp"

namespace orb::vcdz {
extern const hooks_type vcdz_hooks;
}
