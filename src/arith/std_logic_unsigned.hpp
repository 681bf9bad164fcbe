// Package ieee.std_logic_unsigned: std_logic_vector read as unsigned
// numbers, through std_logic_arith.
#pragma once
#include <cstdint>

#include "array_ops.hpp"
#include "std_logic_arith.hpp"

inline constexpr const char ieee_std_logic_unsigned_source[] =
    "../src/arith/std_logic_unsigned.vhdl";

extern "C" {

extern bool ieee__std_logic_unsigned__ELABORATED;
void ieee__std_logic_unsigned__ELAB_SPEC();
void ieee__std_logic_unsigned__ELAB_BODY();

extern const tarn_rtin_block ieee__std_logic_unsigned__RTI;

// "+" of two vectors: the sum modulo 2^max(l'length, r'length), indexed
// (length-1 downto 0).
void ieee__std_logic_unsigned__OPPlO1(tarn_array* res, tarn_array l, tarn_array r);
// "+" of a vector and an integer: the sum modulo 2^l'length, indexed
// (l'length-1 downto 0).
void ieee__std_logic_unsigned__OPPlO2(tarn_array* res, tarn_array l, int32_t r);
}
