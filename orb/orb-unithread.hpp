// The thread layer: the current process, the secondary stack and the
// main-stack context of the (single) simulation thread.
#pragma once
#include <cstdint>

struct process_type;
struct stack2_type;
using process_id = int32_t;

namespace orb::unithread {

using worker_proc = void (*)();

void init();
void finish();
void set_current_process(process_id id, process_type* record);
process_type* get_current_process();
process_id get_current_process_id();
stack2_type* get_stack2();
void set_stack2(stack2_type* s);
void* get_main_stack();
int32_t atomic_inc(int32_t* counter);
void run_parallel(worker_proc proc);

// Stores `element` as the new head of the list and returns the previous
// head; the caller links it.
template <typename T>
T* atomic_insert(T** head, T* element) {
  T* previous = *head;
  *head = element;
  return previous;
}

}  // namespace orb::unithread

extern "C" {
process_type* orb_get_current_process();
void orb_set_main_stack(void* context);
}
