// std_logic_arith and std_logic_unsigned, one table per family: every row
// one function of the package, its operands and its result with the lines
// it prints. Expected values are worked out by hand from the packages'
// published behaviour.
#include <gtest/gtest.h>

#include "numeric_std.hpp"
#include "orb-stack2.hpp"
#include "orb-unithread.hpp"
#include "package_rows.hpp"
#include "std_logic_arith.hpp"
#include "std_logic_unsigned.hpp"

namespace {

using namespace package_rows;

// The package's source path as the run-time reports name it. The rows below compare text as it is;
// the fatal patterns need it escaped first, as in check.
const std::string source = ieee_std_logic_arith_source;
const std::string W = "(assertion warning): ";
// Given once per expected warning: {x} means the operation warned once and {x, x} twice, so a row
// also fixes how often the package complains.
const std::string x =
    W + "There is an 'U'|'X'|'W'|'Z'|'-' in an arithmetic operand, the result will be 'X'(es).";
// Counted per element, not per operand: "1X1" expects it once and "UU" twice, as each unknown
// element is replaced by 0 on its own.
const std::string ci =
    W +
    "CONV_INTEGER: There is an 'U'|'X'|'W'|'Z'|'-' in an arithmetic operand, and it has been "
    "converted to 0.";
// A regular expression, unlike x and ci: the position after the path is left open, so one pattern
// fits a failure anywhere in the package.
const std::string check = "error: bound check failure at " + escape(source) + ":[0-9]+\n";

// Expands to two initializers, the row's label and the wrapped function, so a row needs only the
// short name and the label cannot drift from the function it runs.
#define F(name) #name, fn(ieee__std_logic_arith__##name)
#define U(name) #name, fn(ieee__std_logic_unsigned__##name)

// Signed and unsigned overloads differ in how they lengthen the shorter operand. The unsigned
// OPPlO1 pads "1" with zeros, so 1 + 3 gives "0100"; the signed OPPlO2 repeats the sign, so "1" is
// -1 and -1 + 1 gives "0000". The mixed OPPlO3 adds one element for the sign: 15 + 1 is "10000"
// and not a wrapped "0000".
TEST(StdLogicArith, AddAndSubtract) {
  // For ABS, a vector with a leading 0 or L comes back untouched, weak values included ("L101"),
  // while a negated one is computed and so normalised ("H1" gives "01"). -8 has no positive
  // counterpart in four elements, so "1000" stays "1000".
  run_rows(
      {
          {F(OPPlO1), {"0101", "0011"}, "1000"},
          {F(OPPlO1), {"1111", "0001"}, "0000"},
          {F(OPPlO1), {"1", "0011"}, "0100"},
          {F(OPPlO1), {"0X", "01"}, "XX", {x}},
          {F(OPPlO1), {"0X", "0-"}, "XX", {x, x}},
          {F(OPPlO2), {"0111", "0001"}, "1000"},
          {F(OPPlO2), {"1", "0001"}, "0000"},
          {F(OPPlO3), {"1111", "0001"}, "10000"},
          {F(OPPlO4), {"1111", "1"}, "0000"},
          {F(OPPlO5), {"0000", "-1"}, "1111"},
          {F(OPPlO5), {"1X", "1"}, "XX", {x, x}},
          {F(OPPlO6), {"3", "1110"}, "0001"},
          {F(OPPlO7), {"0111", "1"}, "1000"},
          // The integer is cut to the vector's length without a word.
          {F(OPPlO7), {"0000", "8"}, "1000"},
          {F(OPPlO8), {"-1", "0000"}, "1111"},
          {F(OPPlO9), {"0111", "1"}, "1000"},
          {F(OPPlO9), {"0111", "H"}, "1000"},
          {F(OPPlO9), {"0111", "X"}, "XXXX", {x}},
          {F(OPPlO10), {"1", "1111"}, "0000"},
          {F(OPPlO11), {"1111", "1"}, "0000"},
          {F(OPPlO12), {"1", "0111"}, "1000"},
          {F(OPPlO13), {"0101", "0011"}, "1000"},
          {F(OPPlO14), {"1", "1"}, "0"},
          {F(OPPlO15), {"1", "1"}, "00"},
          {F(OPPlO17), {"1111", "1"}, "0000"},
          {F(OPPlO19), {"0111", "1"}, "1000"},
          {F(OPPlO24), {"1", "0111"}, "1000"},
          // The unary "+" returns its operand as it is.
          {F(OPPlO25), {"0X1"}, "0X1"},
          {F(OPPlO26), {"1Z"}, "1Z"},
          {F(OPPlO27), {"01"}, "01"},
          {F(OPPlO28), {"1"}, "1"},
          {F(OPMiO1), {"0000", "0001"}, "1111"},
          {F(OPMiO2), {"1000", "0001"}, "0111"},
          {F(OPMiO3), {"0000", "1"}, "00001"},
          {F(OPMiO4), {"1000", "1"}, "0111"},
          {F(OPMiO5), {"0000", "1"}, "1111"},
          {F(OPMiO6), {"0", "0001"}, "1111"},
          {F(OPMiO7), {"1000", "1"}, "0111"},
          {F(OPMiO8), {"0", "1000"}, "1000"},
          {F(OPMiO9), {"0000", "1"}, "1111"},
          {F(OPMiO10), {"0", "0001"}, "1111"},
          {F(OPMiO11), {"1000", "1"}, "0111"},
          {F(OPMiO12), {"1", "0001"}, "0000"},
          {F(OPMiO13), {"0000", "0001"}, "1111"},
          {F(OPMiO22), {"Z", "01"}, "XX", {x}},
          {F(OPMiO25), {"0001"}, "1111"},
          {F(OPMiO25), {"1000"}, "1000"},
          {F(OPMiO25), {"0X"}, "XX", {x}},
          {F(OPMiO26), {"0011"}, "1101"},
          {F(OPabsO1), {"1111"}, "0001"},
          {F(OPabsO1), {"0101"}, "0101"},
          {F(OPabsO1), {"L101"}, "L101"},
          {F(OPabsO1), {"1000"}, "1000"},
          {F(OPabsO1), {"H1"}, "01"},
          {F(OPabsO1), {"X1"}, "XX", {x}},
          {F(OPabsO2), {"1110"}, "0010"},
      },
      source);
}

// The product is as long as both operands together, and one element longer when a signed and an
// unsigned operand are mixed. With "11" twice, unsigned gives 3 * 3 = 9, "1001"; signed gives -1 *
// -1 = 1, "0001"; mixed gives 3 * -1 = -3 in five elements, "11101". One unknown element turns the
// whole product to 'X'.
TEST(StdLogicArith, Multiply) {
  run_rows(
      {
          {F(OPMuO1), {"11", "11"}, "1001"},
          {F(OPMuO1), {"1111", "1111"}, "11100001"},
          {F(OPMuO1), {"X1", "11"}, "XXXX", {x}},
          {F(OPMuO2), {"11", "11"}, "0001"},
          {F(OPMuO2), {"1000", "1000"}, "01000000"},
          {F(OPMuO2), {"1000", "0111"}, "11001000"},
          {F(OPMuO3), {"11", "11"}, "11101"},
          {F(OPMuO4), {"11", "11"}, "11101"},
          {F(OPMuO5), {"11", "11"}, "1001"},
          {F(OPMuO6), {"10", "11"}, "0010"},
          {F(OPMuO7), {"1", "W"}, "XXX", {x}},
          {F(OPMuO8), {"1", "1"}, "111"},
      },
      source);
}

// An unsigned vector is compared with an integer in one element more than it has, a signed one in
// its own length. So 15 < 16 is false, as 16 reads as -16 in five elements, and 7 < 8 is true for
// OPLtO5 but false for OPLtO7, where 8 reads as -8. For equality, an operand with an unknown
// element becomes 'X' throughout, so "0X" equals "1X" after two warnings.
TEST(StdLogicArith, Compare) {
  run_rows(
      {
          {F(OPLtO1), {"0011", "0100"}, "TRUE"},
          {F(OPLtO1), {"11", "0011"}, "FALSE"},
          {F(OPLtO2), {"1000", "0111"}, "TRUE"},
          {F(OPLtO3), {"1111", "0111"}, "FALSE"},
          {F(OPLtO4), {"1111", "0"}, "TRUE"},
          // The integer is cut to the comparison's length: 16 in 5 bits
          // is -16, 8 in 4 bits -8.
          {F(OPLtO5), {"1111", "16"}, "FALSE"},
          {F(OPLtO5), {"0111", "8"}, "TRUE"},
          {F(OPLtO6), {"3", "0100"}, "TRUE"},
          {F(OPLtO7), {"0111", "8"}, "FALSE"},
          {F(OPLtO8), {"-1", "0000"}, "TRUE"},
          {F(OPLeO1), {"0011", "11"}, "TRUE"},
          // Unknown operands compare as the package's loop does on 'X'.
          {F(OPLeO1), {"0X", "11"}, "TRUE", {x}},
          {F(OPLeO1), {"0X", "01"}, "FALSE", {x}},
          {F(OPLtO2), {"X0", "01"}, "FALSE", {x}},
          {F(OPGtO1), {"0100", "0011"}, "TRUE"},
          {F(OPGtO2), {"0001", "1111"}, "TRUE"},
          {F(OPGeO2), {"1000", "1000"}, "TRUE"},
          {F(OPGeO7), {"0000", "-1"}, "TRUE"},
          {F(OPEqO1), {"0011", "11"}, "TRUE"},
          {F(OPEqO1), {"0X", "1X"}, "TRUE", {x, x}},
          {F(OPEqO5), {"0001", "1"}, "TRUE"},
          {F(OPEqO8), {"-1", "1"}, "TRUE"},
          {F(OPNeO1), {"0X", "1X"}, "FALSE", {x, x}},
          {F(OPNeO2), {"1", "11"}, "FALSE"},
          {F(OPNeO3), {"1", "1"}, "TRUE"},
      },
      source);
}

// The result keeps the length of the shifted operand, and the count is read as unsigned: "111" is
// 7 and pushes everything out. The signed shrO2 fills with the sign, the others with '0'. An
// unknown element in the count spoils the whole result and warns, whereas one in the shifted
// operand just moves along silently: "0X11" becomes "X110".
TEST(StdLogicArith, Shift) {
  run_rows(
      {
          {F(shlO1), {"0011", "01"}, "0110"},
          {F(shlO1), {"0011", "10"}, "1100"},
          {F(shlO1), {"0011", "11"}, "1000"},
          {F(shlO1), {"0011", "100"}, "0000"},
          {F(shlO1), {"0011", "0"}, "0011"},
          {F(shlO1), {"0011", "L"}, "0011"},
          {F(shlO1), {"0011", "0X"}, "XXXX", {x}},
          {F(shlO1), {"0X11", "01"}, "X110"},
          {F(shlO2), {"1011", "01"}, "0110"},
          {F(shrO1), {"1000", "01"}, "0100"},
          {F(shrO1), {"1000", "H1"}, "0001"},
          {F(shrO2), {"1000", "10"}, "1110"},
          {F(shrO2), {"1000", "111"}, "1111"},
          {F(shrO2), {"0100", "1"}, "0010"},
          {F(shrO2), {"", "1"}, ""},
      },
      source);
}

// The largest integer, 2^31 - 1, as 31 elements. A leading "0" makes it 32 elements with the same
// value, which tells limits on length from limits on value.
const std::string ones31(31, '1');
// As a signed vector this is -2^31, the smallest integer; as an unsigned shift count its one set
// element has the weight 2^31.
const std::string min32 = "1" + std::string(31, '0');

// Conversions to an integer replace unknown elements by 0 and go on: signed "1X1" is -4 + 0 + 1 =
// -3. An unknown sign element gives the general warning x instead of ci. Conversions from a vector
// to a vector turn the whole result to 'X' when an element is unknown.
TEST(StdLogicArith, Conversions) {
  // In the vector results the second operand is the size. A shorter size keeps the low elements,
  // without a warning: 17 in four elements is "0001". A longer one pads by the source's kind, so
  // ext pads with '0' and sxt repeats the top element. Even 33 elements are filled correctly from
  // a 32-bit integer, as the two rows at its extremes show.
  run_rows(
      {
          {F(conv_integerO1), {"5"}, "5"},
          {F(conv_integerO2), {"1111"}, "15"},
          {F(conv_integerO2), {"1X1"}, "5", {ci}},
          {F(conv_integerO2), {"UU"}, "0", {ci, ci}},
          {F(conv_integerO2), {""}, "0"},
          {F(conv_integerO2), {ones31}, "2147483647"},
          {F(conv_integerO3), {"1000"}, "-8"},
          {F(conv_integerO3), {"0111"}, "7"},
          {F(conv_integerO3), {"X111"}, "7", {x}},
          {F(conv_integerO3), {"1X1"}, "-3", {ci}},
          {F(conv_integerO3), {min32}, "-2147483648"},
          {F(conv_integerO3), {"0" + ones31}, "2147483647"},
          {F(conv_integerO4), {"1"}, "1"},
          {F(conv_integerO4), {"H"}, "1"},
          {F(conv_integerO4), {"0"}, "0"},
          {F(conv_integerO4), {"Z"}, "0", {ci}},
          {F(conv_unsignedO1), {"-1", "4"}, "1111"},
          {F(conv_unsignedO1), {"17", "4"}, "0001"},
          {F(conv_unsignedO1), {"5", "0"}, ""},
          {F(conv_unsignedO2), {"11", "4"}, "0011"},
          {F(conv_unsignedO2), {"1011", "2"}, "11"},
          {F(conv_unsignedO2), {"1X", "3"}, "XXX", {x}},
          {F(conv_unsignedO3), {"10", "4"}, "1110"},
          {F(conv_unsignedO4), {"1", "3"}, "001"},
          {F(conv_unsignedO4), {"U", "2"}, "XX", {x}},
          {F(conv_signedO1), {"-2", "3"}, "110"},
          {F(conv_signedO1), {"-2147483648", "4"}, "0000"},
          {F(conv_signedO1), {"-2147483648", "33"}, "11" + std::string(31, '0')},
          {F(conv_signedO1), {"2147483647", "33"}, "00" + ones31},
          {F(conv_signedO2), {"11", "3"}, "011"},
          {F(conv_signedO3), {"1", "3"}, "111"},
          {F(conv_signedO3), {"0110", "2"}, "10"},
          {F(conv_signedO4), {"1", "2"}, "01"},
          {F(conv_std_logic_vectorO1), {"10", "4"}, "1010"},
          {F(conv_std_logic_vectorO2), {"1", "3"}, "001"},
          {F(conv_std_logic_vectorO3), {"1", "3"}, "111"},
          {F(conv_std_logic_vectorO4), {"H", "2"}, "01"},
          {F(conv_std_logic_vectorO4), {"-", "2"}, "XX", {x}},
          {F(ext), {"11", "4"}, "0011"},
          {F(ext), {"1011", "2"}, "11"},
          {F(ext), {"1W", "3"}, "XXX", {x}},
          {F(sxt), {"10", "4"}, "1110"},
          {F(sxt), {"01", "4"}, "0001"},
          {F(sxt), {"LH", "1"}, "1"},
      },
      source);
}

// Null operands are not refused everywhere: conv_integerO2 gives 0 for one and shrO2 returns a
// null vector, as the tables above expect. The functions here fail a bound check instead.
TEST(StdLogicArith, NullOperandsAndLongVectorsFail) {
  // The CONV_INTEGER limits are on length, not on value: the unsigned form refuses 32 elements
  // even though "0" and 31 ones would fit an integer, while the signed form accepts that same
  // vector and refuses 33 elements.
  run_fatal_rows({
      {"+ null", fn(ieee__std_logic_arith__OPPlO1), {"", "1"}, check},
      {"- null", fn(ieee__std_logic_arith__OPMiO7), {"", "1"}, check},
      {"* null", fn(ieee__std_logic_arith__OPMuO2), {"1", ""}, check},
      {"< null", fn(ieee__std_logic_arith__OPLtO5), {"", "1"}, check},
      {"ABS null", fn(ieee__std_logic_arith__OPabsO1), {""}, check},
      {"SHL null count", fn(ieee__std_logic_arith__shlO1), {"0011", ""}, check},
      {"CONV_INTEGER null signed", fn(ieee__std_logic_arith__conv_integerO3), {""}, check},
      {"CONV_UNSIGNED null", fn(ieee__std_logic_arith__conv_unsignedO2), {"", "2"}, check},
      {"CONV_UNSIGNED size 0", fn(ieee__std_logic_arith__conv_unsignedO4), {"1", "0"}, check},
      {"SXT null", fn(ieee__std_logic_arith__sxt), {"", "3"}, check},
      // A count element of weight 2**31 overflows the package's 2**i.
      {"SHL by 2**31", fn(ieee__std_logic_arith__shlO1), {"0011", min32},
       "error: overflow in exponentiation\n"},
      {"CONV_INTEGER 32 bits",
       fn(ieee__std_logic_arith__conv_integerO2),
       {"0" + ones31},
       "\\(assertion failure\\): ARG is too large in CONV_INTEGER\n.*error: assertion failed\n"},
      {"CONV_INTEGER 33 bits",
       fn(ieee__std_logic_arith__conv_integerO3),
       {"00" + ones31},
       "\\(assertion failure\\): ARG is too large in CONV_INTEGER\n"},
  });
}

// Vectors count as unsigned here: conv_integer reads "1010" as 10, not -6. The comparison with an
// integer has the same cut as std_logic_arith's: 16 becomes -16 in five elements, so 15 < 16 is
// false. The warnings expected are std_logic_arith's own texts.
TEST(StdLogicUnsigned, EveryFunction) {
  run_rows(
      {
          {U(OPPlO1), {"0011", "01"}, "0100"},   {U(OPPlO2), {"11", "1"}, "00"},
          {U(OPPlO3), {"1", "11"}, "00"},        {U(OPPlO4), {"11", "1"}, "00"},
          {U(OPPlO4), {"01", "X"}, "XX", {x}},   {U(OPPlO5), {"1", "01"}, "10"},
          {U(OPMiO1), {"00", "1"}, "11"},        {U(OPMiO2), {"00", "1"}, "11"},
          {U(OPMiO3), {"0", "01"}, "11"},        {U(OPMiO4), {"10", "1"}, "01"},
          {U(OPMiO5), {"0", "01"}, "11"},        {U(OPPlO6), {"0X1"}, "0X1"},
          {U(OPMu), {"11", "11"}, "1001"},       {U(OPMu), {"1", "0X"}, "XXX", {x}},
          {U(OPLtO1), {"0011", "0100"}, "TRUE"}, {U(OPLtO2), {"1111", "16"}, "FALSE"},
          {U(OPLtO3), {"3", "0100"}, "TRUE"},    {U(OPLeO1), {"11", "0011"}, "TRUE"},
          {U(OPGtO2), {"0100", "3"}, "TRUE"},    {U(OPGeO3), {"2", "10"}, "TRUE"},
          {U(OPEqO2), {"0001", "1"}, "TRUE"},    {U(OPNeO3), {"2", "10"}, "FALSE"},
          {U(shl), {"0011", "01"}, "0110"},      {U(shr), {"1000", "01"}, "0100"},
          {U(conv_integer), {"1010"}, "10"},     {U(conv_integer), {"1X"}, "2", {ci}},
      },
      source);
}

// The design's two sums take a fast path for operands of 0, 1, L and H:
// every pair of such operands up to four elements gives the sum modulo
// 2^length, as numeric_std's general adder does.
TEST(StdLogicArith, FastSumsAgreeWithTheGeneralAdder) {
  // Indexed by the element's value and then by strength, so digits[1][0] is '1' and digits[1][1]
  // is 'H'.
  const char digits[2][2] = {{'0', 'L'}, {'1', 'H'}};
  // Spells v in n elements, highest first; bit i of style picks the weak form for element i. For
  // example text(2, 3, 1) is "01L".
  auto text = [&](uint32_t v, uint32_t n, uint32_t style) {
    std::string s;
    // The test comes before the decrement, so the body sees n - 1 down to 0 and the unsigned index
    // is not used after it wraps.
    for (uint32_t i = n; i-- > 0;) s += digits[(v >> i) & 1][(style >> i) & 1];
    return s;
  };
  stack2_mark mark = __tarn_stack2_mark();
  // The lengths vary independently, so the shorter operand is on either side: 30 values on each
  // side make 900 pairs.
  for (uint32_t nl = 1; nl <= 4; nl++)
    for (uint32_t nr = 1; nr <= 4; nr++)
      for (uint32_t l = 0; l < (1u << nl); l++)
        for (uint32_t r = 0; r < (1u << nr); r++) {
          // The styles depend on the values, which mixes strong and weak elements within a vector:
          // 3 in four elements has the style 15 and reads "LLHH", 2 has the style 10 and reads
          // "L0H0". Each value gets one spelling per side, not all of them.
          vec lv(text(l, nl, l * 5)), rv(text(r, nr, r * 3));
          SCOPED_TRACE(text(l, nl, l * 5) + " + " + text(r, nr, r * 3));
          tarn_array fast{}, general{}, slv{};
          ieee__std_logic_arith__OPPlO1(&fast, lv.a(), rv.a());
          ieee__numeric_std__OPPlO1(&general, lv.a(), rv.a());
          ieee__std_logic_unsigned__OPPlO1(&slv, lv.a(), rv.a());
          // The texts must be taken before the release below, since the results' elements live on
          // the secondary stack.
          EXPECT_EQ(show(fast), show(general));
          EXPECT_EQ(show(slv), show(general));
          // Without this the results would pile up until one no longer fits the first chunk, and
          // from there on the sums would take the general path and leave the fast one untested.
          __tarn_stack2_release(mark);
        }
  // The integers reach past 16 on both sides, so even four elements wrap in either direction.
  for (uint32_t n = 1; n <= 4; n++)
    for (uint32_t l = 0; l < (1u << n); l++)
      for (int32_t r = -20; r <= 20; r++) {
        vec lv(text(l, n, l));
        SCOPED_TRACE(text(l, n, l) + " + " + std::to_string(r));
        // Unsigned arithmetic wraps modulo 2^32, a multiple of 2^n, so the mask leaves the right
        // sum for negative r too: with n = 2, 1 + -3 is 4294967294, and its low two bits give 2,
        // which is -2 modulo 4.
        uint32_t want = (l + uint32_t(r)) & ((1u << n) - 1);
        tarn_array fast{};
        ieee__std_logic_arith__OPPlO5(&fast, lv.a(), r);
        // Style 0 asks for strong digits, as a sum is '0' and '1' even where the operand had 'H'.
        EXPECT_EQ(show(fast), text(want, n, 0));
        ieee__std_logic_unsigned__OPPlO2(&fast, lv.a(), r);
        EXPECT_EQ(show(fast), text(want, n, 0));
        __tarn_stack2_release(mark);
      }
}

// The design's sums, of a vector and an integer and of two vectors, read
// and write their elements in groups of 4, 2 and 1 up to 32 elements; 33
// and more, and any metavalue, take the general path. Every row's sum is
// worked out by hand: the result has the length of the longer vector,
// indexed (n-1 downto 0), and is the sum modulo 2^n; 'L' and 'H' count as
// 0 and 1 and print as '0' and '1'; an unknown operand warns and gives all
// 'X' (an unknown sum with an integer warns again on its way back).
std::string ones(size_t n) { return std::string(n, '1'); }
std::string zeros(size_t n) { return std::string(n, '0'); }

// Builds the table for one function, so that several sums with the same contract share the
// expectations. An integer is reduced modulo 2^n: "1010" and 22 make 32, which is 0 in four
// elements, and -2147483648 is a multiple of 256 and leaves eight elements unchanged.
std::vector<Row> vector_plus_integer_rows(const char* name, call run) {
  // The lengths are 1 to 9 and 31 to 33. Seven elements use one group of each size, and 31 use
  // seven groups of 4, then 2 and 1; 33 is the first length past the grouped path.
  std::vector<Row> rows = {
      // Every length to the first of the general path, with a carry out of
      // the top element and one that stops below it.
      {name, run, {"0", "1"}, "1"},
      {name, run, {"1", "1"}, "0"},
      {name, run, {"01", "1"}, "10"},
      {name, run, {"11", "1"}, "00"},
      {name, run, {"011", "1"}, "100"},
      {name, run, {"111", "1"}, "000"},
      {name, run, {"1001", "1"}, "1010"},
      {name, run, {"1111", "1"}, "0000"},
      {name, run, {"01111", "1"}, "10000"},
      {name, run, {"11111", "1"}, "00000"},
      {name, run, {"011111", "1"}, "100000"},
      {name, run, {"0111111", "1"}, "1000000"},
      {name, run, {"1111111", "1"}, "0000000"},
      {name, run, {"01111111", "1"}, "10000000"},
      {name, run, {"11111111", "1"}, "00000000"},
      {name, run, {"011111111", "1"}, "100000000"},
      {name, run, {ones(31), "1"}, zeros(31)},
      {name, run, {"0" + ones(31), "1"}, "1" + zeros(31)},
      {name, run, {ones(32), "1"}, zeros(32)},
      {name, run, {ones(33), "1"}, zeros(33)},
      {name, run, {"0" + ones(32), "1"}, "1" + zeros(32)},
      // Each element lands in its place, in every group.
      {name, run, {"10000000", "0"}, "10000000"},
      {name, run, {"00000001", "0"}, "00000001"},
      {name, run, {"1100101", "0"}, "1100101"},
      {name, run, {"0011010", "0"}, "0011010"},
      {name, run, {"HLLHLHHL", "0"}, "10010110"},
      {name, run, {"LHLHLHL", "1"}, "0101011"},
      {name, run, {"1L", "1"}, "11"},
      {name, run, {"H", "1"}, "0"},
      // The integer counts modulo 2^n, negative ones and the extremes too.
      {name, run, {"0000", "-1"}, "1111"},
      {name, run, {"0101", "-5"}, "0000"},
      {name, run, {"1010", "22"}, "0000"},
      {name, run, {"0001", "2147483647"}, "0000"},
      {name, run, {"00000000", "-2147483648"}, "00000000"},
      {name, run, {zeros(32), "-2147483648"}, "1" + zeros(31)},
      {name, run, {zeros(32), "2147483647"}, "0" + ones(31)},
      {name, run, {zeros(32), "-1"}, ones(32)},
      {name, run, {zeros(33), "-1"}, ones(33)},
  };
  // A metavalue in any group, of any kind, goes to the general path.
  for (const char* v : {"X000000", "0U00000", "0000Z00", "00000W0", "000000-"})
    rows.push_back({name, run, {v, "1"}, "XXXXXXX", {x, x}});
  // Here the length alone already asks for the general path, so this checks that a long vector
  // gives the same warnings and 'X' result as a short one.
  rows.push_back({name, run, {"1" + ones(31) + "X", "1"}, std::string(33, 'X'), {x, x}});
  return rows;
}

TEST(StdLogicArith, SumsOfAVectorAndAnInteger) {
  for (const auto& [name, run] : {std::pair{"std_logic_unsigned OPPlO2", fn(ieee__std_logic_unsigned__OPPlO2)},
                                  std::pair{"OPPlO5", fn(ieee__std_logic_arith__OPPlO5)},
                                  std::pair{"OPPlO17", fn(ieee__std_logic_arith__OPPlO17)}})
    run_rows(vector_plus_integer_rows(name, run), source);
}

// Holds only for sums that zero-extend the shorter operand: "1" and "0011" must give "0100", where
// sign extension would give "0010". Operands of unequal length appear in both orders. For example
// "10110" and "1101011" are 22 + 107 = 129, which is 1 modulo 128.
std::vector<Row> vector_plus_vector_rows(const char* name, call run) {
  return {
      {name, run, {"1", "1"}, "0"},
      {name, run, {"1", "0011"}, "0100"},
      {name, run, {"0011", "1"}, "0100"},
      {name, run, {"1111", "1"}, "0000"},
      {name, run, {"011", "01"}, "100"},
      {name, run, {"01111111", "00000001"}, "10000000"},
      {name, run, {"11111111", "00000001"}, "00000000"},
      {name, run, {"10110", "1101011"}, "0000001"},
      {name, run, {"HLHL", "LHLH"}, "1111"},
      // 2^31 - 1 twice is 2^32 - 2; 2^32 - 1 twice is 2^33 - 2.
      {name, run, {ones(31), ones(31)}, ones(30) + "0"},
      {name, run, {ones(32), ones(32)}, ones(31) + "0"},
      {name, run, {ones(32), "1"}, zeros(32)},
      {name, run, {"1", ones(32)}, zeros(32)},
      {name, run, {ones(33), "1"}, zeros(33)},
      {name, run, {"1", ones(33)}, zeros(33)},
      {name, run, {ones(32), ones(33)}, "0" + ones(31) + "0"},
      // Each unknown operand warns once.
      {name, run, {"0X", "01"}, "XX", {x}},
      {name, run, {"01", "0U"}, "XX", {x}},
      {name, run, {"0-", "W1"}, "XX", {x, x}},
      {name, run, {"0000000Z", "00000001"}, "XXXXXXXX", {x}},
      {name, run, {"1", "0000X00"}, "XXXXXXX", {x}},
  };
}

TEST(StdLogicArith, SumsOfTwoVectors) {
  for (const auto& [name, run] : {std::pair{"std_logic_unsigned OPPlO1", fn(ieee__std_logic_unsigned__OPPlO1)},
                                  std::pair{"OPPlO1", fn(ieee__std_logic_arith__OPPlO1)},
                                  std::pair{"OPPlO13", fn(ieee__std_logic_arith__OPPlO13)}})
    run_rows(vector_plus_vector_rows(name, run), source);
}

// A sum whose result no longer fits in the secondary stack's first chunk
// is the general path's, with the same elements and bounds; one that just
// fits is the fast path's, in the chunk's last bytes. The marks of the
// first chunk are 1 to 8192 and a result of up to 16 elements takes 32
// bytes: from the top 8161 on it does not fit.
TEST(StdLogicArith, SumsAtTheEndOfTheFirstChunk) {
  // top is the secondary stack's top just before the sum.
  struct Case {
    stack2_mark top;
    bool in_first_chunk;
  };
  // The result takes 32 bytes, and the top after it must still be a mark of the chunk. From 8145
  // it becomes 8177, which fits; from 8161 the block would fill the chunk exactly, but the top
  // would be 8193, one past the last mark.
  const Case cases[] = {{8129, true}, {8145, true}, {8161, false}, {8177, false}};
  stack2_mark mark = __tarn_stack2_mark();
  stack2_type* s = orb::unithread::get_stack2();
  // The tops in the table are absolute marks reached by a filler allocation from here, and the
  // releases return to this mark, so anything left over from another test would upset the
  // positions.
  ASSERT_EQ(s->top, 1u) << "the test needs an empty secondary stack";
  // One past the first chunk's last byte; together with the chunk's start it tells which chunk a
  // result is in.
  const uint8_t* chunk_end = orb::stack2::chunk_data(s->first) + orb::stack2::initial_chunk_size;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.top);
    vec l("0111"), r("0001");
    // Form 0 adds an integer and form 1 a vector, both 7 + 1 from the same starting top.
    for (int form = 0; form < 2; form++) {
      // Moves the top exactly onto the wanted mark: from 1 to 8129 takes 8128 bytes, a multiple of
      // 16, so rounding adds nothing. A top in the table that is not 1 plus a multiple of 16 would
      // be overshot, which the next check would report.
      __tarn_stack2_allocate(c.top - s->top);
      ASSERT_EQ(s->top, c.top);
      tarn_array res{};
      if (form == 0)
        ieee__std_logic_unsigned__OPPlO2(&res, l.a(), 1);
      else
        ieee__std_logic_unsigned__OPPlO1(&res, l.a(), r.a());
      EXPECT_EQ(show(res), "1000");
      const uint8_t* first_data = orb::stack2::chunk_data(s->first);
      EXPECT_EQ(res.base >= first_data && res.base < chunk_end, c.in_first_chunk);
      if (c.in_first_chunk) {
        // The block starts at offset top - 1 and the elements 16 bytes into it: from the top 8145
        // the block is at 8144 and the elements are at 8160.
        EXPECT_EQ(res.base, first_data + (c.top - 1) + 16);
      }
      // Frees the filler and the result together, so the next form starts again from the empty
      // stack.
      __tarn_stack2_release(mark);
    }
  }
}

}  // namespace

namespace {

// Results that are an operand itself keep its bounds but live on the
// secondary stack, where the caller's release reclaims them.
TEST(StdLogicArith, OperandResultsAreCopiesWithTheOperandsBounds) {
  const uint8_t elems[] = {SL_0, SL_X, SL_1};
  // Left 2, right 4, ascending, three elements: unlike the (n-1 downto 0) of a computed result, so
  // a result that lost the operand's bounds shows up in the text.
  const tarn_range_i32 ascending{2, 4, DIR_TO, 3};
  // The elements and the bounds are locals of the test, so a result that only points back at its
  // operand has the same base and fails the comparison below.
  const tarn_array l{elems, &ascending};
  using unary = void (*)(tarn_array*, tarn_array);
  // ABS belongs here because the leading '0' makes it return the operand as it is, with the 'X'
  // behind it kept.
  const std::pair<const char*, unary> calls[] = {
      {"+ O25", ieee__std_logic_arith__OPPlO25},
      {"+ O28", ieee__std_logic_arith__OPPlO28},
      {"ABS O1", ieee__std_logic_arith__OPabsO1},
      {"std_logic_unsigned +", ieee__std_logic_unsigned__OPPlO6}};
  stack2_mark mark = __tarn_stack2_mark();
  for (const auto& [name, f] : calls) {
    SCOPED_TRACE(name);
    tarn_array res{};
    f(&res, l);
    EXPECT_EQ(show(res), "0X1 [2 to 4]");
    EXPECT_NE(res.base, l.base);
    // A higher mark shows that the copy was allocated on the secondary stack, where the release
    // below can reclaim it.
    EXPECT_GT(__tarn_stack2_mark(), mark);
    __tarn_stack2_release(mark);
  }
  tarn_array res{};
  // Shifting by 0 returns the operand with its bounds, while shifting by 1 computes a new vector,
  // whose text has no "[2 to 4]".
  ieee__numeric_std__shift_rightO2(&res, l, 0);
  EXPECT_EQ(show(res), "0X1 [2 to 4]");
  ieee__numeric_std__shift_rightO2(&res, l, 1);
  EXPECT_EQ(show(res), "00X");
  // One release covers both shifts; reusing res above replaced only the descriptor, not the first
  // result's elements.
  __tarn_stack2_release(mark);
}

}  // namespace

namespace {

TEST(StdLogicArith, BodyDescription) {
  using namespace package_rows;
  // The entries are given as name and kind, and a constant also with the address of its storage,
  // so the description has to refer to the very tables the code below reads.
  expect_body(ieee__std_logic_arith__BODY__RTI, ieee__std_logic_arith__RTI, "std_logic_arith",
              {
                  {"tbl_type", TARN_RTIK_TYPE_ARRAY},
                  {"tbl_type", TARN_RTIK_SUBTYPE_ARRAY},
                  {"tbl_binary", TARN_RTIK_CONSTANT, &ieee_arith::tbl_binary},
                  {"tbl_mvl9_boolean", TARN_RTIK_TYPE_ARRAY},
                  {"tbl_mvl9_boolean", TARN_RTIK_SUBTYPE_ARRAY},
                  {"is_x", TARN_RTIK_CONSTANT, &ieee_arith::is_x},
              });
  // One character per logic value, in the order U, X, 0, 1, Z, W, L, H, -, so each table can be
  // compared as a single string.
  std::string binary, unknown;
  for (int v = 0; v < 9; v++) {
    // tbl_binary holds logic values, not characters; logic_chars turns each one into its letter. L
    // and H map to 0 and 1, and the other values outside 0 and 1 map to X.
    binary += logic_chars[ieee_arith::tbl_binary[v]];
    unknown += ieee_arith::is_x[v] ? 'T' : 'F';
  }
  EXPECT_EQ(binary, "XX01XX01X");
  // True exactly where tbl_binary gives X, so the two tables must agree on which values count as
  // unknown.
  EXPECT_EQ(unknown, "TTFFTTFFT");
}

}  // namespace
