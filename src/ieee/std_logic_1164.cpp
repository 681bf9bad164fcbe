// Package ieee.std_logic_1164: elaboration and compiled functions.
#include "std_logic_1164.hpp"

#include <cstring>

using namespace ieee_1164;
using tarn_arrays::make_message;
using tarn_arrays::message;
using tarn_arrays::new_ascending;
using tarn_arrays::new_descending;

// Defines the array operations for each type in the header's list, the counterpart of the header's
// declaring pass over the same list. The two-dimensional stdlogic_table is not in it.
STD_LOGIC_1164_ARRAY_TYPES(TARN_ARRAY_OPS_DEFINE)

namespace {

// The position of "failure" in severity_level, counting note as 0.
constexpr uint8_t severity_failure = 3;

// Both operands index the table unchecked, so they must be positions 0 to 8. For '1' nand 'H',
// and_table[3][7] is '1', and not_table turns that into '0'.
uint8_t logical(const table_2d& table, bool negate, uint8_t l, uint8_t r) {
  uint8_t v = table[l][r];
  return negate ? not_table[v] : v;
}

// The vector forms work on the operands as (1 to 'length); operands of
// different lengths fail the package's assertion and, when the run goes on,
// give the result variable's initial value, all 'U'.
void logical_vector(tarn_array* res, tarn_array l, tarn_array r, const table_2d& table, bool negate,
                    const message& msg, const tarn_location& loc) {
  uint32_t n = l.bounds->len;
  // The result is allocated before the lengths are compared, so the failing path also returns an
  // array with valid bounds, as long as the left operand.
  uint8_t* e = new_ascending(res, n);
  if (n != r.bounds->len) {
    __tarn_assert_failed(msg.str(), severity_failure, &loc);
    std::memset(e, SL_U, n);
    // Leaving here keeps the loop below from reading past the end of a shorter right operand.
    return;
  }
  // Elements pair up by offset from the start, whatever index ranges the operands were declared
  // with.
  for (uint32_t i = 0; i < n; i++) e[i] = logical(table, negate, l.base[i], r.base[i]);
}

// Serves "not" and the strength strippers alike; the table alone decides the operation. An empty
// operand gives an empty result, as the loop does not run.
void map_vector(tarn_array* res, tarn_array s, const table_1d& table) {
  uint32_t n = s.bounds->len;
  uint8_t* e = new_ascending(res, n);
  for (uint32_t i = 0; i < n; i++) e[i] = table[s.base[i]];
}

uint8_t bit_to_ulogic(uint8_t b) { return b != 0 ? SL_1 : SL_0; }

// bit_vector to a logic vector: (1 to 'length) for the strippers,
// ('length-1 downto 0) for the type conversions.
void bits_to_logic(tarn_array* res, tarn_array b, bool descending) {
  uint32_t n = b.bounds->len;
  // The direction changes the result's bounds, not the order of its elements. With four bits, the
  // first one gets index 3 when descending and index 1 when ascending.
  uint8_t* e = descending ? new_descending(res, n) : new_ascending(res, n);
  for (uint32_t i = 0; i < n; i++) e[i] = bit_to_ulogic(b.base[i]);
}

void copy_descending(tarn_array* res, tarn_array s) {
  uint32_t n = s.bounds->len;
  uint8_t* e = new_descending(res, n);
  // memcpy must not be given a null pointer even for zero bytes, so an empty vector skips it.
  if (n != 0) std::memcpy(e, s.base, n);
}

// The same five values that cvt_to_x01 turns into 'X'; the weak levels 'L' and 'H' count as known.
bool is_x(uint8_t s) { return s == SL_U || s == SL_X || s == SL_Z || s == SL_W || s == SL_DC; }

// Stops at the first such element. An empty vector has none and gives false.
bool is_x_vector(tarn_array s) {
  for (uint32_t i = 0; i < s.bounds->len; i++)
    if (is_x(s.base[i])) return true;
  return false;
}

}  // namespace

#define DEFINE_LOGICAL(name, word, table, negate, line2, line3)                                   \
  namespace {                                                                                     \
  constexpr message name##_length_message =                                                       \
      make_message("arguments of overloaded '" word "' operator are not of the same length");     \
  constexpr tarn_location name##_loc2{ieee_std_logic_1164_source, line2, 13};                     \
  constexpr tarn_location name##_loc3{ieee_std_logic_1164_source, line3, 13};                     \
  }                                                                                               \
  extern "C" uint8_t ieee__std_logic_1164__##name##O1(uint8_t l, uint8_t r) {                     \
    return logical(table, negate, l, r);                                                          \
  }                                                                                               \
  extern "C" void ieee__std_logic_1164__##name##O2(tarn_array* res, tarn_array l, tarn_array r) { \
    logical_vector(res, l, r, table, negate, name##_length_message, name##_loc2);                 \
  }                                                                                               \
  extern "C" void ieee__std_logic_1164__##name##O3(tarn_array* res, tarn_array l, tarn_array r) { \
    logical_vector(res, l, r, table, negate, name##_length_message, name##_loc3);                 \
  }
STD_LOGIC_1164_LOGICAL_OPS(DEFINE_LOGICAL)
#undef DEFINE_LOGICAL

#define DEFINE_STRIPPER(name, table)                                                  \
  extern "C" void ieee__std_logic_1164__##name##O1(tarn_array* res, tarn_array s) {   \
    map_vector(res, s, table);                                                        \
  }                                                                                   \
  extern "C" void ieee__std_logic_1164__##name##O2(tarn_array* res, tarn_array s) {   \
    map_vector(res, s, table);                                                        \
  }                                                                                   \
  extern "C" uint8_t ieee__std_logic_1164__##name##O3(uint8_t s) { return table[s]; } \
  extern "C" void ieee__std_logic_1164__##name##O4(tarn_array* res, tarn_array b) {   \
    bits_to_logic(res, b, false);                                                     \
  }                                                                                   \
  extern "C" void ieee__std_logic_1164__##name##O5(tarn_array* res, tarn_array b) {   \
    bits_to_logic(res, b, false);                                                     \
  }                                                                                   \
  extern "C" uint8_t ieee__std_logic_1164__##name##O6(uint8_t b) { return bit_to_ulogic(b); }
STD_LOGIC_1164_STRIPPERS(DEFINE_STRIPPER)
#undef DEFINE_STRIPPER

extern "C" {

bool ieee__std_logic_1164__ELABORATED = false;

// The package's constants are its tables, laid down as data.
void ieee__std_logic_1164__ELAB_SPEC() {}

// The flag is set before the work starts, so a repeated or nested call returns at once.
void ieee__std_logic_1164__ELAB_BODY() {
  if (ieee__std_logic_1164__ELABORATED) return;
  ieee__std_logic_1164__ELABORATED = true;
  ieee__std_logic_1164__ELAB_SPEC();
}

uint8_t ieee__std_logic_1164__resolved(tarn_array s) {
  uint32_t n = s.bounds->len;
  // A lone element must bypass the table: resolution_table['Z']['-'] is 'X', so a single '-' would
  // otherwise be changed.
  if (n == 1) return s.base[0];
  uint8_t result = SL_Z;
  // For '0' and 'H' the result goes from 'Z' to '0' and stays '0', as a strong level beats a weak
  // one. For '0' and '1' it ends as 'X'.
  for (uint32_t i = 0; i < n; i++) result = resolution_table[result][s.base[i]];
  return result;
}

uint8_t ieee__std_logic_1164__OPnotO1(uint8_t l) { return not_table[l]; }
// O2 and O3 can share a body because both vector types hold the same one-byte positions.
void ieee__std_logic_1164__OPnotO2(tarn_array* res, tarn_array l) { map_vector(res, l, not_table); }
void ieee__std_logic_1164__OPnotO3(tarn_array* res, tarn_array l) { map_vector(res, l, not_table); }

// Weak levels count as their strong ones. For 'U', 'X', 'Z', 'W' and '-' xmap is returned as
// given.
uint8_t ieee__std_logic_1164__to_bit(uint8_t s, uint8_t xmap) {
  switch (s) {
    case SL_0:
    case SL_L: return 0;
    case SL_1:
    case SL_H: return 1;
    default: return xmap;
  }
}

// The result is numbered ('length-1 downto 0) whatever the operand's range; the first element
// stays first.
static void to_bitvector(tarn_array* res, tarn_array s, uint8_t xmap) {
  uint32_t n = s.bounds->len;
  uint8_t* e = new_descending(res, n);
  for (uint32_t i = 0; i < n; i++) e[i] = ieee__std_logic_1164__to_bit(s.base[i], xmap);
}
void ieee__std_logic_1164__to_bitvectorO1(tarn_array* res, tarn_array s, uint8_t xmap) {
  to_bitvector(res, s, xmap);
}
void ieee__std_logic_1164__to_bitvectorO2(tarn_array* res, tarn_array s, uint8_t xmap) {
  to_bitvector(res, s, xmap);
}

uint8_t ieee__std_logic_1164__to_stdulogic(uint8_t b) { return bit_to_ulogic(b); }
void ieee__std_logic_1164__to_stdlogicvectorO1(tarn_array* res, tarn_array b) {
  bits_to_logic(res, b, true);
}
// Converting between the vector types keeps the element bytes and renumbers them descending from
// 'length-1.
void ieee__std_logic_1164__to_stdlogicvectorO2(tarn_array* res, tarn_array s) {
  copy_descending(res, s);
}
void ieee__std_logic_1164__to_stdulogicvectorO1(tarn_array* res, tarn_array b) {
  bits_to_logic(res, b, true);
}
void ieee__std_logic_1164__to_stdulogicvectorO2(tarn_array* res, tarn_array s) {
  copy_descending(res, s);
}

// The event test matters because value and last_value can still show the edge after the cycle in
// which it happened. Levels are stripped first, so 'L' to 'H' counts as an edge, while 'X' to '1'
// and '1' to 'H' do not.
bool ieee__std_logic_1164__rising_edge(const tarn_signal* s) {
  return s->event && cvt_to_x01[s->value.e8] == SL_1 && cvt_to_x01[s->last_value.e8] == SL_0;
}
// The mirror case: 'H' to '0' counts, 'Z' to '0' does not.
bool ieee__std_logic_1164__falling_edge(const tarn_signal* s) {
  return s->event && cvt_to_x01[s->value.e8] == SL_0 && cvt_to_x01[s->last_value.e8] == SL_1;
}

bool ieee__std_logic_1164__is_xO1(tarn_array s) { return is_x_vector(s); }
bool ieee__std_logic_1164__is_xO2(tarn_array s) { return is_x_vector(s); }
bool ieee__std_logic_1164__is_xO3(uint8_t s) { return is_x(s); }

}  // extern "C"
