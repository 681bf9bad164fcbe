/*
 * Builds text in heap buffers that grow at the back (vstring) or the front (rstring), and renders
 * integers in decimal. Each addition first calls grow to make room, then copies its bytes into the
 * gap. No terminating NUL is added, so readers must go by the length.
 */
#include "orb-vstrings.hpp"

#include <cstdlib>
#include <cstring>

#include "orb-errors.hpp"

namespace orb::vstrings {
namespace {
// 32 for a first small text, else from 64 (or twice the old capacity)
// doubled until `needed` fits.
int32_t new_capacity(int32_t max, int32_t needed) {
  // Wide enough that doubling a large capacity cannot overflow. With max 32 and needed 200, cap
  // goes 64, 128, 256.
  int64_t cap;
  if (max == 0)
    cap = needed <= 32 ? 32 : 64;
  else
    cap = int64_t{max} * 2;
  while (cap < needed) cap *= 2;
  return static_cast<int32_t>(cap);
}

// Counts the n new bytes in len at once; the caller must then fill the last n positions.
void grow(vstring& v, int32_t n) {
  v.len += n;
  if (v.len <= v.max) return;
  int32_t cap = new_capacity(v.max, v.len);
  void* p = std::realloc(v.str, static_cast<size_t>(cap));
  if (p == nullptr) errors::internal_error("orb.vstrings.grow: memory exhausted");
  v.str = static_cast<char*>(p);
  v.max = cap;
}

// Text must stay against the end of the block, which realloc would not do. Moving first down by n
// is left to prepend.
void grow(rstring& r, int32_t n) {
  int32_t len = length(r);
  if (len + n <= r.max) return;
  int32_t cap = new_capacity(r.max, len + n);
  auto* p = static_cast<char*>(std::malloc(static_cast<size_t>(cap)));
  if (p == nullptr) errors::internal_error("orb.vstrings.grow: memory exhausted");
  if (len > 0) std::memcpy(p + cap - len, get_address(r), static_cast<size_t>(len));
  std::free(r.str);
  r.str = p;
  r.max = cap;
  // Three characters in a block of 32 take positions 30 to 32.
  r.first = cap - len + 1;
}

template <typename S>
int32_t image(char* s, int32_t size, S n) {
  // Negative because the lowest integer has no positive counterpart. For -42 and size 12, '2' goes
  // to index 11, '4' to 10, '-' to 9, and 9 is returned.
  S v = n > 0 ? -n : n;
  int32_t pos = size - 1;
  for (;;) {
    s[pos] = static_cast<char>('0' - v % 10);
    v /= 10;
    if (v == 0) break;
    pos--;
  }
  if (n < 0) s[--pos] = '-';
  return pos;
}
}  // namespace

void append(vstring& v, char c) {
  grow(v, 1);
  v.str[v.len - 1] = c;
}

// s must not point into v, as grow may move the block before the copy.
void append(vstring& v, const char* s, int32_t len) {
  if (len <= 0) return;
  grow(v, len);
  std::memcpy(v.str + v.len - len, s, static_cast<size_t>(len));
}

void append(vstring& v, const char* cstr) { append(v, cstr, static_cast<int32_t>(std::strlen(cstr))); }

int32_t length(const vstring& v) { return v.len; }

void truncate(vstring& v, int32_t n) {
  if (n > v.len) errors::internal_error("orb.vstrings.truncate: bad len");
  v.len = n;
}

void put(FILE* stream, const vstring& v) {
  if (v.len > 0) std::fwrite(v.str, static_cast<size_t>(v.len), 1, stream);
}

void free(vstring& v) {
  std::free(v.str);
  v = {nullptr, 0, 0};
}

void prepend(rstring& r, char c) { prepend(r, &c, 1); }

void prepend(rstring& r, const char* s, int32_t len) {
  if (len <= 0) return;
  grow(r, len);
  r.first -= len;
  std::memcpy(r.str + r.first - 1, s, static_cast<size_t>(len));
}

void prepend(rstring& r, const char* cstr) { prepend(r, cstr, static_cast<int32_t>(std::strlen(cstr))); }

int32_t length(const rstring& r) { return r.max - r.first + 1; }

const char* get_address(const rstring& r) { return r.str + r.first - 1; }

// A result above size tells the caller that the text was cut.
int32_t copy(const rstring& r, char* s, int32_t size) {
  int32_t len = length(r);
  int32_t n = len < size ? len : size;
  if (n > 0) std::memcpy(s, get_address(r), static_cast<size_t>(n));
  return len;
}

void put(FILE* stream, const rstring& r) {
  int32_t len = length(r);
  if (len > 0) std::fwrite(get_address(r), static_cast<size_t>(len), 1, stream);
}

void free(rstring& r) {
  std::free(r.str);
  r = {nullptr, 0, 0};
}

int32_t to_string(char* s, int32_t size, int32_t n) { return image(s, size, n); }
int32_t to_string(char* s, int32_t size, int64_t n) { return image(s, size, n); }

}  // namespace orb::vstrings
