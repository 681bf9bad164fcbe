// Ports through the whole kernel: an in port with an effective source, an
// out-conversion feeding an actual, and an in-conversion of a vector.
#include <gtest/gtest.h>

#include <string>

#include "design_res_ports.hpp"
#include "orb-main.hpp"
#include "orb-signals.hpp"
#include "test_signals_support.hpp"

namespace sig = orb::signals;
using design_res_ports::scenario;
using design_res_ports::top;

namespace {

// Runs the design to 100 ns; returns the trace, then "name:net" of every
// signal of the scenario and the propagation table as "kind index" pairs.
isolated_result run_scenario(scenario s) {
  return run_isolated([s] {
    design_res_ports::chosen = s;
    const char* argv[] = {"design_res_ports", "--stop-time=100ns", nullptr};
    tarn_main(2, const_cast<char**>(argv));
    std::string out = design_res_ports::trace + "nets:";
    for (int32_t i = 0; i <= sig::sig_table().last(); i++)
      out += " " + std::to_string(i) + ":" + std::to_string(sig::sig_table()[i]->net);
    out += "\ntable:";
    auto& t = sig::propagation_table();
    for (int32_t i = 1; i <= t.last(); i++) {
      out += std::string(" ") + sig::propagation_kind_names[t[i].kind];
      if (t[i].kind != PROP_END && t[i].kind != IN_CONVERSION && t[i].kind != OUT_CONVERSION)
        out += std::to_string(sig::signal_ptr_to_index(t[i].signal));
    }
    return out + "\n";
  });
}

TEST(PortDesign, InPortTakesTheValueOfItsActual) {
  auto r = run_scenario(scenario::in_port);
  EXPECT_EQ(r.status, 0) << r.err;
  // The port has its events in the actual's cycle, and the actual's activity
  // without an event reaches it too; both are one net, the actual's step
  // first. The flags drop in the next cycle.
  EXPECT_EQ(r.text,
            "0+0 a=0 i=0\n"
            "10+1 a=1 i=1\n"
            "20+1 active: a=1 i=1\n"
            "25+0 active: a=0 i=0\n"
            "nets: 0:1 1:1\n"
            "table: end  Eff (1 drv) 0 Eff Actual 1 end \n");
}

TEST(PortDesign, OutConversionFeedsTheActual) {
  auto r = run_scenario(scenario::out_conversion);
  EXPECT_EQ(r.status, 0) << r.err;
  // The actual starts from the converted initial value of the formal ('0',
  // no event), then follows it in the formal's cycle. The conversion
  // signal's activity is cleared in the next cycle although its net does
  // not run then.
  EXPECT_EQ(r.text,
            "0+0 ao=1\n"
            "10+1 ao=0\n"
            "20+1 ao=1\n"
            "20+1 active: fo=1 co=1 ao=1\n"
            "25+0 active: fo=0 co=0 ao=0\n"
            "nets: 0:1 1:1 2:1\n"
            "table: end  Drv (1 drv) 0 Out conv  Eff (1 prt) 2 end \n");
}

TEST(PortDesign, InConversionOfAVector) {
  auto r = run_scenario(scenario::in_conversion);
  EXPECT_EQ(r.status, 0) << r.err;
  // Both source elements are in the conversion's net, so a change of the
  // second alone converts too; the formal, reached by no other step, stays
  // outside any net (0). Its new values are events, and its activity drops
  // in the next cycle.
  EXPECT_EQ(r.text,
            "10+1 fi=1\n"
            "20+1 fi=3\n"
            "20+1 active: ai1=1 fi=1\n"
            "25+0 active: ai1=0 fi=0\n"
            "nets: 0:1 1:1 2:0\n"
            "table: end  Eff (1 drv) 0 Eff (1 drv) 1 In conv  end \n");
}

}  // namespace
