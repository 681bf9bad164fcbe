// Package ieee.std_logic_1164: the nine-valued logic, its tables, its
// run-time description and its compiled functions.
#pragma once
#include <array>
#include <cstdint>

#include "array_ops.hpp"
#include "orb-signals.hpp"
#include "std_standard.hpp"

// Positions of the std_ulogic literals.
enum std_ulogic_pos : uint8_t {
  SL_U = 0,
  SL_X = 1,
  SL_0 = 2,
  SL_1 = 3,
  SL_Z = 4,
  SL_W = 5,
  SL_L = 6,
  SL_H = 7,
  SL_DC = 8,  // '-'
};

namespace ieee_1164 {

constexpr uint8_t pos(char c) {
  switch (c) {
    case 'U': return SL_U;
    case 'X': return SL_X;
    case '0': return SL_0;
    case '1': return SL_1;
    case 'Z': return SL_Z;
    case 'W': return SL_W;
    case 'L': return SL_L;
    case 'H': return SL_H;
    default: return SL_DC;
  }
}

using table_1d = std::array<uint8_t, 9>;
using table_2d = std::array<table_1d, 9>;

// Tables written as in the package: one string per row, the columns in the
// order U X 0 1 Z W L H -.
constexpr table_1d row(const char* r) {
  table_1d t{};
  for (int i = 0; i < 9; i++) t[i] = pos(r[i]);
  return t;
}
constexpr table_2d table(const char* const (&rows)[9]) {
  table_2d t{};
  for (int i = 0; i < 9; i++) t[i] = row(rows[i]);
  return t;
}

// clang-format off
inline constexpr table_2d resolution_table = table({
    "UUUUUUUUU",  // U
    "UXXXXXXXX",  // X
    "UX0X0000X",  // 0
    "UXX11111X",  // 1
    "UX01ZWLHX",  // Z
    "UX01WWWWX",  // W
    "UX01LWLWX",  // L
    "UX01HWWHX",  // H
    "UXXXXXXXX",  // -
});
inline constexpr table_2d and_table = table({
    "UU0UUU0UU",  // U
    "UX0XXX0XX",  // X
    "000000000",  // 0
    "UX01XX01X",  // 1
    "UX0XXX0XX",  // Z
    "UX0XXX0XX",  // W
    "000000000",  // L
    "UX01XX01X",  // H
    "UX0XXX0XX",  // -
});
inline constexpr table_2d or_table = table({
    "UUU1UUU1U",  // U
    "UXX1XXX1X",  // X
    "UX01XX01X",  // 0
    "111111111",  // 1
    "UXX1XXX1X",  // Z
    "UXX1XXX1X",  // W
    "UX01XX01X",  // L
    "111111111",  // H
    "UXX1XXX1X",  // -
});
inline constexpr table_2d xor_table = table({
    "UUUUUUUUU",  // U
    "UXXXXXXXX",  // X
    "UX01XX01X",  // 0
    "UX10XX10X",  // 1
    "UXXXXXXXX",  // Z
    "UXXXXXXXX",  // W
    "UX01XX01X",  // L
    "UX10XX10X",  // H
    "UXXXXXXXX",  // -
});
// clang-format on
inline constexpr table_1d not_table = row("UX10XX10X");
inline constexpr table_1d cvt_to_x01 = row("XX01XX01X");
inline constexpr table_1d cvt_to_x01z = row("XX01ZX01X");
inline constexpr table_1d cvt_to_ux01 = row("UX01XX01X");

}  // namespace ieee_1164

// The array types: the two vector types, and the one-dimensional tables of
// the body, indexed by std_ulogic ('U' to '-').
#define STD_LOGIC_1164_ARRAY_TYPES(X)                                                              \
  X(ieee__std_logic_1164__std_ulogic_vector, tarn_array, 0, INT32_MAX, ieee_std_logic_1164_source) \
  X(ieee__std_logic_1164__std_logic_vector, tarn_array, 0, INT32_MAX, ieee_std_logic_1164_source)  \
  X(ieee__std_logic_1164__stdlogic_1d, tarn_array_e8, SL_U, SL_DC, ieee_std_logic_1164_source)     \
  X(ieee__std_logic_1164__logic_x01_table, tarn_array_e8, SL_U, SL_DC, ieee_std_logic_1164_source) \
  X(ieee__std_logic_1164__logic_x01z_table, tarn_array_e8, SL_U, SL_DC,                            \
    ieee_std_logic_1164_source)                                                                    \
  X(ieee__std_logic_1164__logic_ux01_table, tarn_array_e8, SL_U, SL_DC, ieee_std_logic_1164_source)

inline constexpr const char ieee_std_logic_1164_source[] = "../src/ieee/std_logic_1164-body.vhdl";

STD_LOGIC_1164_ARRAY_TYPES(TARN_ARRAY_OPS_DECLARE)

// The two-operand logical operators, in the package's order: compiled name
// (OP and the operator word), operator word, table (the negated ones apply
// not_table to the table's result), and the source lines of the length
// assertions of the std_logic_vector and std_ulogic_vector forms.
#define STD_LOGIC_1164_LOGICAL_OPS(X)          \
  X(OPand, "and", and_table, false, 285, 301)  \
  X(OPnand, "nand", and_table, true, 320, 336) \
  X(OPor, "or", or_table, false, 355, 371)     \
  X(OPnor, "nor", or_table, true, 390, 406)    \
  X(OPxor, "xor", xor_table, false, 425, 441)  \
  X(OPxnor, "xnor", xor_table, true, 460, 476)

// Overloads are numbered in declaration order: O1 on std_ulogic, O2 on
// std_logic_vector, O3 on std_ulogic_vector.
#define STD_LOGIC_1164_DECLARE_LOGICAL(name, word, table, negate, l2, l3)                        \
  extern "C" uint8_t ieee__std_logic_1164__##name##O1(uint8_t l, uint8_t r);                     \
  extern "C" void ieee__std_logic_1164__##name##O2(tarn_array* res, tarn_array l, tarn_array r); \
  extern "C" void ieee__std_logic_1164__##name##O3(tarn_array* res, tarn_array l, tarn_array r);
STD_LOGIC_1164_LOGICAL_OPS(STD_LOGIC_1164_DECLARE_LOGICAL)

// The three strength strippers, each with six overloads in the package's
// order: std_logic_vector, std_ulogic_vector, std_ulogic, bit_vector to
// std_logic_vector, bit_vector to std_ulogic_vector, bit.
#define STD_LOGIC_1164_STRIPPERS(X) \
  X(to_x01, cvt_to_x01)             \
  X(to_x01z, cvt_to_x01z)           \
  X(to_ux01, cvt_to_ux01)

#define STD_LOGIC_1164_DECLARE_STRIPPER(name, table)                               \
  extern "C" void ieee__std_logic_1164__##name##O1(tarn_array* res, tarn_array s); \
  extern "C" void ieee__std_logic_1164__##name##O2(tarn_array* res, tarn_array s); \
  extern "C" uint8_t ieee__std_logic_1164__##name##O3(uint8_t s);                  \
  extern "C" void ieee__std_logic_1164__##name##O4(tarn_array* res, tarn_array b); \
  extern "C" void ieee__std_logic_1164__##name##O5(tarn_array* res, tarn_array b); \
  extern "C" uint8_t ieee__std_logic_1164__##name##O6(uint8_t b);
STD_LOGIC_1164_STRIPPERS(STD_LOGIC_1164_DECLARE_STRIPPER)

extern "C" {

extern bool ieee__std_logic_1164__ELABORATED;
void ieee__std_logic_1164__ELAB_SPEC();
void ieee__std_logic_1164__ELAB_BODY();

// Run-time description.
extern const tarn_rtin_library ieee__RTI;
extern const tarn_rtin_block ieee__std_logic_1164__RTI;
extern const tarn_rtin_type_enum ieee__std_logic_1164__std_ulogic__RTI;
extern const tarn_rtin_type_array ieee__std_logic_1164__std_ulogic_vector__RTI;
extern const tarn_rtin_subtype_scalar ieee__std_logic_1164__std_logic__RTI;
extern const tarn_rtin_type_array ieee__std_logic_1164__std_logic_vector__RTI;
extern const tarn_rtin_subtype_scalar ieee__std_logic_1164__x01__RTI;
extern const tarn_rtin_subtype_scalar ieee__std_logic_1164__x01z__RTI;
extern const tarn_rtin_subtype_scalar ieee__std_logic_1164__ux01__RTI;
extern const tarn_rtin_subtype_scalar ieee__std_logic_1164__ux01z__RTI;
extern const tarn_rtin_block ieee__std_logic_1164__BODY__RTI;

// resolved: 'Z' for no element, the element itself for one, else the fold
// of resolution_table from 'Z' over the elements left to right.
uint8_t ieee__std_logic_1164__resolved(tarn_array s);
// The resolver registered with every std_logic signal.
void ieee__std_logic_1164__resolved_RESOLV(void* instance, void* target, const bool* drivers_on,
                                           uint32_t nbr_active, uint32_t nbr_drivers,
                                           uint32_t nbr_ports);

// "not": O1 on std_ulogic, O2 on std_logic_vector, O3 on std_ulogic_vector.
uint8_t ieee__std_logic_1164__OPnotO1(uint8_t l);
void ieee__std_logic_1164__OPnotO2(tarn_array* res, tarn_array l);
void ieee__std_logic_1164__OPnotO3(tarn_array* res, tarn_array l);

// Conversions; `xmap` is the bit for the values other than 0, 1, L, H.
uint8_t ieee__std_logic_1164__to_bit(uint8_t s, uint8_t xmap);
void ieee__std_logic_1164__to_bitvectorO1(tarn_array* res, tarn_array s, uint8_t xmap);
void ieee__std_logic_1164__to_bitvectorO2(tarn_array* res, tarn_array s, uint8_t xmap);
uint8_t ieee__std_logic_1164__to_stdulogic(uint8_t b);
void ieee__std_logic_1164__to_stdlogicvectorO1(tarn_array* res, tarn_array b);
void ieee__std_logic_1164__to_stdlogicvectorO2(tarn_array* res, tarn_array s);
void ieee__std_logic_1164__to_stdulogicvectorO1(tarn_array* res, tarn_array b);
void ieee__std_logic_1164__to_stdulogicvectorO2(tarn_array* res, tarn_array s);

// Edges of a std_ulogic signal parameter.
bool ieee__std_logic_1164__rising_edge(const tarn_signal* s);
bool ieee__std_logic_1164__falling_edge(const tarn_signal* s);

// is_x: O1 std_ulogic_vector, O2 std_logic_vector, O3 std_ulogic.
bool ieee__std_logic_1164__is_xO1(tarn_array s);
bool ieee__std_logic_1164__is_xO2(tarn_array s);
bool ieee__std_logic_1164__is_xO3(uint8_t s);
}

// The anonymous subtype of an object declared std_logic_vector (left downto
// right) with static bounds: its bounds block and its record (depth 0, so
// the sizes are the numbers themselves).
#define TARN_SLV_SUBTYPE_DOWNTO(var, left, right)                                         \
  constexpr tarn_range_i32 var##_bounds{left, right, DIR_DOWNTO, (left) - (right) + 1};   \
  const tarn_rtin_subtype_array var{                                                      \
      .common = {.kind = TARN_RTIK_SUBTYPE_ARRAY, .depth = 0, .mode = 0, .max_depth = 0}, \
      .name = nullptr,                                                                    \
      .basetype = &ieee__std_logic_1164__std_logic_vector__RTI.common,                    \
      .bounds = TARN_RTI_STATIC_LOC(var##_bounds),                                        \
      .valsize = (left) - (right) + 1,                                                    \
      .sigsize = ((left) - (right) + 1) * sizeof(tarn_signal_ptr),                        \
  };
