#include "orb-unithread.hpp"

namespace orb::unithread {
namespace {
struct State {
  process_id current_id = 0;
  process_type* current = nullptr;
  stack2_type* stack2 = nullptr;
  void* main_stack = nullptr;
} st;
}  // namespace

void init() {}
void finish() {}

void set_current_process(process_id id, process_type* record) {
  st.current_id = id;
  st.current = record;
}
process_type* get_current_process() { return st.current; }
process_id get_current_process_id() { return st.current_id; }
stack2_type* get_stack2() { return st.stack2; }
void set_stack2(stack2_type* s) { st.stack2 = s; }
void* get_main_stack() { return st.main_stack; }

int32_t atomic_inc(int32_t* counter) { return (*counter)++; }

void run_parallel(worker_proc proc) { proc(); }

}  // namespace orb::unithread

extern "C" {
process_type* orb_get_current_process() { return orb::unithread::get_current_process(); }
void orb_set_main_stack(void* context) { orb::unithread::st.main_stack = context; }
}
