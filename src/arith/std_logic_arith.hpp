// Package ieee.std_logic_arith: arithmetic on the vector types unsigned and
// signed, its run-time description and its compiled functions.
#pragma once
#include <cstdint>

#include "array_ops.hpp"
#include "std_logic_1164.hpp"

inline constexpr const char ieee_std_logic_arith_source[] = "../src/arith/std_logic_arith.vhdl";

#define STD_LOGIC_ARITH_ARRAY_TYPES(X)                                                      \
  X(ieee__std_logic_arith__unsigned, tarn_array, 0, INT32_MAX, ieee_std_logic_arith_source) \
  X(ieee__std_logic_arith__signed, tarn_array, 0, INT32_MAX, ieee_std_logic_arith_source)

STD_LOGIC_ARITH_ARRAY_TYPES(TARN_ARRAY_OPS_DECLARE)

extern "C" {

extern bool ieee__std_logic_arith__ELABORATED;
void ieee__std_logic_arith__ELAB_SPEC();
void ieee__std_logic_arith__ELAB_BODY();

extern const tarn_rtin_block ieee__std_logic_arith__RTI;
extern const tarn_rtin_type_array ieee__std_logic_arith__unsigned__RTI;
extern const tarn_rtin_type_array ieee__std_logic_arith__signed__RTI;
extern const tarn_rtin_subtype_scalar ieee__std_logic_arith__small_int__RTI;

// "+" overloads, numbered in the package's declaration order: O1 unsigned +
// unsigned, O5 unsigned + integer. Results are indexed (length-1 downto 0).
void ieee__std_logic_arith__OPPlO1(tarn_array* res, tarn_array l, tarn_array r);
void ieee__std_logic_arith__OPPlO5(tarn_array* res, tarn_array l, int32_t r);
}

// The package body's own subprograms, which the exported overloads are
// built from. Every vector they return is fresh on the secondary stack;
// vectors are read left to right, the leftmost element the most significant.
namespace ieee_arith {

// The overloads of make_binary differ only in their types and in the line
// their warning names.
enum make_binary_form : uint8_t {
  UNSIGNED_TO_UNSIGNED,
  UNSIGNED_TO_SIGNED,
  SIGNED_TO_UNSIGNED,
  SIGNED_TO_SIGNED,
};

// L and H become 0 and 1; any element that is not 0, 1, L or H gives the
// warning and an all-'X' result. The bounds are those of `a`.
tarn_array make_binary(tarn_array a, make_binary_form form);

// Resizing conversions to (size-1 downto 0): an 'X' operand gives all 'X',
// else the low bits are kept and the rest filled with '0' (from unsigned)
// or with the sign (from signed).
tarn_array conv_unsigned_from_unsigned(tarn_array arg, int32_t size);
tarn_array conv_unsigned_from_signed(tarn_array arg, int32_t size);
tarn_array conv_signed_from_unsigned(tarn_array arg, int32_t size);
tarn_array conv_signed_from_integer(int32_t arg, int32_t size);

// Ripple-carry sums of two operands of equal length indexed (n-1 downto 0);
// an 'X' in the leftmost element of either gives all 'X'.
tarn_array plus(tarn_array a, tarn_array b);
tarn_array unsigned_plus(tarn_array a, tarn_array b);

}  // namespace ieee_arith
