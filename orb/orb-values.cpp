/*
 * Turns the text of an integer literal into a 32-bit value. One read position moves left to right:
 * leading blanks, a decimal number, then a based part, an exponent or neither, then trailing
 * blanks. The first number becomes the base or the mantissa depending on the character after it.
 * Failed checks go to error_e, and the code after them counts on control not coming back.
 */
#include "orb-values.hpp"

namespace {
using orb::errors::error_e;

// A reader over the characters of the string, in order.
struct literal {
  const char* text;
  int32_t len;
  int32_t pos = 0;

  bool at_end() const { return pos >= len; }
  // No bounds check: callers test at_end first.
  char peek() const { return text[pos]; }
};

bool is_blank(char c) {
  // Without the cast, byte 160 would read as -96 where char is signed and never match.
  return c == ' ' || c == '\t' || static_cast<unsigned char>(c) == 160;
}
bool is_digit(char c) { return c >= '0' && c <= '9'; }

int32_t extended_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Values past 32 bits are refused rather than wrapped.
int32_t checked(int64_t v) {
  // Callers compute in 64 bits, where the product of two values up to INT32_MAX still fits, so the
  // excess is seen before narrowing.
  if (v > INT32_MAX) error_e("'value: integer overflow");
  return static_cast<int32_t>(v);
}

// Decimal digits with single underscores between them; stops at any other
// character, which the caller judges.
int32_t decimal_digits(literal& l) {
  if (l.at_end() || !is_digit(l.peek())) error_e("'value: decimal digit expected");
  int64_t v = 0;
  for (;;) {
    v = checked(v * 10 + (l.text[l.pos++] - '0'));
    if (l.at_end()) return static_cast<int32_t>(v);
    if (l.peek() == '_') {
      l.pos++;
      if (l.at_end()) error_e("'value: trailing underscore");
      if (!is_digit(l.peek())) error_e("'value: decimal digit expected");
      continue;
    }
    if (!is_digit(l.peek())) return static_cast<int32_t>(v);
  }
}

// `base` is the number read before the mark, and the closing mark must repeat the opening one:
// 16#FF# gives 15, then 15 * 16 + 15 = 255.
int32_t based_digits(literal& l, int32_t base, char mark) {
  if (base < 2 || base > 16) error_e("'value: bad base");
  l.pos++;  // the opening mark
  if (l.at_end()) error_e("'value: missing based integer");
  int64_t v = 0;
  for (;;) {
    if (l.at_end()) error_e("'value: missing end sign number");
    char c = l.peek();
    if (c == '#' || c == ':') {
      if (c != mark) error_e("'value: sign number mismatch");
      l.pos++;
      return static_cast<int32_t>(v);
    }
    if (c == '_') {
      l.pos++;
      if (l.at_end()) error_e("'value: no character after underscore");
      continue;
    }
    int32_t d = extended_digit(c);
    if (d < 0) error_e("'value: digit expected");
    // A digit equal to the base is as wrong as a larger one.
    if (d >= base) error_e("'value: digit greather than base");
    v = checked(v * base + d);
    l.pos++;
  }
}

int32_t power_of_ten(int32_t v, int32_t exp) {
  int64_t result = v, base = 10;
  while (exp > 0) {
    if (exp & 1) result = checked(result * base);
    exp >>= 1;
    // Squaring only while exponent bits remain avoids a false overflow: 1E9 ends with base 10^8,
    // whose square would not fit. A zero mantissa skips it too, so 0E99 is 0.
    if (exp > 0 && result != 0) base = checked(base * base);
  }
  return static_cast<int32_t>(result);
}

void trailing_blanks(literal& l) {
  while (!l.at_end()) {
    if (!is_blank(l.peek())) error_e("'value: trailing characters after blank");
    l.pos++;
  }
}
}  // namespace

extern "C" int32_t __tarn_value_i32(std_string s) {
  literal l{s.base, static_cast<int32_t>(s.bounds->length)};
  while (!l.at_end() && is_blank(l.peek())) l.pos++;
  if (l.at_end()) error_e("'value: empty string");
  if (l.peek() == '-' || l.peek() == '+') error_e("'value: leading sign +/- not allowed");
  int32_t v = decimal_digits(l);
  if (l.at_end()) return v;
  char c = l.peek();
  if (c == '#' || c == ':') {
    v = based_digits(l, v, c);
  } else if (c == 'E' || c == 'e') {
    l.pos++;
    if (l.at_end()) error_e("'value: no character after exponent");
    if (l.peek() == '+') {
      l.pos++;
      if (l.at_end()) error_e("'value: no character after sign");
    } else if (l.peek() == '-') {
      error_e("'value: negativ exponent not allowed");
    }
    v = power_of_ten(v, decimal_digits(l));
    // decimal_digits stops quietly at any other character, so 1E3x is refused here.
    if (!l.at_end() && !is_blank(l.peek())) error_e("'value: decimal digit expected");
  } else if (!is_blank(c)) {
    error_e("'value: decimal digit expected");
  }
  trailing_blanks(l);
  return v;
}
