// Package ieee.std_logic_arith: elaboration, the body's subprograms and the
// exported overloads built from them. Every overload is a few lines over
// one core per family: make_binary (the metavalue scan), the resizing
// conversions, the sums, the product, the comparisons and the shifts; the
// sums and the product compute on binary vectors through binary_arith.
#include "std_logic_arith.hpp"

#include <cstring>

#include "binary_arith.hpp"

using namespace ieee_1164;
using ieee_arith::make_binary_form;
using tarn_arrays::new_descending;

STD_LOGIC_ARITH_ARRAY_TYPES(TARN_ARRAY_OPS_DEFINE)

namespace {

constexpr uint8_t severity_warning = 1;
constexpr uint8_t severity_failure = 3;

using ieee_arith::is_x;
using ieee_arith::tbl_binary;

constexpr tarn_arrays::message x_warning = tarn_arrays::make_message(
    "There is an 'U'|'X'|'W'|'Z'|'-' in an arithmetic operand, the result will be 'X'(es).");
constexpr tarn_arrays::message conv_integer_x_warning = tarn_arrays::make_message(
    "CONV_INTEGER: There is an 'U'|'X'|'W'|'Z'|'-' in an arithmetic operand, and it has been "
    "converted to 0.");
constexpr tarn_arrays::message too_large =
    tarn_arrays::make_message("ARG is too large in CONV_INTEGER");

// Source positions the package's messages and checks name: the warning of
// each make_binary overload, the index new_bounds(0) or result(0) of each
// conversion (which fails for a null operand or result), the operand's
// left element in the sums, the product, ABS and the signed comparisons.
constexpr tarn_location make_binary_locations[] = {
    {ieee_std_logic_arith_source, 1045, 21},  // unsigned to unsigned
    {ieee_std_logic_arith_source, 1066, 21},  // unsigned to signed
    {ieee_std_logic_arith_source, 1087, 21},  // signed to unsigned
    {ieee_std_logic_arith_source, 1108, 21},  // signed to signed
    {ieee_std_logic_arith_source, 1129, 21},  // std_logic_vector to std_logic_vector
    {ieee_std_logic_arith_source, 1150, 21},  // unsigned to std_logic_vector
    {ieee_std_logic_arith_source, 1171, 21},  // signed to std_logic_vector
};
constexpr tarn_location make_binary_scalar_location{ieee_std_logic_arith_source, 1028, 17};
enum line : int32_t {
  unsigned_minus_line = 1173,
  unsigned_plus_line = 1193,
  plus_line = 1213,
  minus_line = 1233,
  is_less_line = 1254,
  is_less_or_equal_line = 1276,
  abs_line = 1620,
  conv_integer_unsigned_line = 1995,
  conv_integer_signed_line = 2020,
  conv_unsigned_from_unsigned_line = 2075,
  conv_unsigned_from_signed_line = 2096,
  conv_unsigned_from_ulogic_line = 2117,
  conv_signed_from_unsigned_line = 2142,
  conv_signed_from_signed_line = 2163,
  conv_signed_from_ulogic_line = 2184,
  conv_vector_from_unsigned_line = 2209,
  conv_vector_from_signed_line = 2230,
  conv_vector_from_ulogic_line = 2251,
  ext_line = 2272,
  sxt_line = 2293,
  shl_line = 1810,
  shr_line = 1850,
};
constexpr tarn_location conv_integer_x_locations[] = {
    {ieee_std_logic_arith_source, 2004, 17},  // unsigned
    {ieee_std_logic_arith_source, 2031, 21},  // signed
    {ieee_std_logic_arith_source, 2062, 13},  // std_ulogic
};
constexpr tarn_location too_large_locations[] = {
    {ieee_std_logic_arith_source, conv_integer_unsigned_line, 9},
    {ieee_std_logic_arith_source, conv_integer_signed_line, 9},
};

[[noreturn]] void check_failed(int32_t line) {
  __tarn_bound_check_failed_l1(ieee_std_logic_arith_source, line);
}

uint32_t len(tarn_array a) { return a.bounds->len; }
uint8_t* elems(tarn_array a) { return const_cast<uint8_t*>(a.base); }
tarn_array fresh(int32_t size) {
  tarn_array r;
  new_descending(&r, size > 0 ? static_cast<uint32_t>(size) : 0);
  return r;
}
tarn_array filled(int32_t size, uint8_t v) {
  tarn_array r = fresh(size);
  std::memset(elems(r), v, len(r));
  return r;
}

// A function's result that is its operand: the same elements and bounds,
// on the secondary stack.
tarn_array copy_of(tarn_array a) {
  tarn_array r;
  uint8_t* e = tarn_arrays::new_result(&r, a.bounds->left, a.bounds->right, a.bounds->dir, len(a));
  if (len(a) != 0) std::memcpy(e, a.base, len(a));
  return r;
}

// The resizing conversions of a vector to (size-1 downto 0): an 'X'
// operand gives all 'X', else the low elements are kept and the rest
// filled with '0' (from unsigned) or with the sign (from signed).
tarn_array resize(tarn_array arg, int32_t size, make_binary_form form, bool sign_extend,
                  int32_t line) {
  uint32_t n = len(arg);
  tarn_array nb = ieee_arith::make_binary(arg, form);
  if (n == 0) check_failed(line);
  tarn_array res = fresh(size);
  uint32_t sz = len(res);
  uint8_t* e = elems(res);
  if (nb.base[n - 1] == SL_X) {
    std::memset(e, SL_X, sz);
    return res;
  }
  binary_arith::extend(e, sz, nb.base, n, sign_extend ? nb.base[0] : uint8_t{SL_0});
  return res;
}

// Bit i is temp mod 2, temp then shifted right arithmetically.
tarn_array from_integer(int32_t arg, int32_t size) {
  tarn_array res = fresh(size);
  uint32_t sz = len(res);
  uint8_t* e = elems(res);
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

// A std_ulogic as the lowest element of (size-1 downto 0), zeros above.
tarn_array from_ulogic(uint8_t arg, int32_t size, int32_t line) {
  tarn_array res = filled(size, SL_0);
  uint32_t sz = len(res);
  uint8_t b = ieee_arith::make_binary(arg);
  if (sz == 0) check_failed(line);
  elems(res)[sz - 1] = b;
  if (b == SL_X) std::memset(elems(res), SL_X, sz);
  return res;
}

// One operand of an overload: a vector of either type, an integer or a
// std_ulogic.
enum kind : uint8_t { U, S, I, L };
struct operand {
  kind k;
  tarn_array v;
  int32_t i;
  uint8_t b;
};
operand operand_U(tarn_array v) { return {U, v, 0, 0}; }
operand operand_S(tarn_array v) { return {S, v, 0, 0}; }
operand operand_I(int32_t i) { return {I, {}, i, 0}; }
operand operand_L(uint8_t b) { return {L, {}, 0, b}; }
int32_t length_of(const operand& x) { return static_cast<int32_t>(len(x.v)); }

// CONV_UNSIGNED or CONV_SIGNED of an operand.
tarn_array conv(const operand& x, bool to_signed, int32_t size) {
  switch (x.k) {
    case U:
      return to_signed ? resize(x.v, size, ieee_arith::UNSIGNED_TO_SIGNED, false,
                                conv_signed_from_unsigned_line)
                       : resize(x.v, size, ieee_arith::UNSIGNED_TO_UNSIGNED, false,
                                conv_unsigned_from_unsigned_line);
    case S:
      return to_signed ? resize(x.v, size, ieee_arith::SIGNED_TO_SIGNED, true,
                                conv_signed_from_signed_line)
                       : resize(x.v, size, ieee_arith::SIGNED_TO_UNSIGNED, true,
                                conv_unsigned_from_signed_line);
    case I: return from_integer(x.i, size);
    default:
      return from_ulogic(x.b, size,
                         to_signed ? conv_signed_from_ulogic_line : conv_unsigned_from_ulogic_line);
  }
}

// plus, minus, unsigned_plus and unsigned_minus: operands of equal length
// indexed (n-1 downto 0); an 'X' in the leftmost element of either gives
// all 'X'.
tarn_array sum(tarn_array a, tarn_array b, bool subtract, int32_t line) {
  uint32_t n = len(a);
  if (n == 0 || len(b) != n) check_failed(line);
  if (a.base[0] == SL_X || b.base[0] == SL_X) return filled(int32_t(n), SL_X);
  tarn_array res = fresh(int32_t(n));
  binary_arith::add(elems(res), a.base, b.base, n, subtract);
  return res;
}

// "+" and "-" of two operands: both converted to one length (an unsigned
// one element longer beside a signed or an integer), summed signed when
// either is signed or an integer, and an unsigned operand's sum with an
// integer converted back to its length.
tarn_array add_sub(const operand& l, const operand& r, bool subtract) {
  bool any_signed = l.k == S || r.k == S;
  bool with_integer = l.k == I || r.k == I;
  bool signed_sum = any_signed || with_integer;
  const operand& vec = (l.k == U || l.k == S) ? l : r;
  int32_t length;
  if ((l.k == U || l.k == S) && (r.k == U || r.k == S)) {
    int32_t a = length_of(l) + (l.k == U && any_signed ? 1 : 0);
    int32_t b = length_of(r) + (r.k == U && any_signed ? 1 : 0);
    length = a > b ? a : b;
  } else {
    length = length_of(vec) + (vec.k == U && with_integer ? 1 : 0);
  }
  tarn_array a = conv(l, signed_sum, length), b = conv(r, signed_sum, length);
  int32_t line = signed_sum ? (subtract ? minus_line : plus_line)
                            : (subtract ? unsigned_minus_line : unsigned_plus_line);
  tarn_array s = sum(a, b, subtract, line);
  if (with_integer && vec.k == U)
    return resize(s, length - 1, ieee_arith::SIGNED_TO_UNSIGNED, true,
                  conv_unsigned_from_signed_line);
  return s;
}

// mult: the product of two operands converted to their own lengths (an
// unsigned one longer beside a signed), L'length + R'length elements.
tarn_array mult(const operand& l, const operand& r) {
  bool signed_product = l.k == S || r.k == S;
  int32_t nl = length_of(l) + (l.k == U && signed_product ? 1 : 0);
  int32_t nr = length_of(r) + (r.k == U && signed_product ? 1 : 0);
  tarn_array a = conv(l, signed_product, nl), b = conv(r, signed_product, nr);
  uint32_t n = len(a) + len(b);
  if (a.base[0] == SL_X || b.base[0] == SL_X) return filled(int32_t(n), SL_X);
  uint8_t fa = signed_product ? a.base[0] : uint8_t{SL_0};
  uint8_t fb = signed_product ? b.base[0] : uint8_t{SL_0};
  tarn_array pa = fresh(int32_t(n)), pb = fresh(int32_t(n));
  binary_arith::extend(elems(pa), n, a.base, len(a), fa);
  binary_arith::extend(elems(pb), n, b.base, len(b), fb);
  binary_arith::multiply(elems(pa), pa.base, pb.base, n);
  return pa;
}

// is_less, is_less_or_equal and their unsigned forms, element by element
// from the right as the package writes them, so that metavalue operands
// (all 'X' by then) answer as the package's loop does.
bool less(tarn_array a, tarn_array b, bool or_equal, bool is_signed) {
  uint32_t n = len(a);
  uint32_t top = n;
  if (is_signed) {
    if (n == 0) check_failed(or_equal ? is_less_or_equal_line : is_less_line);
    if (a.base[0] != b.base[0]) return a.base[0] == SL_1;
    top = n - 1;
  }
  bool result = or_equal;
  for (uint32_t i = 0; i < top; i++) {
    bool a_is_0 = a.base[n - 1 - i] == SL_0, b_is_1 = b.base[n - 1 - i] == SL_1;
    result = (a_is_0 && b_is_1) || (a_is_0 && result) || (b_is_1 && result);
  }
  return result;
}

enum cmp_op : uint8_t { LT, LE, GT, GE, EQ, NE };
// The comparisons convert both operands to one length as the sums do (an
// integer beside an unsigned makes the comparison signed), then compare.
bool compare(const operand& l, const operand& r, cmp_op op) {
  bool any_signed = l.k == S || r.k == S;
  bool with_integer = l.k == I || r.k == I;
  bool is_signed = any_signed || with_integer;
  int32_t length;
  if (!with_integer) {
    int32_t a = length_of(l) + (l.k == U && any_signed ? 1 : 0);
    int32_t b = length_of(r) + (r.k == U && any_signed ? 1 : 0);
    length = a > b ? a : b;
  } else {
    const operand& vec = l.k == I ? r : l;
    length = length_of(vec) + (vec.k == U ? 1 : 0);
  }
  tarn_array a = conv(l, is_signed, length), b = conv(r, is_signed, length);
  switch (op) {
    case LT: return less(a, b, false, is_signed);
    case LE: return less(a, b, true, is_signed);
    case GT: return less(b, a, false, is_signed);
    case GE: return less(b, a, true, is_signed);
    case EQ: return tarn_arrays::eq(a, b);
    default: return !tarn_arrays::eq(a, b);
  }
}

// SHL and SHR: COUNT made binary (all 'X' for a metavalue count), then for
// each '1' of it at weight 2**i the vector moves by 2**i; vacated elements
// are '0', or the sign for SHR of signed. ARG's elements move as they are.
tarn_array shift(tarn_array arg, tarn_array count, bool right, bool arithmetic, int32_t line) {
  uint32_t nc = len(count), n = len(arg);
  tarn_array control = ieee_arith::make_binary(count, ieee_arith::UNSIGNED_TO_UNSIGNED);
  if (nc == 0) check_failed(line);
  tarn_array result = fresh(int32_t(n));
  uint8_t* e = elems(result);
  if (control.base[nc - 1] == SL_X) {
    std::memset(e, SL_X, n);
    return result;
  }
  if (n != 0) std::memcpy(e, arg.base, n);
  for (uint32_t i = 0; i < nc; i++) {
    if (control.base[nc - 1 - i] != SL_1) continue;
    // 2**i past integer'high overflows, as in the package.
    uint32_t by = i < 31 ? (uint32_t{1} << i) : uint32_t(__tarn_integer_exp(2, int32_t(i)));
    uint8_t fill = arithmetic && n != 0 ? e[0] : uint8_t{SL_0};
    uint32_t keep = by < n ? n - by : 0;
    if (right)
      std::memmove(e + (n - keep), e, keep);
    else
      std::memmove(e, e + (n - keep), keep);
    std::memset(right ? e : e + keep, fill, n - keep);
  }
  return result;
}

// CONV_INTEGER of a vector, left to right; metavalue elements count as '0'
// and warn each. A signed operand's left element is its sign.
int32_t conv_integer(tarn_array arg, bool is_signed) {
  uint32_t n = len(arg);
  if (n > (is_signed ? 32u : 31u))
    __tarn_assert_failed(too_large.str(), severity_failure, &too_large_locations[is_signed]);
  int32_t line = is_signed ? conv_integer_signed_line : conv_integer_unsigned_line;
  if (is_signed && n == 0) check_failed(line);
  int64_t result = 0;
  for (uint32_t i = is_signed ? 1 : 0; i < n; i++) {
    result *= 2;
    uint8_t tmp = tbl_binary[arg.base[i]];
    if (tmp == SL_1)
      result += 1;
    else if (tmp == SL_X)
      __tarn_assert_failed(conv_integer_x_warning.str(), severity_warning,
                           &conv_integer_x_locations[is_signed]);
    if (result > INT32_MAX) check_failed(line);
  }
  if (is_signed && ieee_arith::make_binary(arg.base[0]) == SL_1) result -= int64_t{1} << (n - 1);
  if (result < INT32_MIN) check_failed(line);
  return static_cast<int32_t>(result);
}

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

uint8_t make_binary(uint8_t a) {
  if (is_x[a]) {
    __tarn_assert_failed(x_warning.str(), severity_warning, &make_binary_scalar_location);
    return SL_X;
  }
  return tbl_binary[a];
}

}  // namespace ieee_arith

namespace {

// "+" by the kinds of its operands. The sums the design makes, of two
// unsigned operands and of an unsigned and an integer, try the fast forms
// first, in both the unsigned and the std_logic_vector result; the general
// path is a call of its own so that the fast one saves no registers.
template <kind K>
struct argument_of {
  using type = tarn_array;
};
template <>
struct argument_of<I> {
  using type = int32_t;
};
template <>
struct argument_of<L> {
  using type = uint8_t;
};
template <kind K>
using argument = typename argument_of<K>::type;
template <kind K>
operand operand_of(argument<K> x) {
  if constexpr (K == U)
    return operand_U(x);
  else if constexpr (K == S)
    return operand_S(x);
  else if constexpr (K == I)
    return operand_I(x);
  else
    return operand_L(x);
}

template <kind LK, kind RK>
[[gnu::noinline]] void general_plus(tarn_array* res, argument<LK> l, argument<RK> r) {
  *res = add_sub(operand_of<LK>(l), operand_of<RK>(r), false);
}
template <kind LK, kind RK>
inline void plus_form(tarn_array* res, argument<LK> l, argument<RK> r) {
  if constexpr (LK == U && (RK == U || RK == I))
    if (ieee_arith::fast_plus(res, l, r)) return;
  general_plus<LK, RK>(res, l, r);
}

}  // namespace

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

}  // extern "C"

// Every other form of "+", "-" and "*": the returned vector is the same
// whichever of the types the overload returns.
#define DEFINE_ADD(name, n, lk, rk, subtract)                                                    \
  extern "C" void ieee__std_logic_arith__##name##O##n(tarn_array* res, STD_LOGIC_ARITH_T_##lk l, \
                                                      STD_LOGIC_ARITH_T_##rk r) {                \
    *res = add_sub(operand_##lk(l), operand_##rk(r), subtract);                                  \
  }
#define DEFINE_PLUS(name, n, lk, rk)                                                             \
  extern "C" void ieee__std_logic_arith__##name##O##n(tarn_array* res, STD_LOGIC_ARITH_T_##lk l, \
                                                      STD_LOGIC_ARITH_T_##rk r) {                \
    plus_form<lk, rk>(res, l, r);                                                                \
  }
#define DEFINE_MINUS(name, n, lk, rk) DEFINE_ADD(name, n, lk, rk, true)
#define DEFINE_MUL(name, n, lk, rk)                                                              \
  extern "C" void ieee__std_logic_arith__##name##O##n(tarn_array* res, STD_LOGIC_ARITH_T_##lk l, \
                                                      STD_LOGIC_ARITH_T_##rk r) {                \
    *res = mult(operand_##lk(l), operand_##rk(r));                                               \
  }
STD_LOGIC_ARITH_ADD_OVERLOADS(DEFINE_PLUS, OPPl)
STD_LOGIC_ARITH_ADD_OVERLOADS(DEFINE_MINUS, OPMi)
STD_LOGIC_ARITH_MUL_OVERLOADS(DEFINE_MUL, OPMu)
#undef DEFINE_PLUS
#undef DEFINE_MINUS
#undef DEFINE_ADD
#undef DEFINE_MUL

#define DEFINE_CMP_FORM(name, n, lk, rk, op)                                      \
  extern "C" bool ieee__std_logic_arith__##name##O##n(STD_LOGIC_ARITH_T_##lk l,   \
                                                      STD_LOGIC_ARITH_T_##rk r) { \
    return compare(operand_##lk(l), operand_##rk(r), op);                         \
  }
#define DEFINE_LT(name, n, lk, rk) DEFINE_CMP_FORM(name, n, lk, rk, LT)
#define DEFINE_LE(name, n, lk, rk) DEFINE_CMP_FORM(name, n, lk, rk, LE)
#define DEFINE_GT(name, n, lk, rk) DEFINE_CMP_FORM(name, n, lk, rk, GT)
#define DEFINE_GE(name, n, lk, rk) DEFINE_CMP_FORM(name, n, lk, rk, GE)
#define DEFINE_EQ(name, n, lk, rk) DEFINE_CMP_FORM(name, n, lk, rk, EQ)
#define DEFINE_NE(name, n, lk, rk) DEFINE_CMP_FORM(name, n, lk, rk, NE)
#define X(name, op) STD_LOGIC_ARITH_CMP_OVERLOADS(DEFINE_##op, name)
STD_LOGIC_ARITH_CMP_OPS(X)
#undef X
#undef DEFINE_LT
#undef DEFINE_LE
#undef DEFINE_GT
#undef DEFINE_GE
#undef DEFINE_EQ
#undef DEFINE_NE
#undef DEFINE_CMP_FORM

extern "C" {

// The unary "+" returns (a copy of) its operand as it is, bounds and
// metavalues included; "-" is 0 - L, "ABS" L or 0 - L by the left element.
void ieee__std_logic_arith__OPPlO25(tarn_array* res, tarn_array l) { *res = copy_of(l); }
void ieee__std_logic_arith__OPPlO26(tarn_array* res, tarn_array l) { *res = copy_of(l); }
void ieee__std_logic_arith__OPPlO27(tarn_array* res, tarn_array l) { *res = copy_of(l); }
void ieee__std_logic_arith__OPPlO28(tarn_array* res, tarn_array l) { *res = copy_of(l); }
void ieee__std_logic_arith__OPMiO25(tarn_array* res, tarn_array l) {
  *res = add_sub(operand_I(0), operand_S(l), true);
}
void ieee__std_logic_arith__OPMiO26(tarn_array* res, tarn_array l) {
  *res = add_sub(operand_I(0), operand_S(l), true);
}
void ieee__std_logic_arith__OPabsO1(tarn_array* res, tarn_array l) {
  if (len(l) == 0) check_failed(abs_line);
  *res = (l.base[0] == SL_0 || l.base[0] == SL_L) ? copy_of(l)
                                                  : add_sub(operand_I(0), operand_S(l), true);
}
void ieee__std_logic_arith__OPabsO2(tarn_array* res, tarn_array l) {
  ieee__std_logic_arith__OPabsO1(res, l);
}

void ieee__std_logic_arith__shlO1(tarn_array* res, tarn_array arg, tarn_array count) {
  *res = shift(arg, count, false, false, shl_line);
}
void ieee__std_logic_arith__shlO2(tarn_array* res, tarn_array arg, tarn_array count) {
  *res = shift(arg, count, false, false, shl_line + 20);
}
void ieee__std_logic_arith__shrO1(tarn_array* res, tarn_array arg, tarn_array count) {
  *res = shift(arg, count, true, false, shr_line);
}
void ieee__std_logic_arith__shrO2(tarn_array* res, tarn_array arg, tarn_array count) {
  *res = shift(arg, count, true, true, shr_line + 20);
}

int32_t ieee__std_logic_arith__conv_integerO1(int32_t arg) { return arg; }
int32_t ieee__std_logic_arith__conv_integerO2(tarn_array arg) { return conv_integer(arg, false); }
int32_t ieee__std_logic_arith__conv_integerO3(tarn_array arg) { return conv_integer(arg, true); }
int32_t ieee__std_logic_arith__conv_integerO4(uint8_t arg) {
  uint8_t tmp = tbl_binary[arg];
  if (tmp == SL_X)
    __tarn_assert_failed(conv_integer_x_warning.str(), severity_warning,
                         &conv_integer_x_locations[2]);
  return tmp == SL_1 ? 1 : 0;
}

void ieee__std_logic_arith__conv_unsignedO1(tarn_array* res, int32_t arg, int32_t size) {
  *res = from_integer(arg, size);
}
void ieee__std_logic_arith__conv_unsignedO2(tarn_array* res, tarn_array arg, int32_t size) {
  *res = conv(operand_U(arg), false, size);
}
void ieee__std_logic_arith__conv_unsignedO3(tarn_array* res, tarn_array arg, int32_t size) {
  *res = conv(operand_S(arg), false, size);
}
void ieee__std_logic_arith__conv_unsignedO4(tarn_array* res, uint8_t arg, int32_t size) {
  *res = conv(operand_L(arg), false, size);
}
void ieee__std_logic_arith__conv_signedO1(tarn_array* res, int32_t arg, int32_t size) {
  *res = from_integer(arg, size);
}
void ieee__std_logic_arith__conv_signedO2(tarn_array* res, tarn_array arg, int32_t size) {
  *res = conv(operand_U(arg), true, size);
}
void ieee__std_logic_arith__conv_signedO3(tarn_array* res, tarn_array arg, int32_t size) {
  *res = conv(operand_S(arg), true, size);
}
void ieee__std_logic_arith__conv_signedO4(tarn_array* res, uint8_t arg, int32_t size) {
  *res = conv(operand_L(arg), true, size);
}
void ieee__std_logic_arith__conv_std_logic_vectorO1(tarn_array* res, int32_t arg, int32_t size) {
  *res = from_integer(arg, size);
}
void ieee__std_logic_arith__conv_std_logic_vectorO2(tarn_array* res, tarn_array arg, int32_t size) {
  *res = resize(arg, size, ieee_arith::UNSIGNED_TO_VECTOR, false, conv_vector_from_unsigned_line);
}
void ieee__std_logic_arith__conv_std_logic_vectorO3(tarn_array* res, tarn_array arg, int32_t size) {
  *res = resize(arg, size, ieee_arith::SIGNED_TO_VECTOR, true, conv_vector_from_signed_line);
}
void ieee__std_logic_arith__conv_std_logic_vectorO4(tarn_array* res, uint8_t arg, int32_t size) {
  *res = from_ulogic(arg, size, conv_vector_from_ulogic_line);
}
void ieee__std_logic_arith__ext(tarn_array* res, tarn_array arg, int32_t size) {
  *res = resize(arg, size, ieee_arith::VECTOR_TO_VECTOR, false, ext_line);
}
void ieee__std_logic_arith__sxt(tarn_array* res, tarn_array arg, int32_t size) {
  *res = resize(arg, size, ieee_arith::VECTOR_TO_VECTOR, true, sxt_line);
}

}  // extern "C"
