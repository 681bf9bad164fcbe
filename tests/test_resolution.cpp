// Resolved signals through the whole kernel: two processes on one signal,
// guarded buses and registers whose drivers disconnect, and a resolved
// composite propagated as one net.
#include <gtest/gtest.h>

#include <string>

#include "design_res_resolved.hpp"
#include "orb-main.hpp"
#include "orb-signals.hpp"
#include "test_signals_support.hpp"

namespace sig = orb::signals;
using design_res_resolved::scenario;
using design_res_resolved::top;

namespace {

// Runs the design to 100 ns; returns the trace, the net code of each
// signal of the scenario and the kinds of the propagation table.
isolated_result run_scenario(scenario s) {
  return run_isolated([s] {
    design_res_resolved::chosen = s;
    const char* argv[] = {"design_res_resolved", "--stop-time=100ns", nullptr};
    tarn_main(2, const_cast<char**>(argv));
    std::string out = design_res_resolved::trace + "nets:";
    for (tarn_signal_ptr x : {top.r, top.bus, top.reg, top.bus1, top.reg1, top.vec[0], top.vec[7]})
      if (x != nullptr) out += " " + std::to_string(x->net);
    out += "\ntable:";
    auto& t = sig::propagation_table();
    for (int32_t i = 1; i <= t.last(); i++)
      out += std::string(" ") + sig::propagation_kind_names[t[i].kind];
    return out + "\n";
  });
}

TEST(ResolvedDesign, TwoProcessesDriveOneSignal) {
  auto r = run_scenario(scenario::two_drivers);
  EXPECT_EQ(r.status, 0) << r.err;
  // '1' and 'Z' give '1', 'Z' and '0' give '0', '1' and '0' give 'X'; the
  // resolver always sees both drivers and no port. With only drivers the
  // signal needs no net.
  EXPECT_EQ(r.text,
            "  resolve r: 2 of 2\n"
            "0+0 r=1\n"
            "  resolve r: 2 of 2\n"
            "10+1 r=0\n"
            "  resolve r: 2 of 2\n"
            "20+1 r=X\n"
            "nets: -3\n"
            "table: end \n");
}

TEST(ResolvedDesign, DisconnectedBusIsResolvedRegisterKeepsItsValue) {
  auto r = run_scenario(scenario::guarded);
  EXPECT_EQ(r.status, 0) << r.err;
  // At 20 ns both processes disconnect: after 5 ns on bus and reg, at once
  // on bus1 and reg1 (no disconnection specified). The buses are resolved
  // with no active driver ('Z'); the registers' resolver is not called and
  // they keep '1'. The single-source std_logic bus1 and reg1 keep their
  // resolution records, so they disconnect like the others.
  EXPECT_EQ(r.text,
            "  resolve reg1: 1 of 1\n"
            "  resolve bus1: 1 of 1\n"
            "  resolve reg: 2 of 2\n"
            "  resolve bus: 2 of 2\n"
            "0+0 bus=1 reg=1 bus1=1 reg1=1\n"
            "  resolve bus1: 0 of 1\n"
            "20+1 bus1=Z\n"
            "  resolve bus: 0 of 2\n"
            "25+0 bus=Z\n"
            "nets: -3 -3 -3 -3\n"
            "table: end \n");
}

TEST(ResolvedDesign, CompositeIsResolvedOncePerCycle) {
  auto r = run_scenario(scenario::composite);
  EXPECT_EQ(r.status, 0) << r.err;
  // One net holds the 8 elements and one step for the whole vector; the
  // vector is resolved at initialisation and once per cycle in which any
  // element is active, whatever number of elements were assigned.
  EXPECT_EQ(r.text,
            "  resolve vec: 2 of 2\n"
            "  resolve vec: 2 of 2\n"
            "0+0 vec=01010101\n"
            "  resolve vec: 2 of 2\n"
            "10+1 vec=11110000\n"
            "  resolve vec: 2 of 2\n"
            "20+1 vec=11100000\n"
            "nets: 1 1\n"
            "table: end  Eff multiple  end \n");
}

}  // namespace
