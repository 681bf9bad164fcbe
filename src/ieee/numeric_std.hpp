// Package ieee.numeric_std: the vector types unsigned and signed, their
// run-time description and compiled operations. Functions of the package
// are extern "C" entry points named ieee__numeric_std__ and the item
// (overloads numbered O1, O2, ... in the package's declaration order),
// with results on the secondary stack as tarn_arrays::new_result makes them
// and messages located in ieee_numeric_std_source.
#pragma once
#include <array>
#include <cstdint>

#include "array_ops.hpp"
#include "std_logic_1164.hpp"

inline constexpr const char ieee_numeric_std_source[] = "../src/ieee/numeric_std-body.vhdl";

#define NUMERIC_STD_ARRAY_TYPES(X)                                                  \
  X(ieee__numeric_std__unsigned, tarn_array, 0, INT32_MAX, ieee_numeric_std_source) \
  X(ieee__numeric_std__signed, tarn_array, 0, INT32_MAX, ieee_numeric_std_source)

NUMERIC_STD_ARRAY_TYPES(TARN_ARRAY_OPS_DECLARE)

// The package's subprograms in declaration order, with the package's own
// Ids. U unsigned, S signed, N natural, I integer; operators are named OPPl
// "+", OPMi "-", OPMu "*", OPDi "/", OPGt ">", OPLt "<", OPLe "<=", OPGe
// ">=", OPEq "=", OPNe "/=", and OP with the word for the word operators.
//
//   Id          item          overloads, in order
//   A.1         OPabs         (S) -> S
//   A.2, A.9-14 OPMi          O1 (S); O2 U,U; O3 S,S; O4 U,N; O5 N,U; O6 S,I; O7 I,S
//   A.3-8       OPPl          O1 U,U; O2 S,S; O3 U,N; O4 N,U; O5 I,S; O6 S,I
//   A.15-20     OPMu          O1 U,U; O2 S,S; O3 U,N; O4 N,U; O5 S,I; O6 I,S
//   A.21-26     OPDi          as OPMu
//   A.27-32     OPrem         as OPMu
//   A.33-38     OPmod         as OPMu
//   C.1-6       OPGt          O1 U,U; O2 S,S; O3 N,U; O4 I,S; O5 U,N; O6 S,I
//   C.7-36      OPLt, OPLe, OPGe, OPEq, OPNe, each as OPGt
//   S.1-8       shift_left, shift_right, rotate_left, rotate_right: O1 (U,N); O2 (S,N)
//   S.9-16      OPsll, OPsrl, OProl, OPror: O1 (U,I); O2 (S,I)
//   D.1-2       to_integer    O1 (U) -> N; O2 (S) -> I
//   D.3-4       to_unsigned (N,N), to_signed (I,N)
//   R.1-2       resize        O1 (S,N); O2 (U,N)
//   L.1-14      OPnot, OPand, OPor, OPnand, OPnor, OPxor, OPxnor: O1 on U; O2 on S
//   M.1-5       std_match     O1 std_ulogic; O2 U; O3 S; O4 std_logic_vector;
//                             O5 std_ulogic_vector
//   T.1-2       to_01         O1 (U, xmap); O2 (S, xmap)
//
// Vector results are indexed (length-1 downto 0), except shift_right of
// signed by 0 or of one element, which returns its operand's range; a null
// result (the package's NAU and NAS) has the range 2147483647 to 0.
//
// The six forms of a two-operand arithmetic operator: the overload numbers
// of U,U; S,S; U,N; N,U; S,I and I,S.
#define NUMERIC_STD_ARITH_OPS(X) \
  X(OPPl, 1, 2, 3, 4, 6, 5)      \
  X(OPMi, 2, 3, 4, 5, 6, 7)      \
  X(OPMu, 1, 2, 3, 4, 5, 6)      \
  X(OPDi, 1, 2, 3, 4, 5, 6)      \
  X(OPrem, 1, 2, 3, 4, 5, 6)     \
  X(OPmod, 1, 2, 3, 4, 5, 6)
#define NUMERIC_STD_CMP_OPS(X) \
  X(OPGt)                      \
  X(OPLt)                      \
  X(OPLe)                      \
  X(OPGe)                      \
  X(OPEq)                      \
  X(OPNe)
#define NUMERIC_STD_SHIFT_FUNCS(X) \
  X(shift_left)                    \
  X(shift_right)                   \
  X(rotate_left)                   \
  X(rotate_right)
#define NUMERIC_STD_SHIFT_OPS(X) \
  X(OPsll)                       \
  X(OPsrl)                       \
  X(OProl)                       \
  X(OPror)
#define NUMERIC_STD_LOGICAL_OPS(X) \
  X(OPand)                         \
  X(OPor)                          \
  X(OPnand)                        \
  X(OPnor)                         \
  X(OPxor)                         \
  X(OPxnor)

extern "C" {

extern bool ieee__numeric_std__ELABORATED;
void ieee__numeric_std__ELAB_SPEC();
void ieee__numeric_std__ELAB_BODY();

extern const tarn_rtin_block ieee__numeric_std__RTI;
extern const tarn_rtin_object ieee__numeric_std__copyrightnotice__RTI;
extern const tarn_rtin_type_array ieee__numeric_std__unsigned__RTI;
extern const tarn_rtin_type_array ieee__numeric_std__signed__RTI;
extern const tarn_rtin_block ieee__numeric_std__BODY__RTI;

// The value of the package's constant CopyRightNotice (1 to 41).
extern const char ieee__numeric_std__copyrightnotice[42];

void ieee__numeric_std__OPabs(tarn_array* res, tarn_array arg);
void ieee__numeric_std__OPMiO1(tarn_array* res, tarn_array arg);

#define X(name, uu, ss, un, nu, si, is)                                               \
  void ieee__numeric_std__##name##O##uu(tarn_array* res, tarn_array l, tarn_array r); \
  void ieee__numeric_std__##name##O##ss(tarn_array* res, tarn_array l, tarn_array r); \
  void ieee__numeric_std__##name##O##un(tarn_array* res, tarn_array l, int32_t r);    \
  void ieee__numeric_std__##name##O##nu(tarn_array* res, int32_t l, tarn_array r);    \
  void ieee__numeric_std__##name##O##si(tarn_array* res, tarn_array l, int32_t r);    \
  void ieee__numeric_std__##name##O##is(tarn_array* res, int32_t l, tarn_array r);
NUMERIC_STD_ARITH_OPS(X)
#undef X

// Comparisons: O1 U,U; O2 S,S; O3 N,U; O4 I,S; O5 U,N; O6 S,I.
#define X(name)                                                   \
  bool ieee__numeric_std__##name##O1(tarn_array l, tarn_array r); \
  bool ieee__numeric_std__##name##O2(tarn_array l, tarn_array r); \
  bool ieee__numeric_std__##name##O3(int32_t l, tarn_array r);    \
  bool ieee__numeric_std__##name##O4(int32_t l, tarn_array r);    \
  bool ieee__numeric_std__##name##O5(tarn_array l, int32_t r);    \
  bool ieee__numeric_std__##name##O6(tarn_array l, int32_t r);
NUMERIC_STD_CMP_OPS(X)
#undef X

#define X(name)                                                                       \
  void ieee__numeric_std__##name##O1(tarn_array* res, tarn_array arg, int32_t count); \
  void ieee__numeric_std__##name##O2(tarn_array* res, tarn_array arg, int32_t count);
NUMERIC_STD_SHIFT_FUNCS(X)
NUMERIC_STD_SHIFT_OPS(X)
#undef X

int32_t ieee__numeric_std__to_integerO1(tarn_array arg);
int32_t ieee__numeric_std__to_integerO2(tarn_array arg);
void ieee__numeric_std__to_unsigned(tarn_array* res, int32_t arg, int32_t size);
void ieee__numeric_std__to_signed(tarn_array* res, int32_t arg, int32_t size);
void ieee__numeric_std__resizeO1(tarn_array* res, tarn_array arg, int32_t new_size);
void ieee__numeric_std__resizeO2(tarn_array* res, tarn_array arg, int32_t new_size);

void ieee__numeric_std__OPnotO1(tarn_array* res, tarn_array l);
void ieee__numeric_std__OPnotO2(tarn_array* res, tarn_array l);
#define X(name)                                                                    \
  void ieee__numeric_std__##name##O1(tarn_array* res, tarn_array l, tarn_array r); \
  void ieee__numeric_std__##name##O2(tarn_array* res, tarn_array l, tarn_array r);
NUMERIC_STD_LOGICAL_OPS(X)
#undef X

bool ieee__numeric_std__std_matchO1(uint8_t l, uint8_t r);
bool ieee__numeric_std__std_matchO2(tarn_array l, tarn_array r);
bool ieee__numeric_std__std_matchO3(tarn_array l, tarn_array r);
bool ieee__numeric_std__std_matchO4(tarn_array l, tarn_array r);
bool ieee__numeric_std__std_matchO5(tarn_array l, tarn_array r);

void ieee__numeric_std__to_01O1(tarn_array* res, tarn_array s, uint8_t xmap);
void ieee__numeric_std__to_01O2(tarn_array* res, tarn_array s, uint8_t xmap);
}

// The body's constants, as data that its run-time description points to.
namespace ieee_numeric {

// NO_WARNING, FALSE: the package's warnings are all reported.
inline constexpr bool no_warning = false;
// The elements of NAU and NAS, which have none: one byte for their address.
inline constexpr uint8_t null_value[1] = {SL_0};

// MATCH_TABLE, a BOOLEAN_TABLE: one string per row, T for TRUE, the
// columns in the order U X 0 1 Z W L H -.
using boolean_table = std::array<std::array<bool, 9>, 9>;
constexpr boolean_table bool_table(const char* const (&rows)[9]) {
  boolean_table t{};
  for (int i = 0; i < 9; i++)
    for (int j = 0; j < 9; j++) t[i][j] = rows[i][j] == 'T';
  return t;
}
// clang-format off
inline constexpr boolean_table match_table = bool_table({
    "FFFFFFFFT",  // U
    "FFFFFFFFT",  // X
    "FFTFFFTFT",  // 0
    "FFFTFFFTT",  // 1
    "FFFFFFFFT",  // Z
    "FFFFFFFFT",  // W
    "FFTFFFTFT",  // L
    "FFFTFFFTT",  // H
    "TTTTTTTTT",  // -
});
// clang-format on

}  // namespace ieee_numeric
