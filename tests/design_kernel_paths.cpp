// Test designs for the boundaries of the kernel's fast paths, in one
// program:
//   kernel_paths DESIGN [simulation options...]
// Process bodies are plain C++ registered through the kernel's entry
// points. They log what they do on standard error as "NAME TIME +DELTA
// ...", and the run's hooks add "start", "cycle TIME" and "finish" lines:
// standard output is left to the traces and statistics, so a test compares
// the log of every loop variant with that of the plain run.
#include <cstdio>

#include "kernel_designs.hpp"
#include "orb-hooks.hpp"
#include "orb-signals.hpp"

namespace {

constexpr tarn_time ns = 1000000;

void on_start() { std::fprintf(stderr, "start\n"); }
void on_finish() { std::fprintf(stderr, "finish\n"); }
constexpr hooks_type design_hooks{nullptr, nullptr, nullptr, on_start, on_finish};

// The instance memory of a test process.
struct proc_data {
  const char* name;
  tarn_time period;  // wait for `period` after each run
  int32_t runs;      // runs so far
  int32_t limit;     // after that many runs, wait for ever (0: never)
};

// A process with wait statements: log, then wait for the period.
void ticker(void* inst) {
  auto* d = static_cast<proc_data*>(inst);
  log_line(d->name);
  if (d->limit != 0 && ++d->runs >= d->limit) __tarn_process_wait_exit();
  __tarn_process_wait_timeout(d->period);
}

// A wait on `sig` (none: no signal) with a time-out (none when negative),
// through the general entries: true when it ended by its time-out.
bool wait_on(tarn_signal_ptr sig, tarn_time timeout) {
  if (timeout >= 0) __tarn_process_wait_set_timeout(timeout);
  if (sig != nullptr) __tarn_process_wait_add_sensitivity(sig);
  const bool timed_out = __tarn_process_wait_suspend();
  __tarn_process_wait_close();
  return timed_out;
}
const char* outcome(bool timed_out) { return timed_out ? "timeout" : "event"; }

// Logs the value of a one-byte signal as "x=V".
void log_x(const char* who, tarn_signal_ptr x) {
  char what[16];
  std::snprintf(what, sizeof what, "x=%d", x->value.e8);
  log_line(who, what);
}

// ---- a lone delayed process ----

// A process registered without a description, sensitive to nothing, that
// delays itself by 5 ns in its first two runs: nothing else is pending, so
// only its own time-outs bring the cycles at 5 ns and 10 ns.
proc_data lone_d{"D", 5 * ns, 0, 2};
void delaying(void* inst) {
  auto* d = static_cast<proc_data*>(inst);
  log_line(d->name);
  if (d->runs++ < d->limit) __tarn_process_delay(static_cast<uint32_t>(d->period));
}
void elab_lone_delay() { __tarn_always_register(&lone_d, delaying); }

// ---- a resolved signal whose chained transaction was rejected ----

// r has one driver and a resolver of its own, so it keeps its resolution
// record: P assigns r <= 1 then, inertially, r <= 2 after 10 ns, which
// removes the first transaction; r stays chained for the delta cycle,
// where no transaction of its driver is due.
tarn_signal_ptr rej_r;
int32_t rej_resolved = 0;
void count_resolver(void*, void* target, const bool*, uint32_t, uint32_t, uint32_t) {
  auto* r = static_cast<tarn_signal_ptr>(target);
  rej_resolved++;
  r->driving_value = *__tarn_signal_read_driver(r, 0);
}
void log_r(const char* who) {
  char what[64];
  std::snprintf(what, sizeof what, "r=%d active=%d resolved=%d", rej_r->value.e8, rej_r->active,
                rej_resolved);
  log_line(who, what);
}
void rejecting(void*) {
  log_r("P");
  __tarn_signal_start_assign_e8(rej_r, 0, 1, 0);               // r <= 1;
  __tarn_signal_start_assign_e8(rej_r, 10 * ns, 2, 10 * ns);  // r <= 2 after 10 ns;
  __tarn_process_wait_timeout(0);
  log_r("P");  // the delta cycle at 0 fs
  __tarn_process_wait_timeout(10 * ns);
  log_r("P");  // 10 ns: the transaction of the second assignment
  __tarn_process_wait_exit();
}
void elab_rejected_resolved() {
  rej_r = __tarn_create_signal_e8(0, count_resolver, nullptr);
  __tarn_process_register(nullptr, rejecting, nullptr, nullptr);
  __tarn_process_add_driver(rej_r);
}

// ---- the boundaries of the time-out paths ----

// A, B, C and P wait with time-outs that fall due together (at 20 ns C's
// was set 10 ns before A's, yet A runs first: table order); S is sensitive
// to x; W waits on x with a 15 ns time-out, the very time at which D's
// transaction changes x (the time-out wins), then on x alone until D's
// zero-delay assignment at 30 ns; P is postponed.
tarn_signal_ptr bnd_x;
proc_data bnd_a{"A", 10 * ns, 0, 4}, bnd_b{"B", 10 * ns, 0, 4}, bnd_c{"C", 20 * ns, 0, 2},
    bnd_p{"P", 10 * ns, 0, 3};
void watching(void*) { log_x("S", bnd_x); }
void waiting(void*) {
  log_line("W", "start");
  log_line("W", outcome(wait_on(bnd_x, 15 * ns)));
  log_line("W", outcome(wait_on(bnd_x, -1)));
  __tarn_process_wait_exit();
}
void driving(void*) {
  log_line("D");
  __tarn_signal_start_assign_e8(bnd_x, 0, 1, 15 * ns);  // x <= transport 1 after 15 ns;
  __tarn_process_wait_timeout(30 * ns);
  log_line("D");
  __tarn_signal_simple_assign_e8(bnd_x, 2);  // x <= 2;
  __tarn_process_wait_exit();
}
void elab_boundaries() {
  bnd_x = __tarn_create_signal_e8(0, nullptr, nullptr);
  __tarn_process_register(&bnd_a, ticker, nullptr, &bnd_a);
  __tarn_process_register(&bnd_b, ticker, nullptr, &bnd_b);
  __tarn_process_register(&bnd_c, ticker, nullptr, &bnd_c);
  __tarn_sensitized_process_register(nullptr, watching, nullptr, nullptr);
  __tarn_process_add_sensitivity(bnd_x);
  __tarn_process_register(nullptr, waiting, nullptr, nullptr);
  __tarn_process_register(nullptr, driving, nullptr, nullptr);
  __tarn_process_add_driver(bnd_x);
  __tarn_postponed_process_register(&bnd_p, ticker, nullptr, &bnd_p);
}

// ---- the time-out queue ----

// Waits for time-outs alone, but for S's one wait on y: A ticks; B's
// second wait goes through the general entries, with no signal; N's
// second deadline is past the highest time and never falls due; Z waits
// for a delta first. At 20 ns A, B and Z are due together although A's
// wait came last; at 30 ns A's time-out and the time-out of S's wait on y
// fall together.
tarn_signal_ptr que_y;
proc_data que_a{"A", 10 * ns, 0, 4};
void queue_b(void*) {
  log_line("B");
  __tarn_process_wait_timeout(20 * ns);
  log_line("B");
  log_line("B", outcome(wait_on(nullptr, 5 * ns)));
  __tarn_process_wait_exit();
}
void queue_n(void*) {
  log_line("N");
  __tarn_process_wait_timeout(5 * ns);
  log_line("N");
  __tarn_process_wait_timeout(INT64_MAX);
  log_line("N", "woken");
  __tarn_process_wait_exit();
}
void queue_z(void*) {
  log_line("Z");
  __tarn_process_wait_timeout(0);
  log_line("Z");
  __tarn_process_wait_timeout(20 * ns);
  log_line("Z");
  __tarn_process_wait_exit();
}
void queue_s(void*) {
  log_line("S");
  __tarn_process_wait_timeout(25 * ns);
  log_line("S");
  log_line("S", outcome(wait_on(que_y, 5 * ns)));
  __tarn_process_wait_timeout(10 * ns);
  log_line("S");
  __tarn_process_wait_exit();
}
void elab_queue() {
  que_y = __tarn_create_signal_e8(0, nullptr, nullptr);
  __tarn_process_register(&que_a, ticker, nullptr, &que_a);
  __tarn_process_register(nullptr, queue_b, nullptr, nullptr);
  __tarn_process_register(nullptr, queue_n, nullptr, nullptr);
  __tarn_process_register(nullptr, queue_z, nullptr, nullptr);
  __tarn_process_register(nullptr, queue_s, nullptr, nullptr);
}

// ---- a postponed process sensitive to a signal ----

// S and the postponed PS are both sensitive to x, which D changes at 0 fs
// and at 10 ns: an event resumes S for the next delta cycle and PS for the
// end of the time step.
tarn_signal_ptr pev_x;
void pev_s(void*) { log_x("S", pev_x); }
void pev_ps(void*) { log_x("PS", pev_x); }
void pev_d(void*) {
  log_line("D");
  __tarn_signal_simple_assign_e8(pev_x, 1);
  __tarn_process_wait_timeout(10 * ns);
  log_line("D");
  __tarn_signal_simple_assign_e8(pev_x, 2);
  __tarn_process_wait_exit();
}
void elab_postponed_event() {
  pev_x = __tarn_create_signal_e8(0, nullptr, nullptr);
  __tarn_sensitized_process_register(nullptr, pev_s, nullptr, nullptr);
  __tarn_process_add_sensitivity(pev_x);
  __tarn_postponed_sensitized_process_register(nullptr, pev_ps, nullptr, nullptr);
  __tarn_process_add_sensitivity(pev_x);
  __tarn_process_register(nullptr, pev_d, nullptr, nullptr);
  __tarn_process_add_driver(pev_x);
}

constexpr named_design designs[] = {
    {"postponed-event", elab_postponed_event},
    {"timeout-queue", elab_queue},
    {"lone-delay", elab_lone_delay},
    {"rejected-resolved", elab_rejected_resolved},
    {"boundaries", elab_boundaries},
};
const named_design* selected = nullptr;

}  // namespace

extern "C" {
const char __tarn_flag_string[] = "93iT-";
void __tarn_ELABORATE() {
  orb::hooks::register_hooks(&design_hooks);
  orb::hooks::register_cycle_hook(log_cycle);
  selected->elaborate();
}
}

int main(int argc, char** argv) {
  log_stream = stderr;
  static char progname[] = "kernel_paths";
  return run_named_design(argc, argv, designs, selected, "kernel_paths", progname);
}
