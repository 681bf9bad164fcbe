// Package ieee.std_logic_arith: arithmetic on the vector types unsigned and
// signed, its run-time description and its compiled functions.
#pragma once
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "array_ops.hpp"
#include "std_logic_1164.hpp"

inline constexpr const char ieee_std_logic_arith_source[] = "../src/arith/std_logic_arith.vhdl";

#define STD_LOGIC_ARITH_ARRAY_TYPES(X)                                                      \
  X(ieee__std_logic_arith__unsigned, tarn_array, 0, INT32_MAX, ieee_std_logic_arith_source) \
  X(ieee__std_logic_arith__signed, tarn_array, 0, INT32_MAX, ieee_std_logic_arith_source)

STD_LOGIC_ARITH_ARRAY_TYPES(TARN_ARRAY_OPS_DECLARE)

// The package's subprograms in declaration order. Operand kinds: U
// unsigned, S signed, I integer, L std_ulogic; results U, S or V
// (std_logic_vector). Operators: OPPl "+", OPMi "-", OPMu "*", OPabs "ABS",
// OPLt "<", OPLe "<=", OPGt ">", OPGe ">=", OPEq "=", OPNe "/=".
//
//   item                   overloads, in order
//   OPPl                   O1-O12 the twelve forms below returning U or S,
//                          O13-O24 the same returning V;
//                          O25 (U) -> U, O26 (S) -> S, O27 (U) -> V, O28 (S) -> V
//   OPMi                   O1-O24 as OPPl; O25 (S) -> S, O26 (S) -> V
//   OPabs                  O1 (S) -> S, O2 (S) -> V
//   OPMu                   O1 U,U -> U; O2 S,S -> S; O3 S,U -> S; O4 U,S -> S;
//                          O5-O8 the same returning V
//   OPLt OPLe OPGt OPGe OPEq OPNe
//                          O1 U,U; O2 S,S; O3 U,S; O4 S,U; O5 U,I; O6 I,U;
//                          O7 S,I; O8 I,S
//   shl, shr               O1 (U, count U) -> U; O2 (S, count U) -> S
//   conv_integer           O1 (I); O2 (U); O3 (S); O4 (L) -> small_int
//   conv_unsigned, conv_signed, conv_std_logic_vector
//                          O1 (I, size); O2 (U, size); O3 (S, size); O4 (L, size)
//   ext, sxt               (V, size) -> V
//
// The twelve forms of "+" and "-": U,U -> U; S,S -> S; U,S -> S; S,U -> S;
// U,I -> U; I,U -> U; S,I -> S; I,S -> S; U,L -> U; L,U -> U; S,L -> S;
// L,S -> S.
#define STD_LOGIC_ARITH_T_U tarn_array
#define STD_LOGIC_ARITH_T_S tarn_array
#define STD_LOGIC_ARITH_T_I int32_t
#define STD_LOGIC_ARITH_T_L uint8_t
// clang-format off
#define STD_LOGIC_ARITH_ADD_FORMS(X, name, a, b, c, d, e, f, g, h, i, j, k, l) \
  X(name, a, U, U) X(name, b, S, S) X(name, c, U, S) X(name, d, S, U)          \
  X(name, e, U, I) X(name, f, I, U) X(name, g, S, I) X(name, h, I, S)          \
  X(name, i, U, L) X(name, j, L, U) X(name, k, S, L) X(name, l, L, S)
#define STD_LOGIC_ARITH_ADD_OVERLOADS(X, name)                                \
  STD_LOGIC_ARITH_ADD_FORMS(X, name, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12)   \
  STD_LOGIC_ARITH_ADD_FORMS(X, name, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24)
#define STD_LOGIC_ARITH_MUL_OVERLOADS(X, name)                                \
  X(name, 1, U, U) X(name, 2, S, S) X(name, 3, S, U) X(name, 4, U, S)         \
  X(name, 5, U, U) X(name, 6, S, S) X(name, 7, S, U) X(name, 8, U, S)
#define STD_LOGIC_ARITH_CMP_OVERLOADS(X, name)                                \
  X(name, 1, U, U) X(name, 2, S, S) X(name, 3, U, S) X(name, 4, S, U)         \
  X(name, 5, U, I) X(name, 6, I, U) X(name, 7, S, I) X(name, 8, I, S)
// clang-format on
#define STD_LOGIC_ARITH_CMP_OPS(X) \
  X(OPLt, LT)                      \
  X(OPLe, LE)                      \
  X(OPGt, GT)                      \
  X(OPGe, GE)                      \
  X(OPEq, EQ)                      \
  X(OPNe, NE)
#define STD_LOGIC_ARITH_CONVERSIONS(X) \
  X(conv_unsigned)                     \
  X(conv_signed)                       \
  X(conv_std_logic_vector)

#define STD_LOGIC_ARITH_DECLARE_BINARY(name, n, lk, rk)                               \
  void ieee__std_logic_arith__##name##O##n(tarn_array* res, STD_LOGIC_ARITH_T_##lk l, \
                                           STD_LOGIC_ARITH_T_##rk r);
#define STD_LOGIC_ARITH_DECLARE_CMP(name, n, lk, rk) \
  bool ieee__std_logic_arith__##name##O##n(STD_LOGIC_ARITH_T_##lk l, STD_LOGIC_ARITH_T_##rk r);

extern "C" {

extern bool ieee__std_logic_arith__ELABORATED;
void ieee__std_logic_arith__ELAB_SPEC();
void ieee__std_logic_arith__ELAB_BODY();

extern const tarn_rtin_block ieee__std_logic_arith__RTI;
extern const tarn_rtin_type_array ieee__std_logic_arith__unsigned__RTI;
extern const tarn_rtin_type_array ieee__std_logic_arith__signed__RTI;
extern const tarn_rtin_subtype_scalar ieee__std_logic_arith__small_int__RTI;
extern const tarn_rtin_block ieee__std_logic_arith__BODY__RTI;

STD_LOGIC_ARITH_ADD_OVERLOADS(STD_LOGIC_ARITH_DECLARE_BINARY, OPPl)
STD_LOGIC_ARITH_ADD_OVERLOADS(STD_LOGIC_ARITH_DECLARE_BINARY, OPMi)
STD_LOGIC_ARITH_MUL_OVERLOADS(STD_LOGIC_ARITH_DECLARE_BINARY, OPMu)
#define X(name, op) STD_LOGIC_ARITH_CMP_OVERLOADS(STD_LOGIC_ARITH_DECLARE_CMP, name)
STD_LOGIC_ARITH_CMP_OPS(X)
#undef X

void ieee__std_logic_arith__OPPlO25(tarn_array* res, tarn_array l);
void ieee__std_logic_arith__OPPlO26(tarn_array* res, tarn_array l);
void ieee__std_logic_arith__OPPlO27(tarn_array* res, tarn_array l);
void ieee__std_logic_arith__OPPlO28(tarn_array* res, tarn_array l);
void ieee__std_logic_arith__OPMiO25(tarn_array* res, tarn_array l);
void ieee__std_logic_arith__OPMiO26(tarn_array* res, tarn_array l);
void ieee__std_logic_arith__OPabsO1(tarn_array* res, tarn_array l);
void ieee__std_logic_arith__OPabsO2(tarn_array* res, tarn_array l);

void ieee__std_logic_arith__shlO1(tarn_array* res, tarn_array arg, tarn_array count);
void ieee__std_logic_arith__shlO2(tarn_array* res, tarn_array arg, tarn_array count);
void ieee__std_logic_arith__shrO1(tarn_array* res, tarn_array arg, tarn_array count);
void ieee__std_logic_arith__shrO2(tarn_array* res, tarn_array arg, tarn_array count);

int32_t ieee__std_logic_arith__conv_integerO1(int32_t arg);
int32_t ieee__std_logic_arith__conv_integerO2(tarn_array arg);
int32_t ieee__std_logic_arith__conv_integerO3(tarn_array arg);
int32_t ieee__std_logic_arith__conv_integerO4(uint8_t arg);

#define X(name)                                                                          \
  void ieee__std_logic_arith__##name##O1(tarn_array* res, int32_t arg, int32_t size);    \
  void ieee__std_logic_arith__##name##O2(tarn_array* res, tarn_array arg, int32_t size); \
  void ieee__std_logic_arith__##name##O3(tarn_array* res, tarn_array arg, int32_t size); \
  void ieee__std_logic_arith__##name##O4(tarn_array* res, uint8_t arg, int32_t size);
STD_LOGIC_ARITH_CONVERSIONS(X)
#undef X

void ieee__std_logic_arith__ext(tarn_array* res, tarn_array arg, int32_t size);
void ieee__std_logic_arith__sxt(tarn_array* res, tarn_array arg, int32_t size);
}

// The package body's own subprograms, which the exported overloads are
// built from. Every vector they return is fresh on the secondary stack;
// vectors are read left to right, the leftmost element the most significant.
namespace ieee_arith {

// The body's tables: tbl_binary (a tbl_type) maps L and H to 0 and 1; is_x
// (a tbl_mvl9_boolean) marks the values that make an operand unknown.
inline constexpr ieee_1164::table_1d tbl_binary = ieee_1164::row("XX01XX01X");
inline constexpr bool is_x[9] = {true, true, false, false, true, true, false, false, true};

// The overloads of make_binary differ only in their types and in the line
// their warning names.
enum make_binary_form : uint8_t {
  UNSIGNED_TO_UNSIGNED,
  UNSIGNED_TO_SIGNED,
  SIGNED_TO_UNSIGNED,
  SIGNED_TO_SIGNED,
  VECTOR_TO_VECTOR,
  UNSIGNED_TO_VECTOR,
  SIGNED_TO_VECTOR,
};

// L and H become 0 and 1; any element that is not 0, 1, L or H gives the
// warning and an all-'X' result. The bounds are those of `a`.
tarn_array make_binary(tarn_array a, make_binary_form form);
// The scalar form, for std_ulogic operands.
uint8_t make_binary(uint8_t a);

// The sums the design makes, "+" of two unsigned vectors and of an
// unsigned vector and an integer, on operands of '0', '1', 'L' and 'H'
// only: such operands raise no warning, make_binary leaves their value as
// it is, and the package's result is then the plain sum modulo
// 2^(result length), (n-1 downto 0). The fast forms below compute that for
// vectors of 1 to 32 elements (the sum modulo 2^32 keeps every bit of the
// result) whose result fits in the secondary stack's first chunk, and
// return false, with nothing written, for every other case (metavalues,
// null or longer vectors, a full chunk), which the general path takes.

// The std_ulogic positions of '0', '1', 'L' and 'H' (2, 3, 6 and 7) are
// those whose bits, bits 0 and 2 left out, read binary 010; bit 0 is the
// value.
inline constexpr uint8_t not_value_bits = 0xFA;
static_assert(((SL_0 ^ SL_0) & not_value_bits) == 0 && ((SL_1 ^ SL_0) & not_value_bits) == 0 &&
              ((SL_L ^ SL_0) & not_value_bits) == 0 && ((SL_H ^ SL_0) & not_value_bits) == 0);
static_assert((SL_0 & 1) == 0 && (SL_1 & 1) == 1 && (SL_L & 1) == 0 && (SL_H & 1) == 1);
static_assert(((SL_U ^ SL_0) & not_value_bits) != 0 && ((SL_X ^ SL_0) & not_value_bits) != 0 &&
              ((SL_Z ^ SL_0) & not_value_bits) != 0 && ((SL_W ^ SL_0) & not_value_bits) != 0 &&
              ((SL_DC ^ SL_0) & not_value_bits) != 0);

// The operand is read and the result written a group of 4, 2 or 1
// elements at a time, from the left, never past either's last element.
// A group is one little-endian word, element i in byte i; a multiply
// gathers the value bits (bit 0 of each byte) into a number, the left
// element the most significant, and spreads a number's bits back to
// bit 7 of each byte. In both the shifted copies of the bits land on
// distinct positions, so no carry disturbs the bits taken.
static_assert(std::endian::native == std::endian::little);
template <uint32_t Width>
struct element_group {
  static constexpr uint32_t ones = Width == 4 ? 0x01010101 : Width == 2 ? 0x0101 : 0x01;
  static constexpr uint32_t mask = (1u << Width) - 1;
  // bit 0 of byte i to bit (top + Width - 1 - i)
  static constexpr uint32_t gather = Width == 4 ? 0x08040201 : Width == 2 ? 0x0201 : 0x01;
  static constexpr uint32_t top = 8 * (Width - 1);
  // bit (Width - 1 - i) to bit 7 of byte i
  static constexpr uint32_t spread = Width == 4   ? (1u << 4) | (1u << 13) | (1u << 22) | (1u << 31)
                                     : Width == 2 ? (1u << 6) | (1u << 15)
                                                  : 1u << 7;

  static uint32_t load(const uint8_t* p) {
    std::conditional_t<Width == 4, uint32_t, std::conditional_t<Width == 2, uint16_t, uint8_t>> w;
    std::memcpy(&w, p, Width);
    return w;
  }
  static void store(uint8_t* p, uint32_t w) {
    std::conditional_t<Width == 4, uint32_t, std::conditional_t<Width == 2, uint16_t, uint8_t>> v =
        static_cast<decltype(v)>(w);
    std::memcpy(p, &v, Width);
  }
  // Reads the groups of this width while `left` holds one.
  static void read(const uint8_t*& p, uint32_t& left, uint32_t& v, uint32_t& other) {
    for (; left >= Width; left -= Width, p += Width) {
      const uint32_t w = load(p);
      other |= (w ^ ones * SL_0) & (ones * not_value_bits);
      v = (v << Width) | ((((w & ones) * gather) >> top) & mask);
    }
  }
  // Writes the next groups of this width while `left` holds one.
  static void write(uint8_t*& e, uint32_t& left, uint32_t sum) {
    for (; left >= Width; left -= Width, e += Width) {
      const uint32_t bits = (sum >> (left - Width)) & mask;
      store(e, (((bits * spread) >> 7) & ones) + ones * SL_0);
    }
  }
};

// The vector's value, the left element the most significant, when it has
// 1 to 32 elements of '0', '1', 'L' and 'H'.
[[gnu::always_inline]] inline bool binary_value(tarn_array a, uint32_t& value) {
  uint32_t left = a.bounds->len;
  if (left - 1 >= 32) return false;  // null (wrapped) or longer
  const uint8_t* p = a.base;
  uint32_t v = 0, other = 0;
  element_group<4>::read(p, left, v, other);
  element_group<2>::read(p, left, v, other);
  element_group<1>::read(p, left, v, other);
  value = v;
  return other == 0;
}

// The n (1 to 32) low bits of `sum` as a fresh (n-1 downto 0) vector.
[[gnu::always_inline]] inline bool binary_result(tarn_array* res, uint32_t sum, uint32_t n) {
  uint8_t* e = tarn_arrays::try_new_result(res, static_cast<int32_t>(n) - 1, 0, DIR_DOWNTO, n);
  if (e == nullptr) return false;
  uint32_t left = n;
  element_group<4>::write(e, left, sum);
  element_group<2>::write(e, left, sum);
  element_group<1>::write(e, left, sum);
  return true;
}

[[gnu::always_inline]] inline bool fast_plus(tarn_array* res, tarn_array l, tarn_array r) {
  uint32_t lv, rv;
  if (!binary_value(l, lv) || !binary_value(r, rv)) return false;
  const uint32_t n = l.bounds->len > r.bounds->len ? l.bounds->len : r.bounds->len;
  return binary_result(res, lv + rv, n);
}
// The integer modulo 2^32 is its two's complement, whose low bits the
// package's conversion of it to the result's length keeps.
[[gnu::always_inline]] inline bool fast_plus(tarn_array* res, tarn_array l, int32_t r) {
  uint32_t lv;
  return binary_value(l, lv) && binary_result(res, lv + static_cast<uint32_t>(r), l.bounds->len);
}

}  // namespace ieee_arith
