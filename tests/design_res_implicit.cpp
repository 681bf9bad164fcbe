// Implicit signals of a signal s driven by drive_p, one group per scenario:
//   attributes  s'stable and s'quiet with 0 ns and 5 ns, s'transaction,
//               s'delayed with 0 ns and 3 ns
//   guard       the guard signal g of a block guarded by s = '1' and en = '1'
//   clock       c'stable(10 ns), c'quiet(10 ns) and c'delayed(10 ns) of a
//               clock c <= not c after 10 ns, whose events fall on the
//               attributes' own transactions
// drive_p: s <= '0' (and en <= '1') at 0 ns; s <= '1' at 10 ns and s <= '0'
// one delta later; s <= '0' again at 20 ns (activity, no event); s <= '1'
// (and en <= '0') at 30 ns. watch_p, sensitive to every signal, logs the
// events of each of its runs; the guard function logs its calls.
#include "design_res_implicit.hpp"

#include "orb-main.hpp"
#include "orb-processes.hpp"

namespace design_res_implicit {
scenario chosen = scenario::attributes;
instance top;
std::string trace;

namespace {
constexpr tarn_time ns = 1000000;

constexpr tarn_rtin_object rti_s = test_signal_rti("s");
constexpr tarn_rtin_object rti_en = test_signal_rti("en");
constexpr tarn_rtin_object rti_c = test_signal_rti("c");
constexpr tarn_rtin_object rti_delayed = test_signal_rti("delayed");

tarn_signal_ptr std_logic(const tarn_rtin_object* rti, uint8_t init = SL_U) {
  __tarn_signal_name_rti(rti, nullptr, &top);
  return __tarn_create_signal_e8(init, test_resolver, nullptr);
}

tarn_signal_ptr attribute(tarn_signal_ptr attr, tarn_signal_ptr prefix) {
  __tarn_signal_attribute_register_prefix(prefix);
  return attr;
}

tarn_signal_ptr delayed(tarn_signal_ptr prefix, tarn_time t) {
  __tarn_signal_name_rti(&rti_delayed, nullptr, &top);
  return __tarn_create_delayed_signal(prefix, t);
}

// s = '1' and en = '1'
bool guard_expression(void* p) {
  auto* t = static_cast<instance*>(p);
  trace += std::string("  guard s=") + sl_char(t->s->value.e8) + " en=" + sl_char(t->en->value.e8) +
           "\n";
  return t->s->value.e8 == SL_1 && t->en->value.e8 == SL_1;
}

void assign(tarn_signal_ptr s, uint8_t v) {
  if (s != nullptr) __tarn_signal_simple_assign_e8(s, v);
}
void wait_ns(tarn_time t) { __tarn_process_wait_timeout(t * ns); }

void drive_p(void*) {
  assign(top.s, SL_0);
  assign(top.en, SL_1);
  wait_ns(10);
  assign(top.s, SL_1);
  wait_ns(0);
  assign(top.s, SL_0);
  wait_ns(10);
  assign(top.s, SL_0);
  wait_ns(10);
  assign(top.s, SL_1);
  assign(top.en, SL_0);
  __tarn_process_wait_exit();
}

// process (c) begin c <= not c after 10 ns; end process;
void clock_p(void*) {
  __tarn_signal_start_assign_e8(top.c, 10 * ns, top.c->value.e8 == SL_0 ? SL_1 : SL_0, 10 * ns);
}

struct watched {
  const char* name;
  tarn_signal_ptr instance::*sig;
};
constexpr watched all_signals[] = {
    {"s", &instance::s},     {"en", &instance::en},   {"st0", &instance::st0},
    {"qu0", &instance::qu0}, {"st5", &instance::st5}, {"qu5", &instance::qu5},
    {"tr", &instance::tr},   {"de0", &instance::de0}, {"de3", &instance::de3},
    {"g", &instance::g},     {"c", &instance::c},     {"cst", &instance::cst},
    {"cqu", &instance::cqu}, {"cde", &instance::cde},
};

// Booleans and bits print as 0 and 1, std_logic as its character.
char image(tarn_signal_ptr s) { return s->mode == MODE_B2 ? "01"[s->value.b2 & 1] : sl_char(s->value.e8); }

void watch_p(void*) {
  std::string line;
  for (const watched& w : all_signals) {
    tarn_signal_ptr s = top.*w.sig;
    if (s != nullptr && s->event) line += std::string(" ") + w.name + "=" + image(s);
  }
  if (!line.empty()) trace += cycle_image() + line + "\n";
}
}  // namespace
}  // namespace design_res_implicit

extern "C" {
const char __tarn_flag_string[] = "93iT-";

void __tarn_ELABORATE() {
  using namespace design_res_implicit;
  orb::signals::set_std_logic_resolver(test_resolver);
  switch (chosen) {
    case scenario::attributes:
      top.s = std_logic(&rti_s);
      top.st0 = attribute(__tarn_create_stable_signal(0), top.s);
      top.qu0 = attribute(__tarn_create_quiet_signal(0), top.s);
      top.st5 = attribute(__tarn_create_stable_signal(5 * ns), top.s);
      top.qu5 = attribute(__tarn_create_quiet_signal(5 * ns), top.s);
      top.tr = attribute(__tarn_create_transaction_signal(), top.s);
      top.de0 = delayed(top.s, 0);
      top.de3 = delayed(top.s, 3 * ns);
      break;
    case scenario::guard:
      top.s = std_logic(&rti_s);
      top.en = std_logic(&rti_en);
      top.g = __tarn_signal_create_guard(&top, guard_expression);
      __tarn_signal_guard_dependence(top.s);
      __tarn_signal_guard_dependence(top.en);
      break;
    case scenario::clock:
      top.c = std_logic(&rti_c, SL_0);
      top.cst = attribute(__tarn_create_stable_signal(10 * ns), top.c);
      top.cqu = attribute(__tarn_create_quiet_signal(10 * ns), top.c);
      top.cde = delayed(top.c, 10 * ns);
      break;
  }
  if (top.s != nullptr) {
    __tarn_process_register(&top, drive_p, nullptr, nullptr);
    __tarn_process_add_driver(top.s);
    if (top.en != nullptr) __tarn_process_add_driver(top.en);
  } else {
    __tarn_sensitized_process_register(&top, clock_p, nullptr, nullptr);
    __tarn_process_add_sensitivity(top.c);
    __tarn_process_add_driver(top.c);
  }
  __tarn_sensitized_process_register(&top, watch_p, nullptr, nullptr);
  for (const watched& w : all_signals)
    if (top.*w.sig != nullptr) __tarn_process_add_sensitivity(top.*w.sig);
}
}
