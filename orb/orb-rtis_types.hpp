// RTI records of package std.standard that the run-time itself refers to.
#pragma once
#include "orb-rtis.hpp"

extern "C" {
extern const tarn_rtin_type_enum std__standard__boolean__RTI;
extern const tarn_rtin_type_enum std__standard__bit__RTI;
}
