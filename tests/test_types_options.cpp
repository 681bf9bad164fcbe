// Option decoding and SDF reading cases with exact boundaries: the whole
// time-resolution table, the saturation of --stop-time, and the SDF line
// ends, string characters and divider.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "orb-options.hpp"
#include "run_program.hpp"

namespace {
namespace opt = orb::options;
constexpr int64_t H = INT64_MAX;

// The unit values of TIME per resolution, every row: 0 for the units finer
// than the resolution, HIGH for the coarse ones the table does not count.
TEST(TypesOptions, TimeResolutionTableWhole) {
  struct Row {
    char letter;
    int64_t units[8];  // fs ps ns us ms sec min hr
  };
  const Row rows[] = {
      {'f', {1, 1000, 1000000, 1000000000, H, H, H, H}},
      {'p', {0, 1, 1000, 1000000, 1000000000, H, H, H}},
      {'n', {0, 0, 1, 1000, 1000000, 1000000000, H, H}},
      {'u', {0, 0, 0, 1, 1000, 1000000, 60000000, H}},
      {'m', {0, 0, 0, 0, 1, 1000, 60000, 3600000}},
      {'s', {0, 0, 0, 0, 0, 1, 60, 3600}},
      {'M', {0, 0, 0, 0, 0, 0, 1, 60}},
      {'h', {0, 0, 0, 0, 0, 0, 0, 1}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.letter);
    opt::set_time_resolution(r.letter);
    for (int i = 0; i < 8; i++) EXPECT_EQ(opt::time_units[i], r.units[i]) << i;
  }
  opt::set_time_resolution('f');
}

bool decode(std::vector<std::string> args) {
  static std::vector<std::string> keep;
  static std::vector<char*> argv;
  keep = std::move(args);
  keep.insert(keep.begin(), "prog");
  argv.clear();
  for (std::string& a : keep) argv.push_back(a.data());
  argv.push_back(nullptr);
  opt::argc = static_cast<int32_t>(keep.size());
  opt::argv = argv.data();
  return opt::decode();
}

// A stop time that fits in 64-bit femtoseconds is kept; one past the range
// becomes the highest time (never) instead of a wrapped product.
TEST(TypesOptions, StopTimeSaturatesOnlyPastTheRange) {
  struct Case {
    const char* arg;
    int64_t fs;
  };
  const Case cases[] = {
      {"--stop-time=2hr", 7200000000000000000},
      {"--stop-time=3hr", H},
      {"--stop-time=153min", 9180000000000000000},
      {"--stop-time=154min", H},
      {"--stop-time=9223sec", 9223000000000000000},
      {"--stop-time=9224sec", H},
      {"--stop-time=9223372036854ns", 9223372036854000000},
      {"--stop-time=9223372036855ns", H},
      {"--stop-time=9223372036854775806fs", H - 1},
      {"--stop-time=9223372036854775807fs", H},
  };
  for (const Case& c : cases) {
    opt::stop_time = H;
    decode({c.arg});
    EXPECT_EQ(opt::stop_time, c.fs) << c.arg;
  }
  opt::stop_time = H;
}

// ---------------------------------------------------------------- SDF

const std::string tmp = testing::TempDir();

program_result sdf_dump(const std::string& name, const std::string& text) {
  std::string path = tmp + name;
  std::ofstream(path, std::ios::binary) << text;
  return run_program(EMPTY_EXE, {"--no-run", "--sdf-dump=" + path}, {}, "prog");
}

// One timing entry and what the dump prints of it: 2 ns in picoseconds.
const std::string port = " (DELAY (ABSOLUTE (PORT p (2))))";
const std::string generic = "generic: tipd_p 2000\n";

// A line feed and a carriage return, in either order, end one line; two
// of the same character end two.
TEST(TypesSdf, LineEndsOfEachKind) {
  struct Case {
    const char* name;
    std::string eol;
    int line;
  };
  const Case cases[] = {
      {"lf", "\n", 2},         {"cr", "\r", 2},         {"lfcr", "\n\r", 2},
      {"crlf", "\r\n", 2},     {"lflf", "\n\n", 3},     {"crcr", "\r\r", 3},
      {"lfcrlf", "\n\r\n", 3}, {"crlfcr", "\r\n\r", 3}, {"lfcrlfcr", "\n\r\n\r", 3},
  };
  for (const Case& c : cases) {
    std::string file = std::string("eol_") + c.name + ".sdf";
    program_result r = sdf_dump(file, "(DELAYFILE" + c.eol + "  -)");
    EXPECT_EQ(r.err, "prog:error: " + tmp + file + ":" + std::to_string(c.line) +
                         ":2: bad character in SDF file\n")
        << c.name;
  }
}

// Quoted strings hold the codes 32, 33 and 35 to 126; 127 and controls are
// bad characters at their column.
TEST(TypesSdf, StringCharacters) {
  const std::string ok_text =
      "(DELAYFILE (DESIGN \" !#~}{|`_\") (CELL (CELLTYPE \"c~\") (INSTANCE)" + port + "))";
  program_result r = sdf_dump("str_ok.sdf", ok_text);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "found SDF file without version\ncelltype: c~\ninstance:\n" + generic);
  for (char bad : {'\x7f', '\x1f'}) {
    std::string text = std::string("(DELAYFILE (DESIGN \"a") + bad + "\"))";
    r = sdf_dump("str_bad.sdf", text);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "prog:error: " + tmp + "str_bad.sdf:1:21: bad character in SDF file\n")
        << int(bad);
  }
}

// DIVIDER takes "/", "." or nothing; anything else is a parse error.
TEST(TypesSdf, DividerForms) {
  const std::string cell = " (CELL (CELLTYPE \"c\") (INSTANCE a.b)" + port + "))";
  for (const char* d : {"(DIVIDER /)", "(DIVIDER .)", "(DIVIDER)"}) {
    program_result r = sdf_dump("div.sdf", std::string("(DELAYFILE ") + d + cell);
    EXPECT_EQ(r.status, 0) << d << r.err;
    EXPECT_EQ(r.out, "found SDF file without version\ncelltype: c\ninstance: a b\n" + generic) << d;
  }
  program_result r = sdf_dump("div.sdf", "(DELAYFILE (DIVIDER :)" + cell);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "prog:error: " + tmp + "div.sdf:1:21: parse error\n");
}
}  // namespace
