// Package std.standard: the implicit operations of string and bit_vector.
#include "std_standard.hpp"

STD_STANDARD_ARRAY_TYPES(TARN_ARRAY_OPS_DEFINE)

namespace {

// The result takes the index range of the left operand.
uint8_t* new_like(tarn_array* res, tarn_array l) {
  const tarn_range_i32* b = l.bounds;
  return tarn_arrays::new_result(res, b->left, b->right, b->dir, b->len);
}

template <class Op>
void bit_logical(tarn_array* res, tarn_array l, tarn_array r, Op op) {
  // The loop walks both operands with l's length, so this test has to come before any element of r
  // is read. Only lengths count: 7 downto 0 pairs with 0 to 7, position by position.
  if (l.bounds->len != r.bounds->len) __tarn_bound_check_failed_l1(std_standard_source, 1);
  uint8_t* e = new_like(res, l);
  // The operators work on promoted ints, so a complement also sets the high bits: NAND of 1 and 1
  // gives ~1, which the mask cuts to 0.
  for (uint32_t i = 0; i < l.bounds->len; i++) e[i] = op(l.base[i], r.base[i]) & 1;
}

// Element i of the result is element i + n of the operand; positions past
// either end take `fill(i)`.
template <class Fill>
void bit_shift(tarn_array* res, tarn_array l, int32_t n, Fill fill) {
  uint32_t len = l.bounds->len;
  uint8_t* e = new_like(res, l);
  for (uint32_t i = 0; i < len; i++) {
    // Signed 64-bit arithmetic keeps a negative count from wrapping. With four elements and n = 1,
    // element 0 takes element 1 and element 3 takes the fill.
    int64_t from = int64_t{i} + n;
    e[i] = from >= 0 && from < len ? l.base[from] : fill(i);
  }
}

}  // namespace

extern "C" {

void std__standard__bit_vector_AND(tarn_array* res, tarn_array l, tarn_array r) {
  bit_logical(res, l, r, [](uint8_t a, uint8_t b) { return a & b; });
}
void std__standard__bit_vector_OR(tarn_array* res, tarn_array l, tarn_array r) {
  bit_logical(res, l, r, [](uint8_t a, uint8_t b) { return a | b; });
}
void std__standard__bit_vector_NAND(tarn_array* res, tarn_array l, tarn_array r) {
  bit_logical(res, l, r, [](uint8_t a, uint8_t b) { return ~(a & b); });
}
void std__standard__bit_vector_NOR(tarn_array* res, tarn_array l, tarn_array r) {
  bit_logical(res, l, r, [](uint8_t a, uint8_t b) { return ~(a | b); });
}
void std__standard__bit_vector_XOR(tarn_array* res, tarn_array l, tarn_array r) {
  bit_logical(res, l, r, [](uint8_t a, uint8_t b) { return a ^ b; });
}
void std__standard__bit_vector_XNOR(tarn_array* res, tarn_array l, tarn_array r) {
  bit_logical(res, l, r, [](uint8_t a, uint8_t b) { return ~(a ^ b); });
}
void std__standard__bit_vector_NOT(tarn_array* res, tarn_array l) {
  uint8_t* e = new_like(res, l);
  for (uint32_t i = 0; i < l.bounds->len; i++) e[i] = l.base[i] ^ 1;
}

void std__standard__bit_vector_SHL(tarn_array* res, tarn_array l, int32_t n) {
  bit_shift(res, l, n, [](uint32_t) -> uint8_t { return 0; });
}
// sla repeats the rightmost element, sra the leftmost one.
void std__standard__bit_vector_SHA(tarn_array* res, tarn_array l, int32_t n) {
  uint32_t len = l.bounds->len;
  // An empty operand has no edge element to read. For n = 0 the choice does not matter, as no
  // position falls outside.
  uint8_t edge = len == 0 ? 0 : (n > 0 ? l.base[len - 1] : l.base[0]);
  bit_shift(res, l, n, [edge](uint32_t) { return edge; });
}
void std__standard__bit_vector_ROT(tarn_array* res, tarn_array l, int32_t n) {
  uint32_t len = l.bounds->len;
  uint8_t* e = new_like(res, l);
  // res is already set up here, and a zero length must not reach the remainder below.
  if (len == 0) return;
  // The remainder keeps the sign of n, hence the added len. With len 4 and n = -1 the shift is 3,
  // so element 0 takes element 3.
  auto shift = static_cast<uint32_t>(((int64_t{n} % len) + len) % len);
  for (uint32_t i = 0; i < len; i++) e[i] = l.base[(i + shift) % len];
}

}  // extern "C"
