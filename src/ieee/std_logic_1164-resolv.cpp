// The resolver registered with every std_logic signal: it gathers the
// effective values of the ports and the values of the contributing drivers
// into a std_ulogic_vector (0 to n-1) and resolves it with `resolved`.
#include "orb-signals.hpp"
#include "orb-stack2.hpp"
#include "std_logic_1164.hpp"

extern "C" void ieee__std_logic_1164__resolved_RESOLV(void*, void* target, const bool* drivers_on,
                                                      uint32_t nbr_active, uint32_t nbr_drivers,
                                                      uint32_t nbr_ports) {
  auto* sig = static_cast<tarn_signal_ptr>(target);
  uint32_t n = nbr_active + nbr_ports;
  stack2_mark mark = __tarn_stack2_mark();
  auto* values = static_cast<uint8_t*>(__tarn_stack2_allocate(n > 0 ? n : 1));
  uint32_t k = 0;
  for (uint32_t p = 0; p < nbr_ports; p++)
    values[k++] = __tarn_signal_read_port(sig, static_cast<int32_t>(p))->e8;
  for (uint32_t d = 0; d < nbr_drivers; d++)
    if (drivers_on[d]) values[k++] = __tarn_signal_read_driver(sig, static_cast<int32_t>(d))->e8;
  tarn_range_i32 bounds = n > 0 ? tarn_range_i32{0, static_cast<int32_t>(n) - 1, DIR_TO, n}
                                : tarn_range_i32{INT32_MAX, 0, DIR_TO, 0};
  sig->driving_value.e8 = ieee__std_logic_1164__resolved(tarn_array{values, &bounds});
  __tarn_stack2_release(mark);
}
