// The signal kernel of a design without signals: nothing is ever active and
// nothing is pending.
#include "orb-signals.hpp"

#include "orb-errors.hpp"

extern "C" {
tarn_signal_ptr __tarn_signal_active_chain = nullptr;
}

namespace orb::signals {

void unit_init() {}
void init() {}
void order_all_signals() {}
void init_signals() {}
void update_signals() {}
tarn_time find_next_time() { return std_time_high; }
void flush_active_list() {}
void tarn_signal_internal_checks() {}
void resume_process_if_event(tarn_signal_ptr, process_id) {
  errors::internal_error("resume_process_if_event");
}

}  // namespace orb::signals
