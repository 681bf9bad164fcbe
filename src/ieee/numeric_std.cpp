// Package ieee.numeric_std: elaboration, the implicit operations of its
// vector types, and its functions. Every overload is a few lines over one
// core per family: the metavalue scan (to_01), resize, add and subtract,
// multiply, divide with remainder, compare and shift; the cores compute on
// binary vectors through binary_arith.
#include "numeric_std.hpp"

#include <cstring>

#include "binary_arith.hpp"

using namespace ieee_1164;
using tarn_arrays::make_message;
using tarn_arrays::message;
using tarn_arrays::new_descending;

NUMERIC_STD_ARRAY_TYPES(TARN_ARRAY_OPS_DEFINE)

namespace {

constexpr uint8_t severity_warning = 1;
constexpr uint8_t severity_error = 2;

// The subprograms of the body, in the order of their Ids (the table in
// numeric_std.hpp), and where each begins in the package source: one
// every 40 lines from line 120. Their assertions and checks name the line
// of the function plus the offset of the statement.
enum body_id : int32_t {
  A1 = 0,
  A2,
  A3,
  A9 = A3 + 6,
  A15 = A9 + 6,
  A21 = A15 + 6,
  A27 = A21 + 6,
  A33 = A27 + 6,
  C1 = A33 + 6,
  S1 = C1 + 36,
  S9 = S1 + 8,
  D1 = S9 + 8,
  D2,
  D3,
  D4,
  R1,
  R2,
  L1,
  M1 = L1 + 14,
  T1 = M1 + 5,
  T2,
  DIVMOD,
};
int32_t line_of(int32_t id) { return 120 + 40 * id; }

void warn_at(const message& m, int32_t id, int32_t offset, uint8_t severity = severity_warning) {
  const tarn_location loc{ieee_numeric_std_source, line_of(id) + offset, 7};
  __tarn_assert_failed(m.str(), severity, &loc);
}
[[noreturn]] void check_failed(int32_t id, int32_t offset) {
  __tarn_bound_check_failed_l1(ieee_numeric_std_source, line_of(id) + offset);
}

enum kind : uint8_t { UNS, SGN };

uint32_t len(tarn_array a) { return a.bounds->len; }
uint8_t* elems(tarn_array a) { return const_cast<uint8_t*>(a.base); }
tarn_array fresh(uint32_t n) {
  tarn_array r;
  new_descending(&r, n);
  return r;
}
tarn_array filled(uint32_t n, uint8_t v) {
  tarn_array r = fresh(n);
  std::memset(elems(r), v, n);
  return r;
}
// NAU and NAS.
tarn_array null_vector() { return fresh(0); }
// The right end, index 0 of a (n-1 downto 0) vector.
uint8_t index0(tarn_array a) { return a.base[len(a) - 1]; }

// The metavalue scan: 0 and L become '0', 1 and H '1'; any other element
// makes every element `xmap`. For a non-null vector.
tarn_array to_01(tarn_array a, uint8_t xmap) {
  uint32_t n = len(a);
  tarn_array r = fresh(n);
  uint8_t* e = elems(r);
  for (uint32_t i = 0; i < n; i++) {
    uint8_t v = cvt_to_x01[a.base[i]];
    if (v == SL_X) {
      std::memset(e, xmap, n);
      return r;
    }
    e[i] = v;
  }
  return r;
}
bool is_meta(tarn_array a01) { return a01.base[0] == SL_X; }

// RESIZE: unsigned pads with '0' and drops the upper elements; signed
// keeps the sign element and the new_size-1 lowest ones.
tarn_array resize(tarn_array a, uint32_t n, kind k) {
  if (n == 0) return null_vector();
  uint32_t na = len(a);
  if (na == 0) return filled(n, SL_0);
  tarn_array r = fresh(n);
  uint8_t* e = elems(r);
  if (k == UNS) {
    binary_arith::extend(e, n, a.base, na, SL_0);
  } else {
    uint32_t low = (na < n ? na : n) - 1;
    std::memset(e, a.base[0], n - low);
    if (low != 0) std::memcpy(e + n - low, a.base + na - low, low);
  }
  return r;
}
// A binary vector widened to n with zeros or its sign (for the products).
tarn_array widen(tarn_array a, uint32_t n, kind k) {
  tarn_array r = fresh(n);
  binary_arith::extend(elems(r), n, a.base, len(a), k == SGN ? a.base[0] : uint8_t{SL_0});
  return r;
}

uint32_t max_of(uint32_t a, uint32_t b) { return a > b ? a : b; }

// UNSIGNED_NUM_BITS and SIGNED_NUM_BITS: the elements the integer needs.
uint32_t num_bits(int32_t arg, kind k) {
  if (k == UNS) {
    uint32_t nbits = 1;
    for (int32_t n = arg; n > 1; n /= 2) nbits++;
    return nbits;
  }
  int32_t n = arg >= 0 ? arg : -(arg + 1);
  uint32_t nbits = 1;
  for (; n > 0; n /= 2) nbits++;
  return nbits;
}

// TO_UNSIGNED and TO_SIGNED: bit i is the integer's, truncation warns.
constexpr message to_unsigned_truncated = make_message("NUMERIC_STD.TO_UNSIGNED: vector truncated");
constexpr message to_signed_truncated = make_message("NUMERIC_STD.TO_SIGNED: vector truncated");

tarn_array from_integer(int32_t arg, int32_t size, kind k) {
  int32_t id = k == UNS ? D3 : D4;
  if (size < 0 || (k == UNS && arg < 0)) check_failed(id, 1);
  if (size < 1) return null_vector();
  auto n = static_cast<uint32_t>(size);
  tarn_array r = fresh(n);
  uint8_t* e = elems(r);
  bool neg = arg < 0;
  int32_t v = neg ? -(arg + 1) : arg;
  for (uint32_t i = n; i-- > 0;) {
    e[i] = ((v % 2 != 0) != neg) ? SL_1 : SL_0;
    v /= 2;
  }
  if (v != 0 || (k == SGN && (e[0] == SL_1) != neg))
    warn_at(k == UNS ? to_unsigned_truncated : to_signed_truncated, id, 20);
  return r;
}

// "+" and "-" of two vectors: both resized to the longer, then summed; a
// metavalue gives all 'X'.
tarn_array add_sub(tarn_array l, tarn_array r, kind k, bool subtract) {
  if (len(l) == 0 || len(r) == 0) return null_vector();
  uint32_t n = max_of(len(l), len(r));
  tarn_array l01 = to_01(resize(l, n, k), SL_X);
  if (is_meta(l01)) return l01;
  tarn_array r01 = to_01(resize(r, n, k), SL_X);
  if (is_meta(r01)) return r01;
  binary_arith::add(elems(l01), l01.base, r01.base, n, subtract);
  return l01;
}

// "*": the full product, L'length + R'length elements.
tarn_array mul(tarn_array l, tarn_array r, kind k) {
  if (len(l) == 0 || len(r) == 0) return null_vector();
  uint32_t n = len(l) + len(r);
  tarn_array xl = to_01(l, SL_X), xr = to_01(r, SL_X);
  if (is_meta(xl) || is_meta(xr)) return filled(n, SL_X);
  tarn_array a = widen(xl, n, k), b = widen(xr, n, k);
  binary_arith::multiply(elems(a), a.base, b.base, n);
  return a;
}

constexpr message division_by_zero = make_message("DIV, MOD, or REM by zero");
constexpr message division_internal = make_message("internal error in the division algorithm");

// DIVMOD of two binary unsigned vectors. By zero it asserts, and when the
// run goes on does what the package's loop then does: its quotient index
// passes the quotient's range unless the divisor is the longer, else every
// numerator '1' is reported as an internal error, the quotient is all '1'
// and the remainder the numerator.
void divmod(tarn_array num, tarn_array den, tarn_array quot, tarn_array rem) {
  uint32_t nn = len(num), nd = len(den);
  if (!binary_arith::is_zero(den.base, nd)) {
    binary_arith::divide(elems(quot), elems(rem), num.base, nn, den.base, nd);
    return;
  }
  warn_at(division_by_zero, DIVMOD, 13, severity_error);
  if (nd <= nn) check_failed(DIVMOD, 19);
  for (uint32_t i = 0; i < nn; i++)
    if (num.base[i] == SL_1) warn_at(division_internal, DIVMOD, 21, severity_error);
  std::memset(elems(quot), SL_1, nn);
  binary_arith::extend(elems(rem), nd, num.base, nn, SL_0);
}

enum div_op : uint8_t { QUOT, REM, MOD };

// "/", "rem" and "mod" of two vectors: the quotient has L'length elements,
// the remainders R'length. Signed operands divide as magnitudes; the
// quotient is negated when the signs differ, "rem" takes the sign of L,
// "mod" that of R. "mod" tests the sign of L on the operand as given (an
// 'H' sign counts as positive), as the package does.
tarn_array divide(tarn_array l, tarn_array r, kind k, div_op op) {
  uint32_t nl = len(l), nr = len(r);
  if (nl == 0 || nr == 0) return null_vector();
  tarn_array xl = to_01(l, SL_X), xr = to_01(r, SL_X);
  if (is_meta(xl) || is_meta(xr)) return filled(op == QUOT ? nl : nr, SL_X);
  bool lneg = k == SGN && xl.base[0] == SL_1, rneg = k == SGN && xr.base[0] == SL_1;
  if (lneg) binary_arith::negate(elems(xl), xl.base, nl);
  if (rneg) binary_arith::negate(elems(xr), xr.base, nr);
  tarn_array quot = fresh(nl), rem = fresh(nr);
  divmod(xl, xr, quot, rem);
  if (op == QUOT) {
    if (lneg != rneg) binary_arith::negate(elems(quot), quot.base, nl);
    return quot;
  }
  uint8_t* e = elems(rem);
  if (op == REM) {
    if (lneg) binary_arith::negate(e, e, nr);
    return rem;
  }
  bool lsign = k == SGN && l.base[0] == SL_1;
  bool nonzero = !binary_arith::is_zero(e, nr);
  if (rneg && lsign)
    binary_arith::negate(e, e, nr);
  else if (rneg && nonzero)
    binary_arith::add(e, e, xr.base, nr, true);
  else if (lsign && nonzero)
    binary_arith::add(e, xr.base, e, nr, true);
  return rem;
}

constexpr message truncated[3] = {
    make_message("NUMERIC_STD.\"/\": Quotient Truncated"),
    make_message("NUMERIC_STD.\"rem\": Remainder Truncated"),
    make_message("NUMERIC_STD.\"mod\": Modulus Truncated"),
};
constexpr int32_t div_first[3] = {A21, A27, A33};

// The elements of x above its lowest `keep` differ from the extension of
// those: the result would be truncated.
bool loses(tarn_array x, uint32_t keep, kind k) {
  uint32_t n = len(x);
  if (n <= keep || index0(x) == SL_X) return false;
  uint8_t fill = k == SGN ? x.base[n - keep] : uint8_t{SL_0};
  for (uint32_t i = 0; i < n - keep; i++)
    if (x.base[i] != fill) return true;
  return false;
}

// The vector-and-integer forms: the integer as a vector of the operand's
// length or as long as it needs, the result resized back to the vector's
// length. Dividing by an integer too long for L gives 0 at once.
tarn_array divide_by_integer(tarn_array l, int32_t r, kind k, div_op op, int32_t id) {
  uint32_t nl = len(l), rlen = max_of(nl, num_bits(r, k));
  if (nl == 0) return null_vector();
  if (op == QUOT && rlen > nl) return filled(nl, SL_0);
  tarn_array x = resize(divide(l, from_integer(r, static_cast<int32_t>(rlen), k), k, op), rlen, k);
  if (op != QUOT && loses(x, nl, k)) warn_at(truncated[op], id, 14);
  return resize(x, nl, k);
}
tarn_array divide_integer(int32_t l, tarn_array r, kind k, div_op op, int32_t id) {
  uint32_t nr = len(r), llen = max_of(num_bits(l, k), nr);
  if (nr == 0) return null_vector();
  tarn_array x = resize(divide(from_integer(l, static_cast<int32_t>(llen), k), r, k, op), llen, k);
  if (loses(x, nr, k)) warn_at(truncated[op], id, 14);
  return resize(x, nr, k);
}

// The comparisons. Their messages name the operator; "/=" answers TRUE
// where the others answer FALSE.
enum cmp_op : uint8_t { GT, LT, LE, GE, EQ, NE };
struct cmp_messages {
  message null_arg, meta;
};
// clang-format off
#define CMP_MESSAGES(op, answer)                                                          \
  {make_message("NUMERIC_STD.\"" op "\": null argument detected, returning " answer),  \
   make_message("NUMERIC_STD.\"" op "\": metavalue detected, returning " answer)}
constexpr cmp_messages cmp_text[6] = {
    CMP_MESSAGES(">", "FALSE"),  CMP_MESSAGES("<", "FALSE"), CMP_MESSAGES("<=", "FALSE"),
    CMP_MESSAGES(">=", "FALSE"), CMP_MESSAGES("=", "FALSE"), CMP_MESSAGES("/=", "TRUE"),
};
// clang-format on
#undef CMP_MESSAGES

bool holds(cmp_op op, int c) {
  switch (op) {
    case GT: return c > 0;
    case LT: return c < 0;
    case LE: return c <= 0;
    case GE: return c >= 0;
    case EQ: return c == 0;
    default: return c != 0;
  }
}
int compare01(tarn_array a, tarn_array b, kind k) {
  return k == UNS ? binary_arith::compare_unsigned(a.base, len(a), b.base, len(b))
                  : binary_arith::compare_signed(a.base, len(a), b.base, len(b));
}

// Both operands vectors: null and metavalue operands warn; `form` is the
// overload (0 to 5) for the location.
bool compare_vectors(tarn_array l, tarn_array r, kind k, cmp_op op, int32_t form) {
  int32_t id = C1 + 6 * op + form;
  if (len(l) == 0 || len(r) == 0) {
    warn_at(cmp_text[op].null_arg, id, 9);
    return op == NE;
  }
  tarn_array l01 = to_01(l, SL_X), r01 = to_01(r, SL_X);
  if (is_meta(l01) || is_meta(r01)) {
    warn_at(cmp_text[op].meta, id, 16);
    return op == NE;
  }
  return holds(op, compare01(l01, r01, k));
}
// A vector and an integer; an integer too long for the vector is beyond
// every value of it, on the side of its sign.
bool compare_integer(tarn_array v, int32_t i, bool integer_left, kind k, cmp_op op, int32_t form) {
  int32_t id = C1 + 6 * op + form;
  if (len(v) == 0) {
    warn_at(cmp_text[op].null_arg, id, 9);
    return op == NE;
  }
  tarn_array v01 = to_01(v, SL_X);
  if (is_meta(v01)) {
    warn_at(cmp_text[op].meta, id, 16);
    return op == NE;
  }
  int c;
  if (num_bits(i, k) > len(v))
    c = i > 0 ? 1 : -1;
  else
    c = compare01(from_integer(i, static_cast<int32_t>(len(v)), k), v01, k);
  return holds(op, integer_left ? c : -c);
}

// The shifts and rotations (XSLL, XSRL, XSRA, XROL, XROR): elements move
// as they are, metavalues included; the vacated ones are '0', or the sign
// for the arithmetic right shift, which returns a short or unshifted
// operand itself.
enum shift_op : uint8_t { SLL, SRL, SRA, ROL, ROR };
tarn_array shift(tarn_array a, uint64_t count, shift_op op) {
  uint32_t n = len(a);
  if (n == 0) return null_vector();
  if (op == SRA && (n <= 1 || count == 0)) {
    tarn_array r;
    uint8_t* e = tarn_arrays::new_result(&r, a.bounds->left, a.bounds->right, a.bounds->dir, n);
    std::memcpy(e, a.base, n);
    return r;
  }
  tarn_array r = fresh(n);
  uint8_t* e = elems(r);
  switch (op) {
    case SLL:
    case SRL:
    case SRA: {
      uint32_t c = count < n ? static_cast<uint32_t>(count) : n;
      std::memset(e, op == SRA ? a.base[0] : uint8_t{SL_0}, n);
      if (op == SLL)
        std::memcpy(e, a.base + c, n - c);
      else
        std::memcpy(e + c, a.base, n - c);
      break;
    }
    case ROL:
    case ROR: {
      auto c = static_cast<uint32_t>(count % n);
      if (op == ROR) c = (n - c) % n;
      for (uint32_t i = 0; i < n; i++) e[i] = a.base[(i + c) % n];
      break;
    }
  }
  return r;
}
// The operators take an integer count; a negative one shifts the other way
// (the signed srl and sll shift in '0' either way).
tarn_array shift_by(tarn_array a, int32_t count, shift_op op) {
  uint64_t magnitude = count >= 0 ? uint64_t(count) : uint64_t(-int64_t{count});
  if (count >= 0) return shift(a, magnitude, op);
  static constexpr shift_op reverse[] = {SRL, SLL, SLL, ROR, ROL};
  return shift(a, magnitude, reverse[op]);
}

constexpr message to_integer_null =
    make_message("NUMERIC_STD.TO_INTEGER: null detected, returning 0");
constexpr message to_integer_meta =
    make_message("NUMERIC_STD.TO_INTEGER: metavalue detected, returning 0");

// The natural value of binary elements; past natural'high it fails the
// range check of the package's accumulator.
int32_t natural_of(const uint8_t* e, uint32_t n, bool invert) {
  int64_t v = 0;
  for (uint32_t i = 0; i < n; i++) {
    v = 2 * v + ((e[i] == SL_1) != invert ? 1 : 0);
    if (v > INT32_MAX) check_failed(D1, 19);
  }
  return static_cast<int32_t>(v);
}
int32_t to_integer(tarn_array a, kind k) {
  int32_t id = k == UNS ? D1 : D2;
  if (len(a) == 0) {
    warn_at(to_integer_null, id, 7);
    return 0;
  }
  tarn_array a01 = to_01(a, SL_X);
  if (is_meta(a01)) {
    warn_at(to_integer_meta, id, 13);
    return 0;
  }
  // A negative value is -(-(a + 1)) - 1, the inner value natural.
  if (k == SGN && a01.base[0] == SL_1) return -natural_of(a01.base, len(a01), true) - 1;
  return natural_of(a01.base, len(a01), false);
}

// The logical operators of std_logic_1164 on the operands' elements, with
// its length assertion; the result is re-indexed (length-1 downto 0).
tarn_array reindexed(tarn_array a) {
  tarn_array r = fresh(len(a));
  if (len(a) != 0) std::memcpy(elems(r), a.base, len(a));
  return r;
}

// STD_MATCH: two elements match where the body's MATCH_TABLE says TRUE.
bool match(uint8_t l, uint8_t r) { return ieee_numeric::match_table[l][r]; }
constexpr message std_match_null =
    make_message("NUMERIC_STD.STD_MATCH: null detected, returning FALSE");
constexpr message std_match_length =
    make_message("NUMERIC_STD.STD_MATCH: L'LENGTH /= R'LENGTH, returning FALSE");
bool match_vectors(tarn_array l, tarn_array r, int32_t id) {
  if (len(l) == 0 || len(r) == 0) {
    warn_at(std_match_null, id, 5);
    return false;
  }
  if (len(l) != len(r)) {
    warn_at(std_match_length, id, 11);
    return false;
  }
  for (uint32_t i = 0; i < len(l); i++)
    if (!match(l.base[i], r.base[i])) return false;
  return true;
}

constexpr message to_01_null[2] = {
    make_message("NUMERIC_STD.TO_01: null detected, returning NAU"),
    make_message("NUMERIC_STD.TO_01: null detected, returning NAS"),
};

}  // namespace

extern "C" {

bool ieee__numeric_std__ELABORATED = false;

// The 41 characters of the value, and a NUL that is not part of it.
const char ieee__numeric_std__copyrightnotice[42] = "Copyright 1995 IEEE. All rights reserved.";

// The package's one constant is laid down as data.
void ieee__numeric_std__ELAB_SPEC() {}

void ieee__numeric_std__ELAB_BODY() {
  if (ieee__numeric_std__ELABORATED) return;
  ieee__numeric_std__ELABORATED = true;
  ieee__numeric_std__ELAB_SPEC();
  ieee__std_logic_1164__ELAB_BODY();
}

// "abs" and unary "-": a metavalue gives all 'X'.
void ieee__numeric_std__OPabs(tarn_array* res, tarn_array arg) {
  if (len(arg) == 0) {
    *res = null_vector();
    return;
  }
  *res = to_01(arg, SL_X);
  if (res->base[0] == SL_1) binary_arith::negate(elems(*res), res->base, len(arg));
}
void ieee__numeric_std__OPMiO1(tarn_array* res, tarn_array arg) {
  if (len(arg) == 0) {
    *res = null_vector();
    return;
  }
  *res = to_01(arg, SL_X);
  if (!is_meta(*res)) binary_arith::negate(elems(*res), res->base, len(arg));
}

}  // extern "C"

// The two-operand arithmetic operators: the vector forms call the family's
// core; "+", "-" and "*" take an integer operand as a vector of the other
// operand's length, "/", "rem" and "mod" through their integer cores.
#define VV(name, n, body)                                                                        \
  extern "C" void ieee__numeric_std__##name##O##n(tarn_array* res, tarn_array l, tarn_array r) { \
    *res = body;                                                                                 \
  }
#define VI(name, n, body)                                                                     \
  extern "C" void ieee__numeric_std__##name##O##n(tarn_array* res, tarn_array l, int32_t r) { \
    *res = body;                                                                              \
  }
#define IV(name, n, body)                                                                     \
  extern "C" void ieee__numeric_std__##name##O##n(tarn_array* res, int32_t l, tarn_array r) { \
    *res = body;                                                                              \
  }
#define ADD_FORMS(name, uu, ss, un, nu, si, is, sub)                        \
  VV(name, uu, add_sub(l, r, UNS, sub))                                     \
  VV(name, ss, add_sub(l, r, SGN, sub))                                     \
  VI(name, un, add_sub(l, from_integer(r, int32_t(len(l)), UNS), UNS, sub)) \
  IV(name, nu, add_sub(from_integer(l, int32_t(len(r)), UNS), r, UNS, sub)) \
  VI(name, si, add_sub(l, from_integer(r, int32_t(len(l)), SGN), SGN, sub)) \
  IV(name, is, add_sub(from_integer(l, int32_t(len(r)), SGN), r, SGN, sub))
ADD_FORMS(OPPl, 1, 2, 3, 4, 6, 5, false)
ADD_FORMS(OPMi, 2, 3, 4, 5, 6, 7, true)

VV(OPMu, 1, mul(l, r, UNS))
VV(OPMu, 2, mul(l, r, SGN))
VI(OPMu, 3, mul(l, from_integer(r, int32_t(len(l)), UNS), UNS))
IV(OPMu, 4, mul(from_integer(l, int32_t(len(r)), UNS), r, UNS))
VI(OPMu, 5, mul(l, from_integer(r, int32_t(len(l)), SGN), SGN))
IV(OPMu, 6, mul(from_integer(l, int32_t(len(r)), SGN), r, SGN))

#define DIV_FORMS(name, op)                                        \
  VV(name, 1, divide(l, r, UNS, op))                               \
  VV(name, 2, divide(l, r, SGN, op))                               \
  VI(name, 3, divide_by_integer(l, r, UNS, op, div_first[op] + 2)) \
  IV(name, 4, divide_integer(l, r, UNS, op, div_first[op] + 3))    \
  VI(name, 5, divide_by_integer(l, r, SGN, op, div_first[op] + 4)) \
  IV(name, 6, divide_integer(l, r, SGN, op, div_first[op] + 5))
DIV_FORMS(OPDi, QUOT)
DIV_FORMS(OPrem, REM)
DIV_FORMS(OPmod, MOD)
#undef DIV_FORMS
#undef ADD_FORMS
#undef VV
#undef VI
#undef IV

#define CMP_FORMS(name, op)                                                   \
  extern "C" bool ieee__numeric_std__##name##O1(tarn_array l, tarn_array r) { \
    return compare_vectors(l, r, UNS, op, 0);                                 \
  }                                                                           \
  extern "C" bool ieee__numeric_std__##name##O2(tarn_array l, tarn_array r) { \
    return compare_vectors(l, r, SGN, op, 1);                                 \
  }                                                                           \
  extern "C" bool ieee__numeric_std__##name##O3(int32_t l, tarn_array r) {    \
    return compare_integer(r, l, true, UNS, op, 2);                           \
  }                                                                           \
  extern "C" bool ieee__numeric_std__##name##O4(int32_t l, tarn_array r) {    \
    return compare_integer(r, l, true, SGN, op, 3);                           \
  }                                                                           \
  extern "C" bool ieee__numeric_std__##name##O5(tarn_array l, int32_t r) {    \
    return compare_integer(l, r, false, UNS, op, 4);                          \
  }                                                                           \
  extern "C" bool ieee__numeric_std__##name##O6(tarn_array l, int32_t r) {    \
    return compare_integer(l, r, false, SGN, op, 5);                          \
  }
CMP_FORMS(OPGt, GT)
CMP_FORMS(OPLt, LT)
CMP_FORMS(OPLe, LE)
CMP_FORMS(OPGe, GE)
CMP_FORMS(OPEq, EQ)
CMP_FORMS(OPNe, NE)
#undef CMP_FORMS

// The shift functions take a natural count; the right shift of signed is
// the arithmetic one. The operators shift signed operands logically.
#define SHIFT_FORMS(name, unsigned_body, signed_body)                                             \
  extern "C" void ieee__numeric_std__##name##O1(tarn_array* res, tarn_array arg, int32_t count) { \
    *res = unsigned_body;                                                                         \
  }                                                                                               \
  extern "C" void ieee__numeric_std__##name##O2(tarn_array* res, tarn_array arg, int32_t count) { \
    *res = signed_body;                                                                           \
  }
SHIFT_FORMS(shift_left, shift(arg, uint32_t(count), SLL), shift(arg, uint32_t(count), SLL))
SHIFT_FORMS(shift_right, shift(arg, uint32_t(count), SRL), shift(arg, uint32_t(count), SRA))
SHIFT_FORMS(rotate_left, shift(arg, uint32_t(count), ROL), shift(arg, uint32_t(count), ROL))
SHIFT_FORMS(rotate_right, shift(arg, uint32_t(count), ROR), shift(arg, uint32_t(count), ROR))
SHIFT_FORMS(OPsll, shift_by(arg, count, SLL), shift_by(arg, count, SLL))
SHIFT_FORMS(OPsrl, shift_by(arg, count, SRL), shift_by(arg, count, SRL))
SHIFT_FORMS(OProl, shift_by(arg, count, ROL), shift_by(arg, count, ROL))
SHIFT_FORMS(OPror, shift_by(arg, count, ROR), shift_by(arg, count, ROR))
#undef SHIFT_FORMS

extern "C" {

int32_t ieee__numeric_std__to_integerO1(tarn_array arg) { return to_integer(arg, UNS); }
int32_t ieee__numeric_std__to_integerO2(tarn_array arg) { return to_integer(arg, SGN); }
void ieee__numeric_std__to_unsigned(tarn_array* res, int32_t arg, int32_t size) {
  *res = from_integer(arg, size, UNS);
}
void ieee__numeric_std__to_signed(tarn_array* res, int32_t arg, int32_t size) {
  *res = from_integer(arg, size, SGN);
}
void ieee__numeric_std__resizeO1(tarn_array* res, tarn_array arg, int32_t new_size) {
  if (new_size < 0) check_failed(R1, 1);
  *res = resize(arg, uint32_t(new_size), SGN);
}
void ieee__numeric_std__resizeO2(tarn_array* res, tarn_array arg, int32_t new_size) {
  if (new_size < 0) check_failed(R2, 1);
  *res = resize(arg, uint32_t(new_size), UNS);
}

void ieee__numeric_std__OPnotO1(tarn_array* res, tarn_array l) {
  ieee__std_logic_1164__OPnotO2(res, l);
  *res = reindexed(*res);
}
void ieee__numeric_std__OPnotO2(tarn_array* res, tarn_array l) {
  ieee__std_logic_1164__OPnotO2(res, l);
  *res = reindexed(*res);
}

}  // extern "C"

#define LOGICAL_FORMS(name)                                                                    \
  extern "C" void ieee__numeric_std__##name##O1(tarn_array* res, tarn_array l, tarn_array r) { \
    ieee__std_logic_1164__##name##O2(res, l, r);                                               \
    *res = reindexed(*res);                                                                    \
  }                                                                                            \
  extern "C" void ieee__numeric_std__##name##O2(tarn_array* res, tarn_array l, tarn_array r) { \
    ieee__std_logic_1164__##name##O2(res, l, r);                                               \
    *res = reindexed(*res);                                                                    \
  }
NUMERIC_STD_LOGICAL_OPS(LOGICAL_FORMS)
#undef LOGICAL_FORMS

extern "C" {

bool ieee__numeric_std__std_matchO1(uint8_t l, uint8_t r) { return match(l, r); }
bool ieee__numeric_std__std_matchO2(tarn_array l, tarn_array r) {
  return match_vectors(l, r, M1 + 1);
}
bool ieee__numeric_std__std_matchO3(tarn_array l, tarn_array r) {
  return match_vectors(l, r, M1 + 2);
}
bool ieee__numeric_std__std_matchO4(tarn_array l, tarn_array r) {
  return match_vectors(l, r, M1 + 3);
}
bool ieee__numeric_std__std_matchO5(tarn_array l, tarn_array r) {
  return match_vectors(l, r, M1 + 4);
}

void ieee__numeric_std__to_01O1(tarn_array* res, tarn_array s, uint8_t xmap) {
  if (len(s) == 0) {
    warn_at(to_01_null[UNS], T1, 6);
    *res = null_vector();
    return;
  }
  *res = to_01(s, xmap);
}
void ieee__numeric_std__to_01O2(tarn_array* res, tarn_array s, uint8_t xmap) {
  if (len(s) == 0) {
    warn_at(to_01_null[SGN], T2, 6);
    *res = null_vector();
    return;
  }
  *res = to_01(s, xmap);
}

}  // extern "C"
