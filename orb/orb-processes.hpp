// Processes, sensitivity, waits, protected-object locks and the simulation
// loop.
#pragma once
#include <cstddef>
#include <cstdint>

#include "orb-astdio.hpp"
#include "orb-rtis.hpp"
#include "orb-stack.hpp"
#include "orb-tables.hpp"
#include "orb-unithread.hpp"

struct tarn_signal;
using tarn_signal_ptr = tarn_signal*;

enum process_state : uint8_t {
  STATE_SENSITIZED = 0,  // runs to completion on the main stack when resumed
  STATE_DELAYED = 1,     // woken at its time-out, then sensitized again
  STATE_WAIT = 2,        // suspended in a wait statement
  STATE_TIMEOUT = 3,     // resumed by its time-out (and the state at registration)
  STATE_DEAD = 4,        // waited for ever
};

using process_subprg = void (*)(void* instance);

// One signal of the wait statement in progress.
struct sensitivity_el {
  tarn_signal_ptr sig;
  sensitivity_el* next;
};

struct process_type {
  orb_stack_handle stack;  // null for a sensitized process
  process_subprg subprg;
  void* this_;
  rti_context ctxt;  // the process data and its RTI record
  bool resumed;      // the id is in a resume table
  bool postponed;
  process_state state;
  int32_t scan_slot;  // its entry in the scanned table, 0 when not scanned
  tarn_time timeout;  // absolute; std_time_low when there is none
  // The next process of the time-out queue, while this one waits there.
  process_type* queue_next;
  sensitivity_el* sensitivity;
  // The resume table of its kind (postponed or not), so that resuming
  // needs no test.
  struct resume_table* resume_in;
  process_id id;  // its index in the process table
};
static_assert(offsetof(process_type, stack) == 0, "the fault handler reads the stack first");
static_assert(offsetof(process_type, ctxt) == 3 * sizeof(void*));

namespace orb::unithread {
inline process_id get_current_process_id() {
  return thread.current != nullptr ? thread.current->id : thread.current_id;
}
}  // namespace orb::unithread

// Run status values.
enum : int32_t { RUN_NONE = 1, RUN_RESUMED = 2, RUN_FINISHED = 3, RUN_FAILURE = -1 };

// The lock of a protected object; the object's first word points to it.
struct object_lock {
  process_id process;  // the holder, 0 when free
  int32_t count;       // nesting depth
};

using run_proc = int32_t (*)();

extern "C" {
extern tarn_time __tarn_now;

void __tarn_process_register(void* this_, process_subprg proc, const tarn_rtin_block* rti,
                             void* ctxt_base);
void __tarn_sensitized_process_register(void* this_, process_subprg proc,
                                        const tarn_rtin_block* rti, void* ctxt_base);
void __tarn_postponed_process_register(void* this_, process_subprg proc,
                                       const tarn_rtin_block* rti, void* ctxt_base);
void __tarn_postponed_sensitized_process_register(void* this_, process_subprg proc,
                                                  const tarn_rtin_block* rti, void* ctxt_base);
void __tarn_always_register(void* this_, process_subprg proc);
void __tarn_initial_register(void* this_, process_subprg proc);
void __tarn_process_add_sensitivity(tarn_signal_ptr sig);

void __tarn_process_wait_add_sensitivity(tarn_signal_ptr sig);
void __tarn_process_wait_set_timeout(tarn_time delay);
bool __tarn_process_wait_suspend();
void __tarn_process_wait_close();
void __tarn_process_wait_timeout(tarn_time delay);
[[noreturn]] void __tarn_process_wait_exit();
void __tarn_process_delay(uint32_t delay);

void __tarn_protected_init(object_lock** obj);
void __tarn_protected_enter(object_lock** obj);
void __tarn_protected_leave(object_lock** obj);
void __tarn_protected_fini(object_lock** obj);

int32_t __tarn_run_through_longjump(run_proc proc);
void __tarn_maybe_return_via_longjump(int32_t status);
}

namespace orb::processes {

}  // namespace orb::processes

// The processes to run in the current cycle, each stored once (guarded by
// its `resumed` flag), from the first slot up to `end`: storing one is a
// store at `end` and its increment. Registration is over before a cycle
// runs, so the records do not move while they are listed. A table always
// has a slot for every process of its kind: it exists from the start and
// grows with registration, so a process can be resumed at any time (a
// start hook does so before the simulation starts).
struct resume_table {
  orb::growable_table<process_type*, 0> slots;
  process_type** end = nullptr;  // past the last one stored; the first slot when none

  explicit resume_table(int32_t initial_capacity) : slots(initial_capacity) {}
  int32_t count() const { return static_cast<int32_t>(end - slots.table); }
  bool empty() const { return end == slots.table; }
  // Storage for the initial capacity, empty.
  void init() {
    slots.init();
    end = slots.table;
  }
  // Room for `n` processes, keeping those stored.
  void reserve(int32_t n) {
    const int32_t stored = count();
    slots.reserve_through(n - 1);
    end = slots.table + stored;
  }
};

namespace orb::processes {

// The process table and the resume tables. Every event resumes the
// processes listed on its signal, so they are visible here and resuming is
// inline rather than a call into this unit.
struct process_tables {
  growable_table<process_type, 1> process_table{16};
  resume_table resume{16};
  resume_table postponed_resume{2};
};
extern process_tables tables;

// Marks the process to run in the current cycle (or, postponed, when time
// advances); a process already marked stays where it is.
inline void resume_process(process_type& p) {
  if (p.resumed) return;
  p.resumed = true;
  *p.resume_in->end++ = &p;
}
inline void resume_process(process_id id) { resume_process(tables.process_table[id]); }
// Marks the processes of a list (none of them postponed, ending with null)
// as resume_process() would, one by one.
inline void resume_list(process_type* const* procs) {
  process_type* p = *procs;
  if (p == nullptr) return;
  process_type** end = tables.resume.end;
  do {
    if (!p->resumed) {
      p->resumed = true;
      *end++ = p;
    }
    p = *++procs;
  } while (p != nullptr);
  tables.resume.end = end;
}

extern tarn_time cycle_time;
extern int32_t current_delta;
// Cycle counts for the statistics, kept by every loop but the plain one
// (which never runs with --stats).
extern int64_t nbr_cycles;
extern int64_t nbr_delta_cycles;

// A foreign interface (a loaded VPI library) joins the cycle through these
// calls while it has callbacks or writes pending; none is set otherwise.
// While one is set when the simulation starts the cycles run through the
// instrumented loop, which calls them; the plain loop never looks at them,
// so a run without a client costs nothing more.
struct cycle_client_type {
  // Before each cycle's signal update (a new time step begins when the
  // time differs from the last cycle's).
  void (*begin_cycle)();
  // After the initialisation and after each cycle's signal update, before
  // the processes resume.
  void (*after_update)();
  // The kernel's next time after a cycle: the client's own next time, now
  // when it has made work for another delta cycle of the current time.
  tarn_time (*next_time)(tarn_time kernel_next);
};
extern const cycle_client_type* cycle_client;

void unit_init();  // once, from orb_init
void init();       // before elaboration
// Ends the plain loop at the end of the current time step, as its stop
// time would; safe to call from a signal handler.
void stop_at_next_step();
// Makes sure the resume tables have a slot for every registered process,
// keeping the ids they hold. Registration keeps them so; the run sequence
// calls it at the end of elaboration, before the start hooks (which may
// resume processes), and the simulation again when it starts.
void allocate_resume_tables();
int32_t simulation();

int32_t get_nbr_processes();
int32_t get_nbr_sensitized_processes();
int64_t get_nbr_resumed_processes();
process_type& get_process(process_id id);
void disp_process_name(FILE* stream, process_id id);

}  // namespace orb::processes
