// Implicit signals through the whole kernel: 'stable, 'quiet, 'transaction
// and 'delayed of a signal driven by a process, a guard signal, and the
// attributes of a clock whose events fall on their own transactions.
#include <gtest/gtest.h>

#include <string>

#include "design_res_implicit.hpp"
#include "orb-main.hpp"
#include "orb-signals.hpp"
#include "test_signals_support.hpp"

namespace sig = orb::signals;
using design_res_implicit::scenario;

namespace {

// Runs the design; returns the trace, then the propagation table as "kind
// index" entries and the net of every signal.
isolated_result run_scenario(scenario s, const char* stop) {
  return run_isolated([s, stop] {
    design_res_implicit::chosen = s;
    const char* argv[] = {"design_res_implicit", stop, nullptr};
    tarn_main(2, const_cast<char**>(argv));
    std::string out = design_res_implicit::trace + "table:";
    auto& t = sig::propagation_table();
    for (int32_t i = 1; i <= t.last(); i++) {
      out += std::string(" ") + sig::propagation_kind_names[t[i].kind];
      if (t[i].kind != PROP_END) out += std::to_string(sig::signal_ptr_to_index(t[i].signal));
    }
    out += "\nnets:";
    for (int32_t i = 0; i <= sig::sig_table().last(); i++)
      out += " " + std::to_string(sig::sig_table()[i]->net);
    return out + "\n";
  });
}

TEST(ImplicitDesign, AttributesOfAProcessDrivenSignal) {
  auto r = run_scenario(scenario::attributes, "--stop-time=100ns");
  EXPECT_EQ(r.status, 0) << r.err;
  // s: events at 0+0, 10+1 and 10+2, activity alone at 20+1, event at 30+1.
  // 'stable and 'quiet return to true one delta (0 ns) or 5 ns after the
  // last event (activity for 'quiet); 'transaction starts at 1 and toggles
  // on every activity; 'delayed(0 ns) follows one delta later, also through
  // the two events of 10 ns; 'delayed(3 ns) keeps only the last of the two
  // values scheduled for 13 ns, which is its current value: no event then.
  // Each 'stable, 'quiet and 'delayed has a net of its own and a forward
  // step in the net of s, which also holds 'transaction.
  EXPECT_EQ(r.text,
            "0+0 s=0 st0=0 qu0=0 st5=0 qu5=0 tr=0\n"
            "0+1 st0=1 qu0=1 de0=0\n"
            "3+0 de3=0\n"
            "5+0 st5=1 qu5=1\n"
            "10+1 s=1 st0=0 qu0=0 st5=0 qu5=0 tr=1\n"
            "10+2 s=0 tr=0 de0=1\n"
            "10+3 st0=1 qu0=1 de0=0\n"
            "15+0 st5=1 qu5=1\n"
            "20+1 qu0=0 qu5=0 tr=1\n"
            "20+2 qu0=1\n"
            "25+0 qu5=1\n"
            "30+1 s=1 st0=0 qu0=0 st5=0 qu5=0 tr=0\n"
            "30+2 st0=1 qu0=1 de0=1\n"
            "33+0 de3=1\n"
            "35+0 st5=1 qu5=1\n"
            "table: end  Delayed 7 end  Eff (1 drv) 0 Forward 1 Forward 2 Forward 3 Forward 4 "
            "Transaction 5 Forward 6 Forward 7 end  Delayed 6 end  Quiet 4 end  Stable 3 end  "
            "Quiet 2 end  Stable 1 end \n"
            "nets: 3 20 18 16 14 3 12 1\n");
}

TEST(ImplicitDesign, GuardIsEvaluatedWhenADependencyIsActive) {
  auto r = run_scenario(scenario::guard, "--stop-time=100ns");
  EXPECT_EQ(r.status, 0) << r.err;
  // The guard expression is evaluated at creation and at initialisation,
  // then in every cycle in which s or en is active, with their new values:
  // also at 20 ns, where s is assigned its own value.
  EXPECT_EQ(r.text,
            "  guard s=U en=U\n"
            "  guard s=U en=U\n"
            "  guard s=0 en=1\n"
            "0+0 s=0 en=1\n"
            "  guard s=1 en=1\n"
            "10+1 s=1 g=1\n"
            "  guard s=0 en=1\n"
            "10+2 s=0 g=0\n"
            "  guard s=0 en=1\n"
            "  guard s=1 en=0\n"
            "30+1 s=1 en=0\n"
            "table: end  Eff (1 drv) 0 Eff (1 drv) 1 Guard 2 end \n"
            "nets: 1 1 1\n");
}

TEST(ImplicitDesign, ClockEventsOnTheAttributesOwnTransactions) {
  auto r = run_scenario(scenario::clock, "--stop-time=50ns");
  EXPECT_EQ(r.status, 0) << r.err;
  // Every 10 ns the clock's event coincides with the transaction its
  // attributes scheduled 10 ns earlier: 'stable and 'quiet stay false from
  // the first event on, and 'delayed follows every event 10 ns later.
  EXPECT_EQ(r.text,
            "10+0 c=1 cst=0 cqu=0\n"
            "20+0 c=0 cde=1\n"
            "30+0 c=1 cde=0\n"
            "40+0 c=0 cde=1\n"
            "50+0 c=1 cde=0\n"
            "table: end  Delayed 3 end  Eff (1 drv) 0 Forward 1 Forward 2 Forward 3 end  "
            "Quiet 2 end  Stable 1 end \n"
            "nets: 3 10 8 1\n");
}

}  // namespace
