// The kernel's fast paths against its general ones: the same designs run
// through the plain cycle loop and through every instrumented variant must
// give the same log and the same waveform files, byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_program.hpp"

namespace {

const std::string tmp = testing::TempDir();

// The options that select a loop other than the plain one, each alone.
const std::vector<std::vector<std::string>> variants = {
    {},
    {"--disp-time"},
    {"--stats"},
    {"--trace-processes"},
    {"--checks"},
    {"--trace-signals"},
    {"--stop-delta=1000000"},
};

std::string joined(const std::vector<std::string>& v) {
  std::string s;
  for (const std::string& a : v) s += (s.empty() ? "" : " ") + a;
  return s.empty() ? "(plain)" : s;
}

TEST(KernelPaths, DesignsLogTheSameInEveryLoop) {
  struct Case {
    const char* design;
    const char* log;
  };
  const Case cases[] = {
      // Nothing but its own delays wakes the process at 5 ns and 10 ns.
      {"lone-delay",
       "start\nD 0ms +0\ncycle 0ms\nD 5ns +0\ncycle 5ns\nD 10ns +0\ncycle 10ns\nfinish\n"},
      // In the cycle after the initialisation (still at 0 fs, the first at
      // that time) no transaction of r's driver is due: r is not
      // active and is not resolved; at 10 ns it is.
      {"rejected-resolved",
       "start\nP 0ms +0 r=0 active=0 resolved=0\nP 0ms +0 r=0 active=0 resolved=0\ncycle 0ms\n"
       "P 10ns +0 r=2 active=1 resolved=1\ncycle 10ns\nfinish\n"},
      // Time-outs due together run in table order, the postponed P last;
      // at 15 ns W's time-out and x's event fall in one cycle: S runs from
      // the event, W by its time-out.
      {"boundaries",
       "start\nA 0ms +0\nB 0ms +0\nC 0ms +0\nS 0ms +0 x=0\nW 0ms +0 start\nD 0ms +0\nP 0ms +0\n"
       "cycle 0ms\n"
       "A 10ns +0\nB 10ns +0\nP 10ns +0\ncycle 10ns\n"
       "S 15ns +0 x=1\nW 15ns +0 timeout\ncycle 15ns\n"
       "A 20ns +0\nB 20ns +0\nC 20ns +0\nP 20ns +0\ncycle 20ns\n"
       "A 30ns +0\nB 30ns +0\nD 30ns +0\nS 30ns +1 x=2\nW 30ns +1 event\ncycle 30ns\n"
       "finish\n"},
      // Time-outs due together run in table order, whenever each wait
      // began and whichever entries it went through, a time-out with a
      // signal among them (Z's second run is the cycle after the
      // initialisation); a deadline past the highest time never falls
      // due.
      // An event resumes a postponed process for the end of its time step
      // only, after the delta cycle that the event resumes S for.
      {"postponed-event",
       "start\nS 0ms +0 x=0\nD 0ms +0\nPS 0ms +0 x=0\nS 0ms +0 x=1\nPS 0ms +0 x=1\ncycle 0ms\n"
       "D 10ns +0\nS 10ns +1 x=2\nPS 10ns +0 x=2\ncycle 10ns\nfinish\n"},
      {"timeout-queue",
       "start\nA 0ms +0\nB 0ms +0\nN 0ms +0\nZ 0ms +0\nS 0ms +0\nZ 0ms +0\ncycle 0ms\n"
       "N 5ns +0\ncycle 5ns\n"
       "A 10ns +0\ncycle 10ns\n"
       "A 20ns +0\nB 20ns +0\nZ 20ns +0\ncycle 20ns\n"
       "B 25ns +0 timeout\nS 25ns +0\ncycle 25ns\n"
       "A 30ns +0\nS 30ns +0 timeout\ncycle 30ns\n"
       "S 40ns +0\ncycle 40ns\nfinish\n"},
  };
  for (const Case& c : cases) {
    for (const std::vector<std::string>& v : variants) {
      std::vector<std::string> args = {c.design};
      args.insert(args.end(), v.begin(), v.end());
      program_result r = run_program(KERNEL_PATHS_EXE, args);
      EXPECT_EQ(r.status, 0) << c.design << " " << joined(v);
      EXPECT_EQ(r.err, c.log) << c.design << " " << joined(v);
    }
  }
}

// 40 us of the test bench: the VCD and wave files of every variant are
// those of the plain run.
TEST(KernelPaths, TestBenchDumpsTheSameInEveryLoop) {
  std::string plain_vcd, plain_wave;
  for (const std::vector<std::string>& v : variants) {
    const std::string vcd = tmp + "kernel_paths.vcd", wave = tmp + "kernel_paths.wave";
    std::vector<std::string> args = {"--stop-time=40us", "--vcd-nodate", "--vcd=" + vcd,
                                     "--wave=" + wave};
    args.insert(args.end(), v.begin(), v.end());
    program_result r = run_program(TX_TB_EXE, args);
    ASSERT_EQ(r.status, 0) << joined(v) << ": " << r.err;
    if (v.empty()) {
      plain_vcd = read_file(vcd);
      plain_wave = read_file(wave);
      // The run reached its end: the last time of the dump is 40 us.
      ASSERT_NE(plain_vcd.find("\n#40000000000\n"), std::string::npos);
      ASSERT_FALSE(plain_wave.empty());
    } else {
      EXPECT_TRUE(read_file(vcd) == plain_vcd) << "VCD differs with " << joined(v);
      EXPECT_TRUE(read_file(wave) == plain_wave) << "wave file differs with " << joined(v);
    }
  }
}

}  // namespace
