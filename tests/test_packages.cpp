// The compiled package functions: implicit array operations, std_logic_1164,
// the "+" of std_logic_unsigned over std_logic_arith, bit_vector operators
// and the package elaboration.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "numeric_std.hpp"
#include "orb-options.hpp"
#include "orb-processes.hpp"
#include "package_rows.hpp"
#include "std_logic_1164.hpp"
#include "std_logic_arith.hpp"
#include "std_logic_unsigned.hpp"
#include "std_standard.hpp"

namespace {

using package_rows::logic_chars;
using package_rows::vec;

// Renders the elements in storage order, leftmost first, whatever the direction of the range. With
// bits set an element is 0 or 1 and maps to a digit; otherwise it is a std_logic position and
// indexes logic_chars. A null array gives an empty string because only len drives the loop.
std::string image(tarn_array a, bool bits = false) {
  std::string s;
  for (uint32_t i = 0; i < a.bounds->len; i++)
    s += bits ? char('0' + a.base[i]) : logic_chars[a.base[i]];
  return s;
}

// The expected range without its length, which is passed separately because the bounds store it as
// a field of its own.
struct bounds_case {
  int32_t left, right;
  tarn_dir_type dir;
};
// Checks the four stored fields one by one. A right image does not imply right bounds, since
// image() reads only len.
void expect_bounds(tarn_array a, bounds_case b, uint32_t len) {
  EXPECT_EQ(a.bounds->left, b.left);
  EXPECT_EQ(a.bounds->right, b.right);
  EXPECT_EQ(a.bounds->dir, b.dir);
  EXPECT_EQ(a.bounds->len, len);
}

// Builds a string operand with the range 1 to n; an empty text gives 1 to 0 with length 0. The
// object owns both characters and bounds, so it must outlive any view taken from it.
struct str {
  std_string_bound bounds;
  std::string text;
  explicit str(const std::string& s) : text(s) {
    auto n = static_cast<int32_t>(s.size());
    bounds = {1, n, DIR_TO, static_cast<uint32_t>(n)};
  }
  // The pointers are taken at each call, so a view refers to this very object and not to one it
  // was copied from.
  std_string s() const { return {text.data(), &bounds}; }
};

// Every call runs under a secondary-stack mark, as compiled code makes it.
class Packages : public testing::Test {
 protected:
  // Results of the package functions are allocated on the secondary stack, and the mark lets
  // TearDown drop them together. The time is zeroed because messages print it, and some tests look
  // for "@0ms".
  void SetUp() override {
    mark_ = __tarn_stack2_mark();
    __tarn_now = 0;
  }
  // Pointers into results obtained during the test are invalid from here on.
  void TearDown() override { __tarn_stack2_release(mark_); }
  stack2_mark mark_ = 0;
};

TEST_F(Packages, VectorEqualityComparesLengthAndElementsOnly) {
  struct Case {
    const char *l, *r;
    bool eq;
  };
  // Elements are compared as plain enumeration values: 'X' equals 'X', and '-' is no wildcard, so
  // it differs from 'U'.
  const Case cases[] = {{"10", "10", true},
                        {"1X", "1X", true},
                        {"10", "100", false},
                        {"01", "10", false},
                        {"", "", true},
                        {"-", "U", false},
                        {"UX01ZWLH-", "UX01ZWLH-", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.l) + " = " + c.r);
    vec l(c.l), r(c.r);
    EXPECT_EQ(ieee__std_logic_1164__std_logic_vector_EQ(l.a(), r.a()), c.eq);
    EXPECT_EQ(ieee__std_logic_1164__std_ulogic_vector_EQ(l.a(), r.a()), c.eq);
  }
  // The bounds do not take part.
  vec down("10"), up("10", 0, DIR_TO);
  // Only the range differs between these two operands, not the text, so they must compare equal.
  EXPECT_TRUE(ieee__std_logic_1164__std_logic_vector_EQ(down.a(), up.a()));
}

// Every length up to 9, and 16 and 17, equal and differing at the first,
// a middle and the last element.
TEST_F(Packages, VectorEqualityAtEveryShortLength) {
  // A comparison working in blocks of several elements can go wrong at a block's edge or in its
  // remainder, so the lengths lie on both sides of 4 and 8 and reach just past 16.
  for (size_t n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 16, 17}) {
    const std::string same = std::string(n, '1');
    // For length 1 the three positions coincide at 0, which only repeats the check.
    for (size_t at : {size_t{0}, n / 2, n - 1}) {
      std::string other = same;
      // 'H' reads as a logic one just as '1' does, yet it is another element value, so equality
      // must fail.
      other[at] = 'H';
      SCOPED_TRACE(same + " = " + other);
      vec l(same), r(same), d(other);
      EXPECT_TRUE(ieee__std_logic_1164__std_logic_vector_EQ(l.a(), r.a()));
      EXPECT_FALSE(ieee__std_logic_1164__std_logic_vector_EQ(l.a(), d.a()));
      // The swapped order shows that the result does not depend on which side holds the odd
      // element.
      EXPECT_FALSE(ieee__std_logic_1164__std_logic_vector_EQ(d.a(), l.a()));
    }
  }
}

TEST_F(Packages, ArrayOrdering) {
  struct Case {
    const char *l, *r;
    uint8_t cmp;  // 0 less, 1 equal, 2 greater
  };
  // The first differing element decides before the length does, so "b" is greater than "abc"; only
  // when one operand is a prefix of the other is the shorter one less. The \xe9 row needs unsigned
  // characters: 233 is above 'z' at 122, but as a signed char it would be negative and sort first.
  const Case strings[] = {{"ab", "abc", 0}, {"b", "abc", 2}, {"abc", "abc", 1}, {"", "", 1},
                          {"", "a", 0},     {"a", "", 2},    {"\xe9", "z", 2}};
  for (const Case& c : strings) {
    SCOPED_TRACE(std::string(c.l) + " ? " + c.r);
    str l(c.l), r(c.r);
    EXPECT_EQ(std__standard__string_CMP(l.s(), r.s()), c.cmp);
  }
  // std_logic elements compare by position: 'U' < 'X' < '0' < '1' < ... < '-'.
  const Case vectors[] = {{"U", "0", 0}, {"1", "0", 2}, {"-", "H", 2}, {"01", "010", 0}};
  // The last row shows the prefix rule holding for vectors too: "01" is less than "010".
  for (const Case& c : vectors) {
    SCOPED_TRACE(std::string(c.l) + " ? " + c.r);
    vec l(c.l), r(c.r);
    EXPECT_EQ(ieee__std_logic_1164__std_logic_vector_CMP(l.a(), r.a()), c.cmp);
  }
}

TEST_F(Packages, Concatenation) {
  // Two null operands: the right one itself.
  vec e1(""), e2("", 5, DIR_DOWNTO);
  tarn_array res{};
  ieee__std_logic_1164__std_logic_vector_CONCAT(&res, e1.a(), e2.a());
  // Pointers are compared, not contents: nothing is copied, so the result is an alias of the right
  // operand and lives no longer than it. The odd left bound 5 is kept as well.
  EXPECT_EQ(res.base, e2.a().base);
  EXPECT_EQ(res.bounds, &e2.bounds);

  struct Case {
    vec l, r;
    const char* result;
  };
  // One null operand is not enough for the alias: the result then takes new bounds, so the left
  // bounds 3 and 7 in these rows do not survive.
  const Case cases[] = {
      {vec("1"), vec("01"), "101"},
      {vec("", 3, DIR_TO), vec("01", 3, DIR_DOWNTO), "01"},
      {vec("1X", 7, DIR_TO), vec(""), "1X"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    ieee__std_logic_1164__std_logic_vector_CONCAT(&res, c.l.a(), c.r.a());
    EXPECT_EQ(image(res), c.result);
    // From the left bound of natural, ascending.
    auto n = static_cast<int32_t>(std::strlen(c.result));
    expect_bounds(res, {0, n - 1, DIR_TO}, n);
    // The result must carry its own bounds object, not a pointer to the left operand's.
    EXPECT_NE(res.bounds, &c.l.bounds);
  }

  // string's index is positive: a concatenation starts at 1.
  str a("ab"), b("c");
  std_string s{};
  std__standard__string_CONCAT(&s, a.s(), b.s());
  // The characters are taken by length, since a string result need not end in a null.
  EXPECT_EQ(std::string(s.base, s.bounds->length), "abc");
  EXPECT_EQ(s.bounds->left, 1);
  EXPECT_EQ(s.bounds->right, 3);
  EXPECT_EQ(s.bounds->dir, DIR_TO);
}

TEST_F(Packages, ConcatenationPastTheIndexSubtypeFails) {
  // A table type is indexed by std_ulogic: ten elements do not fit.
  uint8_t nine[9] = {}, one[1] = {};
  // The nine-element operand already spans the whole index type, from SL_U to SL_DC, so one more
  // element has no index left.
  tarn_range_e8 b9{SL_U, SL_DC, DIR_TO, 9}, b1{SL_U, SL_U, DIR_TO, 1};
  tarn_array_e8 res{};
  // The failure ends the process with status 1, so the call is made in a child and its stderr is
  // matched there.
  EXPECT_EXIT(ieee__std_logic_1164__stdlogic_1d_CONCAT(&res, {nine, &b9}, {one, &b1}),
              testing::ExitedWithCode(1), "bound check failure at");
}

TEST_F(Packages, Resolved) {
  struct Case {
    const char* drivers;
    char result;
  };
  // A lone driver passes through unchanged, so "-" stays '-', whereas "Z-" goes through the
  // resolution table and gives 'X'. No driver at all gives 'Z'. A strong value beats a weak one,
  // as in "0L", and two opposing weak ones give 'W'.
  const Case cases[] = {{"1Z", '1'},  {"01", 'X'}, {"", 'Z'},    {"LH", 'W'},
                        {"-", '-'},   {"Z-", 'X'}, {"UZ", 'U'},  {"ZZZ", 'Z'},
                        {"HZL", 'W'}, {"0L", '0'}, {"HH1", '1'}, {"W0", '0'}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.drivers);
    vec s(c.drivers, 0, DIR_TO);
    EXPECT_EQ(logic_chars[ieee__std_logic_1164__resolved(s.a())], c.result);
  }
}

// The tables against the rules they encode: a strong 0 (or 1) decides
// and (or); otherwise 'U' dominates, then 'X'.
char x01(uint8_t v) { return logic_chars[ieee_1164::cvt_to_x01[v]]; }
// The order of the tests is the rule: a zero on either side wins even against 'U', so 'U' and 'L'
// give '0'. Testing for 'U' first would turn that into 'U'. With no zero, 'U' and 'X' give 'U'.
char and_rule(uint8_t a, uint8_t b) {
  if (x01(a) == '0' || x01(b) == '0') return '0';
  if (a == SL_U || b == SL_U) return 'U';
  return x01(a) == '1' && x01(b) == '1' ? '1' : 'X';
}
// The mirror of and_rule with one as the deciding value: 'U' or 'H' gives '1', because x01 reads
// 'H' as '1'.
char or_rule(uint8_t a, uint8_t b) {
  if (x01(a) == '1' || x01(b) == '1') return '1';
  if (a == SL_U || b == SL_U) return 'U';
  return x01(a) == '0' && x01(b) == '0' ? '0' : 'X';
}
// No value decides an exclusive or alone, so 'U' comes first and 'X' second. The 'X' test must
// precede the comparison, or two unknowns would count as equal and give '0'.
char xor_rule(uint8_t a, uint8_t b) {
  if (a == SL_U || b == SL_U) return 'U';
  if (x01(a) == 'X' || x01(b) == 'X') return 'X';
  return x01(a) == x01(b) ? '0' : '1';
}
// Inverts a rule's result, a character and not a position. 'U' and 'X' pass unchanged, which is
// what lets nand, nor and xnor be derived from the other three rules.
char not_rule(char v) { return v == '0' ? '1' : v == '1' ? '0' : v; }

TEST_F(Packages, ScalarLogicalOperatorsFollowTheLogic) {
  // The loops cover all 81 pairs of the nine values, so every entry of the binary tables is
  // checked against the rules.
  for (uint8_t a = 0; a < 9; a++) {
    SCOPED_TRACE(logic_chars[a]);
    for (uint8_t b = 0; b < 9; b++) {
      SCOPED_TRACE(logic_chars[b]);
      EXPECT_EQ(logic_chars[ieee__std_logic_1164__OPandO1(a, b)], and_rule(a, b));
      EXPECT_EQ(logic_chars[ieee__std_logic_1164__OPnandO1(a, b)], not_rule(and_rule(a, b)));
      EXPECT_EQ(logic_chars[ieee__std_logic_1164__OPorO1(a, b)], or_rule(a, b));
      EXPECT_EQ(logic_chars[ieee__std_logic_1164__OPnorO1(a, b)], not_rule(or_rule(a, b)));
      EXPECT_EQ(logic_chars[ieee__std_logic_1164__OPxorO1(a, b)], xor_rule(a, b));
      EXPECT_EQ(logic_chars[ieee__std_logic_1164__OPxnorO1(a, b)], not_rule(xor_rule(a, b)));
    }
    // x01 folds 'U' into 'X', so 'U' has to be singled out before the conversion.
    char n = a == SL_U ? 'U' : not_rule(x01(a));
    EXPECT_EQ(logic_chars[ieee__std_logic_1164__OPnotO1(a)], n);
  }
}

using vector_op = void (*)(tarn_array*, tarn_array, tarn_array);
// The word is the operator name as the length assertion quotes it. The two functions are expected
// to give the same results, so the tests run them in one loop.
struct VectorOp {
  const char* word;
  vector_op slv, sulv;
};
const VectorOp vector_ops[] = {
    {"and", ieee__std_logic_1164__OPandO2, ieee__std_logic_1164__OPandO3},
    {"nand", ieee__std_logic_1164__OPnandO2, ieee__std_logic_1164__OPnandO3},
    {"or", ieee__std_logic_1164__OPorO2, ieee__std_logic_1164__OPorO3},
    {"nor", ieee__std_logic_1164__OPnorO2, ieee__std_logic_1164__OPnorO3},
    {"xor", ieee__std_logic_1164__OPxorO2, ieee__std_logic_1164__OPxorO3},
    {"xnor", ieee__std_logic_1164__OPxnorO2, ieee__std_logic_1164__OPxnorO3},
};

TEST_F(Packages, VectorLogicalOperatorsWorkElementwiseOnOneToLength) {
  // Elements pair up from the left and not by index: the ranges run in opposite directions and
  // start at different bounds. For "and" that gives 0, 1, X, H with 1 as 1, L with 0 as 0, and Z
  // with 0 as 0.
  vec l("01XHLZ", 7, DIR_DOWNTO), r("111100", 0, DIR_TO);
  // The order must match vector_ops, since both are indexed by the same i.
  const char* expected[] = {"01X100", "10X011", "11110X", "00001X", "10X00X", "01X11X"};
  for (size_t i = 0; i < std::size(vector_ops); i++) {
    SCOPED_TRACE(vector_ops[i].word);
    for (vector_op op : {vector_ops[i].slv, vector_ops[i].sulv}) {
      tarn_array res{};
      op(&res, l.a(), r.a());
      EXPECT_EQ(image(res), expected[i]);
      // The result starts at 1 and ascends, taking neither operand's range.
      expect_bounds(res, {1, 6, DIR_TO}, 6);
    }
  }
  tarn_array res{};
  ieee__std_logic_1164__OPnotO2(&res, l.a());
  EXPECT_EQ(image(res), "10X01X");
  expect_bounds(res, {1, 6, DIR_TO}, 6);
}

TEST_F(Packages, VectorLogicalOperatorsAssertEqualLengths) {
  vec two("01"), three("011");
  for (const VectorOp& op : vector_ops) {
    SCOPED_TRACE(op.word);
    // The parentheses are escaped because the text is used as a regular expression. After the
    // assertion's own line, the run must report that an assertion failed.
    std::string message = std::string("\\(assertion failure\\): arguments of overloaded '") +
                          op.word +
                          "' operator are not of the same length\n.*error: assertion failed";
    for (vector_op f : {op.slv, op.sulv}) {
      tarn_array res{};
      EXPECT_EXIT(f(&res, two.a(), three.a()), testing::ExitedWithCode(1), message);
    }
  }
  // When the run goes on, the result is the left length of 'U'.
  int32_t level = orb::options::severity_level;
  // Level 4 is what --assert-level=none sets, so the failed assertion prints but does not end the
  // process, and the result can be examined here. The level is global, hence it is saved and put
  // back.
  orb::options::severity_level = 4;
  tarn_array res{};
  testing::internal::CaptureStderr();
  ieee__std_logic_1164__OPandO2(&res, three.a(), two.a());
  std::string err = testing::internal::GetCapturedStderr();
  orb::options::severity_level = level;
  // The three-element vector is the left operand here; with the operands swapped the length would
  // be two.
  EXPECT_EQ(image(res), "UUU");
  // The position and the time are part of the message; "@0ms" relies on SetUp having zeroed the
  // clock.
  EXPECT_NE(err.find("../src/ieee/std_logic_1164-body.vhdl:285:13:@0ms:(assertion failure): "
                     "arguments of overloaded 'and' operator are not of the same length\n"),
            std::string::npos)
      << err;
}

TEST_F(Packages, Conversions) {
  // xmap is the bit returned for a value that reads as neither zero nor one.
  struct Bit {
    char s;
    uint8_t xmap, bit;
  };
  // For the first four rows xmap is the opposite of the expected bit, which shows that it is not
  // consulted for '0', 'L', '1' and 'H'.
  const Bit bits[] = {{'0', 1, 0}, {'L', 1, 0}, {'1', 0, 1}, {'H', 0, 1},
                      {'X', 1, 1}, {'U', 0, 0}, {'-', 1, 1}};
  for (const Bit& b : bits)
    EXPECT_EQ(ieee__std_logic_1164__to_bit(ieee_1164::pos(b.s), b.xmap), b.bit) << b.s;

  vec s("1LHXZ", 0, DIR_TO);
  tarn_array res{};
  ieee__std_logic_1164__to_bitvectorO1(&res, s.a(), 1);
  EXPECT_EQ(image(res, true), "10111");
  // The result descends to 0 although the operand ascends.
  expect_bounds(res, {4, 0, DIR_DOWNTO}, 5);

  // The strength strippers on every value, as vectors (1 to 'length) and scalars.
  vec all("UX01ZWLH-", 0, DIR_TO);
  // The expected text has one character per std_logic value in position order, so the same string
  // serves as the vector's image and, indexed by v, as the scalar results.
  struct Stripper {
    const char* name;
    void (*vector)(tarn_array*, tarn_array);
    uint8_t (*scalar)(uint8_t);
    const char* result;
  };
  const Stripper strippers[] = {
      {"to_x01", ieee__std_logic_1164__to_x01O1, ieee__std_logic_1164__to_x01O3, "XX01XX01X"},
      {"to_x01z", ieee__std_logic_1164__to_x01zO2, ieee__std_logic_1164__to_x01zO3, "XX01ZX01X"},
      {"to_ux01", ieee__std_logic_1164__to_ux01O1, ieee__std_logic_1164__to_ux01O3, "UX01XX01X"},
  };
  for (const Stripper& st : strippers) {
    SCOPED_TRACE(st.name);
    st.vector(&res, all.a());
    EXPECT_EQ(image(res), st.result);
    expect_bounds(res, {1, 9, DIR_TO}, 9);
    for (uint8_t v = 0; v < 9; v++) EXPECT_EQ(logic_chars[st.scalar(v)], st.result[v]);
  }

  // Built from bits, so its elements are 0 and 1 rather than std_logic positions. The conversions
  // must translate them: copied unchanged, they would read as 'U' and 'X'.
  vec b("0110", true);
  ieee__std_logic_1164__to_x01O4(&res, b.a());
  EXPECT_EQ(image(res), "0110");
  expect_bounds(res, {1, 4, DIR_TO}, 4);
  ieee__std_logic_1164__to_stdlogicvectorO1(&res, b.a());
  EXPECT_EQ(image(res), "0110");
  // Same text, other range: the stdlogicvector conversion descends from 3, while to_x01 above runs
  // from 1 to 4.
  expect_bounds(res, {3, 0, DIR_DOWNTO}, 4);
  ieee__std_logic_1164__to_stdulogicvectorO2(&res, all.a());
  EXPECT_EQ(image(res), "UX01ZWLH-");
  expect_bounds(res, {8, 0, DIR_DOWNTO}, 9);
  EXPECT_EQ(ieee__std_logic_1164__to_stdulogic(1), SL_1);
  EXPECT_EQ(ieee__std_logic_1164__to_x01O6(0), SL_0);

  // A null result is written as 2147483647 to 0.
  vec empty("");
  ieee__std_logic_1164__to_bitvectorO2(&res, empty.a(), 0);
  // With length 0, a left bound of length minus one would be -1, outside natural; the ascending
  // range from the highest value to 0 is null without it.
  expect_bounds(res, {INT32_MAX, 0, DIR_TO}, 0);
}

TEST_F(Packages, EdgesAndUnknowns) {
  struct Case {
    bool event;
    char value, last;
    bool rising, falling;
  };
  // An edge needs an event and a known level on both sides, with weak levels counting: 'L' to 'H'
  // rises, but 'U' to '1' does not, nor does '1' to 'Z' fall.
  const Case cases[] = {
      {true, '1', '0', true, false},   {true, 'H', 'L', true, false},
      {false, '1', '0', false, false}, {true, '1', 'U', false, false},
      {true, '1', 'X', false, false},  {true, '0', '1', false, true},
      {true, 'L', 'H', false, true},   {false, '0', '1', false, false},
      {true, 'Z', '1', false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.last) + " -> " + c.value + (c.event ? " event" : ""));
    // Only the current value, the last value and the event flag are set; the rest of the signal
    // stays zero.
    tarn_signal s{};
    s.value.e8 = ieee_1164::pos(c.value);
    s.last_value.e8 = ieee_1164::pos(c.last);
    s.event = c.event;
    EXPECT_EQ(ieee__std_logic_1164__rising_edge(&s), c.rising);
    EXPECT_EQ(ieee__std_logic_1164__falling_edge(&s), c.falling);
  }

  struct X {
    const char* v;
    bool is_x;
  };
  // One element outside '0', '1', 'L' and 'H' is enough, wherever it stands, and a null vector has
  // none.
  const X xs[] = {{"01LH", false}, {"01Z", true}, {"U", true},
                  {"W", true},     {"-0", true},  {"", false}};
  for (const X& x : xs) {
    vec v(x.v);
    EXPECT_EQ(ieee__std_logic_1164__is_xO1(v.a()), x.is_x) << x.v;
    EXPECT_EQ(ieee__std_logic_1164__is_xO2(v.a()), x.is_x) << x.v;
  }
  EXPECT_TRUE(ieee__std_logic_1164__is_xO3(SL_DC));
  EXPECT_FALSE(ieee__std_logic_1164__is_xO3(SL_H));
}

// The newline is part of the text, so a match means the warning ends its line.
constexpr char x_warning[] =
    "(assertion warning): There is an 'U'|'X'|'W'|'Z'|'-' in an arithmetic operand, the result "
    "will be 'X'(es).\n";

// The search resumes one character after each match, so overlapping matches would count
// separately; the pieces used here cannot overlap themselves.
size_t count(const std::string& text, const std::string& piece) {
  size_t n = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) n++;
  return n;
}

TEST_F(Packages, UnsignedPlusInteger) {
  struct Case {
    const char* l;
    int32_t r;
    const char* sum;
    size_t warnings;
  };
  // The sum wraps modulo two to the power of the vector's length, and a negative integer adds its
  // two's complement bits. INT32_MAX ends in 1111, so to four bits it adds -1 and 0111 becomes
  // 0110; INT32_MIN ends in 0000 and changes nothing. Weak levels count as digits, so "HL" is 2.
  const Case cases[] = {
      {"11", 1, "00", 0},
      {"10", 1, "11", 0},
      {"01010101", 1, "01010110", 0},
      {"HL", 1, "11", 0},
      {"0000", -1, "1111", 0},
      {"0001", -2, "1111", 0},
      {"1111", 2, "0001", 0},
      {"00000000", 256, "00000000", 0},
      {"0111", INT32_MIN, "0111", 0},
      {"0111", INT32_MAX, "0110", 0},
      // The unknown operand warns, and so does the unknown sum on its way
      // back from signed.
      {"U1", 1, "XX", 2},
      {"1Z0", 0, "XXX", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.l) + " + " + std::to_string(c.r));
    vec l(c.l, 0, DIR_TO);
    tarn_array res{};
    testing::internal::CaptureStderr();
    ieee__std_logic_unsigned__OPPlO2(&res, l.a(), c.r);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(image(res), c.sum);
    auto n = static_cast<int32_t>(std::strlen(c.l));
    // The length is the vector operand's, but the range is rebuilt as descending to 0 although the
    // operand ascends.
    expect_bounds(res, {n - 1, 0, DIR_DOWNTO}, n);
    EXPECT_EQ(count(err, x_warning), c.warnings) << err;
    // Counting the newlines as well shows that nothing besides the expected warnings was printed.
    EXPECT_EQ(count(err, "\n"), c.warnings) << err;
  }
}

TEST_F(Packages, UnknownOperandWarningNamesThePackageSource) {
  vec l("U1");
  tarn_array res{};
  testing::internal::CaptureStderr();
  ieee__std_logic_unsigned__OPPlO2(&res, l.a(), 1);
  std::string err = testing::internal::GetCapturedStderr();
  // A find from the end limited to position 0 is a prefix test: the message must begin with the
  // source path. The line number after it is left open.
  EXPECT_EQ(err.rfind("../src/arith/std_logic_arith.vhdl:", 0), 0u) << err;
  EXPECT_NE(err.find(":@0ms:(assertion warning): There is an"), std::string::npos) << err;
}

TEST_F(Packages, UnsignedPlusVector) {
  struct Case {
    const char *l, *r, *sum;
    size_t warnings;
  };
  // The result has the longer operand's length and the shorter one is extended with zeros: "1"
  // plus "0011" is 1 + 3, so "0100". The carry out is dropped, as in "11" plus "11", which leaves
  // "10". Each unknown operand warns once, and the unknown sum adds no warning here, unlike the
  // integer form.
  const Case cases[] = {
      {"01010101", "00000001", "01010110", 0},
      {"11111111", "00000001", "00000000", 0},
      {"1", "0011", "0100", 0},
      {"0011", "1", "0100", 0},
      {"11", "11", "10", 0},
      {"LH", "HH", "00", 0},
      {"0X", "01", "XX", 1},
      {"0X", "-1", "XX", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.l) + " + " + c.r);
    // The right operand ascends from 3, which must not affect how the digits line up.
    vec l(c.l), r(c.r, 3, DIR_TO);
    tarn_array res{};
    testing::internal::CaptureStderr();
    ieee__std_logic_unsigned__OPPlO1(&res, l.a(), r.a());
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(image(res), c.sum);
    auto n = static_cast<int32_t>(std::strlen(c.sum));
    expect_bounds(res, {n - 1, 0, DIR_DOWNTO}, n);
    EXPECT_EQ(count(err, x_warning), c.warnings) << err;
  }
}

TEST_F(Packages, PlusOfANullOperandFailsInThePackage) {
  vec empty("");
  tarn_array res{};
  // The call goes to std_logic_unsigned, but the reported position lies in std_logic_arith, where
  // the check fails.
  EXPECT_EXIT(ieee__std_logic_unsigned__OPPlO2(&res, empty.a(), 1), testing::ExitedWithCode(1),
              "error: bound check failure at ../src/arith/std_logic_arith.vhdl:[0-9]+\n");
}

TEST_F(Packages, ResultsStayOnTheSecondaryStackUntilReleased) {
  vec l("0101");
  stack2_mark before = __tarn_stack2_mark();
  tarn_array res{};
  ieee__std_logic_unsigned__OPPlO2(&res, l.a(), 3);
  // The mark is higher after the call because the result still occupies the secondary stack;
  // nothing is freed on return.
  EXPECT_GT(__tarn_stack2_mark(), before);
  EXPECT_EQ(image(res), "1000");
  // The image had to be read before this release, since res points into the released part
  // afterwards.
  __tarn_stack2_release(before);
  EXPECT_EQ(__tarn_stack2_mark(), before);
}

TEST_F(Packages, BitVectorOperators) {
  // The operands have different ranges; elements still pair from the left, so 1011 and 0110 give
  // 0010 for "and".
  vec l("1011", 4, DIR_TO, true), r("0110", true);
  struct Case {
    const char* name;
    void (*op)(tarn_array*, tarn_array, tarn_array);
    const char* result;
  };
  const Case ops[] = {
      {"and", std__standard__bit_vector_AND, "0010"},
      {"or", std__standard__bit_vector_OR, "1111"},
      {"nand", std__standard__bit_vector_NAND, "1101"},
      {"nor", std__standard__bit_vector_NOR, "0000"},
      {"xor", std__standard__bit_vector_XOR, "1101"},
      {"xnor", std__standard__bit_vector_XNOR, "0010"},
  };
  tarn_array res{};
  for (const Case& c : ops) {
    SCOPED_TRACE(c.name);
    c.op(&res, l.a(), r.a());
    EXPECT_EQ(image(res, true), c.result);
    expect_bounds(res, {4, 7, DIR_TO}, 4);  // the left operand's range
  }
  std__standard__bit_vector_NOT(&res, l.a());
  EXPECT_EQ(image(res, true), "0100");

  // Each function covers both directions: a positive n goes left and a negative one right, so "srl
  // 1" is SHL with -1.
  struct Shift {
    const char* name;
    void (*op)(tarn_array*, tarn_array, int32_t);
    int32_t n;
    const char* result;
  };
  // Logical shifts fill with 0, and a count beyond the length clears the vector. Arithmetic shifts
  // repeat the end element: sla 1 of 1011 appends its last 1 to 011, giving 0111, and sra copies
  // the leftmost. Rotation takes the count modulo the length, so rol 5 of four elements equals rol
  // 1.
  const Shift shifts[] = {
      {"sll 1", std__standard__bit_vector_SHL, 1, "0110"},
      {"srl 1", std__standard__bit_vector_SHL, -1, "0101"},
      {"sll 9", std__standard__bit_vector_SHL, 9, "0000"},
      {"sla 1", std__standard__bit_vector_SHA, 1, "0111"},
      {"sra 1", std__standard__bit_vector_SHA, -1, "1101"},
      {"sra 3", std__standard__bit_vector_SHA, -3, "1111"},
      {"rol 1", std__standard__bit_vector_ROT, 1, "0111"},
      {"ror 1", std__standard__bit_vector_ROT, -1, "1101"},
      {"rol 5", std__standard__bit_vector_ROT, 5, "0111"},
      {"rol 0", std__standard__bit_vector_ROT, 0, "1011"},
  };
  for (const Shift& s : shifts) {
    SCOPED_TRACE(s.name);
    s.op(&res, l.a(), s.n);
    EXPECT_EQ(image(res, true), s.result);
  }

  vec three("011", true);
  // Unequal lengths end in a bound check failure here, not in an assertion with a message as for
  // the std_logic_1164 operators. The asterisks belong to the reported name and are escaped for
  // the regular expression.
  EXPECT_EXIT(std__standard__bit_vector_AND(&res, l.a(), three.a()), testing::ExitedWithCode(1),
              "error: bound check failure at \\*std_standard\\*:1\n");
}

// Elaboration state is global: this is the only test that elaborates.
TEST(PackageElaboration, BodiesElaborateTheirDependenciesOnce) {
  // These checks are the precondition: a flag already set would make the later ones prove nothing.
  EXPECT_FALSE(ieee__std_logic_1164__ELABORATED);
  EXPECT_FALSE(ieee__numeric_std__ELABORATED);
  EXPECT_FALSE(ieee__std_logic_arith__ELABORATED);
  EXPECT_FALSE(ieee__std_logic_unsigned__ELABORATED);
  // Only the outermost package is elaborated explicitly; the two flags checked after its own show
  // that it pulled in the packages it depends on.
  ieee__std_logic_unsigned__ELAB_BODY();
  EXPECT_TRUE(ieee__std_logic_unsigned__ELABORATED);
  EXPECT_TRUE(ieee__std_logic_arith__ELABORATED);
  EXPECT_TRUE(ieee__std_logic_1164__ELABORATED);
  // numeric_std is not among those dependencies, so it must stay untouched until its own call.
  EXPECT_FALSE(ieee__numeric_std__ELABORATED);
  ieee__numeric_std__ELAB_BODY();
  EXPECT_TRUE(ieee__numeric_std__ELABORATED);
  // The length 41 is given explicitly, so the comparison does not rely on a terminating null after
  // the notice.
  EXPECT_EQ(std::string(ieee__numeric_std__copyrightnotice, 41),
            "Copyright 1995 IEEE. All rights reserved.");
}

}  // namespace
