// Small test designs for the process kernel, in one program:
//   proc_designs DESIGN [simulation options...]
// runs the run sequence with the design named DESIGN (its program name is
// "proc_design"). Process bodies are plain C++ registered through the
// kernel's entry points; they log what they do on standard output as
// "NAME TIME +DELTA ...", and the run's hooks add "start", "cycle TIME" and
// "finish" lines, so a test sees the order of runs, cycles and hooks.
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "orb-errors.hpp"
#include "orb-hooks.hpp"
#include "orb-main.hpp"
#include "orb-options.hpp"
#include "orb-processes.hpp"
#include "orb-signals.hpp"
#include "orb-stack2.hpp"
#include "kernel_designs.hpp"

namespace {

constexpr tarn_time ns = 1000000;

// The hooks every design gets: they show when the start, cycle and finish
// phases happen.
void on_start() { std::printf("start\n"); }
void on_finish() { std::printf("finish\n"); }
constexpr hooks_type design_hooks{nullptr, nullptr, nullptr, on_start, on_finish};

// The instance memory of a test process: what it logs and how it waits.
struct proc_data {
  const char* name;
  tarn_time period;  // wait for `period` after each run
  int32_t runs;      // runs so far
  int32_t limit;     // after that many runs, wait for ever (0: never)
};

void reg_wait(proc_data* d, process_subprg body) { __tarn_process_register(d, body, nullptr, d); }
void reg_sensitized(proc_data* d, process_subprg body) {
  __tarn_sensitized_process_register(d, body, nullptr, d);
}

// A process with wait statements: log, then wait for the period.
void ticker(void* inst) {
  auto* d = static_cast<proc_data*>(inst);
  log_line(d->name);
  if (d->limit != 0 && ++d->runs >= d->limit) __tarn_process_wait_exit();
  __tarn_process_wait_timeout(d->period);
}

// A sensitized process: log and return.
void once(void* inst) { log_line(static_cast<proc_data*>(inst)->name); }

// ---- designs of the simulation cycle ----

void elab_empty() {}

proc_data tick_a{"A", 10 * ns, 0, 0};
void elab_ticker() { reg_wait(&tick_a, ticker); }

proc_data sens_ps{"PS", 0, 0, 0}, sens_s{"S", 0, 0, 0}, sens_al{"AL", 0, 0, 0},
    sens_in{"IN", 0, 0, 0};
void elab_sensitized() {
  __tarn_postponed_sensitized_process_register(&sens_ps, once, nullptr, &sens_ps);
  reg_sensitized(&sens_s, once);
  __tarn_always_register(&sens_al, once);
  __tarn_initial_register(&sens_in, once);
}

proc_data post_p{"P", 10 * ns, 0, 0}, post_a{"A", 10 * ns, 0, 0}, post_ps{"PS", 0, 0, 0};
void elab_postponed() {
  __tarn_postponed_process_register(&post_p, ticker, nullptr, &post_p);
  reg_wait(&post_a, ticker);
  __tarn_postponed_sensitized_process_register(&post_ps, once, nullptr, &post_ps);
}

// A postponed process that waits 0 fs the second time it runs.
void postponed_zero_wait(void* inst) {
  auto* d = static_cast<proc_data*>(inst);
  log_line(d->name);
  __tarn_process_wait_timeout(d->runs++ == 0 ? 10 * ns : 0);
}
proc_data pdelta_p{"P", 0, 0, 0};
void elab_postponed_delta() {
  __tarn_postponed_process_register(&pdelta_p, postponed_zero_wait, nullptr, &pdelta_p);
}

// A postponed process that assigns a signal with zero delay at 10 ns.
tarn_signal_ptr pass_sig;
uint8_t pass_driver;
void postponed_assign(void* inst) {
  auto* d = static_cast<proc_data*>(inst);
  log_line(d->name);
  if (d->runs++ > 0) orb::signals::assign_direct_e8(pass_sig, &pass_driver, uint8_t(d->runs));
  __tarn_process_wait_timeout(10 * ns);
}
proc_data passign_p{"P", 0, 0, 0};
void elab_postponed_assign() {
  pass_sig = __tarn_create_signal_e8(0, nullptr, nullptr);
  __tarn_postponed_process_register(&passign_p, postponed_assign, nullptr, &passign_p);
  __tarn_signal_direct_driver(pass_sig, &pass_driver);
}

// A postponed process timed out at 10 ns while another process makes a
// delta cycle there: it runs once the time advances.
void delta_once(void* inst) {
  auto* d = static_cast<proc_data*>(inst);
  log_line(d->name);
  __tarn_process_wait_timeout(d->runs++ % 2 == 0 ? 10 * ns : 0);
}
proc_data ptd_p{"P", 10 * ns, 0, 2}, ptd_n{"N", 0, 0, 0};
void elab_postponed_timeout_delta() {
  __tarn_postponed_process_register(&ptd_p, ticker, nullptr, &ptd_p);
  reg_wait(&ptd_n, delta_once);
}

// A sensitized process that delays itself by 10 ns each run; a ticker
// makes the cycles at which it is due happen.
void delaying(void* inst) {
  auto* d = static_cast<proc_data*>(inst);
  log_line(d->name);
  if (++d->runs < 3) __tarn_process_delay(10 * ns);
}
proc_data sd_s{"S", 0, 0, 0}, sd_w{"W", 10 * ns, 0, 4};
void elab_sensitized_delay() {
  reg_sensitized(&sd_s, delaying);
  reg_wait(&sd_w, ticker);
}

proc_data forever_w{"W", 0, 0, 1}, forever_t{"T", 5 * ns, 0, 3};
void elab_forever() {
  reg_wait(&forever_w, ticker);
  reg_wait(&forever_t, ticker);
}

// Twenty processes, every fourth one sensitized: both process tables grow
// during registration.
char order_names[20][4];
proc_data order_procs[20];
void order_body(void* inst) {
  char addr[16];
  std::snprintf(addr, sizeof addr, "[%08X]", static_cast<unsigned>(reinterpret_cast<uintptr_t>(inst)));
  auto* d = static_cast<proc_data*>(inst);
  log_line(d->name, addr);
  if (d->period != 0) __tarn_process_wait_timeout(d->period);
}
void elab_order() {
  for (int i = 0; i < 20; i++) {
    std::snprintf(order_names[i], sizeof order_names[i], "P%d", i + 1);
    bool sensitized = (i + 1) % 4 == 0;
    order_procs[i] = {order_names[i], sensitized ? 0 : 10 * ns, 0, 0};
    if (sensitized)
      reg_sensitized(&order_procs[i], order_body);
    else
      reg_wait(&order_procs[i], order_body);
  }
}

proc_data delta_z{"Z", 0, 0, 0};
void elab_delta() { reg_wait(&delta_z, ticker); }

// Waits in their general form (time-out, sensitivity, suspend loop, close)
// on two stand-in signals whose event flags process B sets and clears by
// hand: the signal kernel does not take part.
tarn_signal s1{}, s2{};

bool general_wait(tarn_signal* sig, tarn_time timeout) {
  if (timeout >= 0) __tarn_process_wait_set_timeout(timeout);
  if (sig != nullptr) __tarn_process_wait_add_sensitivity(sig);
  bool timed_out = __tarn_process_wait_suspend();
  __tarn_process_wait_close();
  return timed_out;
}
const char* ending(bool timed_out) { return timed_out ? "timeout" : "event"; }

void waits_a(void*) {
  log_line("A", "start");
  log_line("A", ending(general_wait(&s1, 50 * ns)));
  log_line("A", ending(general_wait(&s1, -1)));  // not ended by the 50 ns deadline
  log_line("A", ending(general_wait(nullptr, 0)));
  __tarn_process_wait_exit();
}
void waits_b(void*) {
  log_line("B");
  __tarn_process_wait_timeout(10 * ns);
  s1.event = true;
  __tarn_process_wait_timeout(0);
  s1.event = false;
  s2.event = true;  // stays set until C's time-out falls due
  __tarn_process_wait_timeout(60 * ns);
  s1.event = true;
  s2.event = false;
  __tarn_process_wait_timeout(0);
  s1.event = false;
  __tarn_process_wait_exit();
}
void waits_c(void*) {
  log_line("C", ending(general_wait(&s2, 20 * ns)));
  __tarn_process_wait_exit();
}
void elab_waits() {
  __tarn_process_register(nullptr, waits_a, nullptr, nullptr);
  __tarn_process_register(nullptr, waits_b, nullptr, nullptr);
  __tarn_process_register(nullptr, waits_c, nullptr, nullptr);
}

// ---- designs that fail ----

void sensitized_wait_timeout(void*) { __tarn_process_wait_timeout(ns); }
void sensitized_wait_suspend(void*) { __tarn_process_wait_suspend(); }
void sensitized_wait_exit(void*) { __tarn_process_wait_exit(); }
void elab_sensitized_wait_timeout() { __tarn_sensitized_process_register(nullptr, sensitized_wait_timeout, nullptr, nullptr); }
void elab_sensitized_wait_suspend() { __tarn_sensitized_process_register(nullptr, sensitized_wait_suspend, nullptr, nullptr); }
void elab_sensitized_wait_exit() { __tarn_sensitized_process_register(nullptr, sensitized_wait_exit, nullptr, nullptr); }
// The same after the process has delayed itself (STATE_DELAYED): it is
// still sensitized, with no stack to switch to.
template <void (*Wait)(void*)>
void delayed_then_wait(void* inst) {
  __tarn_process_delay(ns);
  Wait(inst);
}
template <void (*Wait)(void*)>
void elab_delayed_then_wait() {
  __tarn_sensitized_process_register(nullptr, delayed_then_wait<Wait>, nullptr, nullptr);
}

// Runs normally (waiting 10 ns) until its third run, then fails.
template <void (*Failure)()>
void fails_on_third_run(void* inst) {
  auto* d = static_cast<proc_data*>(inst);
  log_line(d->name);
  if (++d->runs == 3) Failure();
  __tarn_process_wait_timeout(10 * ns);
}
void negative_set_timeout() { __tarn_process_wait_set_timeout(-1); }
void fatal_error() { orb::errors::error("boom"); }
proc_data fail_f{"F", 0, 0, 0};
void elab_negative_set_timeout() { reg_wait(&fail_f, fails_on_third_run<negative_set_timeout>); }
void elab_fatal() { reg_wait(&fail_f, fails_on_third_run<fatal_error>); }

void negative_wait_timeout(void*) { __tarn_process_wait_timeout(-5); }
void elab_negative_wait_timeout() { __tarn_process_register(nullptr, negative_wait_timeout, nullptr, nullptr); }

// A cycle hook that fails at 10 ns: outside the cycles, so the program
// ends at once.
void failing_cycle_hook() {
  if (orb::processes::cycle_time == 10 * ns) orb::errors::error("hook failed");
}
proc_data hook_t{"T", 10 * ns, 0, 0};
void elab_hook_fatal() {
  orb::hooks::register_cycle_hook(failing_cycle_hook);
  reg_wait(&hook_t, ticker);
}

// A process that makes a protected call of its own in its second run (the
// inner call fails and returns -1), then fails in its fourth: the cycle's
// failure is still caught.
int32_t inner_ok() { return 7; }
int32_t inner_failing() { orb::errors::error("inner failure"); }
void nested_protected(void* inst) {
  auto* d = static_cast<proc_data*>(inst);
  d->runs++;
  if (d->runs == 2) {
    char line[64];
    std::snprintf(line, sizeof line, "inner %d %d", __tarn_run_through_longjump(inner_ok),
                  __tarn_run_through_longjump(inner_failing));
    log_line(d->name, line);
  } else {
    log_line(d->name);
  }
  if (d->runs == 4) orb::errors::error("boom");
  __tarn_process_wait_timeout(10 * ns);
}
proc_data nested_n{"N", 0, 0, 0};
void elab_nested_protected() { reg_wait(&nested_n, nested_protected); }
// The same, failing in the very run of its protected call, right after it.
void nested_then_failing(void* inst) {
  auto* d = static_cast<proc_data*>(inst);
  if (++d->runs == 2) {
    __tarn_run_through_longjump(inner_ok);
    log_line(d->name, "inner");
    orb::errors::error("boom");
  }
  log_line(d->name);
  __tarn_process_wait_timeout(10 * ns);
}
void elab_nested_then_failing() { reg_wait(&nested_n, nested_then_failing); }

// ---- designs of the process stacks ----

uintptr_t committed_size() { return reinterpret_cast<uintptr_t>(orb_get_current_process()->stack[1]); }

volatile int32_t sink;
uintptr_t grow_sizes[64];
int32_t nbr_grow_sizes;

// Recurses, with frames of a few hundred bytes, until the whole region is
// committed, noting every committed size on the way.
int32_t grow_until_full(int32_t depth) {
  volatile char frame[200];
  frame[0] = static_cast<char>(depth);
  uintptr_t c = committed_size();
  if (nbr_grow_sizes == 0 || grow_sizes[nbr_grow_sizes - 1] != c) grow_sizes[nbr_grow_sizes++] = c;
  if (c >= static_cast<uintptr_t>(orb::options::stack_max_size) || nbr_grow_sizes == 64) return 0;
  return grow_until_full(depth + 1) + frame[0];
}
void grow_body(void*) {
  sink = grow_until_full(0);
  std::printf("R committed pages");
  for (int32_t i = 0; i < nbr_grow_sizes; i++)
    std::printf(" %lu", static_cast<unsigned long>(grow_sizes[i] / static_cast<uintptr_t>(getpagesize())));
  std::printf("\n");
  __tarn_process_wait_exit();
}
void elab_grow() { __tarn_process_register(nullptr, grow_body, nullptr, nullptr); }

volatile int32_t recursion_limit = -1;  // never reached
int32_t recurse_for_ever(int32_t depth) {
  volatile char frame[200];
  frame[0] = static_cast<char>(depth);
  if (depth == recursion_limit) return 0;
  return recurse_for_ever(depth + 1) + frame[0];
}
// Recurses until its frames lie half a page below the region: just past the
// maximum size, where the region below would begin without a guard page.
int32_t recurse_below(uintptr_t limit) {
  volatile char frame[200];
  frame[0] = 1;
  if (reinterpret_cast<uintptr_t>(&frame[0]) < limit) return 0;
  return recurse_below(limit) + frame[0];
}
void overflow_for_ever() { sink = recurse_for_ever(0); }
void overflow_just_past() {
  auto region_end = reinterpret_cast<uintptr_t>(orb_get_current_process()->stack) + 2 * sizeof(void*);
  uintptr_t region_start = region_end - static_cast<uintptr_t>(orb::options::stack_max_size);
  sink = recurse_below(region_start - static_cast<uintptr_t>(getpagesize()) / 2);
}
proc_data over_v{"V", 10 * ns, 0, 0}, over_r{"R", 0, 0, 0};
void elab_overflow_first() {
  reg_wait(&over_r, fails_on_third_run<overflow_for_ever>);
  reg_wait(&over_v, ticker);
}
void elab_overflow_second() {
  reg_wait(&over_v, ticker);
  reg_wait(&over_r, fails_on_third_run<overflow_for_ever>);
}
void elab_overflow_just_past() {
  reg_wait(&over_r, fails_on_third_run<overflow_just_past>);
  reg_wait(&over_v, ticker);
}

void null_write() {
  volatile int* volatile p = nullptr;
  *p = 1;
}
void* no_access_page;
void bad_write() { *static_cast<volatile int*>(no_access_page) = 1; }
void map_no_access_page() {
  no_access_page = mmap(nullptr, static_cast<size_t>(getpagesize()), PROT_NONE,
                        MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
}
void null_in_sensitized(void*) { null_write(); }
void bad_in_sensitized(void*) { bad_write(); }
proc_data fault_v{"V", 10 * ns, 0, 0};
void elab_null_wait() {
  reg_wait(&fault_v, ticker);
  reg_wait(&fail_f, fails_on_third_run<null_write>);
}
void elab_bad_wait() {
  map_no_access_page();
  reg_wait(&fault_v, ticker);
  reg_wait(&fail_f, fails_on_third_run<bad_write>);
}
void elab_null_sensitized() { __tarn_sensitized_process_register(nullptr, null_in_sensitized, nullptr, nullptr); }
void elab_bad_sensitized() {
  map_no_access_page();
  __tarn_sensitized_process_register(nullptr, bad_in_sensitized, nullptr, nullptr);
}
void elab_null_elaboration() {
  reg_wait(&fault_v, ticker);
  null_write();
}

// An integer overflow caught by the processor's overflow trap (INTO exists
// on 32-bit x86 only).
void overflow_trap() {
#if defined(__i386__)
  asm volatile("movl $0x7fffffff, %%eax\n\taddl $1, %%eax\n\tinto" ::: "eax", "cc");
#endif
}
void elab_overflow_trap() { reg_wait(&fail_f, fails_on_third_run<overflow_trap>); }

// Uses the secondary stack without releasing it on its third run.
void stack2_user(void* inst) {
  auto* d = static_cast<proc_data*>(inst);
  log_line(d->name);
  stack2_mark m = __tarn_stack2_mark();
  __tarn_stack2_allocate(40);
  if (++d->runs != 3) __tarn_stack2_release(m);
  __tarn_process_wait_timeout(10 * ns);
}
proc_data stack2_p{"P", 0, 0, 0};
void elab_stack2() { reg_wait(&stack2_p, stack2_user); }

// A start hook resumes processes before the simulation starts, as a VPI
// library forcing a value at the end of compilation does: they still run
// once, at initialisation.
void resume_at_start() {
  orb::processes::resume_process(2);
  orb::processes::resume_process(1);
  orb::processes::resume_process(2);
}
constexpr hooks_type resuming_hooks{nullptr, nullptr, nullptr, resume_at_start, nullptr};
proc_data start_a{"A", 10 * ns, 0, 0}, start_s{"S", 0, 0, 0};
void elab_start_resume() {
  orb::hooks::register_hooks(&resuming_hooks);
  reg_wait(&start_a, ticker);
  reg_sensitized(&start_s, once);
}

constexpr named_design designs[] = {
    {"empty", elab_empty},
    {"ticker", elab_ticker},
    {"sensitized", elab_sensitized},
    {"postponed", elab_postponed},
    {"postponed-delta", elab_postponed_delta},
    {"postponed-assign", elab_postponed_assign},
    {"postponed-timeout-delta", elab_postponed_timeout_delta},
    {"sensitized-delay", elab_sensitized_delay},
    {"forever", elab_forever},
    {"order", elab_order},
    {"delta", elab_delta},
    {"waits", elab_waits},
    {"start-resume", elab_start_resume},
    {"sensitized-wait-timeout", elab_sensitized_wait_timeout},
    {"sensitized-wait-suspend", elab_sensitized_wait_suspend},
    {"sensitized-wait-exit", elab_sensitized_wait_exit},
    {"delayed-wait-timeout", elab_delayed_then_wait<sensitized_wait_timeout>},
    {"delayed-wait-suspend", elab_delayed_then_wait<sensitized_wait_suspend>},
    {"delayed-wait-exit", elab_delayed_then_wait<sensitized_wait_exit>},
    {"negative-set-timeout", elab_negative_set_timeout},
    {"negative-wait-timeout", elab_negative_wait_timeout},
    {"fatal", elab_fatal},
    {"hook-fatal", elab_hook_fatal},
    {"nested-protected", elab_nested_protected},
    {"nested-then-failing", elab_nested_then_failing},
    {"grow", elab_grow},
    {"overflow-first", elab_overflow_first},
    {"overflow-second", elab_overflow_second},
    {"overflow-just-past", elab_overflow_just_past},
    {"null-wait", elab_null_wait},
    {"bad-wait", elab_bad_wait},
    {"null-sensitized", elab_null_sensitized},
    {"bad-sensitized", elab_bad_sensitized},
    {"null-elaboration", elab_null_elaboration},
    {"stack2", elab_stack2},
    {"overflow-trap", elab_overflow_trap},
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
  static char progname[] = "proc_design";
  return run_named_design(argc, argv, designs, selected, "proc_designs", progname);
}
