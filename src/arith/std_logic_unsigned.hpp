// Package ieee.std_logic_unsigned: std_logic_vector read as unsigned
// numbers, through std_logic_arith.
#pragma once
#include <cstdint>

#include "array_ops.hpp"
#include "std_logic_arith.hpp"

inline constexpr const char ieee_std_logic_unsigned_source[] =
    "../src/arith/std_logic_unsigned.vhdl";

// The package's subprograms in declaration order (V std_logic_vector, I
// integer, L std_logic), each the std_logic_arith subprogram of its
// operands read as unsigned:
//
//   item                          overloads, in order
//   OPPl                          O1 V,V; O2 V,I; O3 I,V; O4 V,L; O5 L,V
//   OPMi                          as OPPl
//   OPPl                          O6 (V)
//   OPMu                          (V,V), one overload: no number
//   OPLt OPLe OPGt OPGe OPEq OPNe O1 V,V; O2 V,I; O3 I,V
//   shl, shr                      (V, count V)
//   conv_integer                  (V)
// The forms, with std_logic_arith's operand kinds: U is the vector read as
// unsigned.
#define STD_LOGIC_UNSIGNED_ADD_FORMS(X, name) \
  X(name, 1, U, U) X(name, 2, U, I) X(name, 3, I, U) X(name, 4, U, L) X(name, 5, L, U)
#define STD_LOGIC_UNSIGNED_CMP_FORMS(X, name) X(name, 1, U, U) X(name, 2, U, I) X(name, 3, I, U)
#define STD_LOGIC_UNSIGNED_DECLARE_BINARY(name, n, lk, rk)                               \
  void ieee__std_logic_unsigned__##name##O##n(tarn_array* res, STD_LOGIC_ARITH_T_##lk l, \
                                              STD_LOGIC_ARITH_T_##rk r);
#define STD_LOGIC_UNSIGNED_DECLARE_CMP(name, n, lk, rk) \
  bool ieee__std_logic_unsigned__##name##O##n(STD_LOGIC_ARITH_T_##lk l, STD_LOGIC_ARITH_T_##rk r);

extern "C" {

extern bool ieee__std_logic_unsigned__ELABORATED;
void ieee__std_logic_unsigned__ELAB_SPEC();
void ieee__std_logic_unsigned__ELAB_BODY();

extern const tarn_rtin_block ieee__std_logic_unsigned__RTI;

// "+" of two vectors: the sum modulo 2^max(l'length, r'length), indexed
// (length-1 downto 0). "+" of a vector and an integer: the sum modulo
// 2^l'length, indexed (l'length-1 downto 0).
STD_LOGIC_UNSIGNED_ADD_FORMS(STD_LOGIC_UNSIGNED_DECLARE_BINARY, OPPl)
STD_LOGIC_UNSIGNED_ADD_FORMS(STD_LOGIC_UNSIGNED_DECLARE_BINARY, OPMi)
void ieee__std_logic_unsigned__OPPlO6(tarn_array* res, tarn_array l);
void ieee__std_logic_unsigned__OPMu(tarn_array* res, tarn_array l, tarn_array r);
#define X(name, op) STD_LOGIC_UNSIGNED_CMP_FORMS(STD_LOGIC_UNSIGNED_DECLARE_CMP, name)
STD_LOGIC_ARITH_CMP_OPS(X)
#undef X
void ieee__std_logic_unsigned__shl(tarn_array* res, tarn_array arg, tarn_array count);
void ieee__std_logic_unsigned__shr(tarn_array* res, tarn_array arg, tarn_array count);
int32_t ieee__std_logic_unsigned__conv_integer(tarn_array arg);
}
