// RTI records of package std.standard that the run-time itself refers to.
#pragma once
#include "orb-rtis.hpp"

extern "C" {
extern const tarn_rtin_type_enum std__standard__boolean__RTI;
extern const tarn_rtin_type_enum std__standard__bit__RTI;
}

// Locating the record of ieee.std_logic_1164.std_ulogic through the
// hierarchy access; the pointer stays null when the design does not use it.
namespace orb::rtis_types {
extern tarn_rti_access ieee_std_logic_1164_std_ulogic_rti_ptr;
void search_types_rti();
}  // namespace orb::rtis_types
