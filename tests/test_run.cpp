// Every ending of a run: what is printed and the exit status.
#include <gtest/gtest.h>

#include "orb-errors.hpp"
#include "orb-main.hpp"
#include "orb-options.hpp"
#include "run_program.hpp"

namespace {
const std::string P = "prog";

struct Case {
  const char* scenario;
  std::vector<std::string> args;
  int status;
  std::string out;
  std::string err;
};

std::string e(const std::string& line) { return P + ":error: " + line + "\n"; }

const Case cases[] = {
    // Nothing to simulate: the cycle hooks run once for time 0.
    {"", {}, 0, "start\ncycle 0\nfinish\n", ""},
    {"", {"--expect-failure"}, 1, "start\ncycle 0\nfinish\n", e("error expected, but none occured")},
    // --no-run still finishes the outputs.
    {"", {"--no-run"}, 0, "start\nfinish\n", ""},
    {"", {"--no-run", "--expect-failure"}, 1, "start\nfinish\n",
     e("error expected, but none occured")},
    {"", {"--", "--no-such"}, 0, "start\ncycle 0\nfinish\n", ""},
    {"", {"--no-such"}, 1, "", e("unknown option '--no-such', try --help")},
    {"", {"--expect-failure", "--no-such"}, 0, "", e("unknown option '--no-such', try --help")},
    // Reports below the stop level only print.
    {"warning", {}, 0, "start\ncycle 0\nfinish\n",
     "scenario.vhdl:12:3:@0ms:(report warning): at init\n"},
    {"warning", {"--assert-level=none"}, 0, "start\ncycle 0\nfinish\n",
     "scenario.vhdl:12:3:@0ms:(report warning): at init\n"},
    // A failure in the initialisation phase: no cycle hooks; the outputs are
    // finished all the same.
    {"warning", {"--assert-level=warning"}, 1, "start\nfinish\n",
     "scenario.vhdl:12:3:@0ms:(report warning): at init\n" + e("report failed") +
         e("simulation failed")},
    {"error_at_init", {}, 1, "start\nfinish\n",
     "scenario.vhdl:99:5:@0ms:(assertion failure): broken at init\n" + e("assertion failed") +
         e("simulation failed")},
    {"error_at_init", {"--expect-failure"}, 0, "start\nfinish\n",
     "scenario.vhdl:99:5:@0ms:(assertion failure): broken at init\n" + e("assertion failed")},
    {"error_at_init", {"--assert-level=none"}, 0, "start\ncycle 0\nfinish\n",
     "scenario.vhdl:99:5:@0ms:(assertion failure): broken at init\n"},
    // A failure inside a cycle: the finish hooks still run.
    {"fail_later", {}, 1, "start\ncycle 0\nfinish\n",
     "scenario.vhdl:99:5:@10ns:(assertion failure): broken later\n" + e("assertion failed") +
         e("simulation failed")},
    {"fail_later", {"--expect-failure"}, 0, "start\ncycle 0\nfinish\n",
     "scenario.vhdl:99:5:@10ns:(assertion failure): broken later\n" + e("assertion failed")},
    // The stop time: a cycle at exactly that time still runs.
    {"ticker", {"--stop-time=25ns"}, 0, "start\ncycle 0\ncycle 10000000\ncycle 20000000\nfinish\n",
     P + ":info: simulation stopped by --stop-time\n"},
    {"ticker", {"--stop-time=20ns"}, 0, "start\ncycle 0\ncycle 10000000\ncycle 20000000\nfinish\n",
     P + ":info: simulation stopped by --stop-time\n"},
    // The stop time is looked at after each cycle, so the first cycle after an
    // initialisation that went straight to 10 ns still runs.
    {"ticker", {"--stop-time=0fs"}, 0, "start\ncycle 0\ncycle 10000000\nfinish\n",
     P + ":info: simulation stopped by --stop-time\n"},
    // The stop-delta limit ends the program at once, through the finish hooks.
    {"delta_loop", {}, 1, "start\nfinish\n", e("simulation stopped by --stop-delta")},
    {"delta_loop", {"--stop-delta=3"}, 1, "start\nfinish\n",
     e("simulation stopped by --stop-delta")},
    {"delta_loop", {"--stop-delta=3", "--expect-failure"}, 0, "start\nfinish\n",
     e("simulation stopped by --stop-delta")},
};

TEST(Run, EndingsPrintAndExitAsSpecified) {
  for (const Case& c : cases) {
    std::string args;
    for (const std::string& a : c.args) args += a + " ";
    SCOPED_TRACE(std::string(c.scenario) + ": " + args);
    program_result r =
        run_program(SCENARIOS_EXE, c.args, {std::string("TARN_SCENARIO=") + c.scenario}, "prog");
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
  }
}

TEST(Run, StatisticsComeBeforeTheFailureLine) {
  program_result r = run_program(SCENARIOS_EXE, {"--stats"}, {"TARN_SCENARIO=fail_later"}, "prog");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("finish\ntotal:          wall:"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Number of processes: 1\n"), std::string::npos);
  EXPECT_NE(r.out.find("Number of sensitized processes: 0\n"), std::string::npos);
  EXPECT_EQ(r.err.substr(r.err.size() - e("simulation failed").size()), e("simulation failed"));
}

TEST(Run, NoRunStatisticsHaveNoCycles) {
  program_result r = run_program(SCENARIOS_EXE, {"--stats", "--no-run"}, {}, "prog");
  EXPECT_EQ(r.status, 0);
  // The outputs are finished before the statistics, as after a simulation.
  EXPECT_EQ(r.out.rfind("start\nfinish\ntotal:", 0), 0u) << r.out;
  EXPECT_NE(r.out.find("Average number of resumed processes per cycle: -\n"), std::string::npos);
}

TEST(Run, HelpIsPrintedLineForLine) {
  program_result r = run_program(EMPTY_EXE, {"--help"}, {}, "tx_tb");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, read_file(TEST_SOURCE_DIR "/golden/help.txt"));
  EXPECT_EQ(r.err, "");
}

TEST(Run, HelpThenUnknownOption) {
  program_result r = run_program(EMPTY_EXE, {"-h", "--no-such", "--expect-failure"}, {}, "tx_tb");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, read_file(TEST_SOURCE_DIR "/golden/help.txt"));
  EXPECT_EQ(r.err, "tx_tb:error: unknown option '--no-such', try --help\n");
}

TEST(Run, HelpWithExpectFailureExitsZero) {
  program_result r = run_program(EMPTY_EXE, {"--expect-failure", "-h"}, {}, "tx_tb");
  EXPECT_EQ(r.status, 0);
}

TEST(Run, WithoutArgumentsTheProgramIsNamedTarnDesign) {
  EXPECT_EXIT(
      {
        char* argv[] = {nullptr};
        tarn_main(0, argv);
        std::fprintf(stderr, "%s", orb::options::progname);
        std::exit(0);
      },
      testing::ExitedWithCode(0), "^tarn_design$");
}

// Exit callbacks see the status before the process ends.
TEST(Run, ExitCallbacksRunInOrder) {
  EXPECT_EXIT(
      {
        tarn_exit_cb1 = [](int32_t s) { std::fprintf(stderr, "first %d ", s); };
        __tarn_exit_cb = [](int32_t s) { std::fprintf(stderr, "second %d", s); };
        tarn_exit(3);
      },
      testing::ExitedWithCode(3), "^first 3 second 3$");
}
}  // namespace
