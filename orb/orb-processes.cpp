#include "orb-processes.hpp"

#include <atomic>
#include <csetjmp>
#include <cstdlib>
#include <cstring>

#include "orb-disp_signals.hpp"
#include "orb-disp.hpp"
#include "orb-errors.hpp"
#include "orb-hooks.hpp"
#include "orb-main.hpp"
#include "orb-options.hpp"
#include "orb-rtis_utils.hpp"
#include "orb-signals.hpp"
#include "orb-stack2.hpp"
#include "orb-stats.hpp"
#include "orb-tables.hpp"

extern "C" {
tarn_time __tarn_now = 0;
}

namespace orb::processes {

process_tables tables;
tarn_time cycle_time = 0;
int32_t current_delta = 0;
int64_t nbr_cycles = 0;
int64_t nbr_delta_cycles = 0;
const cycle_client_type* cycle_client = nullptr;

namespace {

// Shared with the thread layer's worker when more than one thread is asked
// for.
struct parallel_run {
  process_type* const* procs;
  int32_t n;
  int32_t next;
};

// The end of the time-out queue: nothing but its time-out is read.
constexpr process_type queue_end_record() {
  process_type p{};
  p.timeout = -1;
  return p;
}

struct State {
  bool elaborated = false;
  // The processes the full scan visits, in process table order, from entry
  // 1 (the records follow the process table when registration moves it).
  // Entry 0 is not used.
  growable_table<process_type*, 0> scanned{3};
  // The processes waiting for a time-out alone (no signal to wait on), in
  // the order they are due: by time-out, then process table order. It ends
  // with `queue_end`, whose time-out (-1) is above every other as an
  // unsigned number; a negative time-out (a sum that wrapped) sits before
  // it and is never due. A process leaves the queue only at its head, when
  // it falls due.
  process_type queue_end = queue_end_record();
  process_type* queue_head = &queue_end;
  int32_t nbr_non_postponed_processes = 0;
  int32_t nbr_postponed_processes = 0;
  // Process runs, counted by every run step but those of the plain loop.
  int64_t nbr_resumed_processes = 0;

  // Neither --trace-processes nor --checks nor threads: processes run
  // through the short path.
  bool plain_runs = true;
  parallel_run par{nullptr, 0, 0};

  // The slow waits: waits with signals to look at, and delayed processes
  // (`nbr_sensitive` + `nbr_delayed`). While there is none, the time-out
  // queue alone tells which processes a time wakes, and the facts below
  // are neither kept nor read; the first slow wait voids them, so that the
  // next cycle makes them exact again by a full scan.
  int32_t nbr_slow = 0;
  // What the full scan of the non-sensitized processes would find, so that
  // a cycle can skip it. While there are slow waits, kept by every change
  // of a time-out, a state or a wait sensitivity list, and made exact again
  // by each full scan:
  // - no non-sensitized process has a time-out >= 0 below `wake_bound`;
  // - when `wake_exact`, the least of those time-outs is `wake_bound` and a
  //   process in STATE_WAIT or STATE_DELAYED has it (or none has one and it
  //   is the highest time);
  // - `nbr_sensitive` processes have a wait sensitivity list;
  // - no process is in STATE_DELAYED when `nbr_delayed` is 0 (a process
  //   with a stack of its own that delays itself leaves the state through
  //   its next wait uncounted, which only sends the cycle to the full scan).
  // A process in STATE_TIMEOUT has no time-out at a scan (the scan that
  // set the state cleared it, registration gives none, and the one that
  // __tarn_process_wait_set_timeout sets in that state is followed by its
  // suspension before any scan), so no count of them is kept. Only a
  // postponed one is still in that state at a scan, waiting in the
  // postponed resume table for the time to advance.
  // `wake_bound` is never negative: it starts at the highest time (no
  // process has a time-out yet) and every change keeps it >= 0.
  tarn_time wake_bound = std_time_high;
  bool wake_exact = false;
  int32_t nbr_sensitive = 0;
  int32_t nbr_delayed = 0;

  // Cells released by wait statements, reused by later ones, so that a
  // cycle does not go through the allocator.
  sensitivity_el* free_cells = nullptr;

  // The context of the innermost protected call, and whether a fatal error
  // returns to it.
  jmp_buf run_env;
  volatile int32_t run_env_en = 0;

  // The plain loop stops once the time passes this: --stop-time, or below
  // every time when a stop is requested (by a signal handler, hence the
  // atomic).
  std::atomic<tarn_time> stop_bound{std_time_high};
  static_assert(std::atomic<tarn_time>::is_always_lock_free);
} st;

using orb::errors::error;
using orb::errors::internal_error;
namespace opt = orb::options;

inline orb_stack_handle main_stack() {
  return static_cast<orb_stack_handle>(unithread::get_main_stack());
}

// The process that called a wait entry point: the one being run.
inline process_type& running_process() { return *unithread::get_current_process(); }

// The facts of the full scan for a new time-out of p.
inline void note_new_timeout(const process_type& p, tarn_time t) {
  if (p.timeout == st.wake_bound) st.wake_exact = false;  // p may have had the least
  // A negative time-out is above every other as an unsigned number, and
  // `wake_bound` is never negative: one compare tells t >= 0 and below it.
  if (static_cast<uint64_t>(t) < static_cast<uint64_t>(st.wake_bound)) st.wake_bound = t;
}

// Every change of a time-out goes through here, to keep the scans' facts
// while they are kept.
inline void set_timeout(process_type& p, tarn_time t) {
  if (st.nbr_slow != 0) [[unlikely]]
    note_new_timeout(p, t);
  p.timeout = t;
}

// A slow wait begins or ends. The first one voids the facts: the highest
// time-out below zero sends the next cycle to the full scan, which makes
// them exact.
inline void add_slow_wait() {
  if (st.nbr_slow++ == 0) {
    st.wake_bound = 0;
    st.wake_exact = false;
  }
}
inline void remove_slow_wait() { st.nbr_slow--; }

// Queues p, which waits for its time-out t alone, after the processes due
// before it and those due at t that come before it in the table.
inline void enqueue_timeout(process_type& p, tarn_time t) {
  const auto key = static_cast<uint64_t>(t);
  process_type** link = &st.queue_head;
  process_type* n = *link;
  while (static_cast<uint64_t>(n->timeout) < key || (n->timeout == t && n->id < p.id)) {
    link = &n->queue_next;
    n = *link;
  }
  p.queue_next = n;
  *link = &p;
}

// The full scan wakes p, a queued process due now: all those due now are
// at the head of the queue, in the table order the scan visits them in.
inline void dequeue_due(const process_type& p) {
  if (st.queue_head != &p) internal_error("time-out queue");
  st.queue_head = p.queue_next;
}

// Every change of a state by a wait goes through here. A wait leaves
// STATE_TIMEOUT or STATE_WAIT: no count follows them (see `nbr_delayed`).
inline void set_state(process_type& p, process_state s) { p.state = s; }

// Adds a process to the scanned table.
void add_scanned(process_type& p) {
  st.scanned.append(&p);
  p.scan_slot = st.scanned.last();
}

// Takes a process out of the scanned table, the later ones moving up a
// slot: the scans keep their order and have one entry less to read.
void drop_scanned(process_type& p) {
  const int32_t slot = p.scan_slot;
  if (slot == 0) return;
  auto& scanned = st.scanned;
  const int32_t n = scanned.last();
  for (int32_t j = slot; j < n; j++) {
    scanned[j] = scanned[j + 1];
    scanned[j]->scan_slot = j;
  }
  scanned.last_index = n - 1;
  p.scan_slot = 0;
}

// Notes a time-out of a full scan into its least time-outs: of every
// process, and of those that the time-out wakes (waiting or delayed).
inline void note_timeout(const process_type& p, tarn_time& least, tarn_time& least_waiting) {
  if (p.timeout < 0) return;
  if (p.timeout < least) least = p.timeout;
  if ((p.state == STATE_WAIT || p.state == STATE_DELAYED) && p.timeout < least_waiting)
    least_waiting = p.timeout;
}
inline void set_scan_facts(tarn_time least, tarn_time least_waiting) {
  st.wake_bound = least;
  st.wake_exact = least == least_waiting;
}

// The resume tables, the scanned table, the time-out queue and the
// signals' event lists hold the records' addresses: they follow the table
// when registration moves it.
[[gnu::cold]] void moved_process_table(uintptr_t old_base) {
  const auto moved = [old_base](process_type*& e) {
    const uintptr_t offset = reinterpret_cast<uintptr_t>(e) - old_base;
    e = &tables.process_table.table[offset / sizeof(process_type)];
  };
  resume_table* const resume_tables[] = {&tables.resume, &tables.postponed_resume};
  for (resume_table* t : resume_tables)
    for (process_type** e = t->slots.table; e != t->end; e++) moved(*e);
  for (int32_t i = 1; i <= st.scanned.last(); i++) moved(st.scanned[i]);
  for (process_type** q = &st.queue_head; *q != &st.queue_end; q = &(*q)->queue_next) moved(*q);
  signals::forget_event_processes();
}

void process_register(void* this_, process_subprg proc, rti_context ctxt, process_state state,
                      bool postponed) {
  orb_stack_handle stack = nullptr;
  if (state != STATE_SENSITIZED) {
    stack = orb_stack_create(proc, this_);
    if (stack == nullptr) internal_error("cannot allocate stack: memory exhausted");
  }
  const auto old_base = reinterpret_cast<uintptr_t>(tables.process_table.table);
  tables.process_table.increment_last();
  process_id id = tables.process_table.last();
  if (reinterpret_cast<uintptr_t>(tables.process_table.table) != old_base)
    moved_process_table(old_base);
  tables.process_table[id] = process_type{
      .stack = stack,
      .subprg = proc,
      .this_ = this_,
      .ctxt = ctxt,
      .resumed = false,
      .postponed = postponed,
      .state = state,
      .scan_slot = 0,
      .timeout = std_time_low,
      .queue_next = nullptr,
      .sensitivity = nullptr,
      .resume_in = postponed ? &tables.postponed_resume : &tables.resume,
      .id = id,
  };
  // The compiled code declares this process's drivers next.
  unithread::set_current_process(id, nullptr);
  if (state != STATE_SENSITIZED) add_scanned(tables.process_table[id]);
  if (postponed)
    st.nbr_postponed_processes++;
  else
    st.nbr_non_postponed_processes++;
  allocate_resume_tables();
}

void register_with_rti(void* this_, process_subprg proc, const tarn_rtin_block* rti,
                       void* ctxt_base, process_state state, bool postponed) {
  process_register(this_, proc, rti_context{ctxt_base, rti}, state, postponed);
}

// Hands control back to the main stack until the process is resumed.
inline void suspend(process_type& p) { orb_stack_yield(main_stack(), p.stack); }

// The error paths of the wait entry points. They are not known to the
// compiler as never returning (noipa), so the entry points reach them by a
// jump and need no frame of their own on the path that suspends.
[[gnu::noipa, gnu::cold]] void wait_in_sensitized() {
  error("wait statement in a sensitized process");
}
[[gnu::noipa, gnu::cold]] void negative_timeout() { error("negative timeout clause"); }

void trace_process_run(process_id id, const process_type& p) {
  using namespace orb::astdio;
  put("run process ");
  disp_process_name(stdout, id);
  put(" [");
  put(stdout, p.this_);
  put("]");
  new_line();
}

[[noreturn, gnu::noinline]] void run_non_resumed() { internal_error("run non-resumed process"); }

// One process run. `instrumented` adds the trace and the checks.
template <bool instrumented>
inline void run_one(process_type& p) {
  // Only resume_process() lists a process, raising `resumed` as it does,
  // and only this step lowers it: the check is the instrumented runs'.
  if (instrumented && !p.resumed) [[unlikely]]
    run_non_resumed();
  if (instrumented && opt::trace_processes) trace_process_run(p.id, p);
  p.resumed = false;
  unithread::set_running_process(&p);
  // A process without a stack of its own is sensitized, even while it is
  // delayed.
  if (p.stack == nullptr)
    p.subprg(p.this_);
  else
    orb_stack_resume(p.stack, main_stack());
  if (instrumented && opt::checks) {
    signals::tarn_signal_internal_checks();
    stack2::check_empty(unithread::get_stack2());
  }
}

void parallel_worker() {
  for (;;) {
    int32_t i = unithread::atomic_inc(&st.par.next);
    if (i > st.par.n) break;
    run_one<true>(*st.par.procs[i - 1]);
  }
}

// Inlined in the cycle, which then keeps its registers across the runs.
// `stats`: the phases are timed; `plain`: the runs are known to take the
// short path.
[[gnu::always_inline]] inline int32_t run_processes(resume_table& table, bool stats,
                                                   bool plain = false) {
  if (stats) stats::start_processes();
  // Processes resumed while these run go into the next cycle's list.
  process_type* const* const procs = table.slots.table;
  process_type* const* const end = table.end;
  table.end = table.slots.table;
  if (!plain) st.nbr_resumed_processes += end - procs;
  if (plain || st.plain_runs) {
    for (process_type* const* q = procs; q != end; q++) run_one<false>(**q);
  } else if (opt::orb_nbr_threads == 1) {
    for (process_type* const* q = procs; q != end; q++) run_one<true>(**q);
  } else {
    st.par = {procs, static_cast<int32_t>(end - procs), 1};
    unithread::run_parallel(parallel_worker);
  }
  return end != procs ? RUN_RESUMED : RUN_NONE;
}

// The least time-out >= 0 of the waiting processes (the highest time when
// there is none); the table is visited only when the scans' facts do not
// tell it.
[[gnu::noinline]] tarn_time scan_least_wait_timeout() {
  tarn_time least = std_time_high, least_waiting = std_time_high;
  for (int32_t i = 1; i <= st.scanned.last(); i++)
    note_timeout(*st.scanned[i], least, least_waiting);
  set_scan_facts(least, least_waiting);
  return least_waiting;
}
[[gnu::always_inline]] inline tarn_time least_wait_timeout() {
  if (st.nbr_slow == 0) [[likely]] {
    // The queue's head; the end's time-out and a wrapped one are negative.
    const tarn_time t = st.queue_head->timeout;
    return t < 0 ? std_time_high : t;
  }
  return st.wake_exact ? st.wake_bound : scan_least_wait_timeout();
}

// `nets`: some signal may belong to a net (only nets feed the implicit
// chain).
[[gnu::always_inline]] inline tarn_time compute_next_time(bool nets = true) {
  using signals::chains;
  // Signals chained for the current time: the next cycle is a delta.
  if (__tarn_signal_active_chain != &chains.signal_end ||
      (nets && chains.implicit_active_chain != &chains.signal_end))
    return __tarn_now;
  // No signal has a transaction to come (the future list holds none): the
  // least time-out alone is the next time. It is never below the current
  // time (a time-out is set at or after it, and one that falls due is
  // cleared by the scan of its cycle), and the highest time when there is
  // none; nothing was gathered, so nothing is to be flushed.
  if (chains.future_list->future_link == nullptr) return least_wait_timeout();
  tarn_time t = signals::find_next_future_time();
  if (t == __tarn_now) return t;
  // A negative time-out (none, or a sum that wrapped) is ignored.
  const tarn_time timeout = least_wait_timeout();
  if (timeout < t) {
    // The signals gathered for t, if any, are no longer due first.
    if (__tarn_signal_active_chain != &signals::chains.signal_end) signals::flush_active_list();
    t = timeout;
  }
  return t;
}

// A foreign interface's time before the kernel's next: the signals
// gathered for that one are dropped, as for a time-out.
[[gnu::noinline]] tarn_time earlier_time(tarn_time t) {
  if (__tarn_signal_active_chain->link != nullptr) signals::flush_active_list();
  return t;
}

// The client's next time, given the kernel's.
[[gnu::noinline]] tarn_time client_next_time(tarn_time next) {
  const tarn_time t = cycle_client->next_time(next);
  return t < next ? earlier_time(t) : t;
}

int32_t initialization_phase() {
  __tarn_now = 0;
  signals::init_signals();
  for (process_id id = 1; id <= tables.process_table.last(); id++) resume_process(id);
  if (opt::flag_stats) stats::start_simulation();
  run_processes(tables.resume, opt::flag_stats);
  run_processes(tables.postponed_resume, opt::flag_stats);
  if (cycle_client != nullptr) cycle_client->after_update();
  tarn_time next = compute_next_time();
  if (cycle_client != nullptr) next = client_next_time(next);
  __tarn_now = next;
  return RUN_RESUMED;
}


// Without slow waits every process that a time wakes is in the time-out
// queue: those due now are its head, in table order. The end's time-out
// is never a time.
[[gnu::always_inline]] inline void resume_queued(tarn_time now) {
  process_type* p = st.queue_head;
  do {
    p->timeout = std_time_low;
    resume_process(*p);
    p->state = STATE_TIMEOUT;
    p = p->queue_next;
  } while (p->timeout == now);
  st.queue_head = p;
}

// The full scan: waits with signals, delayed processes, processes left in
// STATE_TIMEOUT. Out of line, so that the cycle's common tests below need
// no frame of their own.
[[gnu::noinline]] void resume_all_waiting(tarn_time now) {
  tarn_time least = std_time_high, least_waiting = std_time_high;
  const int32_t n = st.scanned.last();
  for (int32_t i = 1; i <= n; i++) {
    process_type& p = *st.scanned[i];
    switch (p.state) {
      case STATE_WAIT:
        // The time-out is tested first: a wait whose deadline falls in a
        // cycle with an event on one of its signals ends by time-out.
        if (p.timeout == now) {
          if (p.sensitivity == nullptr) dequeue_due(p);
          p.timeout = std_time_low;
          resume_process(p);
          p.state = STATE_TIMEOUT;
        } else {
          for (const sensitivity_el* el = p.sensitivity; el != nullptr; el = el->next) {
            if (el->sig->event) {
              resume_process(p);
              break;
            }
          }
        }
        break;
      case STATE_TIMEOUT:
        // A postponed process timed out earlier at this time waits in the
        // postponed table for the time to advance.
        if (p.postponed && p.resumed) break;
        internal_error("process in timeout");
      case STATE_DELAYED:
        if (p.timeout == now) {
          p.timeout = std_time_low;
          resume_process(p);
          p.state = STATE_SENSITIZED;
          st.nbr_delayed--;
          remove_slow_wait();
        }
        break;
      case STATE_SENSITIZED:
      case STATE_DEAD:
        break;
    }
    note_timeout(p, least, least_waiting);
  }
  set_scan_facts(least, least_waiting);
}

// Inlined in the cycle.
[[gnu::always_inline]] inline void resume_waiting_processes() {
  const tarn_time now = __tarn_now;
  if (st.nbr_slow == 0) [[likely]] {
    if (st.queue_head->timeout == now) resume_queued(now);
    return;
  }
  // No wait has signals to look at: nothing to resume and nothing to
  // report while no time-out is due (see `nbr_delayed` for STATE_TIMEOUT).
  if (st.nbr_sensitive == 0 && now < st.wake_bound) return;
  resume_all_waiting(now);
}

// The absolute time-out of a wait; a sum past the highest time wraps to a
// negative time, which the next-time computation ignores.
tarn_time deadline(int64_t delay) {
  return static_cast<tarn_time>(static_cast<uint64_t>(__tarn_now) + static_cast<uint64_t>(delay));
}

// The next cycle is at the current time, and this one ran no process: at
// the highest time the simulation is over.
[[gnu::noinline]] int32_t delta_without_runs() {
  if (__tarn_now == std_time_high) return RUN_FINISHED;
  current_delta++;
  return RUN_RESUMED;
}

// `stats`: --stats is on, and the phases are timed; `plain`: the processes
// run through the short path; `nets` and `postponed`: the design may have
// signals in nets and postponed processes (see design_shape).
template <bool stats, bool plain, bool nets = true, bool postponed = true>
[[gnu::always_inline]] inline int32_t simulation_cycle() {
  // A foreign interface's calls: never in the plain cycle.
  const bool client = !plain && cycle_client != nullptr;
  if (client) [[unlikely]] cycle_client->begin_cycle();
  if (stats) stats::start_update();
  // --stats is off in the plain cycle.
  signals::update_signals_inline(!plain, nets);
  if (client) [[unlikely]] cycle_client->after_update();
  if (stats) stats::start_resume();
  resume_waiting_processes();
  int32_t status = run_processes(tables.resume, stats, plain);
  if (stats) stats::start_next_time();
  tarn_time next = compute_next_time(nets);
  if (client) [[unlikely]] next = client_next_time(next);
  if (next == __tarn_now) {
    // The status first: it is at hand, and seldom RUN_NONE.
    if (status == RUN_NONE) [[unlikely]]
      return delta_without_runs();
    current_delta++;
    return RUN_RESUMED;
  }
  // Time advances: the postponed processes run last at this time, and must
  // not make anything happen at it.
  current_delta = 0;
  if (postponed && st.nbr_postponed_processes > 0) {
    const tarn_time found = next;
    // The signals gathered for `next` are dropped before the postponed
    // processes run, so that a zero-delay assignment of theirs stays on the
    // chain and is caught below; they are gathered again by the new
    // computation. Without postponed processes nothing ran since `next`
    // was computed, and computing it again would give the same time.
    signals::flush_active_list();
    status = run_processes(tables.postponed_resume, stats, plain);
    if (stats) stats::start_next_time();
    next = compute_next_time(nets);
    // The client's time found above still comes first when it did.
    if (client && found < next) [[unlikely]] next = earlier_time(found);
    if (status == RUN_RESUMED && next == __tarn_now) error("postponed process causes a delta cycle");
  }
  __tarn_now = next;
  return RUN_RESUMED;
}


// Saves the context that a fatal error returns to, with the protected flag
// raised or not, and runs `proc`: its status, or RUN_FAILURE after a fatal
// error while the flag was raised. A call made inside another (a process's
// own, during a cycle) gives the outer call its context and flag back on
// the way out, so that the outer one still catches what fails after it.
int32_t protected_call(run_proc proc, bool raised) {
  jmp_buf outer;
  std::memcpy(outer, st.run_env, sizeof outer);
  const int32_t outer_en = st.run_env_en;
  st.run_env_en = raised ? 1 : 0;
  int32_t result;
  if (setjmp(st.run_env) != 0) {
    orb_stack_landed();
    result = RUN_FAILURE;
  } else {
    result = proc();
  }
  std::memcpy(st.run_env, outer, sizeof outer);
  st.run_env_en = outer_en;
  return result;
}

// Entered and left with the protected flag cleared; raises it around each
// cycle. `instrumented`: the time is displayed, the phases are timed, the
// signals are displayed or the processes do not run through the short path
// (the options are set before the simulation starts).
template <bool instrumented>
int32_t run_cycles() {
  for (;;) {
    cycle_time = __tarn_now;
    if (instrumented && opt::disp_time) disp::disp_now();
    st.run_env_en = 1;
    const int32_t status = !instrumented      ? simulation_cycle<false, true>()
                           : opt::flag_stats ? simulation_cycle<true, false>()
                                             : simulation_cycle<false, false>();
    st.run_env_en = 0;
    if (instrumented && opt::trace_signals) disp_signals::disp_all_signals();
    if (current_delta == 0)
      nbr_cycles++;
    else
      nbr_delta_cycles++;
    if (status == RUN_FINISHED) return status;
    if (current_delta == 0) hooks::call_cycle_hooks();
    if (current_delta >= opt::stop_delta) error("simulation stopped by --stop-delta");
    if (__tarn_now > opt::stop_time || (orb::main::stop_requested && current_delta == 0)) {
      if (__tarn_now != std_time_high && !orb::main::stop_requested)
        errors::info("simulation stopped by --stop-time");
      return status;
    }
  }
}

// The loop of a run without instrumentation, a positive --stop-delta and a
// first cycle not past --stop-time (the loop above otherwise). Each test
// runs where its outcome can change: the stop delta after a delta cycle,
// the stop time and the cycle hooks when time advances (every delta cycle
// is then at a time already found not past the stop time). It keeps no
// statistics counts: it never runs with --stats. The protected
// flag stays raised between the cycles, but not around the hooks and the
// fatal stop.
// The design's shape, fixed once the simulation starts, selects one of its
// variants: `nets`, some signal belongs to a net; `postponed`, some process
// is postponed. Each leaves out the tests of what the design cannot have.
template <bool nets, bool postponed>
int32_t run_plain_cycles() {
  // A request made before this store is seen below; a later one stores
  // its own bound.
  st.stop_bound.store(opt::stop_time, std::memory_order_relaxed);
  if (orb::main::stop_requested) stop_at_next_step();
  st.run_env_en = 1;
  cycle_time = __tarn_now;
  int32_t status;
  for (;;) {
    status = simulation_cycle<false, true, nets, postponed>();
    if (current_delta != 0) {
      if (status == RUN_FINISHED) break;
      if (current_delta >= opt::stop_delta) [[unlikely]] {
        st.run_env_en = 0;
        error("simulation stopped by --stop-delta");
      }
    } else {
      if (status == RUN_FINISHED) break;
      if (hooks::has_cycle_hooks()) {
        st.run_env_en = 0;
        hooks::call_cycle_hooks();
        st.run_env_en = 1;
      }
      if (__tarn_now > st.stop_bound.load(std::memory_order_relaxed)) [[unlikely]] {
        st.run_env_en = 0;
        if (__tarn_now != std_time_high && !orb::main::stop_requested)
          errors::info("simulation stopped by --stop-time");
        break;
      }
      cycle_time = __tarn_now;
    }
  }
  st.run_env_en = 0;
  return status;
}

}  // namespace

void unit_init() {
  if (st.elaborated) return;
  st.elaborated = true;
  tables.process_table.init();
  st.scanned.init();
  st.scanned.append(nullptr);
  tables.resume.init();
  tables.postponed_resume.init();
}

void init() { tables.process_table.init(); }

void stop_at_next_step() { st.stop_bound.store(-1, std::memory_order_relaxed); }

// Room for every process of each kind, keeping the ids stored.
void allocate_resume_tables() {
  tables.resume.reserve(st.nbr_non_postponed_processes);
  tables.postponed_resume.reserve(st.nbr_postponed_processes);
}


// The variant of the plain loop for the design's shape.
run_proc plain_cycles() {
  const bool nets = signals::chains.has_nets, postponed = st.nbr_postponed_processes > 0;
  return nets ? (postponed ? run_plain_cycles<true, true> : run_plain_cycles<true, false>)
              : (postponed ? run_plain_cycles<false, true> : run_plain_cycles<false, false>);
}

int32_t simulation() {
  if (opt::orb_nbr_threads != 1) unithread::init();
  // What the start hooks resumed is kept.
  allocate_resume_tables();
  st.plain_runs = !opt::trace_processes && !opt::checks && opt::orb_nbr_threads == 1;
  // Registration is over: the signals' events may point to the records.
  signals::build_event_processes();

  if (__tarn_run_through_longjump(initialization_phase) != RUN_RESUMED) return -1;
  current_delta = 0;
  nbr_delta_cycles = 0;
  nbr_cycles = 0;
  if (opt::trace_signals) disp_signals::disp_all_signals();
  // Time 0 had no delta cycle: its cycle hooks have not run yet.
  if (__tarn_now != 0) {
    cycle_time = 0;
    hooks::call_cycle_hooks();
  }
  // One protected call for all the cycles: the flag is raised only while a
  // cycle runs, so that a fatal error in the hooks, the stop checks or the
  // time display still ends the program at once.
  const run_proc cycles = opt::disp_time || opt::flag_stats || opt::trace_signals || !st.plain_runs ||
                                 cycle_client != nullptr
                             ? run_cycles<true>
                         : opt::stop_delta <= 0 || __tarn_now > opt::stop_time ? run_cycles<false>
                                                                                 : plain_cycles();
  const int32_t status = protected_call(cycles, false);
  if (opt::orb_nbr_threads != 1) unithread::finish();
  hooks::call_finish_hooks();
  return status == RUN_FAILURE ? -1 : 0;
}

int32_t get_nbr_processes() { return tables.process_table.count(); }

int32_t get_nbr_sensitized_processes() {
  int32_t n = 0;
  for (process_id id = 1; id <= tables.process_table.last(); id++)
    if (tables.process_table[id].state == STATE_SENSITIZED) n++;
  return n;
}

int64_t get_nbr_resumed_processes() { return st.nbr_resumed_processes; }

process_type& get_process(process_id id) { return tables.process_table[id]; }

// Until path names are available a process is shown by its id.
// A process registered without its description is shown as "?".
void disp_process_name(FILE* stream, process_id id) {
  const process_type& p = get_process(id);
  if (p.ctxt.block == nullptr)
    orb::astdio::put(stream, '?');
  else
    rtis_utils::put(stream, p.ctxt);
}

}  // namespace orb::processes

using namespace orb::processes;

extern "C" {

void __tarn_process_register(void* this_, process_subprg proc, const tarn_rtin_block* rti,
                             void* ctxt_base) {
  register_with_rti(this_, proc, rti, ctxt_base, STATE_TIMEOUT, false);
}
void __tarn_sensitized_process_register(void* this_, process_subprg proc,
                                        const tarn_rtin_block* rti, void* ctxt_base) {
  register_with_rti(this_, proc, rti, ctxt_base, STATE_SENSITIZED, false);
}
void __tarn_postponed_process_register(void* this_, process_subprg proc,
                                       const tarn_rtin_block* rti, void* ctxt_base) {
  register_with_rti(this_, proc, rti, ctxt_base, STATE_TIMEOUT, true);
}
void __tarn_postponed_sensitized_process_register(void* this_, process_subprg proc,
                                                  const tarn_rtin_block* rti, void* ctxt_base) {
  register_with_rti(this_, proc, rti, ctxt_base, STATE_SENSITIZED, true);
}
void __tarn_always_register(void* this_, process_subprg proc) {
  process_register(this_, proc, null_context, STATE_SENSITIZED, false);
}
void __tarn_initial_register(void* this_, process_subprg proc) {
  process_register(this_, proc, null_context, STATE_SENSITIZED, false);
}

// The process just registered is resumed on every event of `sig`.
void __tarn_process_add_sensitivity(tarn_signal_ptr sig) {
  orb::signals::resume_process_if_event(sig, get_nbr_processes());
}

void __tarn_process_wait_add_sensitivity(tarn_signal_ptr sig) {
  process_type& p = running_process();
  sensitivity_el* el = st.free_cells;
  if (el != nullptr) {
    st.free_cells = el->next;
  } else {
    el = static_cast<sensitivity_el*>(std::malloc(sizeof(sensitivity_el)));
    if (el == nullptr) orb::out_of_memory();
  }
  if (p.sensitivity == nullptr) {
    st.nbr_sensitive++;
    add_slow_wait();
  }
  *el = {sig, p.sensitivity};
  p.sensitivity = el;
}

void __tarn_process_wait_set_timeout(tarn_time delay) {
  if (delay < 0) [[unlikely]]
    return negative_timeout();
  process_type& p = running_process();
  // A sensitized process (no stack of its own, in STATE_SENSITIZED or, once
  // it has delayed itself, STATE_DELAYED) fails at its suspension; its
  // time-out is no wait's.
  if (p.stack == nullptr) st.wake_exact = false;
  set_timeout(p, deadline(delay));
}

bool __tarn_process_wait_suspend() {
  process_type& p = running_process();
  // A process without a stack of its own is sensitized, whatever its state
  // (STATE_DELAYED once it has delayed itself): it has nothing to switch to.
  if (p.stack == nullptr) [[unlikely]]
    wait_in_sensitized();
  set_state(p, STATE_WAIT);
  // A wait for a time-out alone is queued; a wait with signals is found by
  // the full scan.
  if (p.sensitivity == nullptr && p.timeout >= 0) enqueue_timeout(p, p.timeout);
  suspend(p);
  return p.state == STATE_TIMEOUT;
}

void __tarn_process_wait_close() {
  process_type& p = running_process();
  if (sensitivity_el* head = p.sensitivity) {
    sensitivity_el* tail = head;
    while (tail->next != nullptr) tail = tail->next;
    tail->next = st.free_cells;
    st.free_cells = head;
    st.nbr_sensitive--;
    remove_slow_wait();
  }
  p.sensitivity = nullptr;
  set_timeout(p, std_time_low);
}

void __tarn_process_wait_timeout(tarn_time delay) {
  process_type& p = running_process();
  const process_state state = p.state;
  // Sensitized (no stack of its own) in STATE_SENSITIZED or STATE_DELAYED.
  // A process in a later state has a stack: only a wait entry that passed
  // this test or a scan of a process so suspended sets those states, and
  // registration gives STATE_TIMEOUT only with a stack. So the usual
  // resumed process decides on its state alone and reads no stack.
  if (state <= STATE_DELAYED && p.stack == nullptr) [[unlikely]]
    return wait_in_sensitized();
  if (delay < 0) [[unlikely]]
    return negative_timeout();
  const tarn_time t = deadline(delay);
  set_timeout(p, t);
  enqueue_timeout(p, t);
  set_state(p, STATE_WAIT);
  suspend(p);
}

void __tarn_process_wait_exit() {
  process_type& p = running_process();
  // Sensitized (no stack of its own) in any state, STATE_DELAYED included.
  if (p.stack == nullptr) [[unlikely]]
    wait_in_sensitized();
  // A dead process is never resumed: it leaves the scanned table, and its
  // time-out (kept) is no scan's.
  st.wake_exact = false;
  set_state(p, STATE_DEAD);
  drop_scanned(p);
  for (;;) suspend(p);  // never resumed
}

void __tarn_process_delay(uint32_t delay) {
  process_type& p = running_process();
  // The cycle wakes delayed processes from the table it scans: a sensitized
  // process joins it the first time it delays itself.
  if (p.scan_slot == 0) add_scanned(p);
  // Its time-out wakes it as a wait's would: the next scan counts it.
  st.wake_exact = false;
  set_timeout(p, deadline(delay));
  // Counted once however often it delays itself before it is woken.
  if (p.state != STATE_DELAYED) {
    st.nbr_delayed++;
    add_slow_wait();
  }
  p.state = STATE_DELAYED;
}

void __tarn_protected_init(object_lock** obj) {
  auto* lock = static_cast<object_lock*>(std::malloc(sizeof(object_lock)));
  if (lock == nullptr) orb::out_of_memory();
  *lock = {0, 0};
  *obj = lock;
}

// Locks never block in a single-threaded run; they check ownership and
// nesting.
void __tarn_protected_enter(object_lock** obj) {
  object_lock* lock = *obj;
  process_id self = orb::unithread::get_current_process_id();
  if (lock->process == 0) {
    if (lock->count != 0) internal_error("protected_enter");
    lock->process = self;
    lock->count = 1;
  } else {
    if (lock->process != self) internal_error("protected_enter(2)");
    lock->count++;
  }
}

void __tarn_protected_leave(object_lock** obj) {
  object_lock* lock = *obj;
  if (lock->process != orb::unithread::get_current_process_id())
    internal_error("protected_leave(1)");
  if (lock->count <= 0) internal_error("protected_leave(2)");
  if (--lock->count == 0) lock->process = 0;
}

void __tarn_protected_fini(object_lock** obj) {
  object_lock* lock = *obj;
  if (lock->count != 0 || lock->process != 0) internal_error("protected_fini");
  std::free(lock);
  *obj = nullptr;
}

int32_t __tarn_run_through_longjump(run_proc proc) { return protected_call(proc, true); }

// The protected call always yields the failure status.
void __tarn_maybe_return_via_longjump(int32_t) {
  if (st.run_env_en) longjmp(st.run_env, 1);
}

}  // extern "C"
