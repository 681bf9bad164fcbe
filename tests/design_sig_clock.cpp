// A clock and sensitized processes through the whole kernel:
//   clk_p:    clk <= not clk; wait for 10 ns;   -- direct driver, own stack
//   follow_p: process (clk) begin q <= clk; end; -- ordinary driver on q
//   watch_p:  process (clk)                      -- registered after follow_p
//   q_p:      process (q)
// Every sensitized process appends one line per run to the trace.
#include "design_sig_clock.hpp"

#include "orb-main.hpp"
#include "orb-processes.hpp"

namespace design_sig_clock {
instance top;
std::string trace;

namespace {
constexpr tarn_time ns = 1000000;

constexpr tarn_rtin_object signal_rti(const char* name) {
  return {.common = {.kind = TARN_RTIK_SIGNAL, .depth = 1, .mode = 0, .max_depth = 0},
          .name = name,
          .loc = 0,
          .obj_type = nullptr};
}
constexpr tarn_rtin_object rti_clk = signal_rti("clk");
constexpr tarn_rtin_object rti_q = signal_rti("q");

std::string time_image(tarn_time t) {
  return t == -std_time_high ? "never" : std::to_string(t / ns) + "ns";
}

void record(const char* name, tarn_signal_ptr s) {
  trace += std::string(name) + " " + std::to_string(__tarn_now / ns) + "+" +
           std::to_string(orb::processes::current_delta) + " " + "UX01Z"[s->value.e8] +
           (s->event ? " E" : " -") + " last=" + "UX01Z"[s->last_value.e8] + " at " +
           time_image(s->last_event) + "\n";
}

void clk_p(void* p) {
  auto* i = static_cast<instance*>(p);
  orb::signals::assign_direct_e8(i->clk, &i->clk_drv, i->clk_drv == SL_0 ? SL_1 : SL_0);
  __tarn_process_wait_timeout(10 * ns);
}

void follow_p(void* p) {
  auto* i = static_cast<instance*>(p);
  record("follow", i->clk);
  __tarn_signal_simple_assign_e8(i->q, i->clk->value.e8);
}

void watch_p(void* p) { record("watch", static_cast<instance*>(p)->clk); }
void q_p(void* p) { record("q", static_cast<instance*>(p)->q); }
}  // namespace
}  // namespace design_sig_clock

extern "C" {
const char __tarn_flag_string[] = "93iT-";

void __tarn_ELABORATE() {
  using namespace design_sig_clock;
  orb::signals::set_std_logic_resolver(test_resolver);
  __tarn_signal_name_rti(&rti_clk, nullptr, &top);
  top.clk = __tarn_create_signal_e8(SL_U, test_resolver, nullptr);
  __tarn_signal_name_rti(&rti_q, nullptr, &top);
  top.q = __tarn_create_signal_e8(SL_U, test_resolver, nullptr);
  top.clk_drv = SL_U;

  __tarn_process_register(&top, clk_p, nullptr, nullptr);
  __tarn_signal_direct_driver(top.clk, &top.clk_drv);
  __tarn_sensitized_process_register(&top, follow_p, nullptr, nullptr);
  __tarn_process_add_sensitivity(top.clk);
  __tarn_process_add_driver(top.q);
  __tarn_sensitized_process_register(&top, watch_p, nullptr, nullptr);
  __tarn_process_add_sensitivity(top.clk);
  __tarn_sensitized_process_register(&top, q_p, nullptr, nullptr);
  __tarn_process_add_sensitivity(top.q);
}
}
