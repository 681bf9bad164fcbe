// Wave-file writer: a compact binary record of a whole run (names, types and
// hierarchy once, a snapshot of every dumped signal, then one record per
// simulated time with the signals that changed).
#pragma once
#include "orb-hooks.hpp"
#include "orb-rtis.hpp"

namespace orb::waves {

extern const hooks_type wave_hooks;

// Lowers the highest file position the directory may record (2^31 - 1), so
// that a test reaches the overflow without writing 2 GiB.
void set_position_limit(uint64_t limit);

// The context under which a type is kept in the type table: the null
// context for types whose bounds do not depend on an instance, else the
// enclosing instance at the type's depth.
rti_context type_context(tarn_rti_access rti, rti_context ctxt);

}  // namespace orb::waves
