// RTI dump: the whole description tree of the elaborated design, one line
// per record, with the current value of every object (--dump-rti).
#pragma once
#include <cstdint>

#include "orb-hooks.hpp"
#include "orb-rtis.hpp"

namespace orb::disp_rti {

extern const hooks_type disp_rti_hooks;

// Prints on the standard output the value of type `atype` stored at `addr`
// in context `ctxt`; for a signal, `addr` holds signal-record addresses.
// Returns the address after the value, so that composite values can be
// walked.
void* disp_value(tarn_rti_access atype, rti_context ctxt, void* addr, bool is_signal);

// The lower-case name of a record kind, or "tarn_rtik_#N".
void disp_kind(tarn_rtik kind);

}  // namespace orb::disp_rti
