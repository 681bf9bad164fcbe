// The option decoder: effects of every option and every message.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "orb-errors.hpp"
#include "orb-options.hpp"
#include "run_program.hpp"

namespace {
namespace opt = orb::options;

// The decoder writes to globals that outlive a test, so a table row must start from known values
// or it could pass on what an earlier row left behind. The stack sizes matter to the rows: 64k
// lies between 8192 and 131072, so it moves stack_size alone, while 1mb exceeds both and raises
// the maximum too.
void reset_options() {
  opt::disp_time = opt::trace_signals = opt::trace_processes = false;
  opt::disp_sig_types = opt::disp_sources = opt::disp_signals_map = false;
  opt::disp_signals_table = opt::disp_signals_order = opt::flag_stats = false;
  opt::checks = opt::flag_no_run = false;
  opt::severity_level = 3;
  opt::stop_time = std_time_high;
  opt::stop_delta = 5000;
  opt::flag_activity = ACTIVITY_MINIMAL;
  opt::orb_nbr_threads = 1;
  opt::stack_size = 8192;
  opt::stack_max_size = 131072;
  orb::errors::expect_failure = false;
}

// Runs the decoder inside the test process and hands back its result. The two statics own the
// strings and the pointer array, because opt::argv still points at them after the return; the next
// call replaces both.
bool decode(std::vector<std::string> args) {
  static std::vector<std::string> keep;
  static std::vector<char*> argv;
  keep = std::move(args);
  // The program name takes slot 0, so the first option has index 1, which is how the last_opt
  // checks count.
  keep.insert(keep.begin(), "tx_tb");
  // The pointers are collected only after the insertion, which can move the strings; a short
  // string keeps its characters inside the object, so an earlier pointer would dangle.
  argv.clear();
  for (std::string& a : keep) argv.push_back(a.data());
  // The closing null follows the convention of main's argv and is left out of argc, which comes
  // from keep.size().
  argv.push_back(nullptr);
  opt::argc = static_cast<int32_t>(keep.size());
  opt::argv = argv.data();
  return opt::decode();
}

// Pairs an option with a predicate over the globals. The predicate captures nothing and reads them
// when called, so it has to run after decode().
struct Effect {
  const char* arg;
  std::function<bool()> holds;
};

// Femtoseconds in a nanosecond. Stop times are counted in femtoseconds, so 10ns is 10 * 1000000.
constexpr int64_t NS = 1000000;

TEST(Options, EachOptionHasItsEffect) {
  // Some rows pin side effects: both trace options also switch on disp_time, a unit without a
  // number counts as one, and unit letters match in either case. Raising stack_size past the
  // maximum lifts the maximum, and lowering the maximum below stack_size pulls stack_size down, as
  // the empty --stack-max-size= row shows with 1 and 1.
  const Effect effects[] = {
      {"--disp-time", [] { return opt::disp_time && !opt::trace_signals; }},
      {"--trace-signals", [] { return opt::trace_signals && opt::disp_time; }},
      {"--trace-processes", [] { return opt::trace_processes && opt::disp_time; }},
      {"--disp-order", [] { return opt::disp_signals_order; }},
      {"--checks", [] { return opt::checks; }},
      {"--disp-sources", [] { return opt::disp_sources; }},
      {"--disp-sig-types", [] { return opt::disp_sig_types; }},
      {"--disp-signals-map", [] { return opt::disp_signals_map; }},
      {"--disp-signals-table", [] { return opt::disp_signals_table; }},
      {"--stats", [] { return opt::flag_stats; }},
      {"--no-run", [] { return opt::flag_no_run; }},
      {"--expect-failure", [] { return orb::errors::expect_failure; }},
      {"--stop-time=10ns", [] { return opt::stop_time == 10 * NS; }},
      {"--stop-time=NS", [] { return opt::stop_time == NS; }},
      {"--stop-time=2Sec", [] { return opt::stop_time == 2000000000000000LL; }},
      {"--stop-time=1hr", [] { return opt::stop_time == 3600000000000000000LL; }},
      {"--stop-time=3min", [] { return opt::stop_time == 180000000000000000LL; }},
      {"--stop-time=0fs", [] { return opt::stop_time == 0; }},
      // Past the highest time, the stop time saturates to "never".
      {"--stop-time=3hr", [] { return opt::stop_time == std_time_high; }},
      {"--stop-time=99999999999999999999999ns", [] { return opt::stop_time == std_time_high; }},
      {"--stop-delta=7", [] { return opt::stop_delta == 7; }},
      {"--stop-delta=99999999999", [] { return opt::stop_delta == INT32_MAX; }},
      {"--stop-delta=99999999999999999999999", [] { return opt::stop_delta == INT32_MAX; }},
      {"--assert-level=note", [] { return opt::severity_level == 0; }},
      {"--assert-level=warning", [] { return opt::severity_level == 1; }},
      {"--assert-level=error", [] { return opt::severity_level == 2; }},
      {"--assert-level=failure", [] { return opt::severity_level == 3; }},
      {"--assert-level=none", [] { return opt::severity_level == 4; }},
      {"--stack-size=64k", [] { return opt::stack_size == 65536 && opt::stack_max_size == 131072; }},
      {"--stack-size=1mb", [] { return opt::stack_size == 1048576 && opt::stack_max_size == 1048576; }},
      {"--stack-size=2Mo", [] { return opt::stack_size == 2097152; }},
      {"--stack-size=100", [] { return opt::stack_size == 100; }},
      {"--stack-max-size=", [] { return opt::stack_max_size == 1 && opt::stack_size == 1; }},
      {"--stack-max-size=16K", [] { return opt::stack_max_size == 16384 && opt::stack_size == 8192; }},
      {"--activity=all", [] { return opt::flag_activity == ACTIVITY_ALL; }},
      {"--activity=min", [] { return opt::flag_activity == ACTIVITY_MINIMAL; }},
      {"--activity=none", [] { return opt::flag_activity == ACTIVITY_NONE; }},
      {"--threads=4", [] { return opt::orb_nbr_threads == 4; }},
  };
  for (const Effect& e : effects) {
    SCOPED_TRACE(e.arg);
    reset_options();
    // False is the expected result for every row, --no-run included; the option's outcome is read
    // from the globals.
    EXPECT_FALSE(decode({e.arg}));
    EXPECT_TRUE(e.holds());
  }
}

TEST(Options, DoubleDashEndsDecoding) {
  reset_options();
  // The unknown --no-such would end the process if it were decoded, so reaching the next line
  // already shows that decoding stopped at the double dash.
  EXPECT_FALSE(decode({"--stats", "--", "--no-such", "--checks"}));
  EXPECT_TRUE(opt::flag_stats);
  EXPECT_FALSE(opt::checks);
  // Index 2 is the double dash itself: tx_tb is 0 and --stats is 1.
  EXPECT_EQ(opt::last_opt, 2);
}

TEST(Options, WithoutDoubleDashTheLastOptionIsTheLastArgument) {
  reset_options();
  decode({"--stats", "--checks"});
  // Three entries with the program name, so the last argument is index 2.
  EXPECT_EQ(opt::last_opt, 2);
}

// The message holds only the part that differs between rows; the test adds the program name prefix
// and the newline.
struct Refusal {
  const char* arg;
  std::string message;
};

// Every decoding error ends the run with its line and status 1.
TEST(Options, MalformedOptionsAreRefused) {
  // The two unit messages differ by length: no unit or four letters gives "bad unit", while two or
  // three unknown letters give "bad unit name". A size past INT32_MAX is refused, not saturated as
  // --stop-delta is: 3000m would be 3145728000 bytes.
  const Refusal refusals[] = {
      {"--stop-time=10", "bad unit for '--stop-time=10'"},
      {"--stop-time=10nsxx", "bad unit for '--stop-time=10nsxx'"},
      {"--stop-time=10xs", "bad unit name for '--stop-time=10xs'"},
      {"--stop-time=10nsx", "bad unit name for '--stop-time=10nsx'"},
      {"--stop-time=", "unknown option '--stop-time=', try --help"},
      {"--stop-delta=5x", "bad value in '--stop-delta=5x'"},
      {"--stop-delta=x", "bad value in '--stop-delta=x'"},
      {"--stop-delta=", "unknown option '--stop-delta=', try --help"},
      {"--assert-level=Error", "bad argument for --assert-level option, try --help"},
      {"--assert-level=", "unknown option '--assert-level=', try --help"},
      {"--activity=", "bad argument for --activity, try --help"},
      {"--activity=All", "bad argument for --activity, try --help"},
      {"--stack-size=64kx", "bad memory unit for option --stack-size"},
      {"--stack-size=64kB", "bad memory unit for option --stack-size"},
      {"--stack-max-size=5g", "bad memory unit for option --stack-max-size"},
      {"--stack-max-size=4096m", "bad value in '--stack-max-size=4096m'"},
      {"--stack-size=3000m", "bad value in '--stack-size=3000m'"},
      {"--threads=", "bad value in '--threads='"},
      {"--threads=2a", "bad value in '--threads=2a'"},
      {"--threads=99999999999", "bad value in '--threads=99999999999'"},
      {"--time-resolution=ns", "time resolution is ignored"},
      {"--time-resolution=xs", "bad unit for '--time-resolution=xs'"},
      {"--time-resolution=", "unknown option '--time-resolution=', try --help"},
      {"--Help", "unknown option '--Help', try --help"},
      {"-x", "unknown option '-x', try --help"},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.arg);
    // A refusal ends the process, so these rows go through a separate program instead of the
    // decode() helper, which would take the test run down with it.
    program_result p = run_program(EMPTY_EXE, {r.arg}, {}, "tx_tb");
    EXPECT_EQ(p.status, 1);
    // Comparing the whole of stderr also rules out a second message after the first.
    EXPECT_EQ(p.err, "tx_tb:error: " + r.message + "\n");
  }
}

// Leading blanks are skipped and pos ends on the first character not consumed, even when no digit
// is found: " x" stops at 1. An overflowing number saturates but its digits are still consumed,
// hence pos 20 for twenty nines.
TEST(Options, ExtractInteger) {
  struct Case {
    const char* text;
    bool found;
    int64_t value;
    int32_t pos;
  };
  const Case cases[] = {
      {"123ns", true, 123, 3}, {"  42", true, 42, 4},   {"ns", false, 0, 0},
      {"", false, 0, 0},       {" x", false, 0, 1},     {"007", true, 7, 3},
      {"99999999999999999999", true, INT64_MAX, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The last index is inclusive, so an empty text gives -1 and thus an empty range.
    auto last = static_cast<int32_t>(std::strlen(c.text)) - 1;
    opt::extracted_integer v = opt::extract_integer(c.text, 0, last);
    EXPECT_EQ(v.found, c.found);
    EXPECT_EQ(v.value, c.value);
    EXPECT_EQ(v.pos, c.pos);
  }
}

// The unit values of TIME per resolution, every row: 0 for the units finer
// than the resolution, HIGH for the coarse ones the table does not count.
TEST(Options, TimeResolutionTable) {
  struct Row {
    char letter;
    int64_t units[8];  // fs ps ns us ms sec min hr
  };
  constexpr int64_t H = INT64_MAX;
  // HIGH does not always mean overflow: in the 'u' row an hour would be 3600000000, which fits in
  // 64 bits, yet the entry is H.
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
  // The unit table is global, so it is left in femtoseconds, the unit in which the stop-time tests
  // count.
  opt::set_time_resolution('f');
  // The exit happens in a child process, so the refused letter cannot disturb the table of this
  // one.
  EXPECT_EXIT(opt::set_time_resolution('x'), testing::ExitedWithCode(1), "bad time resolution");
}
// A stop time that fits in 64-bit femtoseconds is kept; one past the range
// becomes the highest time (never) instead of a wrapped product.
TEST(Options, StopTimeSaturatesOnlyPastTheRange) {
  constexpr int64_t H = INT64_MAX;
  struct Case {
    const char* arg;
    int64_t fs;
  };
  // Rows come in pairs around INT64_MAX, about 9223.37 seconds in femtoseconds: 153min is 9180
  // seconds and fits, 154min is 9240 and does not. The last row equals the highest time exactly,
  // so it reads as "never" without any overflow.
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
  // Leaves no finite stop time behind in the global.
  opt::stop_time = H;
}
}  // namespace
