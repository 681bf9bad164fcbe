// A clock, a follower and watchers through the whole kernel: events,
// last_value and last_event, delta cycles, and sensitized processes resumed
// exactly on events, in the reverse order of their registration.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "design_sig_clock.hpp"
#include "orb-main.hpp"
#include "test_signals_support.hpp"

namespace {

isolated_result run_clock(std::vector<const char*> args) {
  return run_isolated([args]() mutable {
    args.insert(args.begin(), "design_sig_clock");
    args.push_back(nullptr);
    tarn_main(static_cast<int32_t>(args.size() - 1), const_cast<char**>(args.data()));
    using design_sig_clock::top;
    auto image = [](tarn_signal_ptr s) {
      return std::string(1, "UX01Z"[s->value.e8]) + " last=" + "UX01Z"[s->last_value.e8] +
             " at " + std::to_string(s->last_event) + " net=" + std::to_string(s->net);
    };
    return design_sig_clock::trace + "clk " + image(top.clk) + "\nq " + image(top.q) + "\n";
  });
}

TEST(ClockDesign, EventsResumeExactlyTheSensitizedProcesses) {
  auto r = run_clock({"--stop-time=30ns"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "design_sig_clock:info: simulation stopped by --stop-time\n");
  // Every process runs once at initialisation; afterwards only on an event
  // of a signal it is sensitive to: watch_p before follow_p, the reverse of
  // their registration; q follows clk one delta cycle later.
  EXPECT_EQ(r.text,
            "follow 0+0 U - last=U at never\n"
            "watch 0+0 U - last=U at never\n"
            "q 0+0 U - last=U at never\n"
            "watch 0+0 0 E last=U at 0ns\n"
            "follow 0+0 0 E last=U at 0ns\n"
            "q 0+1 0 E last=U at 0ns\n"
            "watch 10+1 1 E last=0 at 10ns\n"
            "follow 10+1 1 E last=0 at 10ns\n"
            "q 10+2 1 E last=0 at 10ns\n"
            "watch 20+1 0 E last=1 at 20ns\n"
            "follow 20+1 0 E last=1 at 20ns\n"
            "q 20+2 0 E last=1 at 20ns\n"
            "watch 30+1 1 E last=0 at 30ns\n"
            "follow 30+1 1 E last=0 at 30ns\n"
            "q 30+2 1 E last=0 at 30ns\n"
            "clk 1 last=0 at 30000000 net=-2\n"
            "q 1 last=0 at 30000000 net=-1\n");
}

TEST(ClockDesign, StatisticsCountCyclesEventsAndActivity) {
  auto r = run_clock({"--stop-time=30ns", "--stats"});
  EXPECT_EQ(r.status, 0) << r.err;
  size_t from = r.out.find("Number of simple signals");
  ASSERT_NE(from, std::string::npos) << r.out;
  // The counts, up to the closing line of speed figures.
  size_t to = r.out.find("Simulated time: ");
  ASSERT_NE(to, std::string::npos) << r.out;
  // The flags of the last cycle are counted by the update that follows it,
  // and no update follows the last one.
  EXPECT_EQ(r.out.substr(from, to - from),
            "Number of simple signals: 2\n"
            "Number of signals with projected wave: 0\n"
            "Number of non-driven simple signals: 0\n"
            "Number of resolved simple signals: 0\n"
            "Number of multi-sourced signals: 0\n"
            "Number of signals whose activity is managed: 0\n"
            "Number of drivers: 2\n"
            "Number of direct drivers: 1\n"
            "Number of signals per mode:\n"
            "  B2:   0\n"
            "  E8:   2\n"
            "  E32:  0\n"
            "  I32:  0\n"
            "  I64:  0\n"
            "  F64:  0\n"
            "\n"
            "Propagation table length: 1\n"
            "Propagation table count:\n"
            "  end : 1\n"
            "Number of delta cycles: 7\n"
            "Number of non-delta cycles: 4\n"
            "Nbr of events: 7\n"
            "Nbr of active: 7\n"
            "Number of processes: 4\n"
            "Number of sensitized processes: 3\n"
            "Number of resumed processes: 19\n"
            "Average number of resumed processes per cycle: 1\n");
}

TEST(ClockDesign, ChecksOnAHealthyDesignPrintNothing) {
  auto r = run_clock({"--stop-time=100ns", "--checks"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "design_sig_clock:info: simulation stopped by --stop-time\n");
  EXPECT_EQ(r.out, "");
}

TEST(ClockDesign, NoRunStillReportsSignals) {
  auto r = run_clock({"--no-run", "--stats"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Number of simple signals: 2\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Propagation table length: 0\nPropagation table count:\n"
                       "Number of delta cycles: 0\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("Average number of resumed processes per cycle: -\n"), std::string::npos);
}

}  // namespace
