// The thread layer: the current process, the secondary stack and the
// main-stack context of the (single) simulation thread.
#pragma once
#include <cstdint>

struct process_type;
struct stack2_type;
using process_id = int32_t;

namespace orb::unithread {

// The state of the simulation thread. It is read on every process run and
// every wait, so it is visible here and its accessors are inline rather than
// calls into this unit.
struct thread_state {
  process_id current_id;
  process_type* current;
  stack2_type* stack2;
  void* main_stack;
};
extern thread_state thread;

using worker_proc = void (*)();

void init();
void finish();

// Outside a run (registration, tests) the id without a record; a run
// step sets only the record, whose id is then the current one.
inline void set_current_process(process_id id, process_type* record) {
  thread.current_id = id;
  thread.current = record;
}
inline void set_running_process(process_type* record) { thread.current = record; }
inline process_type* get_current_process() { return thread.current; }
// The record's id while one is set, the id set without a record otherwise
// (defined with the process record, in orb-processes.hpp).
inline process_id get_current_process_id();
inline stack2_type* get_stack2() { return thread.stack2; }
inline void set_stack2(stack2_type* s) { thread.stack2 = s; }
inline void* get_main_stack() { return thread.main_stack; }

// Increments `counter` and returns its previous value.
int32_t atomic_inc(int32_t* counter);
// Calls `proc` once on the calling thread.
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
