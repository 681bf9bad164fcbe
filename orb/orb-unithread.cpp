/*
 * Keeps the state of the one simulation thread and runs parallel work as a direct call, so
 * counters need no atomic instructions.
 */
#include "orb-unithread.hpp"

namespace orb::unithread {

thread_state thread{0, nullptr, nullptr, nullptr};

void init() {}
void finish() {}

int32_t atomic_inc(int32_t* counter) { return (*counter)++; }

void run_parallel(worker_proc proc) { proc(); }

}  // namespace orb::unithread

extern "C" {
process_type* orb_get_current_process() { return orb::unithread::get_current_process(); }
void orb_set_main_stack(void* context) { orb::unithread::thread.main_stack = context; }
}
