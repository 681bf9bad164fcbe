// Scalar values shared by the signal kernel and compiled code.
#pragma once
#include <cstdint>

enum mode_type : uint8_t {
  MODE_B2 = 0,
  MODE_E8 = 1,
  MODE_E32 = 2,
  MODE_I32 = 3,
  MODE_I64 = 4,
  MODE_F64 = 5,
};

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
