#include "orb-progress.hpp"

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <ctime>

#include "orb-errors.hpp"
#include "orb-hooks.hpp"
#include "orb-options.hpp"
#include "orb-processes.hpp"

namespace orb::progress {
namespace {
// The clock is read about this often, whatever the length of a time step.
constexpr int64_t read_period_ns = 100000000;
constexpr uint32_t max_interval = 1u << 24;
constexpr int64_t terminal_period_ns = 500000000;
constexpr int64_t plain_period_ns = 10000000000;

int64_t monotonic_ns() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

struct State {
  bool enabled = false;
  clock_fn clock = monotonic_ns;
  FILE* out = nullptr;  // none until chosen: the standard error
  bool terminal = false;
  int64_t period_ns = plain_period_ns;  // between two lines
  int64_t start_ns = 0, last_read_ns = 0, last_line_ns = 0;
  // Time steps left before the clock is read, and between two readings:
  // doubled while readings come too often, halved while too seldom.
  uint32_t countdown = 1, interval = 1;
  int32_t shown = 0;  // characters of the line standing on the terminal
} st;

void put_time_left(FILE* s, double seconds) {
  auto n = static_cast<long long>(std::ceil(seconds));
  if (n < 60)
    std::fprintf(s, "%llds", n);
  else if (n < 3600)
    std::fprintf(s, "%lldm%02llds", n / 60, n % 60);
  else
    std::fprintf(s, "%lldh%02lldm", n / 3600, n % 3600 / 60);
}

// progress: TIME (P%), SPEED, LEFT left; the share and the time left only
// with a --stop-time.
void show(int64_t now_ns) {
  char line[160];
  FILE* m = fmemopen(line, sizeof line, "w");
  if (m == nullptr) return;
  const tarn_time sim = processes::cycle_time;
  const tarn_time stop = options::stop_time;
  const int64_t wall = now_ns - st.start_ns;
  const bool bounded = stop != std_time_high && stop > 0;
  astdio::put(m, "progress: ");
  astdio::put_time(m, sim);
  if (bounded) {
    double share = 100.0 * static_cast<double>(sim) / static_cast<double>(stop);
    std::fprintf(m, " (%d%%)", share < 100.0 ? static_cast<int>(share) : 100);
  }
  astdio::put(m, ", ");
  put_speed(m, sim, wall);
  if (bounded && sim > 0 && sim < stop && wall > 0) {
    astdio::put(m, ", ");
    put_time_left(m, static_cast<double>(stop - sim) / static_cast<double>(sim) *
                         static_cast<double>(wall) / 1e9);
    astdio::put(m, " left");
  }
  auto len = static_cast<int32_t>(std::ftell(m));
  std::fclose(m);
  if (len > static_cast<int32_t>(sizeof line) - 1) len = sizeof line - 1;
  if (st.terminal) {
    // Written over the previous line, the cursor left at its start, so
    // that whatever comes next starts a fresh line there.
    std::fputc('\r', st.out);
    std::fwrite(line, 1, static_cast<size_t>(len), st.out);
    for (int32_t i = len; i < st.shown; i++) std::fputc(' ', st.out);
    std::fputc('\r', st.out);
    st.shown = len;
  } else {
    std::fwrite(line, 1, static_cast<size_t>(len), st.out);
    std::fputc('\n', st.out);
  }
  std::fflush(st.out);
}

[[gnu::noinline]] void read_clock() {
  const int64_t t = st.clock();
  const int64_t since = t - st.last_read_ns;
  st.last_read_ns = t;
  if (since < read_period_ns / 2) {
    if (st.interval < max_interval) st.interval *= 2;
  } else if (since > read_period_ns * 2 && st.interval > 1) {
    st.interval /= 2;
  }
  st.countdown = st.interval;
  if (t - st.last_line_ns < st.period_ns) return;
  st.last_line_ns = t;
  show(t);
}

void start_hook() {
  start();
  hooks::register_cycle_hook(step);
  // A fatal ending that prints nothing still leaves a clean terminal line.
  std::atexit(clear);
}

const hooks_type progress_hooks{nullptr, nullptr, nullptr, start_hook, finish};
}  // namespace

int64_t clock_ns() { return st.clock(); }

void enable() {
  if (st.enabled) return;
  st.enabled = true;
  hooks::register_hooks(&progress_hooks);
}

void set_clock(clock_fn clock) { st.clock = clock != nullptr ? clock : monotonic_ns; }

void set_output(FILE* stream, bool terminal) {
  st.out = stream;
  st.terminal = terminal;
}

void start() {
  if (st.out == nullptr) set_output(stderr, isatty(fileno(stderr)) != 0);
  st.period_ns = st.terminal ? terminal_period_ns : plain_period_ns;
  st.start_ns = st.last_read_ns = st.last_line_ns = st.clock();
  st.countdown = st.interval = 1;
  st.shown = 0;
  // Messages take the line's place instead of running on after it.
  if (st.terminal) errors::before_line = clear;
}

// Hot path: one decrement and test per time step.
void step() {
  if (--st.countdown == 0) read_clock();
}

void finish() { clear(); }

void clear() {
  if (st.shown == 0) return;
  for (int32_t i = 0; i < st.shown; i++) std::fputc(' ', st.out);
  std::fputc('\r', st.out);
  st.shown = 0;
  std::fflush(st.out);
}

void put_speed(FILE* stream, tarn_time simulated, int64_t wall_ns) {
  if (wall_ns <= 0) {
    astdio::put(stream, "-");
    return;
  }
  // Capped below the highest time, so that the rounding cannot overflow.
  double fs = static_cast<double>(simulated) * 1e9 / static_cast<double>(wall_ns);
  auto v = static_cast<int64_t>(fs < 9e18 ? fs : 9e18);
  int64_t unit = 1;
  while (v / unit >= 1000) unit *= 10;
  v = (v + unit / 2) / unit * unit;
  astdio::put_time(stream, v);
  astdio::put(stream, "/s");
}

}  // namespace orb::progress
