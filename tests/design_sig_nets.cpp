// A small design for the net codes, one signal per case:
//   s_direct    std_logic, one direct driver (process a)
//   s_ordinary  std_logic, one ordinary driver (process a)
//   s_resolved  std_logic, driven '1' by process a and 'Z' by process b
//   s_none      an unresolved signal without any source
//   s_no_src    std_logic without any source
//   s_none_res  resolved by another function, without any source
// Both processes are sensitized to nothing: they run once, at time 0.
#include "design_sig_nets.hpp"

#include "orb-main.hpp"
#include "orb-processes.hpp"

namespace design_sig_nets {
instance top;

namespace {
constexpr tarn_rtin_object signal_rti(const char* name) {
  return {.common = {.kind = TARN_RTIK_SIGNAL, .depth = 1, .mode = 0, .max_depth = 0},
          .name = name,
          .loc = 0,
          .obj_type = nullptr};
}
constexpr tarn_rtin_object rti_direct = signal_rti("s_direct");
constexpr tarn_rtin_object rti_ordinary = signal_rti("s_ordinary");
constexpr tarn_rtin_object rti_resolved = signal_rti("s_resolved");
constexpr tarn_rtin_object rti_none = signal_rti("s_none");
constexpr tarn_rtin_object rti_no_src = signal_rti("s_no_src");
constexpr tarn_rtin_object rti_none_res = signal_rti("s_none_res");

// Resolves like std_logic, but is not the std_logic resolver.
void other_resolver(void* instance, void* target, const bool* on, uint32_t nbr_active,
                    uint32_t nbr_drivers, uint32_t nbr_ports) {
  test_resolver(instance, target, on, nbr_active, nbr_drivers, nbr_ports);
}

tarn_signal_ptr std_logic_signal(const tarn_rtin_object* rti, resolver_fn fn = test_resolver) {
  __tarn_signal_name_rti(rti, nullptr, &top);
  return __tarn_create_signal_e8(SL_U, fn, nullptr);
}

void process_a(void* p) {
  auto* i = static_cast<instance*>(p);
  orb::signals::assign_direct_e8(i->s_direct, &i->a_direct, SL_1);  // s_direct <= '1';
  __tarn_signal_simple_assign_e8(i->s_ordinary, SL_0);              // s_ordinary <= '0';
  __tarn_signal_simple_assign_e8(i->s_resolved, SL_1);              // s_resolved <= '1';
}

void process_b(void* p) {
  auto* i = static_cast<instance*>(p);
  __tarn_signal_simple_assign_e8(i->s_resolved, SL_Z);  // s_resolved <= 'Z';
}
}  // namespace
}  // namespace design_sig_nets

extern "C" {
const char __tarn_flag_string[] = "93iT-";

void __tarn_ELABORATE() {
  using namespace design_sig_nets;
  orb::signals::set_std_logic_resolver(test_resolver);
  top.s_direct = std_logic_signal(&rti_direct);
  top.s_ordinary = std_logic_signal(&rti_ordinary);
  top.s_resolved = std_logic_signal(&rti_resolved);
  top.s_none = std_logic_signal(&rti_none, nullptr);
  top.s_no_src = std_logic_signal(&rti_no_src);
  top.s_none_res = std_logic_signal(&rti_none_res, other_resolver);
  top.a_direct = SL_U;

  __tarn_sensitized_process_register(&top, process_a, nullptr, nullptr);
  __tarn_signal_direct_driver(top.s_direct, &top.a_direct);
  __tarn_process_add_driver(top.s_ordinary);
  __tarn_process_add_driver(top.s_resolved);
  __tarn_sensitized_process_register(&top, process_b, nullptr, nullptr);
  __tarn_process_add_driver(top.s_resolved);
}
}
