// Wave-file writer: a compact binary record of a whole run (names, types and
// hierarchy once, a snapshot of every dumped signal, then one record per
// simulated time with the signals that changed).
#pragma once
#include "orb-hooks.hpp"
#include "orb-rtis.hpp"

namespace orb::waves {

extern const hooks_type wave_hooks;

// The context under which a type is kept in the type table: the null
// context for types whose bounds do not depend on an instance, else the
// enclosing instance at the type's depth.
rti_context type_context(tarn_rti_access rti, rti_context ctxt);

}  // namespace orb::waves
