// Ports whose values come from other signals, one circuit per scenario:
//   in_port         a: std_logic driven by drive_p; i: an in port whose
//                   effective value is a's
//   out_conversion  fo: a bit out port driven by drive_p; co: its conversion
//                   to std_logic, the only source of the actual ao
//                   (port map (to_stdulogic(fo) => ao))
//   in_conversion   ai: a 2-element std_logic vector driven by drive_p;
//                   fi: an integer in port seen through a conversion
//                   (port map (fi => to_natural(ai)))
// watch_p, sensitive to the signals read through ports, logs their events;
// probe_p logs the activity flags at 20 ns, one delta after drive_p's last
// assignment, and again at 25 ns.
#include "design_res_ports.hpp"

#include "orb-main.hpp"
#include "orb-processes.hpp"

namespace design_res_ports {
scenario chosen = scenario::in_port;
instance top;
std::string trace;

namespace {
constexpr tarn_time ns = 1000000;

constexpr tarn_rtin_object rti_a = test_signal_rti("a");
constexpr tarn_rtin_object rti_i = test_signal_rti("i", tarn_rti_signal_mode_in);
constexpr tarn_rtin_object rti_fo = test_signal_rti("fo", tarn_rti_signal_mode_out);
constexpr tarn_rtin_object rti_co = test_signal_rti("co");
constexpr tarn_rtin_object rti_ao = test_signal_rti("ao");
constexpr tarn_rtin_object rti_ai = test_signal_rti("ai");
constexpr tarn_rtin_object rti_fi = test_signal_rti("fi", tarn_rti_signal_mode_in);

tarn_signal_ptr named(const tarn_rtin_object* rti) {
  __tarn_signal_name_rti(rti, nullptr, &top);
  return __tarn_create_signal_e8(SL_U, test_resolver, nullptr);
}

// to_stdulogic(fo): writes the driving value its actual reads.
void to_stdulogic(void* p) {
  auto* t = static_cast<instance*>(p);
  t->co->driving_value.e8 = t->fo->driving_value.b2 ? SL_1 : SL_0;
}

// to_natural(ai), ai(0) the most significant bit; anything but '1' is 0.
void to_natural(void* p) {
  auto* t = static_cast<instance*>(p);
  t->fi->value.i32 = (t->ai[0]->value.e8 == SL_1 ? 2 : 0) + (t->ai[1]->value.e8 == SL_1 ? 1 : 0);
}

void assign(tarn_signal_ptr s, uint8_t v) { __tarn_signal_simple_assign_e8(s, v); }
void wait_ns(tarn_time t) { __tarn_process_wait_timeout(t * ns); }

void drive_p(void*) {
  switch (chosen) {
    case scenario::in_port:
      assign(top.a, SL_0);
      wait_ns(10);
      assign(top.a, SL_1);
      wait_ns(10);
      assign(top.a, SL_1);  // the same value: activity without an event
      break;
    case scenario::out_conversion:
      __tarn_signal_simple_assign_b2(top.fo, 1);  // fo <= '1';
      wait_ns(10);
      __tarn_signal_simple_assign_b2(top.fo, 0);  // fo <= '0';
      wait_ns(10);
      __tarn_signal_simple_assign_b2(top.fo, 1);
      break;
    case scenario::in_conversion:
      assign(top.ai[0], SL_0);  // ai <= "00";
      assign(top.ai[1], SL_0);
      wait_ns(10);
      assign(top.ai[1], SL_1);  // ai(1) <= '1';
      wait_ns(10);
      assign(top.ai[0], SL_1);  // ai(0) <= '1';
      break;
  }
  __tarn_process_wait_exit();
}

std::string image(const char* name, tarn_signal_ptr s) {
  std::string v = s->mode == MODE_I32 ? std::to_string(s->value.i32) : std::string(1, sl_char(s->value.e8));
  return std::string(" ") + name + "=" + v;
}

void watch_p(void*) {
  std::string line;
  for (auto [name, s] : {std::pair{"a", top.a}, {"i", top.i}, {"ao", top.ao}, {"fi", top.fi}})
    if (s != nullptr && s->event) line += image(name, s);
  if (!line.empty()) trace += cycle_image() + line + "\n";
}

void log_activity() {
  std::string line = cycle_image() + " active:";
  for (auto [name, s] : {std::pair{"a", top.a}, {"i", top.i}, {"fo", top.fo}, {"co", top.co},
                         {"ao", top.ao}, {"ai1", top.ai[0]}, {"fi", top.fi}})
    if (s != nullptr) line += std::string(" ") + name + "=" + (s->active ? "1" : "0");
  trace += line + "\n";
}

void probe_p(void*) {
  wait_ns(20);
  wait_ns(0);
  log_activity();
  wait_ns(5);
  log_activity();
  __tarn_process_wait_exit();
}
}  // namespace
}  // namespace design_res_ports

extern "C" {
const char __tarn_flag_string[] = "93iT-";

void __tarn_ELABORATE() {
  using namespace design_res_ports;
  orb::signals::set_std_logic_resolver(test_resolver);
  tarn_signal_ptr watched = nullptr;
  switch (chosen) {
    case scenario::in_port:
      top.a = named(&rti_a);
      top.i = named(&rti_i);
      __tarn_signal_effective_value(top.i, top.a);
      watched = top.i;
      break;
    case scenario::out_conversion:
      __tarn_signal_name_rti(&rti_fo, nullptr, &top);
      top.fo = __tarn_create_signal_b2(0, nullptr, nullptr);
      top.co = named(&rti_co);
      top.ao = named(&rti_ao);
      __tarn_signal_out_conversion(to_stdulogic, &top, top.fo, 1, top.co, 1);
      __tarn_signal_add_source(top.ao, top.co);
      watched = top.ao;
      break;
    case scenario::in_conversion:
      __tarn_signal_name_rti(&rti_ai, nullptr, &top);
      top.ai[0] = __tarn_create_signal_e8(SL_U, test_resolver, nullptr);
      top.ai[1] = __tarn_create_signal_e8(SL_U, test_resolver, nullptr);
      __tarn_signal_name_rti(&rti_fi, nullptr, &top);
      top.fi = __tarn_create_signal_i32(0, nullptr, nullptr);
      __tarn_signal_in_conversion(to_natural, &top, top.ai[0], 2, top.fi, 1);
      watched = top.fi;
      break;
  }
  __tarn_process_register(&top, drive_p, nullptr, nullptr);
  for (tarn_signal_ptr s : {top.a, top.fo, top.ai[0], top.ai[1]})
    if (s != nullptr) __tarn_process_add_driver(s);
  __tarn_sensitized_process_register(&top, watch_p, nullptr, nullptr);
  __tarn_process_add_sensitivity(watched);
  if (top.a != nullptr) __tarn_process_add_sensitivity(top.a);
  __tarn_process_register(&top, probe_p, nullptr, nullptr);
}
}
