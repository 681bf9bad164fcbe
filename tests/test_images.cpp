// T'image and T'value.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "orb-images.hpp"
#include "orb-stack2.hpp"
#include "orb-values.hpp"
#include "std_logic_1164.hpp"
#include "std_standard.hpp"

namespace {
// Checks that the image has the bounds 1 to its length, ascending, and copies the characters out,
// so the result no longer depends on the image's storage.
std::string text(const std_string& s) {
  EXPECT_EQ(s.bounds->left, 1);
  EXPECT_EQ(s.bounds->dir, 0);
  EXPECT_EQ(s.bounds->right, static_cast<int32_t>(s.bounds->length));
  return std::string(s.base, s.bounds->length);
}

template <typename F>
std::string image(F call) {
  // The image may lie on the secondary stack, so the mark is taken before the call and released
  // only after `text` has made its copy. Releasing earlier would leave `res` pointing at storage
  // given back.
  stack2_mark mark = __tarn_stack2_mark();
  std_string res;
  call(&res);
  std::string t = text(res);
  __tarn_stack2_release(mark);
  return t;
}

// An enumeration value is given by position: 2 in `std_ulogic` is '0', after 'U' and 'X', and 200
// is past the last literal and gives "?". Reals have one digit before the point, and the exponent
// is left out when it is zero: 100.0 becomes "1.0e2", but 1.5 stays "1.5".
TEST(Images, ScalarsOfEveryKind) {
  struct Case {
    std::string got, want;
  };
  const Case cases[] = {
      {image([](std_string* r) { __tarn_image_i32(r, INT32_MIN); }), "-2147483648"},
      {image([](std_string* r) { __tarn_image_i32(r, 0); }), "0"},
      {image([](std_string* r) { __tarn_image_p64(r, 1000000, &std__standard__time__BT__RTI); }),
       "1000000 fs"},
      {image([](std_string* r) { __tarn_image_e8(r, 2, &ieee__std_logic_1164__std_ulogic__RTI); }),
       "'0'"},
      {image([](std_string* r) { __tarn_image_b2(r, 1, &std__standard__boolean__RTI); }), "true"},
      {image([](std_string* r) { __tarn_image_e8(r, 200, &ieee__std_logic_1164__std_ulogic__RTI); }),
       "?"},
      {image([](std_string* r) { __tarn_image_f64(r, 1.5); }), "1.5"},
      {image([](std_string* r) { __tarn_image_f64(r, 0.0); }), "0.0"},
      {image([](std_string* r) { __tarn_image_f64(r, 100.0); }), "1.0e2"},
      {image([](std_string* r) { __tarn_image_f64(r, -0.25); }), "-2.5e-1"},
      {image([](std_string* r) { __tarn_image_f64(r, 1.0 / 3.0); }), "3.333333333333333e-1"},
      {image([](std_string* r) { __tarn_image_f64(r, 12345.678); }), "1.2345678e4"},
      {image([](std_string* r) { __tarn_image_f64(r, -1.0e-10); }), "-1.0e-10"},
      // Values the normalisation cannot handle get images of their own.
      {image([](std_string* r) { __tarn_image_f64(r, -HUGE_VAL); }), "-inf"},
      {image([](std_string* r) { __tarn_image_f64(r, NAN); }), "nan"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

// The terminator is not part of the value, as the length comes from `strlen`. The bounds are a
// local variable, which is enough because they are needed only during the call.
int32_t value_of(const char* s) {
  auto n = static_cast<int32_t>(std::strlen(s));
  std_string_bound b{1, n, 0, static_cast<uint32_t>(n)};
  return __tarn_value_i32(std_string{s, &b});
}

TEST(Values, IntegerLiterals) {
  struct Case {
    const char* text;
    int32_t value;
  };
  // Underscores between digits are skipped, so "8#7_7#" is 7 * 8 + 7 = 63. An exponent multiplies
  // by a power of ten: "2E3" is 2 * 1000.
  const Case cases[] = {{"  42  ", 42}, {"1_000", 1000}, {"16#FF#", 255}, {"16:ff:", 255},
                        {"2E3", 2000},  {"2e+3", 2000},  {"2#1010#", 10}, {"\t7\t", 7},
                        {"2147483647", INT32_MAX},       {"0E9", 0},      {"8#7_7#", 63}};
  for (const Case& c : cases) EXPECT_EQ(value_of(c.text), c.value) << c.text;
}

TEST(Values, MalformedLiteralsEndTheRun) {
  struct Case {
    const char* text;
    const char* message;
  };
  // The messages are used as regular expressions, hence the escaped plus sign. "2147483648" is one
  // more than the largest value accepted in the test above.
  const Case cases[] = {
      {"", "'value: empty string"},
      {"   ", "'value: empty string"},
      {"-5", "'value: leading sign \\+/- not allowed"},
      {"1__0", "'value: decimal digit expected"},
      {"1_", "'value: trailing underscore"},
      {"12x", "'value: decimal digit expected"},
      {"1#0#", "'value: bad base"},
      {"16#", "'value: missing based integer"},
      {"16#FG#", "'value: digit expected"},
      {"8#9#", "'value: digit greather than base"},
      {"2#2#", "'value: digit greather than base"},
      {"16#FF", "'value: missing end sign number"},
      {"16#FF:", "'value: sign number mismatch"},
      {"16#F_", "'value: no character after underscore"},
      {"2E", "'value: no character after exponent"},
      {"2E+", "'value: no character after sign"},
      {"1e-2", "'value: negativ exponent not allowed"},
      {"42 x", "'value: trailing characters after blank"},
      {"16#F#E2", "'value: trailing characters after blank"},
      {"2147483648", "'value: integer overflow"},
      {"3E9", "'value: integer overflow"},
  };
  // Each literal runs in a child, since a bad one exits with code 1. The pattern is anchored at
  // both ends, so nothing else may be printed.
  for (const Case& c : cases)
    EXPECT_EXIT(value_of(c.text), testing::ExitedWithCode(1), std::string("^") + c.message + "\n$")
        << c.text;
}
}  // namespace
