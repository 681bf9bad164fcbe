// The progress line driven by a clock of the test's own (no waiting): its
// format on a terminal and in a log, how seldom the clock is read, its
// removal before a message and at the end; the speed format; and the speed
// line of --stats.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>

#include "orb-errors.hpp"
#include "orb-options.hpp"
#include "orb-processes.hpp"
#include "orb-progress.hpp"
#include "run_program.hpp"

namespace {
namespace progress = orb::progress;

constexpr int64_t NS = 1000000;             // femtoseconds
constexpr int64_t SECOND = 1000000000;      // nanoseconds
constexpr int64_t MILLISECOND = 1000000;    // nanoseconds

// The injected clock: each reading advances it by `tick` and is counted.
int64_t clock_now = 0, clock_tick = 0, clock_reads = 0;
int64_t test_clock() {
  clock_reads++;
  return clock_now += clock_tick;
}

// What the progress unit writes, captured in memory.
struct capture {
  char* text = nullptr;
  size_t size = 0;
  FILE* stream = open_memstream(&text, &size);
  ~capture() {
    std::fclose(stream);
    std::free(text);
  }
  std::string take() {
    std::fflush(stream);
    std::string s(text, size);
    std::rewind(stream);
    std::fflush(stream);
    return s;
  }
};

void begin(capture& out, bool terminal, tarn_time stop, int64_t tick) {
  clock_now = 0;
  clock_tick = tick;
  clock_reads = 0;
  orb::options::stop_time = stop;
  progress::set_clock(test_clock);
  progress::set_output(out.stream, terminal);
  progress::start();
}

// Time step k at k * 10 ns, each one second of wall-clock time apart.
void steps(int from, int to) {
  for (int k = from; k <= to; k++) {
    orb::processes::cycle_time = k * 10 * NS;
    progress::step();
  }
}

TEST(Progress, TerminalLineIsRewrittenInPlaceAndCleared) {
  capture out;
  begin(out, true, 100 * NS, SECOND);
  // 10 ns per second; at 10 ns, 90 ns are left: 9 s.
  steps(1, 1);
  EXPECT_EQ(out.take(), "\rprogress: 10ns (10%), 10ns/s, 9s left\r");
  steps(2, 2);
  EXPECT_EQ(out.take(), "\rprogress: 20ns (20%), 10ns/s, 8s left\r");
  // At the stop time nothing is left; the shorter line covers the longer.
  steps(3, 9);
  out.take();
  steps(10, 10);
  EXPECT_EQ(out.take(), "\rprogress: 100ns (100%), 10ns/s" + std::string(7, ' ') + "\r");
  progress::finish();
  EXPECT_EQ(out.take(), std::string(30, ' ') + "\r");
  progress::finish();
  EXPECT_EQ(out.take(), "");
  orb::errors::before_line = nullptr;
}

// A message line takes the status line's place: the error unit asks for
// its removal first, and the next line has nothing to cover.
TEST(Progress, MessageTakesTheLinesPlace) {
  capture out;
  begin(out, true, 100 * NS, SECOND);
  steps(1, 1);
  out.take();
  orb::errors::start_line();
  EXPECT_EQ(out.take(), std::string(37, ' ') + "\r");
  steps(2, 2);
  EXPECT_EQ(out.take(), "\rprogress: 20ns (20%), 10ns/s, 8s left\r");
  progress::finish();
  out.take();
  orb::errors::before_line = nullptr;
}

TEST(Progress, LogGetsAPlainLineEveryTenSeconds) {
  capture out;
  begin(out, false, 1000 * NS, SECOND);
  steps(1, 25);
  EXPECT_EQ(out.take(),
            "progress: 100ns (10%), 10ns/s, 1m30s left\n"
            "progress: 200ns (20%), 10ns/s, 1m20s left\n");
  progress::finish();
  EXPECT_EQ(out.take(), "");
  // Without a stop time: no share and no time left.
  begin(out, false, std_time_high, SECOND);
  steps(1, 10);
  EXPECT_EQ(out.take(), "progress: 100ns, 10ns/s\n");
  // Hours of wall-clock time left.
  begin(out, false, 100000 * NS, SECOND);
  steps(1, 10);
  EXPECT_EQ(out.take(), "progress: 100ns (0%), 10ns/s, 2h46m left\n");
}

// Short time steps: the steps between two readings double while the
// readings come faster than a tenth of a second, and halve again when
// they come slower.
TEST(Progress, ClockIsReadSeldom) {
  capture out;
  begin(out, false, std_time_high, MILLISECOND);
  clock_reads = 0;
  steps(1, 1000);
  // Readings at the steps 1, 3, 7, ..., 511.
  EXPECT_EQ(clock_reads, 9);
  clock_tick = SECOND;
  steps(1001, 1022);
  EXPECT_EQ(clock_reads, 9);
  steps(1023, 1023);  // 512 steps after 511
  EXPECT_EQ(clock_reads, 10);
  steps(1024, 1278);
  EXPECT_EQ(clock_reads, 10);
  steps(1279, 1279);  // 256 steps later
  EXPECT_EQ(clock_reads, 11);
  out.take();
}

TEST(Progress, SpeedIsRoundedToThreeDigits) {
  struct Case {
    tarn_time simulated;
    int64_t wall_ns;
    const char* expected;
  };
  const Case cases[] = {
      {4000 * NS, 12 * MILLISECOND, "333us/s"},     // 333.3 us per second
      {1000000 * NS, SECOND, "1ms/s"},
      {4000 * NS, 2 * MILLISECOND, "2ms/s"},
      {4100 * NS, 2 * MILLISECOND, "2050us/s"},
      {123456789, SECOND, "123ns/s"},
      {999600, SECOND, "1ns/s"},                    // rounded up to a new digit
      {1500, SECOND, "1500fs/s"},
      {7, SECOND, "7fs/s"},
      {0, SECOND, "0ms/s"},
      {10 * NS, 0, "-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    capture out;
    progress::put_speed(out.stream, c.simulated, c.wall_ns);
    EXPECT_EQ(out.take(), c.expected);
  }
}

// The counts are as before; one more line with the time reached (the
// last time step: at 4 us for the bench), the wall-clock time and the
// speed.
TEST(Progress, StatisticsEndWithTheSpeedLine) {
  struct Case {
    const char* exe;
    std::vector<std::string> args;
    std::string simulated;
  };
  const Case cases[] = {
      {TX_TB_EXE, {"--stop-time=4003ns", "--stats"}, "4us"},
      {TX_TB_EXE, {"--stop-time=4us", "--stats", "--progress"}, "4us"},
      {TX_TB_EXE, {"--no-run", "--stats"}, "0ms"},
      // Nothing left after the last time step, 10 ns, where a process
      // waited for the last time (no signal there).
      {PROC_DESIGNS_EXE, {"forever", "--stats"}, "10ns"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    program_result r = run_program(c.exe, c.args);
    EXPECT_EQ(r.status, 0);
    size_t avg = r.out.find("\nAverage number of resumed processes per cycle: ");
    ASSERT_NE(avg, std::string::npos);
    size_t last = r.out.find('\n', avg + 1) + 1;
    std::string line = r.out.substr(last);
    EXPECT_TRUE(std::regex_match(line, std::regex("Simulated time: " + c.simulated +
                                                  ", wall-clock time: [0-9]+\\.[0-9]{3}s, speed: "
                                                  "([0-9]+(fs|ps|ns|us|ms)/s|-)\n")))
        << line;
  }
}

// A run with --progress and its standard error not a terminal, shorter
// than ten seconds: nothing on the standard error but the usual, and the
// dump unchanged.
TEST(Progress, ShortRunInALogPrintsNothingMore) {
  std::string a = testing::TempDir() + "progress-plain.vcd", b = testing::TempDir() + "progress.vcd";
  program_result plain = run_program(TX_TB_EXE, {"--stop-time=2us", "--vcd-nodate", "--vcd=" + a}, {}, "tx_tb");
  program_result with = run_program(TX_TB_EXE, {"--progress", "--stop-time=2us", "--vcd-nodate", "--vcd=" + b},
                                    {}, "tx_tb");
  EXPECT_EQ(with.status, 0);
  EXPECT_EQ(with.err, plain.err);
  EXPECT_EQ(with.out, plain.out);
  EXPECT_EQ(read_file(b), read_file(a));
}
}  // namespace
