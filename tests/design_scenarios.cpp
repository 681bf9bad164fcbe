// A test design whose behaviour is chosen by the environment variable
// TARN_SCENARIO, so that one program shows every ending of a run.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "orb-hooks.hpp"
#include "orb-lib.hpp"
#include "orb-main.hpp"
#include "orb-processes.hpp"

namespace {
// Registers tracing hooks and at most one process body, so the printed lines show how far the
// kernel got and how the run ended. Elaboration looks the chosen name up in the scenarios table;
// the kernel then runs that body, which reports, fails an assertion or keeps waiting. The messages
// go through one pair of helpers with fixed source locations.
constexpr tarn_time ns = 1000000;

// Bounds run from 1 to the length in ascending direction, so "at init" gives 1 to 7, length 7.
std_string_bound bounds_of(const char* s) {
  auto n = static_cast<int32_t>(std::strlen(s));
  return {1, n, 0, static_cast<uint32_t>(n)};
}

void report(const char* msg, uint8_t severity) {
  static std_string_bound b;
  // The string holds only a pointer to b, and each call overwrites b with the bounds of the new
  // message.
  b = bounds_of(msg);
  static const tarn_location loc{"scenario.vhdl", 12, 3};
  __tarn_report(std_string{msg, &b}, severity, &loc);
}

void assertion(const char* msg, uint8_t severity) {
  static std_string_bound b;
  b = bounds_of(msg);
  static const tarn_location loc{"scenario.vhdl", 99, 5};
  __tarn_assert_failed(std_string{msg, &b}, severity, &loc);
}

void say(const char* what) {
  std::printf("%s\n", what);
  // Flushing puts the line out even if the run then ends abruptly while stdout is a pipe or file.
  std::fflush(stdout);
}

void init_warning(void*) { report("at init", 1); }
void init_error(void*) { assertion("broken at init", 3); }

// Waits 10 ns, then fails.
void fail_later(void*) {
  __tarn_process_wait_timeout(10 * ns);
  assertion("broken later", 3);
  // Reached only if the assertion call returns; it then keeps the body from starting over.
  __tarn_process_wait_exit();
}

// A clock without signals: wakes every 10 ns for ever.
void ticker(void*) { __tarn_process_wait_timeout(10 * ns); }

// Resumes itself in the next delta cycle for ever.
void delta_loop(void*) { __tarn_process_wait_timeout(0); }

void print_cycle() {
  std::printf("cycle %lld\n", static_cast<long long>(orb::processes::cycle_time));
}

const hooks_type trace_hooks{
    .option = nullptr,
    .help = nullptr,
    .init = nullptr,
    .start = [] { say("start"); },
    .finish = [] { say("finish"); },
};

// Bodies that wait must have sensitized false; the two that never wait are registered as
// sensitized to nothing.
struct scenario {
  const char* name;
  process_subprg body;
  bool sensitized;
};
constexpr scenario scenarios[] = {
    {"warning", init_warning, true},
    {"error_at_init", init_error, true},
    {"fail_later", fail_later, false},
    {"ticker", ticker, false},
    {"delta_loop", delta_loop, false},
};
}  // namespace

extern "C" {
const char __tarn_flag_string[] = "93iT-";

void __tarn_ELABORATE() {
  orb::hooks::register_hooks(&trace_hooks);
  orb::hooks::register_cycle_hook(print_cycle);
  const char* chosen = std::getenv("TARN_SCENARIO");
  // With the variable unset or the name unknown no process is registered, but the hooks still are.
  for (const scenario& s : scenarios) {
    if (chosen == nullptr || std::strcmp(chosen, s.name) != 0) continue;
    if (s.sensitized)
      __tarn_sensitized_process_register(nullptr, s.body, nullptr, nullptr);
    else
      __tarn_process_register(nullptr, s.body, nullptr, nullptr);
  }
}
}
