// Package ieee.std_logic_arith: elaboration, the body's subprograms and the
// exported overloads built from them. The subprograms follow the package
// text; further overloads are added as entry points over them.
#include "std_logic_arith.hpp"

#include <cstring>

using namespace ieee_1164;
using ieee_arith::make_binary_form;
using tarn_arrays::new_descending;

STD_LOGIC_ARITH_ARRAY_TYPES(TARN_ARRAY_OPS_DEFINE)

namespace {

constexpr uint8_t severity_warning = 1;

// The body's tables: tbl_binary maps L and H to 0 and 1; is_x marks the
// values that make an operand unknown.
constexpr table_1d tbl_binary = row("XX01XX01X");
constexpr bool is_x[9] = {true, true, false, false, true, true, false, false, true};

constexpr tarn_arrays::message x_warning = tarn_arrays::make_message(
    "There is an 'U'|'X'|'W'|'Z'|'-' in an arithmetic operand, the result will be 'X'(es).");

// Source positions the package's messages and checks name: the warning of
// each make_binary overload, and the index new_bounds(0) of each conversion
// (which fails for a null operand).
constexpr tarn_location make_binary_locations[] = {
    {ieee_std_logic_arith_source, 1045, 21},  // unsigned to unsigned
    {ieee_std_logic_arith_source, 1066, 21},  // unsigned to signed
    {ieee_std_logic_arith_source, 1087, 21},  // signed to unsigned
    {ieee_std_logic_arith_source, 1108, 21},  // signed to signed
};
constexpr int32_t conv_unsigned_from_unsigned_line = 2075;
constexpr int32_t conv_unsigned_from_signed_line = 2096;
constexpr int32_t conv_signed_from_unsigned_line = 2142;
constexpr int32_t plus_line = 1213;
constexpr int32_t unsigned_plus_line = 1193;

uint8_t xor3(uint8_t a, uint8_t b, uint8_t c) { return xor_table[xor_table[a][b]][c]; }
uint8_t majority(uint8_t a, uint8_t b, uint8_t c) {
  return or_table[or_table[and_table[a][b]][and_table[a][c]]][and_table[c][b]];
}

tarn_array resize(tarn_array arg, int32_t size, make_binary_form form, bool sign_extend,
                  int32_t line) {
  uint32_t n = arg.bounds->len;
  uint32_t sz = size > 0 ? static_cast<uint32_t>(size) : 0;
  tarn_array nb = ieee_arith::make_binary(arg, form);
  if (n == 0) __tarn_bound_check_failed_l1(ieee_std_logic_arith_source, line);
  tarn_array res;
  uint8_t* e = new_descending(&res, sz);
  if (nb.base[n - 1] == SL_X) {
    std::memset(e, SL_X, sz);
    return res;
  }
  std::memset(e, sign_extend ? nb.base[0] : uint8_t{SL_0}, sz);
  uint32_t m = n < sz ? n : sz;
  std::memcpy(e + sz - m, nb.base + n - m, m);
  return res;
}

// Both sums: element i of the (n-1 downto 0) operands is at storage n-1-i.
tarn_array ripple_sum(tarn_array a, tarn_array b, int32_t line) {
  uint32_t n = a.bounds->len;
  if (n == 0 || b.bounds->len != n) __tarn_bound_check_failed_l1(ieee_std_logic_arith_source, line);
  tarn_array res;
  uint8_t* sum = new_descending(&res, n);
  if (a.base[0] == SL_X || b.base[0] == SL_X) {
    std::memset(sum, SL_X, n);
    return res;
  }
  uint8_t carry = SL_0;
  for (uint32_t k = n; k-- > 0;) {
    sum[k] = xor3(a.base[k], b.base[k], carry);
    carry = majority(a.base[k], b.base[k], carry);
  }
  return res;
}

int32_t length_of(tarn_array a) { return static_cast<int32_t>(a.bounds->len); }

}  // namespace

namespace ieee_arith {

tarn_array make_binary(tarn_array a, make_binary_form form) {
  const tarn_range_i32* b = a.bounds;
  tarn_array res;
  uint8_t* e = tarn_arrays::new_result(&res, b->left, b->right, b->dir, b->len);
  for (uint32_t i = 0; i < b->len; i++) {
    if (is_x[a.base[i]]) {
      __tarn_assert_failed(x_warning.str(), severity_warning, &make_binary_locations[form]);
      std::memset(e, SL_X, b->len);
      return res;
    }
    e[i] = tbl_binary[a.base[i]];
  }
  return res;
}

tarn_array conv_unsigned_from_unsigned(tarn_array arg, int32_t size) {
  return resize(arg, size, UNSIGNED_TO_UNSIGNED, false, conv_unsigned_from_unsigned_line);
}
tarn_array conv_unsigned_from_signed(tarn_array arg, int32_t size) {
  return resize(arg, size, SIGNED_TO_UNSIGNED, true, conv_unsigned_from_signed_line);
}
tarn_array conv_signed_from_unsigned(tarn_array arg, int32_t size) {
  return resize(arg, size, UNSIGNED_TO_SIGNED, false, conv_signed_from_unsigned_line);
}

// Bit i is temp mod 2, temp then shifted right arithmetically.
tarn_array conv_signed_from_integer(int32_t arg, int32_t size) {
  uint32_t sz = size > 0 ? static_cast<uint32_t>(size) : 0;
  tarn_array res;
  uint8_t* e = new_descending(&res, sz);
  int32_t temp = arg;
  for (uint32_t i = 0; i < sz; i++) {
    e[sz - 1 - i] = (temp % 2 != 0) ? SL_1 : SL_0;
    if (temp > 0)
      temp /= 2;
    else if (temp > INT32_MIN)
      temp = (temp - 1) / 2;
    else
      temp /= 2;
  }
  return res;
}

tarn_array plus(tarn_array a, tarn_array b) { return ripple_sum(a, b, plus_line); }

// Operands of '0', '1', 'L' and 'H' only raise no warning and add as plain
// binary numbers: the common case, done without the element-wise tables.
// binary_bit: 0 or 1 for '0', '1', 'L' and 'H', 2 for the values that make
// an operand unknown.
constexpr uint8_t binary_bit[9] = {2, 2, 0, 1, 2, 2, 0, 1, 2};

bool binary_value(tarn_array a, uint64_t& v) {
  const uint32_t n = a.bounds->len;
  if (n > 62) return false;
  uint64_t acc = 0;
  for (uint32_t i = 0; i < n; i++) {
    const uint8_t e = a.base[i];
    if (e > SL_DC) return false;
    const uint8_t b = binary_bit[e];
    if (b > 1) return false;
    acc = acc * 2 + b;
  }
  v = acc;
  return true;
}

// The n low bits of v as a vector (n-1 downto 0).
tarn_array binary_result(uint64_t v, uint32_t n) {
  tarn_array res;
  uint8_t* e = new_descending(&res, n);
  for (uint32_t i = n; i-- > 0;) {
    e[i] = static_cast<uint8_t>(SL_0 + (v & 1));
    v >>= 1;
  }
  return res;
}
tarn_array unsigned_plus(tarn_array a, tarn_array b) {
  return ripple_sum(a, b, unsigned_plus_line);
}

}  // namespace ieee_arith

extern "C" {

bool ieee__std_logic_arith__ELABORATED = false;

// The package's constants are the body's tables, laid down as data.
void ieee__std_logic_arith__ELAB_SPEC() {}

void ieee__std_logic_arith__ELAB_BODY() {
  if (ieee__std_logic_arith__ELABORATED) return;
  ieee__std_logic_arith__ELABORATED = true;
  ieee__std_logic_arith__ELAB_SPEC();
  ieee__std_logic_1164__ELAB_BODY();
}

void ieee__std_logic_arith__OPPlO1(tarn_array* res, tarn_array l, tarn_array r) {
  using namespace ieee_arith;
  uint64_t lv, rv;
  uint32_t n = l.bounds->len > r.bounds->len ? l.bounds->len : r.bounds->len;
  if (binary_value(l, lv) && binary_value(r, rv) && n > 0) {
    *res = binary_result(lv + rv, n);
    return;
  }
  int32_t length = length_of(l) > length_of(r) ? length_of(l) : length_of(r);
  tarn_array a = conv_unsigned_from_unsigned(l, length);
  tarn_array b = conv_unsigned_from_unsigned(r, length);
  *res = unsigned_plus(a, b);
}

// Through signed operands one element longer, so that a negative R works.
void ieee__std_logic_arith__OPPlO5(tarn_array* res, tarn_array l, int32_t r) {
  using namespace ieee_arith;
  uint64_t lv;
  if (binary_value(l, lv) && l.bounds->len > 0) {
    *res = binary_result(lv + static_cast<uint64_t>(int64_t{r}), l.bounds->len);
    return;
  }
  int32_t length = length_of(l) + 1;
  tarn_array a = conv_signed_from_unsigned(l, length);
  tarn_array b = conv_signed_from_integer(r, length);
  *res = conv_unsigned_from_signed(plus(a, b), length - 1);
}

}  // extern "C"
