// Entry points of compiled code: report lines, checks and exponentiation.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "orb-lib.hpp"
#include "orb-options.hpp"
#include "orb-processes.hpp"

namespace {
// Calls the runtime entry points that compiled designs use and checks their output and results.
// Non-fatal reports are captured from stderr in this process, while calls that end the program run
// under EXPECT_EXIT, where a child process exits instead of the test. The tests share the globals
// __tarn_now, progname and severity_level: those that change the time or the level put back 0 and
// 3, so that their order does not matter.
struct vhdl_string {
  std_string_bound bounds;
  std_string str;
  explicit vhdl_string(const char* s) {
    auto n = static_cast<int32_t>(std::strlen(s));
    bounds = {1, n, 0, static_cast<uint32_t>(n)};
    // str points at this object's own bounds, so the object must stay where it is: a copy would
    // still refer to the original's bounds.
    str = {s, &bounds};
  }
};

const tarn_location loc{"../TB/tx_tb.vhdl", 99, 5};

std::string report_line(bool assertion, const char* msg, uint8_t severity) {
  vhdl_string s(msg);
  testing::internal::CaptureStderr();
  if (assertion)
    __tarn_assert_failed(s.str, severity, &loc);
  else
    __tarn_report(s.str, severity, &loc);
  return testing::internal::GetCapturedStderr();
}

TEST(Lib, ReportLinesBelowTheStopLevel) {
  struct Case {
    bool assertion;
    const char* msg;
    uint8_t severity;
    tarn_time now;
    const char* line;
  };
  // Times are in femtoseconds and print in the largest unit that keeps them whole: 100000000
  // becomes 100ns, 1500 stays 1500fs, and zero prints as 0ms. Severity 7 has no name and prints as
  // question marks.
  const Case cases[] = {
      {true, "broken", 2, 100000000, "../TB/tx_tb.vhdl:99:5:@100ns:(assertion error): broken\n"},
      {false, "hello", 0, 0, "../TB/tx_tb.vhdl:99:5:@0ms:(report note): hello\n"},
      {false, "", 1, 1500, "../TB/tx_tb.vhdl:99:5:@1500fs:(report warning): \n"},
      {true, "odd", 7, 20000000, "../TB/tx_tb.vhdl:99:5:@20ns:(assertion ?\?\?): odd\n"},
  };
  // Level 8 also lies above the unnamed severity 7 of the table.
  orb::options::severity_level = 8;  // nothing stops
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    __tarn_now = c.now;
    EXPECT_EQ(report_line(c.assertion, c.msg, c.severity), c.line);
  }
  __tarn_now = 0;
  orb::options::severity_level = 3;
}

TEST(Lib, DefaultAssertionMessage) {
  const std_string& m = __tarn_assert_default_report;
  EXPECT_EQ(std::string(m.base, m.bounds->length), "Assertion violation");
  EXPECT_EQ(m.bounds->left, 1);
  EXPECT_EQ(m.bounds->right, 19);
}

TEST(Lib, ReportsAtTheStopLevelAreFatal) {
  orb::options::progname = "tx_tb";
  vhdl_string s("stop");
  // A severity equal to the level is enough to stop the program.
  orb::options::severity_level = 1;
  EXPECT_EXIT(__tarn_assert_failed(s.str, 1, &loc), testing::ExitedWithCode(1),
              "warning\\): stop\ntx_tb:error: assertion failed\n$");
  EXPECT_EXIT(__tarn_report(s.str, 3, &loc), testing::ExitedWithCode(1),
              "failure\\): stop\ntx_tb:error: report failed\n$");
  orb::options::severity_level = 3;
}

TEST(Lib, CheckFailures) {
  orb::options::progname = "tx_tb";
  EXPECT_EXIT(__tarn_bound_check_failed_l1("../RTL/tx.vhdl", 61), testing::ExitedWithCode(1),
              "^tx_tb:error: bound check failure at ../RTL/tx.vhdl:61\n$");
  EXPECT_EXIT(__tarn_bound_check_failed_l0(12), testing::ExitedWithCode(1),
              "^tx_tb:error: bound check failed \\(#12\\)\n$");
  EXPECT_EXIT(__tarn_program_error("f.vhdl", 3, 1), testing::ExitedWithCode(1),
              "^tx_tb:error: missing return in function at f.vhdl:3\n$");
  EXPECT_EXIT(__tarn_program_error("f.vhdl", 4, 2), testing::ExitedWithCode(1),
              "^tx_tb:error: block already configured at f.vhdl:4\n$");
  EXPECT_EXIT(__tarn_program_error(nullptr, 5, 3), testing::ExitedWithCode(1),
              "^tx_tb:error: bad configuration at \\*unknown\\*:5\n$");
  EXPECT_EXIT(__tarn_program_error("g.vhdl", 6, 9), testing::ExitedWithCode(1),
              "^tx_tb:error: unknown error code 9 at g.vhdl:6\n$");
}

TEST(Lib, IntegerPower) {
  struct Case {
    int32_t v, e, result;
  };
  // 46340 is the largest integer whose square fits in 32 bits, and (-2)^31 is exactly the lowest
  // value. Further down, 65536^2 is 2^32, which would wrap to 0, so a truncated product would not
  // show the overflow.
  const Case cases[] = {{-2, 31, INT32_MIN}, {0, 0, 1},   {7, 0, 1},   {2, 30, 1 << 30},
                        {-3, 3, -27},        {1, 1000, 1}, {46340, 2, 2147395600}};
  for (const Case& c : cases) EXPECT_EQ(__tarn_integer_exp(c.v, c.e), c.result) << c.v << "^" << c.e;
  EXPECT_EXIT(__tarn_integer_exp(2, 31), testing::ExitedWithCode(1), "overflow in exponentiation");
  EXPECT_EXIT(__tarn_integer_exp(65536, 2), testing::ExitedWithCode(1), "overflow in exponentiation");
  EXPECT_EXIT(__tarn_integer_exp(2, -1), testing::ExitedWithCode(1), "negative exponent");
}

TEST(Lib, RealPower) {
  struct Case {
    double x;
    int32_t e;
    double result;
  };
  // INT32_MIN has no positive counterpart in 32 bits, so the exponent cannot simply be negated;
  // 2.0 to that power underflows to 0.
  const Case cases[] = {{2.0, -2, 0.25}, {2.0, 10, 1024.0}, {0.0, 0, 1.0},
                        {1.0, INT32_MIN, 1.0}, {2.0, INT32_MIN, 0.0}, {-2.0, 3, -8.0}};
  for (const Case& c : cases) EXPECT_EQ(__tarn_real_exp(c.x, c.e), c.result) << c.x << "^" << c.e;
  EXPECT_EXIT(__tarn_real_exp(0.0, -1), testing::ExitedWithCode(1), "division per 0.0");
}

TEST(Lib, MemoryRoutines) {
  auto* p = static_cast<unsigned char*>(__tarn_malloc0(64));
  for (int i = 0; i < 64; i++) EXPECT_EQ(p[i], 0);
  for (int i = 0; i < 10; i++) p[i] = static_cast<unsigned char>(i);
  // An ascending byte copy would overwrite p[2] before reading it and repeat 0, 1; the source must
  // arrive as it was.
  __tarn_memcpy(p + 2, p, 8);  // overlapping
  for (int i = 0; i < 8; i++) EXPECT_EQ(p[i + 2], i);
  __tarn_deallocate(p);
  orb::options::progname = "tx_tb";
  EXPECT_EXIT(__tarn_malloc(SIZE_MAX - 4096), testing::ExitedWithCode(1),
              "^tx_tb:error: memory exhausted\n$");
}
}  // namespace
