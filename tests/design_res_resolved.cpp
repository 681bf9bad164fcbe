// Resolved signals driven by two processes with wait statements, one
// circuit per scenario:
//   two_drivers  r: std_logic, driven by p1 and p2
//   guarded      bus, reg: a std_logic bus and register (disconnect after
//                5 ns) driven by p1 and p2, both disconnected at 20 ns;
//                bus1, reg1: a bus and a register driven by p1 alone
//   composite    vec: an 8-element vector resolved as a whole, driven by
//                p1 and p2
// The resolvers log every call ("resolve NAME: ACTIVE of DRIVERS"); watch_p,
// sensitive to every signal, logs the events of each of its runs.
#include "design_res_resolved.hpp"

#include <vector>

#include "orb-main.hpp"
#include "orb-processes.hpp"

namespace design_res_resolved {
scenario chosen = scenario::two_drivers;
instance top;
std::string trace;

namespace {
constexpr tarn_time ns = 1000000;

constexpr tarn_rtin_object rti_r = test_signal_rti("r");
constexpr tarn_rtin_object rti_bus = test_signal_rti("bus", tarn_rti_signal_kind_bus);
constexpr tarn_rtin_object rti_reg = test_signal_rti("reg", tarn_rti_signal_kind_register);
constexpr tarn_rtin_object rti_bus1 = test_signal_rti("bus1", tarn_rti_signal_kind_bus);
constexpr tarn_rtin_object rti_reg1 = test_signal_rti("reg1", tarn_rti_signal_kind_register);
constexpr tarn_rtin_object rti_vec = test_signal_rti("vec");

// The std_logic resolver of this design; its instance is the signal's name.
void logged_resolver(void* instance, void* target, const bool* on, uint32_t nbr_active,
                     uint32_t nbr_drivers, uint32_t nbr_ports) {
  trace += "  resolve " + std::string(static_cast<const char*>(instance)) + ": " +
           std::to_string(nbr_active) + " of " + std::to_string(nbr_drivers) + "\n";
  test_resolver(instance, target, on, nbr_active, nbr_drivers, nbr_ports);
}

// Resolves the whole vector: its target is the instance's array of
// elements, and every element has the same drivers.
void vec_resolver(void*, void* target, const bool* on, uint32_t nbr_active, uint32_t nbr_drivers,
                  uint32_t) {
  trace += "  resolve vec: " + std::to_string(nbr_active) + " of " +
           std::to_string(nbr_drivers) + "\n";
  auto* elements = static_cast<tarn_signal_ptr*>(target);
  for (int e = 0; e < 8; e++)
    test_resolver(nullptr, elements[e], on, nbr_active, nbr_drivers, elements[e]->nbr_ports);
}

tarn_signal_ptr std_logic(const tarn_rtin_object* rti, const char* name) {
  __tarn_signal_name_rti(rti, nullptr, &top);
  return __tarn_create_signal_e8(SL_U, logged_resolver, const_cast<char*>(name));
}

uint8_t sl_of(char c) {
  switch (c) {
    case '0': return SL_0;
    case '1': return SL_1;
    case 'Z': return SL_Z;
    default: return SL_X;
  }
}

void assign(tarn_signal_ptr s, uint8_t v) { __tarn_signal_simple_assign_e8(s, v); }
void assign_vec(const char* image) {
  for (int e = 0; e < 8; e++) assign(top.vec[e], sl_of(image[e]));
}
void wait_ns(tarn_time t) { __tarn_process_wait_timeout(t * ns); }

void p1(void*) {
  switch (chosen) {
    case scenario::two_drivers:
      assign(top.r, SL_1);  // r <= '1';
      wait_ns(10);
      assign(top.r, SL_Z);  // r <= 'Z';
      wait_ns(10);
      assign(top.r, SL_1);  // r <= '1';
      break;
    case scenario::guarded:
      for (tarn_signal_ptr s : {top.bus, top.reg, top.bus1, top.reg1}) assign(s, SL_1);
      wait_ns(20);
      for (tarn_signal_ptr s : {top.bus, top.reg, top.bus1, top.reg1}) __tarn_signal_disconnect(s);
      break;
    case scenario::composite:
      assign_vec("01010101");
      wait_ns(10);
      assign_vec("ZZZZZZZZ");
      break;
  }
  __tarn_process_wait_exit();
}

void p2(void*) {
  switch (chosen) {
    case scenario::two_drivers:
      assign(top.r, SL_Z);  // r <= 'Z';
      wait_ns(10);
      assign(top.r, SL_0);  // r <= '0';
      break;
    case scenario::guarded:
      assign(top.bus, SL_1);
      assign(top.reg, SL_1);
      wait_ns(20);
      __tarn_signal_disconnect(top.bus);
      __tarn_signal_disconnect(top.reg);
      break;
    case scenario::composite:
      assign_vec("ZZZZZZZZ");
      wait_ns(10);
      assign_vec("11110000");
      wait_ns(10);
      assign(top.vec[3], SL_0);  // vec(3) <= '0';
      break;
  }
  __tarn_process_wait_exit();
}

void watch_p(void*) {
  std::string line;
  auto note = [&line](const char* name, tarn_signal_ptr s) {
    if (s != nullptr && s->event) line += std::string(" ") + name + "=" + sl_char(s->value.e8);
  };
  note("r", top.r);
  note("bus", top.bus);
  note("reg", top.reg);
  note("bus1", top.bus1);
  note("reg1", top.reg1);
  if (top.vec[0] != nullptr) {
    bool any = false;
    std::string image;
    for (tarn_signal_ptr e : top.vec) {
      any |= e->event;
      image += sl_char(e->value.e8);
    }
    if (any) line += " vec=" + image;
  }
  if (!line.empty()) trace += cycle_image() + line + "\n";
}

// The signals p1 drives (all of the scenario), or those p2 drives.
std::vector<tarn_signal_ptr> signals_of(bool second) {
  switch (chosen) {
    case scenario::two_drivers:
      return {top.r};
    case scenario::guarded:
      if (second) return {top.bus, top.reg};
      return {top.bus, top.reg, top.bus1, top.reg1};
    case scenario::composite:
      return std::vector<tarn_signal_ptr>(top.vec, top.vec + 8);
  }
  return {};
}
}  // namespace
}  // namespace design_res_resolved

extern "C" {
const char __tarn_flag_string[] = "93iT-";

void __tarn_ELABORATE() {
  using namespace design_res_resolved;
  orb::signals::set_std_logic_resolver(logged_resolver);
  switch (chosen) {
    case scenario::two_drivers:
      top.r = std_logic(&rti_r, "r");
      break;
    case scenario::guarded:
      top.bus = std_logic(&rti_bus, "bus");
      top.reg = std_logic(&rti_reg, "reg");
      top.bus1 = std_logic(&rti_bus1, "bus1");
      top.reg1 = std_logic(&rti_reg1, "reg1");
      __tarn_signal_set_disconnect(top.bus, 5 * ns);
      __tarn_signal_set_disconnect(top.reg, 5 * ns);
      break;
    case scenario::composite:
      __tarn_signal_name_rti(&rti_vec, nullptr, &top);
      __tarn_signal_create_resolution(vec_resolver, nullptr, top.vec, 8);
      for (tarn_signal_ptr& e : top.vec) e = __tarn_create_signal_e8(SL_U, nullptr, nullptr);
      break;
  }
  __tarn_process_register(&top, p1, nullptr, nullptr);
  for (tarn_signal_ptr s : signals_of(false)) __tarn_process_add_driver(s);
  __tarn_process_register(&top, p2, nullptr, nullptr);
  for (tarn_signal_ptr s : signals_of(true)) __tarn_process_add_driver(s);
  __tarn_sensitized_process_register(&top, watch_p, nullptr, nullptr);
  for (tarn_signal_ptr s : signals_of(false)) __tarn_process_add_sensitivity(s);
}
}
