// Kernel cases the transmitter never reaches, each a small design of
// design_types_kernel.cpp run as a program: what ran when, and the values
// the processes read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_program.hpp"

namespace {

program_result run_kernel(const std::string& design, std::vector<std::string> args = {},
                          const std::vector<std::string>& env = {}) {
  args.insert(args.begin(), design);
  return run_program(TYPES_KERNEL_EXE, args, env);
}

// A transaction and a time-out due at the same time make one cycle: the
// signal is updated first, so the resumed process reads the new value.
TEST(TypesKernel, TransactionAndTimeoutDueTogether) {
  program_result r = run_kernel("coincide");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "cycle 0ms\nreader 10ns +0 s=1\ncycle 10ns\n");
}

// The waiting process leaves its 50 ns time-out when s changes at 10 ns:
// no cycle at 50 ns, the next one is its new time-out at 110 ns.
TEST(TypesKernel, AnAbandonedTimeoutIsNotACycle) {
  program_result r = run_kernel("moved-wake");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "cycle 0ms\nw 10ns +1 s=1\ncycle 10ns\nw 110ns +0 timed out\ncycle 110ns\n");
}

// A register whose drivers are all disconnected still resolves when a port
// drives it: it takes the port's '1'.
TEST(TypesKernel, RegisterWithAPortTakesThePortValue) {
  program_result r = run_kernel("register-port");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  // The delta numbers of time 0 are not the point: the last value is.
  size_t last = r.out.rfind("watch ");
  ASSERT_NE(last, std::string::npos);
  std::string line = r.out.substr(last, r.out.find('\n', last) - last);
  EXPECT_EQ(line.substr(line.size() - 3), "r=1") << r.out;
}

// A run that ends by itself: the end-of-simulation callback sees the time
// of the last cycle, not the highest time.
TEST(TypesKernel, VpiTimeAfterARunThatEndsByItself) {
  program_result r = run_kernel("ends", {std::string("--vpi=") + VPI_TYPES_LIB}, {"VPI_TYPES=end"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "t 0ms +0 run\ncycle 0ms\nt 10ns +0 run\ncycle 10ns\nt 20ns +0 done\ncycle 20ns\n"
            "end of simulation at 20 ns\n");
}
}  // namespace
