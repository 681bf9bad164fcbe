// The counts closing the --stats report: printed in full past 2^31, with the
// average of resumed processes per cycle computed on the full counts.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "orb-stats.hpp"

namespace {

std::string counts_text(const orb::stats::run_counts& c) {
  testing::internal::CaptureStdout();
  orb::stats::disp_run_counts(c);
  std::fflush(stdout);
  return testing::internal::GetCapturedStdout();
}

TEST(Stats, CountsPrintInFull) {
  struct Case {
    const char* name;
    orb::stats::run_counts counts;
    const char* expected;
  };
  const Case cases[] = {
      // 2^31 cycles, 3 * 10^9 delta cycles: 5,147,483,648 in all, so the
      // 21,474,836,480 (5 * 2^32) runs make 4 per cycle (4.17...).
      {"past 2^31",
       {.delta_cycles = 3000000000,
        .cycles = 2147483648,
        .events = 4294967296,
        .active = 9000000000001,
        .processes = 8,
        .sensitized_processes = 4,
        .resumed_processes = 21474836480},
       "Number of delta cycles: 3000000000\n"
       "Number of non-delta cycles: 2147483648\n"
       "Nbr of events: 4294967296\n"
       "Nbr of active: 9000000000001\n"
       "Number of processes: 8\n"
       "Number of sensitized processes: 4\n"
       "Number of resumed processes: 21474836480\n"
       "Average number of resumed processes per cycle: 4\n"},
      // The cycle counts alone add up past 2^32: 2^32 + 2 cycles and
      // 3 * 2^32 runs make 2 per cycle.
      {"sum past 2^32",
       {.delta_cycles = 4294967295,
        .cycles = 3,
        .events = 0,
        .active = 0,
        .processes = 1,
        .sensitized_processes = 0,
        .resumed_processes = 12884901888},
       "Number of delta cycles: 4294967295\n"
       "Number of non-delta cycles: 3\n"
       "Nbr of events: 0\n"
       "Nbr of active: 0\n"
       "Number of processes: 1\n"
       "Number of sensitized processes: 0\n"
       "Number of resumed processes: 12884901888\n"
       "Average number of resumed processes per cycle: 2\n"},
      {"no cycle",
       {.delta_cycles = 0,
        .cycles = 0,
        .events = 0,
        .active = 0,
        .processes = 2,
        .sensitized_processes = 1,
        .resumed_processes = 0},
       "Number of delta cycles: 0\n"
       "Number of non-delta cycles: 0\n"
       "Nbr of events: 0\n"
       "Nbr of active: 0\n"
       "Number of processes: 2\n"
       "Number of sensitized processes: 1\n"
       "Number of resumed processes: 0\n"
       "Average number of resumed processes per cycle: -\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(counts_text(c.counts), c.expected) << c.name;
}

}  // namespace
