// One-dimensional array values as compiled code passes them, and the
// implicit operations every array type of the packages shares: equality,
// ordering and concatenation, written once and exported per type.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "orb-errors.hpp"
#include "orb-lib.hpp"
#include "orb-rtis.hpp"
#include "orb-stack2.hpp"
#include "orb-unithread.hpp"

// An array of one-byte elements with an integer index (bit_vector,
// std_logic_vector, unsigned, ...): the elements, left to right, and the
// bounds record. `string` uses the run-time's std_string pair instead.
struct tarn_array {
  const uint8_t* base;
  const tarn_range_i32* bounds;
};

// An array of one-byte elements indexed by std_ulogic (the internal tables
// of std_logic_1164).
struct tarn_array_e8 {
  const uint8_t* base;
  const tarn_range_e8* bounds;
};

namespace tarn_arrays {

inline uint32_t length(const tarn_range_i32* b) { return b->len; }
inline uint32_t length(const tarn_range_e8* b) { return b->len; }
inline uint32_t length(const std_string_bound* b) { return b->length; }
template <class Pair>
uint32_t length(Pair a) {
  return length(a.bounds);
}

template <class Pair>
using element_of = std::remove_cv_t<std::remove_pointer_t<decltype(Pair::base)>>;
template <class Pair>
using bounds_of = std::remove_cv_t<std::remove_pointer_t<decltype(Pair::bounds)>>;

// A fresh result on the secondary stack is one block, bounds record first:
// the elements start at the next 16-byte boundary after the bounds, where a
// second allocation would have put them.
template <class Pair>
constexpr uint32_t bounds_room = (sizeof(bounds_of<Pair>) + 15) & ~uint32_t{15};
template <class Pair>
uint32_t result_bytes(uint32_t len) {
  return len > UINT32_MAX - bounds_room<Pair> ? UINT32_MAX : bounds_room<Pair> + len;
}
template <class Pair>
[[gnu::always_inline]] inline element_of<Pair>* place_result(Pair* res, void* block, int32_t left, int32_t right,
                               tarn_dir_type dir, uint32_t len) {
  using B = bounds_of<Pair>;
  using index = decltype(B::left);
  auto* b = static_cast<B*>(block);
  *b = B{static_cast<index>(left), static_cast<index>(right), dir, len};
  auto* e = reinterpret_cast<element_of<Pair>*>(static_cast<uint8_t*>(block) + bounds_room<Pair>);
  *res = Pair{e, b};
  return e;
}

// The same when the secondary stack's first chunk has room for the result
// (orb::stack2::try_allocate); null, with `res` untouched, otherwise. A
// fast path whose general path gives the same result uses it and hands the
// rare case over whole, so that its own common path makes no call.
template <class Pair>
[[gnu::always_inline]] inline element_of<Pair>* try_new_result(Pair* res, int32_t left,
                                                               int32_t right, tarn_dir_type dir,
                                                               uint32_t len) {
  stack2_type* s = orb::unithread::get_stack2();
  void* block = s != nullptr ? orb::stack2::try_allocate(s, result_bytes<Pair>(len)) : nullptr;
  if (block == nullptr) return nullptr;
  return place_result(res, block, left, right, dir, len);
}

// Fills `res` with a fresh result and returns its (writable) elements: the
// first chunk's bump inline, every other allocation out of line.
template <class Pair>
[[gnu::noinline]] element_of<Pair>* new_result_in_chunks(Pair* res, int32_t left, int32_t right,
                                                         tarn_dir_type dir, uint32_t len) {
  void* block = orb::stack2::allocate(orb::stack2::thread_stack2(), result_bytes<Pair>(len));
  return place_result(res, block, left, right, dir, len);
}
template <class Pair>
element_of<Pair>* new_result(Pair* res, int32_t left, int32_t right, tarn_dir_type dir,
                             uint32_t len) {
  if (element_of<Pair>* e = try_new_result(res, left, right, dir, len)) [[likely]]
    return e;
  return new_result_in_chunks(res, left, right, dir, len);
}

// Results of the package functions: indexed (1 to len) or (len-1 downto 0).
// A null result is written as the range 2147483647 to 0.
inline uint8_t* new_ascending(tarn_array* res, uint32_t len) {
  if (len == 0) return new_result(res, INT32_MAX, 0, DIR_TO, 0);
  return new_result(res, 1, static_cast<int32_t>(len), DIR_TO, len);
}
inline uint8_t* new_descending(tarn_array* res, uint32_t len) {
  if (len == 0) return new_result(res, INT32_MAX, 0, DIR_TO, 0);
  return new_result(res, static_cast<int32_t>(len) - 1, 0, DIR_DOWNTO, len);
}

// A VHDL string constant of a package message: its bounds and characters.
struct message {
  std_string_bound bounds;
  const char* text;
  std_string str() const { return {text, &bounds}; }
};
template <size_t N>
constexpr message make_message(const char (&text)[N]) {
  return {{1, static_cast<int32_t>(N - 1), DIR_TO, static_cast<uint32_t>(N - 1)}, text};
}

template <class Pair>
bool eq(Pair l, Pair r) {
  uint32_t n = length(l);
  if (n != length(r)) return false;
  // Short vectors, the common operands, compare in place without a call:
  // up to 8 elements as words of a constant length (a memcmp of a constant
  // length is compiled inline), longer ones element by element.
  switch (n) {
    case 0: return true;
    case 1: return std::memcmp(l.base, r.base, 1) == 0;
    case 2: return std::memcmp(l.base, r.base, 2) == 0;
    case 3: return std::memcmp(l.base, r.base, 3) == 0;
    case 4: return std::memcmp(l.base, r.base, 4) == 0;
    case 5: return std::memcmp(l.base, r.base, 5) == 0;
    case 6: return std::memcmp(l.base, r.base, 6) == 0;
    case 7: return std::memcmp(l.base, r.base, 7) == 0;
    case 8: return std::memcmp(l.base, r.base, 8) == 0;
    default: break;
  }
  if (n <= 16) {
    for (uint32_t i = 0; i < n; i++)
      if (l.base[i] != r.base[i]) return false;
    return true;
  }
  return std::memcmp(l.base, r.base, n) == 0;
}

// 0 less, 1 equal, 2 greater; elements compare as unsigned positions, and a
// prefix is smaller than the longer array.
template <class Pair>
uint8_t cmp(Pair l, Pair r) {
  uint32_t nl = length(l), nr = length(r);
  uint32_t n = nl < nr ? nl : nr;
  for (uint32_t i = 0; i < n; i++) {
    auto a = static_cast<uint8_t>(l.base[i]), b = static_cast<uint8_t>(r.base[i]);
    if (a != b) return a < b ? 0 : 2;
  }
  return nl == nr ? 1 : (nl < nr ? 0 : 2);
}

// The result starts at the left bound of the index subtype and ascends;
// two null operands give the right one itself. `index_high` is the last
// position of the index subtype, which a longer result would pass.
template <class Pair>
void concat(Pair* res, Pair l, Pair r, int32_t index_left, int64_t index_high, const char* source) {
  uint32_t nl = length(l), nr = length(r);
  if (nl == 0 && nr == 0) {
    *res = r;
    return;
  }
  uint32_t n = nl + nr;
  int64_t right = int64_t{index_left} + n - 1;
  if (right > index_high) __tarn_bound_check_failed_l1(source, 1);
  auto* e = new_result(res, index_left, static_cast<int32_t>(right), DIR_TO, n);
  if (nl != 0) std::memcpy(e, l.base, nl);
  if (nr != 0) std::memcpy(e + nl, r.base, nr);
}

}  // namespace tarn_arrays

// The implicit operations of one array type; a package lists its array types
// as X(prefix, pair, index_left, index_high, source) rows and expands the
// rows with these.
#define TARN_ARRAY_OPS_DECLARE(prefix, pair, index_left, index_high, source) \
  extern "C" bool prefix##_EQ(pair l, pair r);                               \
  extern "C" uint8_t prefix##_CMP(pair l, pair r);                           \
  extern "C" void prefix##_CONCAT(pair* res, pair l, pair r);

#define TARN_ARRAY_OPS_DEFINE(prefix, pair, index_left, index_high, source)          \
  extern "C" bool prefix##_EQ(pair l, pair r) { return tarn_arrays::eq(l, r); }      \
  extern "C" uint8_t prefix##_CMP(pair l, pair r) { return tarn_arrays::cmp(l, r); } \
  extern "C" void prefix##_CONCAT(pair* res, pair l, pair r) {                       \
    tarn_arrays::concat(res, l, r, index_left, index_high, source);                  \
  }
