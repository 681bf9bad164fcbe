// Ordering of signals into nets: the net codes of a small design run
// through the whole kernel, and the propagation table of port nets.
#include <gtest/gtest.h>

#include <string>

#include "design_sig_nets.hpp"
#include "orb-main.hpp"
#include "orb-options.hpp"
#include "orb-processes.hpp"
#include "orb-signals.hpp"
#include "test_signals_support.hpp"

namespace sig = orb::signals;

namespace {

std::string describe(const char* name, tarn_signal_ptr s) {
  return std::string(name) + " net=" + std::to_string(s->net) +
         (s->s.resolution != nullptr ? " resolved" : "") + " val=" + "UX01Z"[s->value.e8] +
         (s->has_active ? " +A" : "") + "\n";
}

// "index: kind-name signal-index" per entry of the propagation table.
std::string propagation() {
  std::string r;
  auto& t = sig::propagation_table();
  for (int32_t i = 1; i <= t.last(); i++) {
    r += std::to_string(i) + ": " + sig::propagation_kind_names[t[i].kind];
    if (t[i].kind != PROP_END) r += std::to_string(sig::signal_ptr_to_index(t[i].signal));
    r += "\n";
  }
  return r;
}

std::string run_design(std::vector<const char*> args) {
  args.insert(args.begin(), "design_sig_nets");
  args.push_back(nullptr);
  tarn_main(static_cast<int32_t>(args.size() - 1), const_cast<char**>(args.data()));
  return "";
}

TEST(Nets, CodesOfTheSmallDesign) {
  auto r = run_isolated([] {
    run_design({});
    using design_sig_nets::top;
    const resolver_call& k = last_resolver_call;
    return describe("s_direct", top.s_direct) + describe("s_ordinary", top.s_ordinary) +
           describe("s_resolved", top.s_resolved) + describe("s_none", top.s_none) +
           describe("s_no_src", top.s_no_src) + describe("s_none_res", top.s_none_res) + propagation() + "resolver: " +
           std::to_string(k.nbr_active) + " of " + std::to_string(k.nbr_drivers) + ", " +
           std::to_string(k.nbr_ports) + " ports\n";
  });
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // The std_logic signals with at most one source lose their resolution
  // record; the one with two drivers keeps it and is updated by resolution,
  // as is a signal of another resolution function even without a source.
  EXPECT_EQ(r.text,
            "s_direct net=-2 val=1\n"
            "s_ordinary net=-1 val=0\n"
            "s_resolved net=-3 resolved val=1 +A\n"
            "s_none net=0 val=U\n"
            "s_no_src net=0 val=U\n"
            "s_none_res net=-3 resolved val=U +A\n"
            "1: end \n"
            "resolver: 2 of 2, 0 ports\n");
}

TEST(Nets, StatisticsOfTheSmallDesign) {
  auto r = run_isolated([] { return run_design({"--stats"}); });
  EXPECT_EQ(r.status, 0) << r.err;
  size_t from = r.out.find("Number of simple signals");
  ASSERT_NE(from, std::string::npos) << r.out;
  // The counts, up to the closing line of speed figures.
  size_t to = r.out.find("Simulated time: ");
  ASSERT_NE(to, std::string::npos) << r.out;
  EXPECT_EQ(r.out.substr(from, to - from),
            "Number of simple signals: 6\n"
            "Number of signals with projected wave: 0\n"
            "Number of non-driven simple signals: 3\n"
            "Number of resolved simple signals: 2\n"
            "Number of multi-sourced signals: 1\n"
            "Number of signals whose activity is managed: 2\n"
            "Number of drivers: 4\n"
            "Number of direct drivers: 1\n"
            "Number of signals per mode:\n"
            "  B2:   0\n"
            "  E8:   6\n"
            "  E32:  0\n"
            "  I32:  0\n"
            "  I64:  0\n"
            "  F64:  0\n"
            "\n"
            "Propagation table length: 1\n"
            "Propagation table count:\n"
            "  end : 1\n"
            "Number of delta cycles: 0\n"
            "Number of non-delta cycles: 2\n"
            "Nbr of events: 3\n"
            "Nbr of active: 3\n"
            "Number of processes: 2\n"
            "Number of sensitized processes: 2\n"
            "Number of resumed processes: 2\n"
            "Average number of resumed processes per cycle: 1\n");
}

// Structures that port associations build.
constexpr tarn_rtin_object port_rti(const char* name, uint8_t mode) {
  return {.common = {.kind = TARN_RTIK_PORT, .depth = 1, .mode = mode, .max_depth = 0},
          .name = name,
          .loc = 0,
          .obj_type = nullptr};
}
constexpr tarn_rtin_object rti_out = port_rti("o", tarn_rti_signal_mode_out);
constexpr tarn_rtin_object rti_in = port_rti("i", tarn_rti_signal_mode_in);
constexpr tarn_rtin_object rti_sig = port_rti("s", 0);

tarn_signal_ptr make(const tarn_rtin_object* rti, resolver_fn fn = nullptr) {
  __tarn_signal_name_rti(rti, nullptr, nullptr);
  return __tarn_create_signal_e8(SL_U, fn, nullptr);
}

void fresh_kernel() {
  orb_init();
  sig::init();
  __tarn_now = 0;
  orb::unithread::set_current_process(1, nullptr);
}

// out port o (one driver) -> signal s (its only source) -> in port i (whose
// effective value is that of s): one net, the actual's steps first.
TEST(Nets, PortNetOrdersTheActualBeforeThePort) {
  auto r = run_isolated([] {
    fresh_kernel();
    tarn_signal_ptr o = make(&rti_out);
    tarn_signal_ptr s = make(&rti_sig);
    tarn_signal_ptr i = make(&rti_in);
    __tarn_process_add_driver(o);
    __tarn_signal_add_source(s, o);
    __tarn_signal_effective_value(i, s);
    sig::order_all_signals();
    std::string out = propagation();
    out += "nets " + std::to_string(o->net) + std::to_string(s->net) + std::to_string(i->net);
    sig::init_signals();
    __tarn_signal_simple_assign_e8(o, SL_1);
    sig::update_signals();
    out += std::string(" o drv=") + "UX01Z"[o->driving_value.e8] + " s=" + "UX01Z"[s->value.e8] +
           (s->event ? "E" : "-") + " i=" + "UX01Z"[i->value.e8] + (i->event ? "E" : "-");
    out += sig::propagation_table()[1].updated ? " stale" : "";
    return out;
  });
  EXPECT_EQ(r.text,
            "1: end \n"
            "2: Drv (1 drv) 0\n"
            "3: Eff (1 prt) 1\n"
            "4: Eff Actual 2\n"
            "5: end \n"
            "nets 111 o drv=1 s=1E i=1E")
      << r.err;
}

// Two in ports (d1 <- x, d2 <- y) get nets of their own first; the resolved
// signal d3 fed by x and y then joins them into one net, and no signal is
// left on the abandoned number.
TEST(Nets, TwoNetsMeetThroughAThirdSignal) {
  auto r = run_isolated([] {
    fresh_kernel();
    tarn_signal_ptr x = make(&rti_out);
    tarn_signal_ptr y = make(&rti_out);
    tarn_signal_ptr d3 = make(&rti_sig, test_resolver);
    tarn_signal_ptr d1 = make(&rti_in);
    tarn_signal_ptr d2 = make(&rti_in);
    __tarn_process_add_driver(x);
    orb::unithread::set_current_process(2, nullptr);
    __tarn_process_add_driver(y);
    __tarn_signal_add_source(d3, x);
    __tarn_signal_add_source(d3, y);
    __tarn_signal_effective_value(d1, x);
    __tarn_signal_effective_value(d2, y);
    sig::order_all_signals();
    std::string out = propagation() + "nets";
    for (tarn_signal_ptr s : {x, y, d3, d1, d2}) out += " " + std::to_string(s->net);
    bool links = false;
    for (tarn_signal_ptr s : {x, y, d3, d1, d2}) links |= s->link != nullptr;
    return out + (links ? " links left" : "");
  });
  EXPECT_EQ(r.text,
            "1: end \n"
            "2: Drv (1 drv) 0\n"
            "3: Drv (1 drv) 1\n"
            "4: Eff 1 resolved 2\n"
            "5: Eff Actual 3\n"
            "6: Eff Actual 4\n"
            "7: end \n"
            "nets 1 1 1 1 1")
      << r.err;
}

TEST(Nets, ResolvedCompositeIsOneNet) {
  auto r = run_isolated([] {
    fresh_kernel();
    __tarn_signal_create_resolution(test_resolver, nullptr, nullptr, 3);
    tarn_signal_ptr e[3] = {make(&rti_sig), make(&rti_sig), make(&rti_sig)};
    for (auto& x : e) __tarn_process_add_driver(x);
    sig::order_all_signals();
    auto& t = sig::propagation_table();
    std::string out;
    for (int32_t i = 1; i <= t.last(); i++) out += sig::propagation_kind_names[t[i].kind];
    for (auto& x : e) out += " " + std::to_string(x->net);
    return out;
  });
  EXPECT_EQ(r.text, "end Eff multiple end  1 1 1") << r.err;
}

}  // namespace
