// Growable strings and integer images.
#include <gtest/gtest.h>

#include <string>

#include "orb-vstrings.hpp"

namespace {
using namespace orb::vstrings;

// Capacity starts at 32 and doubles until the text fits, so 33 characters take 64 and 200 take
// 256. Exactly 32 stay at 32: no room is kept for a terminator.
TEST(Vstrings, FirstAppendChoosesTheCapacity) {
  struct Case {
    int32_t n, capacity;
  };
  const Case cases[] = {{1, 32}, {32, 32}, {33, 64}, {64, 64}, {65, 128}, {200, 256}};
  for (const Case& c : cases) {
    vstring v = empty_vstring;
    std::string text(static_cast<size_t>(c.n), 'a');
    append(v, text.c_str());
    EXPECT_EQ(v.max, c.capacity) << c.n;
    EXPECT_EQ(length(v), c.n);
    free(v);
  }
}

TEST(Vstrings, AppendsGrowByDoublingAndKeepTheText) {
  vstring v = empty_vstring;
  for (int i = 0; i < 32; i++) append(v, static_cast<char>('a' + i % 26));
  EXPECT_EQ(v.max, 32);
  // The loop filled all 32 bytes, its letters wrapping to "abcdef" after 'z', so these two
  // characters force the doubling to 64.
  append(v, "xy", 2);
  EXPECT_EQ(v.max, 64);
  EXPECT_EQ(std::string(v.str, 34), "abcdefghijklmnopqrstuvwxyzabcdefxy");
  truncate(v, length(v));
  EXPECT_EQ(length(v), 34);
  truncate(v, 3);
  EXPECT_EQ(std::string(v.str, static_cast<size_t>(v.len)), "abc");
  // The exit happens in a child process, so here v keeps its three characters and still has to be
  // freed.
  EXPECT_EXIT(truncate(v, 4), testing::ExitedWithCode(1), "orb.vstrings.truncate: bad len");
  free(v);
  EXPECT_EQ(v.str, nullptr);
}

TEST(Vstrings, PutOfAnEmptyStringWritesNothing) {
  char buf[8] = {};
  FILE* f = fmemopen(buf, sizeof buf, "w");
  vstring v = empty_vstring;
  put(f, v);
  // The position counts bytes still buffered in the stream, so no flush is needed first.
  EXPECT_EQ(std::ftell(f), 0);
  std::fclose(f);
}

TEST(Rstrings, PrependBuildsNamesInnermostFirst) {
  rstring r = empty_rstring;
  prepend(r, "busy");
  prepend(r, ':');
  prepend(r, "uut");
  prepend(r, ":tx_tb:");
  EXPECT_EQ(std::string(get_address(r), static_cast<size_t>(length(r))), ":tx_tb:uut:busy");
  EXPECT_EQ(r.max, 32);
  std::string longer(40, 'x');
  // 40 characters before the 15 already held make 55, which needs 64.
  prepend(r, longer.c_str());
  EXPECT_EQ(r.max, 64);
  EXPECT_EQ(std::string(get_address(r), static_cast<size_t>(length(r))), longer + ":tx_tb:uut:busy");
  free(r);
}

TEST(Rstrings, CopyTellsTheFullLength) {
  rstring r = empty_rstring;
  prepend(r, "abcdefghijklmnopqrstuvwxy");
  char buf[10];
  // The result is the whole length, 25, though only 10 bytes are written, so a caller can detect
  // truncation.
  EXPECT_EQ(copy(r, buf, 10), 25);
  EXPECT_EQ(std::string(buf, 10), "abcdefghij");
  free(r);
}

TEST(Images, DecimalImagesAreRightAligned) {
  char s[21];
  // Digits end at the field's last byte and the result indexes the first character: 12 - 11 = 1.
  int32_t first = to_string(s, 12, INT32_MIN);
  EXPECT_EQ(first, 11 - 10);
  EXPECT_EQ(std::string(s + first, 11), "-2147483648");
  first = to_string(s, 12, int32_t{0});
  EXPECT_EQ(first, 11);
  EXPECT_EQ(s[11], '0');
  first = to_string(s, 21, INT64_MIN);
  EXPECT_EQ(std::string(s + first, static_cast<size_t>(21 - first)), "-9223372036854775808");
  first = to_string(s, 12, int32_t{407});
  EXPECT_EQ(std::string(s + first, 3), "407");
}
}  // namespace
