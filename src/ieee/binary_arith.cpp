// Arithmetic on binary vectors: bit-serial loops over the elements, the
// least significant (last) element first.
#include "binary_arith.hpp"

#include <cstring>

#include "orb-stack2.hpp"
#include "std_logic_1164.hpp"

namespace binary_arith {

namespace {
inline uint32_t bit(uint8_t e) { return e == SL_1 ? 1u : 0u; }
inline uint8_t elem(uint32_t b) { return static_cast<uint8_t>(SL_0 + b); }
}  // namespace

void add(uint8_t* out, const uint8_t* a, const uint8_t* b, uint32_t n, bool subtract) {
  uint32_t carry = subtract ? 1 : 0, flip = carry;
  for (uint32_t k = n; k-- > 0;) {
    uint32_t s = bit(a[k]) + (bit(b[k]) ^ flip) + carry;
    out[k] = elem(s & 1);
    carry = s >> 1;
  }
}

void negate(uint8_t* out, const uint8_t* a, uint32_t n) {
  uint32_t carry = 1;
  for (uint32_t k = n; k-- > 0;) {
    uint32_t s = (bit(a[k]) ^ 1) + carry;
    out[k] = elem(s & 1);
    carry = s >> 1;
  }
}

// Shift-and-add: for every '1' of a at weight w, b is added at weight w.
void multiply(uint8_t* out, const uint8_t* a, const uint8_t* b, uint32_t n) {
  auto* acc = static_cast<uint8_t*>(__tarn_stack2_allocate(n ? n : 1));
  std::memset(acc, SL_0, n);
  for (uint32_t w = 0; w < n; w++) {
    if (a[n - 1 - w] != SL_1) continue;
    uint32_t carry = 0;
    for (uint32_t k = n - w; k-- > 0;) {
      uint32_t s = bit(acc[k]) + bit(b[k + w]) + carry;
      acc[k] = elem(s & 1);
      carry = s >> 1;
    }
  }
  if (n != 0) std::memcpy(out, acc, n);
}

// Restoring division: the partial remainder, one element wider than the
// divisor, takes the next numerator bit; the divisor is subtracted when it
// fits.
void divide(uint8_t* quot, uint8_t* rem, const uint8_t* num, uint32_t nn, const uint8_t* den,
            uint32_t nd) {
  uint32_t w = nd + 1;
  auto* part = static_cast<uint8_t*>(__tarn_stack2_allocate(2 * w));
  uint8_t* d = part + w;
  std::memset(part, SL_0, w);
  d[0] = SL_0;
  std::memcpy(d + 1, den, nd);
  for (uint32_t i = 0; i < nn; i++) {
    std::memmove(part, part + 1, w - 1);
    part[w - 1] = num[i];
    bool fits = compare_unsigned(part, w, d, w) >= 0;
    if (fits) add(part, part, d, w, true);
    quot[i] = fits ? SL_1 : SL_0;
  }
  std::memcpy(rem, part + 1, nd);
}

int compare_unsigned(const uint8_t* a, uint32_t na, const uint8_t* b, uint32_t nb) {
  uint32_t n = na > nb ? na : nb;
  for (uint32_t i = 0; i < n; i++) {
    // Element i of the wider form, counted from the most significant.
    uint32_t x = i + na >= n ? bit(a[i + na - n]) : 0;
    uint32_t y = i + nb >= n ? bit(b[i + nb - n]) : 0;
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

int compare_signed(const uint8_t* a, uint32_t na, const uint8_t* b, uint32_t nb) {
  uint32_t sa = na ? bit(a[0]) : 0, sb = nb ? bit(b[0]) : 0;
  if (sa != sb) return sa ? -1 : 1;
  uint32_t n = na > nb ? na : nb;
  for (uint32_t i = 0; i < n; i++) {
    uint32_t x = i + na >= n ? bit(a[i + na - n]) : sa;
    uint32_t y = i + nb >= n ? bit(b[i + nb - n]) : sb;
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

bool is_zero(const uint8_t* a, uint32_t n) {
  for (uint32_t i = 0; i < n; i++)
    if (a[i] == SL_1) return false;
  return true;
}

void extend(uint8_t* out, uint32_t n, const uint8_t* a, uint32_t na, uint8_t fill) {
  uint32_t m = na < n ? na : n;
  std::memset(out, fill, n - m);
  if (m != 0) std::memcpy(out + n - m, a + na - m, m);
}

}  // namespace binary_arith
