// The byte level of the wave-file readers of the tests: fixed-size and
// LEB128 numbers, section markers, string identifiers and the string table.
// `ok` turns false at the first byte a reader cannot make sense of; every
// check of the format's shape is an EXPECT.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

struct wave_bytes {
  std::string f;
  size_t p = 0;
  bool ok = true;
  std::vector<std::string> strings;
  uint32_t strings_len = 0;

  uint8_t byte() {
    if (p >= f.size()) {
      ok = false;
      return 0;
    }
    return static_cast<uint8_t>(f[p++]);
  }
  // Little-endian; 4 bytes are a signed 32-bit number.
  int64_t fixed(int n) {
    uint64_t v = 0;
    for (int i = 0; i < n; i++) v |= static_cast<uint64_t>(byte()) << (8 * i);
    if (n == 4) return static_cast<int32_t>(static_cast<uint32_t>(v));
    return static_cast<int64_t>(v);
  }
  uint64_t uleb() {
    uint64_t v = 0;
    for (int shift = 0; ok && shift < 64; shift += 7) {
      uint8_t b = byte();
      v |= static_cast<uint64_t>(b & 0x7f) << shift;
      if ((b & 0x80) == 0) break;
    }
    return v;
  }
  int64_t sleb() {
    int64_t v = 0;
    int shift = 0;
    uint8_t b;
    do {
      b = byte();
      v |= static_cast<int64_t>(b & 0x7f) << shift;
      shift += 7;
    } while ((b & 0x80) != 0 && ok && shift < 70);
    if (shift < 64 && (b & 0x40) != 0) v |= -(int64_t{1} << shift);
    return v;
  }
  // Three letters and a 0.
  std::string marker() {
    if (p + 4 > f.size()) {
      ok = false;
      return "";
    }
    std::string m = f.substr(p, 4);
    p += 4;
    if (m[3] != 0) ok = false;
    return m.substr(0, 3);
  }
  void expect_marker(const char* name) { EXPECT_EQ(marker(), name) << "at " << p; }
  // 0 is the empty string, n the table's string n.
  std::string str_id() {
    uint64_t id = uleb();
    if (id == 0) return "";
    if (id > strings.size()) {
      ok = false;
      return "?";
    }
    return strings[id - 1];
  }

  // The string table after its marker: the first string in full, then for
  // each the count of characters shared with the one before (base 32, the
  // low digits first with 128 added) and the rest.
  void read_strings() {
    EXPECT_EQ(fixed(4), 0);
    auto n = static_cast<uint32_t>(fixed(4));
    strings_len = static_cast<uint32_t>(fixed(4));
    for (uint32_t i = 0; i < n && ok; i++) {
      size_t shared = 0;
      if (i > 0) {
        size_t scale = 1;
        uint8_t b;
        while ((b = byte()) >= 128 && ok) {
          shared += (b - 128u) * scale;
          scale *= 32;
        }
        shared += b * scale;
        EXPECT_LT(b, 32);
      }
      std::string s = i > 0 ? strings.back().substr(0, shared) : "";
      // The rest is never empty (the strings are distinct and sorted), and
      // its first character may be any (a character literal such as
      // '\xa0'); it runs to the next count byte (below 32 or from 128 on)
      // or to the terminating 0.
      do s += f[p++];
      while (p < f.size() && static_cast<uint8_t>(f[p]) >= 32 && static_cast<uint8_t>(f[p]) < 128);
      strings.push_back(s);
    }
    EXPECT_EQ(byte(), 0);
    expect_marker("EOS");
  }
};
