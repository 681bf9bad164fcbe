// Package ieee.std_logic_unsigned: elaboration and its subprograms, each
// the std_logic_arith subprogram of the operands read as unsigned. The
// vector results are std_logic_arith's; their length is checked against
// the package's result variable.
#include "std_logic_unsigned.hpp"

namespace {

// Each subprogram's result or return statement, in declaration order from
// the first "+" (line 85), one every 8 lines: a length check names it.
enum decl : int32_t {
  PLUS1 = 0,
  MINUS1 = 5,
  PLUS_UNARY = 10,
  TIMES = 11,
  SHL = 30,
  SHR,
  CONV_INTEGER,
};
constexpr int32_t line_of(int32_t d) { return 85 + 8 * d; }

void check_length(tarn_array result, uint32_t expected, int32_t d) {
  if (result.bounds->len != expected)
    __tarn_bound_check_failed_l1(ieee_std_logic_unsigned_source, line_of(d));
}

uint32_t len(tarn_array a) { return a.bounds->len; }
uint32_t max_of(uint32_t a, uint32_t b) { return a > b ? a : b; }
// The length of the result variable: the longer operand for two vectors,
// else the vector's.
uint32_t result_length(tarn_array l, tarn_array r) { return max_of(len(l), len(r)); }
uint32_t result_length(tarn_array l, int32_t) { return len(l); }
uint32_t result_length(int32_t, tarn_array r) { return len(r); }
uint32_t result_length(tarn_array l, uint8_t) { return len(l); }
uint32_t result_length(uint8_t, tarn_array r) { return len(r); }

// "+" of two vectors and of a vector and an integer, the sums the design
// makes, try std_logic_arith's fast forms first; their result has the
// length of the result variable. The general path is a call of its own so
// that the fast one saves no registers.
template <int32_t First, int32_t N, class L, class R>
bool fast_sum(tarn_array* res, L l, R r) {
  if constexpr (First == PLUS1 && (N == 1 || N == 2))
    return ieee_arith::fast_plus(res, l, r);
  else
    return false;
}
template <int32_t First, int32_t N, class L, class R>
[[gnu::noinline]] void general_add(tarn_array* res, L l, R r, void (*arith)(tarn_array*, L, R)) {
  arith(res, l, r);
  check_length(*res, result_length(l, r), First + N - 1);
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

}  // extern "C"

// The five forms of "+" and "-" call the std_logic_arith overload of the
// same operands that returns std_logic_vector: O13, O17, O18, O21, O22.
#define ARITH_OVERLOAD_1 13
#define ARITH_OVERLOAD_2 17
#define ARITH_OVERLOAD_3 18
#define ARITH_OVERLOAD_4 21
#define ARITH_OVERLOAD_5 22
#define PASTE_OVERLOAD(name, n) ieee__std_logic_arith__##name##O##n
#define ARITH_FORM(name, n) PASTE_OVERLOAD(name, n)
#define DEFINE_ADD(name, n, lk, rk, first)                                   \
  extern "C" void ieee__std_logic_unsigned__##name##O##n(                    \
      tarn_array* res, STD_LOGIC_ARITH_T_##lk l, STD_LOGIC_ARITH_T_##rk r) { \
    if (fast_sum<first, n>(res, l, r)) return;                               \
    general_add<first, n>(res, l, r, ARITH_FORM(name, ARITH_OVERLOAD_##n));  \
  }
#define DEFINE_PLUS(name, n, lk, rk) DEFINE_ADD(name, n, lk, rk, PLUS1)
#define DEFINE_MINUS(name, n, lk, rk) DEFINE_ADD(name, n, lk, rk, MINUS1)
STD_LOGIC_UNSIGNED_ADD_FORMS(DEFINE_PLUS, OPPl)
STD_LOGIC_UNSIGNED_ADD_FORMS(DEFINE_MINUS, OPMi)
#undef DEFINE_PLUS
#undef DEFINE_MINUS
#undef DEFINE_ADD

// The comparisons call std_logic_arith's O1 (U,U), O5 (U,I) and O6 (I,U).
#define CMP_OVERLOAD_1 1
#define CMP_OVERLOAD_2 5
#define CMP_OVERLOAD_3 6
#define DEFINE_CMP(name, n, lk, rk)                                                  \
  extern "C" bool ieee__std_logic_unsigned__##name##O##n(STD_LOGIC_ARITH_T_##lk l,   \
                                                         STD_LOGIC_ARITH_T_##rk r) { \
    return ARITH_FORM(name, CMP_OVERLOAD_##n)(l, r);                                 \
  }
#define X(name, op) STD_LOGIC_UNSIGNED_CMP_FORMS(DEFINE_CMP, name)
STD_LOGIC_ARITH_CMP_OPS(X)
#undef X
#undef DEFINE_CMP

extern "C" {

void ieee__std_logic_unsigned__OPPlO6(tarn_array* res, tarn_array l) {
  ieee__std_logic_arith__OPPlO27(res, l);
  check_length(*res, len(l), PLUS_UNARY);
}
void ieee__std_logic_unsigned__OPMu(tarn_array* res, tarn_array l, tarn_array r) {
  ieee__std_logic_arith__OPMuO5(res, l, r);
  check_length(*res, len(l) + len(r), TIMES);
}
void ieee__std_logic_unsigned__shl(tarn_array* res, tarn_array arg, tarn_array count) {
  ieee__std_logic_arith__shlO1(res, arg, count);
}
void ieee__std_logic_unsigned__shr(tarn_array* res, tarn_array arg, tarn_array count) {
  ieee__std_logic_arith__shrO1(res, arg, count);
}
int32_t ieee__std_logic_unsigned__conv_integer(tarn_array arg) {
  return ieee__std_logic_arith__conv_integerO2(arg);
}

}  // extern "C"
