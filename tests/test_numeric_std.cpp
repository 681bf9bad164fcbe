// numeric_std, one table per family: every row one function of the
// package, its operands and its result with the lines it prints. Expected
// values are worked out by hand from the package's published behaviour.
#include <gtest/gtest.h>

#include "numeric_std.hpp"
#include "package_rows.hpp"

namespace {

using namespace package_rows;

// Checks the compiled numeric_std functions against tables of operands and results written as
// strings. run_rows takes the functions that return, with the report lines they print;
// run_fatal_rows takes those that end the program, with a pattern for their output. Vectors and
// integers look alike in a row, so the function's parameter types decide how an operand is read.
// The last test leaves the functions and inspects the description and constants of the package
// body.
const std::string source = ieee_numeric_std_source;
const std::string W = "(assertion warning): ";
const std::string E = "(assertion error): ";
const std::string truncated_unsigned = W + "NUMERIC_STD.TO_UNSIGNED: vector truncated";
const std::string truncated_signed = W + "NUMERIC_STD.TO_SIGNED: vector truncated";

// Fills the first two fields of a row: F(OPPlO1) gives the label "OPPlO1" and
// fn(ieee__numeric_std__OPPlO1).
#define F(name) #name, fn(ieee__numeric_std__##name)

TEST(NumericStd, AddAndSubtract) {
  // The same bits show the two extensions: unsigned 11 + 0001 is 3 + 1 = 0100, signed it is -1 + 1
  // = 0000. One metavalue in either operand turns the whole result into X, but an empty operand
  // gives an empty result. An integer is first cut to the vector's length: 16 leaves 0000 in four
  // bits and -9 leaves 0111, each with a warning, while -8 fits. L and H count as 0 and 1.
  run_rows(
      {
          // "+" of two unsigned: the longer length, the carry out lost.
          {F(OPPlO1), {"0101", "0011"}, "1000"},
          {F(OPPlO1), {"1111", "0001"}, "0000"},
          {F(OPPlO1), {"1", "1"}, "0"},
          {F(OPPlO1), {"11", "0001"}, "0100"},
          {F(OPPlO1), {"H1", "L1"}, "00"},
          {F(OPPlO1), {"", "01"}, ""},
          {F(OPPlO1), {"01", ""}, ""},
          {F(OPPlO1), {"0X01", "0001"}, "XXXX"},
          {F(OPPlO1), {"0001", "-"}, "XXXX"},
          // Signed: overflow wraps, the shorter operand is sign-extended.
          {F(OPPlO2), {"0111", "0001"}, "1000"},
          {F(OPPlO2), {"1000", "1111"}, "0111"},
          {F(OPPlO2), {"11", "0001"}, "0000"},
          {F(OPPlO2), {"1", "1"}, "0"},
          {F(OPPlO2), {"1U", "01"}, "XX"},
          // With a natural or an integer of the vector's length.
          {F(OPPlO3), {"1110", "3"}, "0001"},
          {F(OPPlO3), {"0000", "16"}, "0000", {truncated_unsigned}},
          {F(OPPlO3), {"", "5"}, ""},
          {F(OPPlO4), {"1", "1111"}, "0000"},
          {F(OPPlO5), {"-1", "0001"}, "0000"},
          {F(OPPlO6), {"0111", "1"}, "1000"},
          {F(OPPlO6), {"0000", "8"}, "1000", {truncated_signed}},
          {F(OPPlO6), {"0000", "-9"}, "0111", {truncated_signed}},
          {F(OPPlO6), {"0000", "-8"}, "1000"},
          {F(OPPlO3), {"0000", "2147483647"}, "1111", {truncated_unsigned}},
          {F(OPPlO6), {"0000", "-2147483648"}, "0000", {truncated_signed}},
          {F(OPPlO6), {"0" + std::string(31, '0'), "-2147483648"}, "1" + std::string(31, '0')},
          // Unary "-" and abs; the most negative value is its own negation.
          {F(OPMiO1), {"0001"}, "1111"},
          {F(OPMiO1), {"1000"}, "1000"},
          {F(OPMiO1), {"0000"}, "0000"},
          {F(OPMiO1), {""}, ""},
          {F(OPMiO1), {"0X"}, "XX"},
          {F(OPabs), {"1111"}, "0001"},
          {F(OPabs), {"1000"}, "1000"},
          {F(OPabs), {"0101"}, "0101"},
          {F(OPabs), {"H"}, "1"},
          {F(OPabs), {"1X"}, "XX"},
          {F(OPabs), {""}, ""},
          // "-": borrows wrap.
          {F(OPMiO2), {"0000", "0001"}, "1111"},
          {F(OPMiO2), {"0101", "0011"}, "0010"},
          {F(OPMiO2), {"", "1"}, ""},
          {F(OPMiO3), {"1000", "0001"}, "0111"},
          {F(OPMiO3), {"0111", "1"}, "1000"},
          {F(OPMiO4), {"0011", "4"}, "1111"},
          {F(OPMiO4), {"00", "4"}, "00", {truncated_unsigned}},
          {F(OPMiO5), {"3", "0100"}, "1111"},
          {F(OPMiO6), {"0000", "1"}, "1111"},
          {F(OPMiO7), {"0", "1000"}, "1000"},
          {F(OPMiO7), {"0", "W"}, "X"},
      },
      source);
}

TEST(NumericStd, Multiply) {
  // The product is as long as both operands together, so nothing overflows: 1111 * 1111 is 15 * 15
  // = 225 = 11100001, and signed 1000 * 0111 is -8 * 7 = -56, or 200 as unsigned bits, 11001000.
  // An integer takes the vector's length first, which makes the product twice that long; 4 in two
  // bits is cut to 00, so 01 * 4 warns and gives 0000. An empty operand gives an empty product,
  // whatever the other's length.
  run_rows(
      {
          {F(OPMuO1), {"11", "11"}, "1001"},
          {F(OPMuO1), {"1111", "1"}, "01111"},
          {F(OPMuO1), {"1111", "1111"}, "11100001"},
          {F(OPMuO1), {"0", "0"}, "00"},
          {F(OPMuO1), {"", "1"}, ""},
          {F(OPMuO1), {"1X", "01"}, "XXXX"},
          {F(OPMuO2), {"11", "11"}, "0001"},
          {F(OPMuO2), {"10", "01"}, "1110"},
          {F(OPMuO2), {"1000", "1000"}, "01000000"},
          {F(OPMuO2), {"1000", "0111"}, "11001000"},
          {F(OPMuO2), {"1", "1"}, "01"},
          {F(OPMuO2), {"01", "Z1"}, "XXXX"},
          {F(OPMuO3), {"0011", "5"}, "00001111"},
          {F(OPMuO3), {"01", "4"}, "0000", {truncated_unsigned}},
          {F(OPMuO4), {"2", "11"}, "0110"},
          {F(OPMuO5), {"0010", "-3"}, "11111010"},
          {F(OPMuO6), {"-1", "01"}, "1111"},
      },
      source);
}

TEST(NumericStd, DivideRemainderModulus) {
  // Dividing -7 by 2 shows the sign rules: the quotient is -3 = 1101, rem is -1 = 1111 and mod is
  // 1 = 0001. In the H001 row, 0001 is the remainder of 7 by 3, without the step to 3 - 1 = 2 that
  // 1001 gets. A quotient too long for its vector warns: 12 / 3 = 4 leaves 00 in two bits, while
  // -8 / 1 gives 10, since signed shortening keeps the sign bit. In the last rows 0110 has two 1
  // bits, hence two internal errors, and 0000 has none.
  run_rows(
      {
          // Unsigned: the quotient has L's length, the remainders R's.
          {F(OPDiO1), {"1101", "0011"}, "0100"},
          {F(OPDiO1), {"1101", "11"}, "0100"},
          {F(OPDiO1), {"0111", "1000"}, "0000"},
          {F(OPDiO1), {"1111", "1"}, "1111"},
          {F(OPDiO1), {"1X", "01"}, "XX"},
          {F(OPDiO1), {"10", "0-"}, "XX"},
          {F(OPDiO1), {"", "1"}, ""},
          {F(OPremO1), {"1101", "0011"}, "0001"},
          {F(OPremO1), {"1101", "11"}, "01"},
          {F(OPremO1), {"1X", "011"}, "XXX"},
          {F(OPmodO1), {"1101", "0011"}, "0001"},
          // Signed: the quotient truncates toward zero, rem takes the sign
          // of L, mod the sign of R.
          {F(OPDiO2), {"1001", "0010"}, "1101"},
          {F(OPDiO2), {"0111", "1110"}, "1101"},
          {F(OPDiO2), {"1001", "1110"}, "0011"},
          {F(OPDiO2), {"1000", "1111"}, "1000"},
          {F(OPremO2), {"1001", "0010"}, "1111"},
          {F(OPremO2), {"0111", "1110"}, "0001"},
          {F(OPremO2), {"1001", "1110"}, "1111"},
          {F(OPmodO2), {"1001", "0010"}, "0001"},
          {F(OPmodO2), {"0111", "1110"}, "1111"},
          {F(OPmodO2), {"1001", "1110"}, "1111"},
          {F(OPmodO2), {"1010", "0011"}, "0000"},
          {F(OPmodO2), {"1001", "0011"}, "0010"},
          // mod reads the sign of L as given: an 'H' sign does not count.
          {F(OPmodO2), {"H001", "0011"}, "0001"},
          // The integer forms.
          {F(OPDiO3), {"1100", "5"}, "0010"},
          {F(OPDiO3), {"1100", "16"}, "0000"},
          {F(OPDiO4), {"5", "11"}, "01"},
          {F(OPDiO4), {"12", "11"}, "00", {W + "NUMERIC_STD.\"/\": Quotient Truncated"}},
          {F(OPDiO5), {"1000", "2"}, "1100"},
          {F(OPDiO5), {"0110", "-2"}, "1101"},
          // -8 / 8: an integer longer than L gives 0, as the package does.
          {F(OPDiO5), {"1000", "8"}, "0000"},
          {F(OPDiO6), {"-8", "01"}, "10", {W + "NUMERIC_STD.\"/\": Quotient Truncated"}},
          {F(OPremO3), {"1101", "3"}, "0001"},
          {F(OPremO3), {"0101", "16"}, "0101"},
          {F(OPremO4), {"13", "0101"}, "0011"},
          {F(OPremO5), {"1001", "-2"}, "1111"},
          {F(OPremO6), {"-7", "011"}, "111"},
          {F(OPmodO3), {"1101", "3"}, "0001"},
          {F(OPmodO4), {"13", "0101"}, "0011"},
          {F(OPmodO5), {"1001", "3"}, "0010"},
          {F(OPmodO6), {"-7", "011"}, "010"},
          // By zero, with a divisor longer than the numerator: the package's
          // loop reports every '1' of the numerator and gives all '1'.
          {F(OPDiO1),
           {"0110", "00000"},
           "1111",
           {E + "DIV, MOD, or REM by zero", E + "internal error in the division algorithm",
            E + "internal error in the division algorithm"}},
          {F(OPremO1),
           {"0110", "00000"},
           "00110",
           {E + "DIV, MOD, or REM by zero", E + "internal error in the division algorithm",
            E + "internal error in the division algorithm"}},
          {F(OPmodO2), {"0000", "000000"}, "000000", {E + "DIV, MOD, or REM by zero"}},
      },
      source);
}

// The zero divisors here are no longer than the numerator, unlike the 00000 above: after the
// report of the zero a bound check ends the program, so no result comes back.
TEST(NumericStd, DivisionByZeroEndsInTheQuotientIndex) {
  // The file name is escaped to match literally; the line number may vary, but the column and the
  // time may not.
  const std::string zero =
      escape(source) + ":[0-9]+:7:@0ms:\\(assertion error\\): DIV, MOD, or REM by zero\n";
  const std::string check = ".*error: bound check failure at " + escape(source) + ":[0-9]+\n";
  run_fatal_rows({
      {"OPDiO1", fn(ieee__numeric_std__OPDiO1), {"0110", "0000"}, zero + check},
      {"OPremO2", fn(ieee__numeric_std__OPremO2), {"0110", "00"}, zero + check},
      {"OPmodO1", fn(ieee__numeric_std__OPmodO1), {"1", "0"}, zero + check},
      {"OPDiO3", fn(ieee__numeric_std__OPDiO3), {"1100", "0"}, zero + check},
      {"OPremO6", fn(ieee__numeric_std__OPremO6), {"5", "0000"}, zero + check},
  });
}

TEST(NumericStd, Compare) {
  auto null_arg = [](const char* op, const char* answer) {
    return W + "NUMERIC_STD.\"" + op + "\": null argument detected, returning " + answer;
  };
  auto meta = [](const char* op, const char* answer) {
    return W + "NUMERIC_STD.\"" + op + "\": metavalue detected, returning " + answer;
  };
  // Operands of different length compare by value: signed 1111 and 1 are both -1 and so equal. An
  // integer too long for the vector is decided without a truncation warning: 0000 = 16 is FALSE
  // although the low four bits match. For null operands and metavalues the answer is FALSE, except
  // that /= gives TRUE. The operand -1 in the OPLtO2 row is a vector with a don't-care, not a
  // negative number, which is why it warns.
  run_rows(
      {
          {F(OPGtO1), {"0101", "011"}, "TRUE"},
          {F(OPGtO1), {"0011", "11"}, "FALSE"},
          {F(OPGtO1), {"", "1"}, "FALSE", {null_arg(">", "FALSE")}},
          {F(OPGtO1), {"0X", "00"}, "FALSE", {meta(">", "FALSE")}},
          {F(OPGtO2), {"1111", "0001"}, "FALSE"},
          {F(OPGtO2), {"01", "1000"}, "TRUE"},
          {F(OPGtO3), {"16", "1111"}, "TRUE"},
          {F(OPGtO3), {"3", "0011"}, "FALSE"},
          {F(OPGtO3), {"3", "U011"}, "FALSE", {meta(">", "FALSE")}},
          {F(OPGtO4), {"-9", "1000"}, "FALSE"},
          {F(OPGtO4), {"-8", "1000"}, "FALSE"},
          {F(OPGtO4), {"-7", "1000"}, "TRUE"},
          {F(OPGtO5), {"1111", "16"}, "FALSE"},
          {F(OPGtO6), {"0111", "-9"}, "TRUE"},
          {F(OPGtO6), {"", "0"}, "FALSE", {null_arg(">", "FALSE")}},
          {F(OPLtO1), {"0011", "0100"}, "TRUE"},
          {F(OPLtO2), {"1000", "0111"}, "TRUE"},
          {F(OPLtO2), {"1", "0"}, "TRUE"},
          {F(OPLtO3), {"15", "1111"}, "FALSE"},
          {F(OPLtO5), {"1111", "16"}, "TRUE"},
          {F(OPLtO6), {"1000", "-8"}, "FALSE"},
          {F(OPLtO2), {"-1", "01"}, "FALSE", {meta("<", "FALSE")}},
          {F(OPLeO1), {"0011", "11"}, "TRUE"},
          {F(OPLeO2), {"0", "1"}, "FALSE"},
          {F(OPLeO4), {"7", "0111"}, "TRUE"},
          {F(OPLeO1), {"0Z", "11"}, "FALSE", {meta("<=", "FALSE")}},
          {F(OPGeO6), {"1000", "-8"}, "TRUE"},
          {F(OPGeO5), {"0111", "8"}, "FALSE"},
          {F(OPGeO1), {"1", ""}, "FALSE", {null_arg(">=", "FALSE")}},
          {F(OPEqO1), {"0011", "11"}, "TRUE"},
          {F(OPEqO2), {"1111", "1"}, "TRUE"},
          {F(OPEqO2), {"0001", "1"}, "FALSE"},
          {F(OPEqO5), {"0000", "16"}, "FALSE"},
          {F(OPEqO5), {"1000", "8"}, "TRUE"},
          {F(OPEqO5), {"1", "1"}, "TRUE"},
          {F(OPEqO3), {"15", "1111"}, "TRUE"},
          {F(OPEqO6), {"1000", "-8"}, "TRUE"},
          {F(OPEqO6), {"0111", "7"}, "TRUE"},
          {F(OPEqO3), {"5", "0101"}, "TRUE"},
          {F(OPEqO4), {"-2147483648", "10000000000000000000000000000000"}, "TRUE"},
          {F(OPEqO6), {"W1", "1"}, "FALSE", {meta("=", "FALSE")}},
          {F(OPNeO1), {"0X", "00"}, "TRUE", {meta("/=", "TRUE")}},
          {F(OPNeO1), {"", ""}, "TRUE", {null_arg("/=", "TRUE")}},
          {F(OPNeO2), {"11", "1"}, "FALSE"},
          {F(OPNeO6), {"0111", "8"}, "TRUE"},
      },
      source);
}

TEST(NumericStd, ShiftAndRotate) {
  // Signed shift_right copies the leftmost bit, 1011 by 1 giving 1101, but sll and srl fill with 0
  // for both types, so signed 1011 sll -1 is 0101. Rotations depend on the count modulo the
  // length: ror by -5 is rol by 5, which on four bits is one place, giving 0111. The count
  // -2147483648 has no positive counterpart in 32 bits; as a multiple of 4 it must leave the
  // vector as it was.
  run_rows(
      {
          {F(shift_leftO1), {"1011", "1"}, "0110"},   {F(shift_leftO1), {"1011", "4"}, "0000"},
          {F(shift_leftO1), {"1011", "0"}, "1011"},   {F(shift_leftO1), {"", "1"}, ""},
          {F(shift_leftO2), {"1011", "1"}, "0110"},   {F(shift_rightO1), {"1011", "1"}, "0101"},
          {F(shift_rightO1), {"1X11", "2"}, "001X"},  {F(shift_rightO2), {"1011", "1"}, "1101"},
          {F(shift_rightO2), {"1011", "9"}, "1111"},  {F(shift_rightO2), {"0X11", "1"}, "00X1"},
          {F(shift_rightO2), {"1", "3"}, "1"},        {F(rotate_leftO1), {"1011", "1"}, "0111"},
          {F(rotate_leftO1), {"1011", "5"}, "0111"},  {F(rotate_leftO2), {"1011", "4"}, "1011"},
          {F(rotate_rightO1), {"1011", "1"}, "1101"}, {F(rotate_rightO2), {"1U00", "3"}, "U001"},
          {F(rotate_rightO1), {"", "3"}, ""},         {F(OPsllO1), {"1011", "-1"}, "0101"},
          {F(OPsllO2), {"1011", "-1"}, "0101"},       {F(OPsllO2), {"1011", "2"}, "1100"},
          {F(OPsrlO1), {"1011", "-2"}, "1100"},       {F(OPsrlO2), {"1011", "1"}, "0101"},
          {F(OProlO1), {"1011", "-1"}, "1101"},       {F(OProlO2), {"1011", "6"}, "1110"},
          {F(OProrO1), {"1011", "-5"}, "0111"},       {F(OProrO2), {"1011", "-2147483648"}, "1011"},
      },
      source);
}

const std::string ones31(31, '1');
// These bits are -2**31 when signed, which fits an integer, and 2**31 when unsigned, which does
// not; both readings are tested below.
const std::string min32 = "1" + std::string(31, '0');

TEST(NumericStd, ConversionsAndResize) {
  const std::string to_integer_null = W + "NUMERIC_STD.TO_INTEGER: null detected, returning 0";
  const std::string to_integer_meta = W + "NUMERIC_STD.TO_INTEGER: metavalue detected, returning 0";
  // For to_01 the second operand is the value that replaces every element once one of them is a
  // metavalue: 1X with 0 gives 00. Shortening a signed vector keeps the sign bit and the low bits,
  // so 0110 to three becomes 0 and 10, where unsigned would keep 110. to_signed warns when the
  // value read back would differ: 7 in three bits is 111, or -1, and 1 in one bit is also -1. The
  // operand -0 is a vector with a don't-care.
  run_rows(
      {
          {F(to_integerO1), {"1111"}, "15"},
          {F(to_integerO1), {"HL"}, "2"},
          {F(to_integerO1), {"0" + ones31}, "2147483647"},
          {F(to_integerO1), {""}, "0", {to_integer_null}},
          {F(to_integerO1), {"1X"}, "0", {to_integer_meta}},
          {F(to_integerO2), {"1000"}, "-8"},
          {F(to_integerO2), {"0111"}, "7"},
          {F(to_integerO2), {"1"}, "-1"},
          {F(to_integerO2), {min32}, "-2147483648"},
          {F(to_integerO2), {"0" + ones31}, "2147483647"},
          {F(to_integerO2), {""}, "0", {to_integer_null}},
          {F(to_integerO2), {"-0"}, "0", {to_integer_meta}},
          {F(to_unsigned), {"5", "4"}, "0101"},
          {F(to_unsigned), {"16", "4"}, "0000", {truncated_unsigned}},
          {F(to_unsigned), {"5", "0"}, ""},
          {F(to_unsigned), {"2147483647", "31"}, ones31},
          {F(to_signed), {"-1", "4"}, "1111"},
          {F(to_signed), {"7", "3"}, "111", {truncated_signed}},
          {F(to_signed), {"-8", "4"}, "1000"},
          {F(to_signed), {"-9", "4"}, "0111", {truncated_signed}},
          {F(to_signed), {"-2147483648", "32"}, min32},
          {F(to_signed), {"1", "1"}, "1", {truncated_signed}},
          {F(to_signed), {"-1", "1"}, "1"},
          {F(resizeO1), {"1011", "6"}, "111011"},
          {F(resizeO1), {"1011", "2"}, "11"},
          {F(resizeO1), {"0110", "3"}, "010"},
          {F(resizeO1), {"1X", "1"}, "1"},
          {F(resizeO1), {"", "3"}, "000"},
          {F(resizeO1), {"1011", "0"}, ""},
          {F(resizeO2), {"1011", "6"}, "001011"},
          {F(resizeO2), {"1011", "2"}, "11"},
          {F(resizeO2), {"X1", "3"}, "0X1"},
          {F(resizeO2), {"", "2"}, "00"},
          {F(to_01O1), {"1LH0", "0"}, "1010"},
          {F(to_01O1), {"1X", "0"}, "00"},
          {F(to_01O2), {"1Z", "X"}, "XX"},
          {F(to_01O1), {"", "0"}, "", {W + "NUMERIC_STD.TO_01: null detected, returning NAU"}},
          {F(to_01O2), {"", "0"}, "", {W + "NUMERIC_STD.TO_01: null detected, returning NAS"}},
      },
      source);
}

TEST(NumericStd, ToIntegerPastTheIntegerRangeFails) {
  const std::string check = "error: bound check failure at " + escape(source) + ":[0-9]+\n";
  // Cut to 32 bits, the two 33-bit values would become 0 and -1, and unsigned 2**31 the lowest
  // integer, so a wrapped result would look like a valid one.
  run_fatal_rows({
      {"unsigned 2**31", fn(ieee__numeric_std__to_integerO1), {min32}, check},
      {"signed -2**32", fn(ieee__numeric_std__to_integerO2), {"1" + std::string(32, '0')}, check},
      {"signed 2**32-1", fn(ieee__numeric_std__to_integerO2), {"0" + std::string(32, '1')}, check},
  });
}

TEST(NumericStd, LogicalAndMatch) {
  // An empty operand is tested before the lengths: empty against 1 differs in length too, but
  // prints the null message.
  const std::string match_null = W + "NUMERIC_STD.STD_MATCH: null detected, returning FALSE";
  const std::string match_length =
      W + "NUMERIC_STD.STD_MATCH: L'LENGTH /= R'LENGTH, returning FALSE";
  // The logical functions work element by element, so 0U and 0U keeps its 0, where the arithmetic
  // functions would turn the whole vector into X. In std_match '-' matches whatever stands
  // opposite, even U, on either side, and L matches 0 as H matches 1. Other metavalues do not
  // match even themselves: X against X and Z against Z give FALSE.
  run_rows(
      {
          {F(OPnotO1), {"10XZ"}, "01XX"},
          {F(OPnotO2), {"HL"}, "01"},
          {F(OPnotO1), {""}, ""},
          {F(OPandO1), {"1100", "1010"}, "1000"},
          {F(OPandO2), {"1100", "1010"}, "1000"},
          {F(OPorO1), {"1100", "1010"}, "1110"},
          {F(OPnandO2), {"1100", "1010"}, "0111"},
          {F(OPnorO1), {"1100", "1010"}, "0001"},
          {F(OPxorO2), {"1100", "1010"}, "0110"},
          {F(OPxnorO1), {"1100", "1010"}, "1001"},
          {F(OPandO1), {"0U", "0U"}, "0U"},
          {F(std_matchO1), {"1", "H"}, "TRUE"},
          {F(std_matchO1), {"-", "U"}, "TRUE"},
          {F(std_matchO1), {"X", "X"}, "FALSE"},
          {F(std_matchO1), {"0", "1"}, "FALSE"},
          {F(std_matchO1), {"Z", "Z"}, "FALSE"},
          {F(std_matchO1), {"L", "0"}, "TRUE"},
          {F(std_matchO1), {"H", "0"}, "FALSE"},
          {F(std_matchO1), {"W", "-"}, "TRUE"},
          {F(std_matchO1), {"U", "0"}, "FALSE"},
          {F(std_matchO2), {"1-0", "1X0"}, "TRUE"},
          {F(std_matchO2), {"10", "1"}, "FALSE", {match_length}},
          {F(std_matchO3), {"", "1"}, "FALSE", {match_null}},
          {F(std_matchO3), {"L0", "00"}, "TRUE"},
          {F(std_matchO4), {"LH", "01"}, "TRUE"},
          {F(std_matchO4), {"LH", "00"}, "FALSE"},
          {F(std_matchO5), {"Z", "Z"}, "FALSE"},
          {F(std_matchO5), {"", ""}, "FALSE", {match_null}},
      },
      source);
}

TEST(NumericStd, LogicalOperandsOfDifferentLengthsFail) {
  // One row has the longer operand on the left, the other on the right; either way the program
  // ends instead of returning a result.
  run_fatal_rows({
      {"and",
       fn(ieee__numeric_std__OPandO1),
       {"10", "1"},
       "\\(assertion failure\\): arguments of overloaded 'and' operator are not of the same "
       "length\n.*error: assertion failed\n"},
      {"xnor",
       fn(ieee__numeric_std__OPxnorO2),
       {"1", "10"},
       "arguments of overloaded 'xnor' operator are not of the same length"},
  });
}

}  // namespace

namespace {

// The body's declarations in its description, and MATCH_TABLE's contents:
// TRUE where both are the same strength-stripped 0 or 1, or either is '-'.
TEST(NumericStd, BodyDescription) {
  using namespace package_rows;
  // boolean_table stands twice, as an array type and as its constrained subtype. nau and nas share
  // one address, since an empty array has no elements to tell them apart.
  expect_body(ieee__numeric_std__BODY__RTI, ieee__numeric_std__RTI, "numeric_std",
              {
                  {"nau", TARN_RTIK_CONSTANT, ieee_numeric::null_value},
                  {"nas", TARN_RTIK_CONSTANT, ieee_numeric::null_value},
                  {"no_warning", TARN_RTIK_CONSTANT, &ieee_numeric::no_warning},
                  {"boolean_table", TARN_RTIK_TYPE_ARRAY},
                  {"boolean_table", TARN_RTIK_SUBTYPE_ARRAY},
                  {"match_table", TARN_RTIK_CONSTANT, &ieee_numeric::match_table},
              });
  auto* nau = reinterpret_cast<const tarn_rtin_object*>(ieee__numeric_std__BODY__RTI.children[0]);
  auto* nau_type = reinterpret_cast<const tarn_rtin_subtype_array*>(nau->obj_type);
  EXPECT_EQ(nau_type->basetype, &ieee__numeric_std__unsigned__RTI.common);
  // 0 downto 1 is a null range: in a descending range the left bound may not lie below the right
  // one, so the length is 0.
  auto* bounds = reinterpret_cast<const tarn_range_i32*>(nau_type->bounds);
  EXPECT_EQ(bounds->left, 0);
  EXPECT_EQ(bounds->right, 1);
  EXPECT_EQ(bounds->dir, DIR_DOWNTO);
  EXPECT_EQ(bounds->len, 0u);
  EXPECT_FALSE(ieee_numeric::no_warning);
  // Gives for each position in std_ulogic order its value without strength: L at index 6 becomes 0
  // and H at 7 becomes 1, while U, Z and W become X.
  const char strip[] = "XX01XX01-";  // U X 0 1 Z W L H -
  for (int l = 0; l < 9; l++)
    for (int r = 0; r < 9; r++) {
      // Equality alone is not enough: Z and Z (4, 4) both strip to X and must give FALSE, while H
      // and 1 (7, 3) both strip to 1 and give TRUE.
      bool want = strip[l] == '-' || strip[r] == '-' ||
                  (strip[l] == strip[r] && (strip[l] == '0' || strip[l] == '1'));
      EXPECT_EQ(ieee_numeric::match_table[l][r], want) << l << " " << r;
    }
}

}  // namespace
