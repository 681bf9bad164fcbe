// Package ieee.numeric_std: the vector types unsigned and signed, their
// run-time description and compiled operations. Functions of the package
// are added as extern "C" entry points named ieee__numeric_std__ and the
// item (overloads numbered O1, O2, ... in the package's declaration order),
// with results on the secondary stack as tarn_arrays::new_result makes them
// and messages located in ieee_numeric_std_source.
#pragma once
#include <cstdint>

#include "array_ops.hpp"
#include "std_logic_1164.hpp"

inline constexpr const char ieee_numeric_std_source[] = "../src/ieee/numeric_std-body.vhdl";

#define NUMERIC_STD_ARRAY_TYPES(X)                                                  \
  X(ieee__numeric_std__unsigned, tarn_array, 0, INT32_MAX, ieee_numeric_std_source) \
  X(ieee__numeric_std__signed, tarn_array, 0, INT32_MAX, ieee_numeric_std_source)

NUMERIC_STD_ARRAY_TYPES(TARN_ARRAY_OPS_DECLARE)

extern "C" {

extern bool ieee__numeric_std__ELABORATED;
void ieee__numeric_std__ELAB_SPEC();
void ieee__numeric_std__ELAB_BODY();

extern const tarn_rtin_block ieee__numeric_std__RTI;
extern const tarn_rtin_object ieee__numeric_std__copyrightnotice__RTI;
extern const tarn_rtin_type_array ieee__numeric_std__unsigned__RTI;
extern const tarn_rtin_type_array ieee__numeric_std__signed__RTI;

// The value of the package's constant CopyRightNotice (1 to 41).
extern const char ieee__numeric_std__copyrightnotice[42];
}
