/*
 * Builds the text of T'image results. Each entry point formats its value in a local buffer or
 * looks up a literal name, and return_string copies the characters and their bounds to the
 * secondary stack, because a local buffer is gone once the call returns. Integers and physical
 * values pass through return_number, enumerations through return_enum and reals through
 * float_image. The result descriptor is filled in last, when both the bounds and the characters
 * are in place.
 */
#include "orb-images.hpp"

#include <cmath>
#include <cstring>

#include "orb-rtis_utils.hpp"
#include "orb-stack2.hpp"
#include "orb-vstrings.hpp"

namespace orb::images {
namespace {
template <typename T, int32_t N>
void return_number(std_string* res, T v, const char* unit) {
  char buf[N + 32];
  // The digits are right-aligned against buf[N]: -42 with N = 11 gives first = 8 and len = 3.
  int32_t first = vstrings::to_string(buf, N, v);
  int32_t len = N - first;
  if (unit != nullptr) {
    size_t ulen = std::strlen(unit);
    char text[N + 128];
    // With the unit cut to 100 characters, number, blank and unit take at most N + 101 of the N +
    // 128 bytes.
    if (ulen > 100) ulen = 100;
    std::memcpy(text, buf + first, static_cast<size_t>(len));
    text[len] = ' ';
    std::memcpy(text + len + 1, unit, ulen);
    return_string(res, text, len + 1 + static_cast<int32_t>(ulen));
    return;
  }
  return_string(res, buf + first, len);
}

const char* primary_unit(const tarn_rtin_type_physical* rti) {
  // The value is printed as a plain count of this first unit, without scaling.
  return reinterpret_cast<const tarn_rtin_unit*>(rti->units[0])->name;
}

// Rounds to double: without it, 32-bit x87 code keeps extra precision in
// registers and the digits would depend on the target.
double rounded(double v) {
  volatile double r = v;
  return r;
}

// Mantissa digits after normalisation to [1, 10), at most 16 in all, and
// the exponent when not 0.
int32_t float_image(double v, char* out) {
  int32_t n = 0;
  if (std::isnan(v)) {
    std::memcpy(out, "nan", 3);
    return 3;
  }
  if (v < 0) {
    out[n++] = '-';
    v = -v;
  }
  if (std::isinf(v)) {
    std::memcpy(out + n, "inf", 3);
    return n + 3;
  }
  int32_t exp = 0;
  if (v != 0.0) {
    while (v < 1.0) {
      v = rounded(v * 10.0);
      exp--;
    }
    while (v >= 10.0) {
      v = rounded(v / 10.0);
      exp++;
    }
  }
  // The tolerance grows tenfold per digit, as the rounding error carried in v does. For 2.5 the
  // loop writes "2.", keeps v = 5, writes 5, is left with 0 and stops. The continue after the
  // point forces one decimal, so 1 gives "1.0".
  double tolerance = 1e-14;
  for (int32_t digits = 1;; digits++) {
    auto d = static_cast<int32_t>(v);
    out[n++] = static_cast<char>('0' + d);
    v = rounded(rounded(v - d) * 10.0);
    if (digits == 1) {
      out[n++] = '.';
      tolerance = rounded(tolerance * 10.0);
      continue;
    }
    if (v < tolerance || digits == 16) break;
    tolerance = rounded(tolerance * 10.0);
  }
  if (exp != 0) {
    out[n++] = 'e';
    if (exp < 0) out[n++] = '-';
    char e[5];
    int32_t first = vstrings::to_string(e, 5, exp < 0 ? -exp : exp);
    for (int32_t i = first; i < 5; i++) out[n++] = e[i];
  }
  return n;
}
}  // namespace

void return_string(std_string* res, const char* text, int32_t len) {
  __tarn_stack2_mark();  // creates the secondary stack when needed
  auto* b = static_cast<std_string_bound*>(__tarn_stack2_allocate(sizeof(std_string_bound)));
  *b = {1, len, 0, static_cast<uint32_t>(len)};
  // An empty text has bounds 1 to 0 but still asks for one byte, so its character pointer comes
  // from the allocator too.
  auto* chars = static_cast<char*>(__tarn_stack2_allocate(static_cast<uint32_t>(len > 0 ? len : 1)));
  if (len > 0) std::memcpy(chars, text, static_cast<size_t>(len));
  *res = {chars, b};
}

void return_enum(std_string* res, const tarn_rtin_type_enum* rti, uint32_t pos) {
  const char* name = rtis_utils::enum_literal(rti, pos);
  return_string(res, name, static_cast<int32_t>(std::strlen(name)));
}

}  // namespace orb::images

using namespace orb::images;

extern "C" {
void __tarn_image_b2(std_string* res, uint8_t pos, const tarn_rtin_type_enum* rti) {
  return_enum(res, rti, pos);
}
void __tarn_image_e8(std_string* res, uint8_t pos, const tarn_rtin_type_enum* rti) {
  return_enum(res, rti, pos);
}
void __tarn_image_e32(std_string* res, int32_t pos, const tarn_rtin_type_enum* rti) {
  return_enum(res, rti, static_cast<uint32_t>(pos));
}
// Eleven characters hold the longest value, -2147483648.
void __tarn_image_i32(std_string* res, int32_t v) { return_number<int32_t, 11>(res, v, nullptr); }
void __tarn_image_p32(std_string* res, int32_t v, const tarn_rtin_type_physical* rti) {
  return_number<int32_t, 12>(res, v, primary_unit(rti));
}
void __tarn_image_p64(std_string* res, int64_t v, const tarn_rtin_type_physical* rti) {
  return_number<int64_t, 22>(res, v, primary_unit(rti));
}
void __tarn_image_f64(std_string* res, double v) {
  char buf[32];
  return_string(res, buf, float_image(v, buf));
}
}
