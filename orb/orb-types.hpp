// Scalar values shared by the signal kernel and compiled code.
#pragma once
#include <cstdint>
#include <cstring>

enum mode_type : uint8_t {
  MODE_B2 = 0,
  MODE_E8 = 1,
  MODE_E32 = 2,
  MODE_I32 = 3,
  MODE_I64 = 4,
  MODE_F64 = 5,
};
constexpr int nbr_value_modes = 6;

// The six value modes: suffix, enumerator, C type and union member.
#define ORB_VALUE_MODES(X)   \
  X(b2, MODE_B2, uint8_t)    \
  X(e8, MODE_E8, uint8_t)    \
  X(e32, MODE_E32, uint32_t) \
  X(i32, MODE_I32, int32_t)  \
  X(i64, MODE_I64, int64_t)  \
  X(f64, MODE_F64, double)

// One scalar value; the member of the mode occupies the low-order bytes.
union value_union {
  uint8_t b2;
  uint8_t e8;
  uint32_t e32;
  int32_t i32;
  int64_t i64;
  double f64;
};
static_assert(sizeof(value_union) == 8);

// A value of a C type zero-extended into a whole union.
template <typename T>
inline value_union make_value(T v) {
  static_assert(sizeof(T) <= sizeof(value_union));
  value_union u;
  u.i64 = 0;
  std::memcpy(&u, &v, sizeof(T));
  return u;
}

// Width in bytes of the member of a mode.
inline uint32_t mode_width(mode_type mode) {
  switch (mode) {
    case MODE_B2:
    case MODE_E8:
      return 1;
    case MODE_E32:
    case MODE_I32:
      return 4;
    case MODE_I64:
    case MODE_F64:
      return 8;
  }
  return 8;
}

// Equality on the member of the mode only; the bytes above it are never
// compared. Reals compare as reals: a NaN equals nothing, +0.0 equals -0.0.
inline bool value_equal(value_union a, value_union b, mode_type mode) {
  switch (mode) {
    case MODE_B2:
      return a.b2 == b.b2;
    case MODE_E8:
      return a.e8 == b.e8;
    case MODE_E32:
      return a.e32 == b.e32;
    case MODE_I32:
      return a.i32 == b.i32;
    case MODE_I64:
      return a.i64 == b.i64;
    case MODE_F64:
      return a.f64 == b.f64;
  }
  return false;
}

enum mode_signal_type : uint8_t {
  MODE_SIGNAL = 0,
  MODE_LINKAGE = 1,
  MODE_BUFFER = 2,
  MODE_OUT = 3,
  MODE_INOUT = 4,
  MODE_IN = 5,
  MODE_STABLE = 6,
  MODE_QUIET = 7,
  MODE_DELAYED = 8,
  MODE_TRANSACTION = 9,
  MODE_GUARD = 10,
  MODE_CONV_IN = 11,
  MODE_CONV_OUT = 12,
  MODE_END = 13,
};

// Declared signals and ports: the modes whose variant holds drivers.
inline bool is_user_signal_mode(mode_signal_type m) { return m <= MODE_IN; }

// An inclusive range of signal-table indexes.
struct sig_table_range {
  int32_t first;
  int32_t last;
};
