// Package ieee.std_logic_unsigned: elaboration and the "+" overloads, each
// the std_logic_arith sum of the operands read as unsigned.
#include "std_logic_unsigned.hpp"

namespace {

// Lines of the result assignments, whose length check names the package.
constexpr int32_t plus_vector_line = 85;
constexpr int32_t plus_integer_line = 93;

void check_length(tarn_array result, uint32_t expected, int32_t line) {
  if (result.bounds->len != expected)
    __tarn_bound_check_failed_l1(ieee_std_logic_unsigned_source, line);
}

}  // namespace

extern "C" {

bool ieee__std_logic_unsigned__ELABORATED = false;

void ieee__std_logic_unsigned__ELAB_SPEC() {}

void ieee__std_logic_unsigned__ELAB_BODY() {
  if (ieee__std_logic_unsigned__ELABORATED) return;
  ieee__std_logic_unsigned__ELABORATED = true;
  ieee__std_logic_unsigned__ELAB_SPEC();
  ieee__std_logic_1164__ELAB_BODY();
  ieee__std_logic_arith__ELAB_BODY();
}

void ieee__std_logic_unsigned__OPPlO1(tarn_array* res, tarn_array l, tarn_array r) {
  uint32_t length = l.bounds->len > r.bounds->len ? l.bounds->len : r.bounds->len;
  ieee__std_logic_arith__OPPlO1(res, l, r);
  check_length(*res, length, plus_vector_line);
}

void ieee__std_logic_unsigned__OPPlO2(tarn_array* res, tarn_array l, int32_t r) {
  ieee__std_logic_arith__OPPlO5(res, l, r);
  check_length(*res, l.bounds->len, plus_integer_line);
}

}  // extern "C"
