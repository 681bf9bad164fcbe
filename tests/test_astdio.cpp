// Console output: numbers, times, addresses.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "orb-astdio.hpp"

namespace {
using namespace orb::astdio;

// Runs a printing function against a FILE that writes into memory and returns what it wrote. The
// stream is given one byte less than the zeroed buffer, so the last byte stays zero and ends the
// string.
std::string printed(const std::function<void(FILE*)>& print) {
  char buf[256] = {};
  FILE* f = fmemopen(buf, sizeof buf - 1, "w");
  print(f);
  // Closing flushes the stream, so buf holds the text only from here on.
  std::fclose(f);
  return buf;
}

TEST(Astdio, Times) {
  struct Case {
    tarn_time t;
    const char* text;
  };
  // The expected unit is the largest, up to ms, that divides the time exactly: 1500000 fs is
  // 1500ps because 1.5 ns is not whole, and 1000000000000000 fs stays 1000ms.
  const Case cases[] = {
      {0, "0ms"},
      {20000000, "20ns"},
      {1500, "1500fs"},
      {1500000, "1500ps"},
      {1000000000000000, "1000ms"},
      {-20000000, "-20ns"},
      {3000000000, "3us"},
      {std_time_high, "9223372036854775807fs"},
      {std_time_low, "-Inf"},
      {-(std_time_high), "-9223372036854775807fs"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(printed([&](FILE* f) { put_time(f, c.t); }), c.text) << c.t;
}

TEST(Astdio, Integers) {
  EXPECT_EQ(printed([](FILE* f) { put_i32(f, INT32_MIN); }), "-2147483648");
  EXPECT_EQ(printed([](FILE* f) { put_i32(f, 0); }), "0");
  EXPECT_EQ(printed([](FILE* f) { put_i32(f, 1234); }), "1234");
  EXPECT_EQ(printed([](FILE* f) { put_u32(f, UINT32_MAX); }), "4294967295");
  EXPECT_EQ(printed([](FILE* f) { put_i64(f, INT64_MIN); }), "-9223372036854775808");
  EXPECT_EQ(printed([](FILE* f) { put_u64(f, UINT64_MAX); }), "18446744073709551615");
  EXPECT_EQ(printed([](FILE* f) { put_f64(f, 0.5); }), "0.5");
}

TEST(Astdio, TextsAndMarks) {
  EXPECT_EQ(printed([](FILE* f) { put(f, reinterpret_cast<const void*>(4096)); }), "00001000");
  EXPECT_EQ(printed([](FILE* f) { put_str_len(f, {97, nullptr}); }), "'a'");
  EXPECT_EQ(printed([](FILE* f) { put_str_len(f, {3, "abcdef"}); }), "abc");
  EXPECT_EQ(printed([](FILE* f) { put(f, "abcdef", 1, 3); }), "abc");
  // Positions count from 1 and include both ends, so 1 to 3 gives abc and 3 to 2 is empty.
  EXPECT_EQ(printed([](FILE* f) { put(f, "abcdef", 3, 2); }), "");
  EXPECT_EQ(printed([](FILE* f) { put_dir(f, 0); put_dir(f, 1); }), " to  downto ");
}
}  // namespace
