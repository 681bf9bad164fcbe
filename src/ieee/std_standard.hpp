// Package std.standard: its run-time description and the compiled
// operations of its array types.
#pragma once
#include <cstdint>

#include "array_ops.hpp"
#include "orb-rtis_types.hpp"

// Reports of the predefined operators name this pseudo source.
inline constexpr const char std_standard_source[] = "*std_standard*";

// The array types of the package: compiled name, value pair, left and last
// position of the index subtype (positive for string, natural for bit_vector).
#define STD_STANDARD_ARRAY_TYPES(X)                                       \
  X(std__standard__string, std_string, 1, INT32_MAX, std_standard_source) \
  X(std__standard__bit_vector, tarn_array, 0, INT32_MAX, std_standard_source)

STD_STANDARD_ARRAY_TYPES(TARN_ARRAY_OPS_DECLARE)

extern "C" {
// Run-time description; the base type records of integer, real and time
// (BT) carry the same name string as their subtypes.
extern const tarn_rtin_library std__RTI;
extern const tarn_rtin_block std__standard__RTI;
extern const tarn_rtin_type_enum std__standard__boolean__RTI;
extern const tarn_rtin_type_enum std__standard__character__RTI;
extern const tarn_rtin_type_enum std__standard__severity_level__RTI;
extern const tarn_rtin_type_scalar std__standard__integer__BT__RTI;
extern const tarn_rtin_subtype_scalar std__standard__integer__RTI;
extern const tarn_rtin_type_scalar std__standard__real__BT__RTI;
extern const tarn_rtin_subtype_scalar std__standard__real__RTI;
extern const tarn_rtin_type_physical std__standard__time__BT__RTI;
extern const tarn_rtin_subtype_scalar std__standard__time__RTI;
extern const tarn_rtin_subtype_scalar std__standard__delay_length__RTI;
extern const tarn_rtin_subtype_scalar std__standard__natural__RTI;
extern const tarn_rtin_subtype_scalar std__standard__positive__RTI;
extern const tarn_rtin_type_array std__standard__string__RTI;
extern const tarn_rtin_type_array std__standard__bit_vector__RTI;
extern const tarn_rtin_type_enum std__standard__file_open_kind__RTI;
extern const tarn_rtin_type_enum std__standard__file_open_status__RTI;
extern const tarn_rtin_object std__standard__foreign__RTI;

// Logical operators of bit_vector: operands of different lengths fail the
// bound check. The result has the index range of the left operand.
void std__standard__bit_vector_AND(tarn_array* res, tarn_array l, tarn_array r);
void std__standard__bit_vector_OR(tarn_array* res, tarn_array l, tarn_array r);
void std__standard__bit_vector_NAND(tarn_array* res, tarn_array l, tarn_array r);
void std__standard__bit_vector_NOR(tarn_array* res, tarn_array l, tarn_array r);
void std__standard__bit_vector_XOR(tarn_array* res, tarn_array l, tarn_array r);
void std__standard__bit_vector_XNOR(tarn_array* res, tarn_array l, tarn_array r);
void std__standard__bit_vector_NOT(tarn_array* res, tarn_array l);
// Shifts by a signed count: sll/srl (SHL), sla/sra (SHA), rol/ror (ROT); a
// positive count moves the elements towards the left end.
void std__standard__bit_vector_SHL(tarn_array* res, tarn_array l, int32_t n);
void std__standard__bit_vector_SHA(tarn_array* res, tarn_array l, int32_t n);
void std__standard__bit_vector_ROT(tarn_array* res, tarn_array l, int32_t n);
}
