#include "orb-stats.hpp"

#include <sys/times.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <ctime>

#include "orb-astdio.hpp"
#include "orb-disp.hpp"
#include "orb-hooks.hpp"
#include "orb-processes.hpp"
#include "orb-progress.hpp"
#include "orb-signals.hpp"

namespace orb::stats {

volatile uint8_t cycle_phase = PROCESSES;

namespace {
constexpr int nbr_phases = RESUME + 1;
// The sampling period of the cycle phases: about 150 samples in a run of
// 10 ms simulated, at a cost too small to measure.
constexpr long sample_period_ns = 500000;

struct State {
  bool elaborated = false;
  time_stats counters[nbr_phases];
  time_stats init_time;
  time_stats last_time;
  // The phase of the measured spans: elaboration, internal elaboration, or
  // PROCESSES for the whole simulation while the cycle phases are sampled.
  uint8_t current_phase;
  int32_t clk_tck;
  bool sampling = false;
  bool have_timer = false;
  timer_t timer;
  // Samples per cycle phase, counted by the timer's handler.
  volatile uint32_t samples[nbr_phases];
  int64_t wall_start_ns;  // for the speed line
  tarn_time last_step;    // the time of the last time step completed
} st;

time_stats operator-(time_stats a, time_stats b) {
  return {a.wall - b.wall, a.user - b.user, a.sys - b.sys};
}
time_stats operator+(time_stats a, time_stats b) {
  return {a.wall + b.wall, a.user + b.user, a.sys + b.sys};
}

time_stats get_stats() {
  time_stats t;
  orb_get_times(&t.wall, &t.user, &t.sys);
  return t;
}

void change_counter(uint8_t p) {
  time_stats now = get_stats();
  st.counters[st.current_phase] = st.counters[st.current_phase] + (now - st.last_time);
  st.last_time = now;
  st.current_phase = p;
}

void on_sample(int) { st.samples[cycle_phase] = st.samples[cycle_phase] + 1; }

// A wall-clock timer whose signal notes the phase being run. The handler
// runs on the alternate signal stack (a process stack may have little room
// left) and system calls it interrupts are restarted. Without a timer no
// sample is taken, and the simulation's time goes to the last phase.
void start_sampling() {
  for (uint8_t p = 0; p < nbr_phases; p++) st.samples[p] = 0;
  struct sigaction action {};
  action.sa_handler = on_sample;
  action.sa_flags = SA_RESTART | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  if (sigaction(SIGPROF, &action, nullptr) != 0) return;
  sigevent event{};
  event.sigev_notify = SIGEV_SIGNAL;
  event.sigev_signo = SIGPROF;
  if (timer_create(CLOCK_MONOTONIC, &event, &st.timer) != 0) return;
  st.have_timer = true;
  const itimerspec period{{0, sample_period_ns}, {0, sample_period_ns}};
  timer_settime(st.timer, 0, &period, nullptr);
}

// The handler stays: a signal still pending must not end the program.
void stop_sampling() {
  if (st.have_timer) timer_delete(st.timer);
  st.have_timer = false;
}

// Shares `span` out over the cycle phases in proportion to their samples,
// each of its three times so that the phases add up to it exactly.
void share_out(time_stats span) {
  uint32_t samples[nbr_phases];
  uint64_t total = 0;
  for (uint8_t p = PROCESSES; p < nbr_phases; p++) total += samples[p] = st.samples[p];
  if (total == 0) {
    st.counters[cycle_phase] = st.counters[cycle_phase] + span;
    return;
  }
  int32_t time_stats::*const fields[] = {&time_stats::wall, &time_stats::user, &time_stats::sys};
  for (int32_t time_stats::*f : fields) {
    uint64_t seen = 0;
    int64_t given = 0;
    for (uint8_t p = PROCESSES; p < nbr_phases; p++) {
      seen += samples[p];
      const int64_t upto = static_cast<int64_t>(span.*f) * static_cast<int64_t>(seen) /
                           static_cast<int64_t>(total);
      st.counters[p].*f += static_cast<int32_t>(upto - given);
      given = upto;
    }
  }
}

void put_ticks(int32_t t) {
  std::printf("%3d.%03d", t / st.clk_tck, (t % st.clk_tck) * 1000 / st.clk_tck);
}

void put_stats(const char* label, time_stats t) {
  using namespace orb::astdio;
  put(label);
  put("wall: ");
  put_ticks(t.wall);
  put("  user: ");
  put_ticks(t.user);
  put("  sys: ");
  put_ticks(t.sys);
  new_line();
}

void put_count(const char* label, int32_t n) {
  orb::astdio::put(label);
  orb::astdio::put_i32(stdout, n);
  orb::astdio::new_line();
}

// The counts of the simulation grow with its length: past 2^31 they print
// in full.
void put_count(const char* label, int64_t n) {
  orb::astdio::put(label);
  orb::astdio::put_i64(stdout, n);
  orb::astdio::new_line();
}

void disp_signal_stats() {
  using namespace orb::astdio;
  auto& table = signals::sig_table();
  put_count("Number of simple signals: ", table.count());
  put_count("Number of signals with projected wave: ", signals::get_nbr_future());

  int32_t non_driven = 0, resolved = 0, multi_sourced = 0, with_activity = 0;
  int32_t drivers = 0, direct_drivers = 0;
  int32_t per_mode[nbr_value_modes] = {};
  for (int32_t i = 0; i <= table.last(); i++) {
    const tarn_signal* sig = table[i];
    if (is_user_signal_mode(sig->s.signal_mode)) {
      uint32_t n = sig->s.nbr_drivers;
      if (n == 0) non_driven++;
      if (n + sig->nbr_ports > 1) multi_sourced++;
      if (sig->s.resolution != nullptr) resolved++;
      drivers += static_cast<int32_t>(n);
      for (uint32_t j = 0; j < n; j++)
        if (sig->s.drivers[j].last_transaction->kind == TRANS_DIRECT) direct_drivers++;
    }
    per_mode[sig->mode]++;
    if (sig->has_active) with_activity++;
  }
  put_count("Number of non-driven simple signals: ", non_driven);
  put_count("Number of resolved simple signals: ", resolved);
  put_count("Number of multi-sourced signals: ", multi_sourced);
  put_count("Number of signals whose activity is managed: ", with_activity);
  put_count("Number of drivers: ", drivers);
  put_count("Number of direct drivers: ", direct_drivers);

  static constexpr const char* mode_labels[nbr_value_modes] = {"B2: ",  "E8: ",  "E32:",
                                                               "I32:", "I64:", "F64:"};
  put("Number of signals per mode:");
  new_line();
  for (int m = 0; m < nbr_value_modes; m++) {
    put("  ");
    put(mode_labels[m]);
    put("  ");
    put_i32(stdout, per_mode[m]);
    new_line();
  }
  new_line();

  auto& prop = signals::propagation_table();
  int32_t per_kind[nbr_propagation_kinds] = {};
  for (int32_t i = 1; i <= prop.last(); i++) per_kind[prop[i].kind]++;
  put_count("Propagation table length: ", prop.count());
  put("Propagation table count:");
  new_line();
  for (int k = 0; k < nbr_propagation_kinds; k++) {
    if (per_kind[k] == 0) continue;
    put("  ");
    disp::disp_propagation_kind(static_cast<propagation_kind_type>(k));
    put(": ");
    put_i32(stdout, per_kind[k]);
    new_line();
  }
}

// A cycle hook: the simulated time reached is that of the last time step
// whose cycle hooks ran (the cycle that finds nothing left to do runs at
// the highest time).
void note_time_step() { st.last_step = processes::cycle_time; }

// Simulated time: T, wall-clock time: S.MMMs, speed: V/s; the wall-clock
// time is that of the total line, read from a finer clock.
void disp_speed() {
  using namespace orb::astdio;
  const int64_t wall = progress::clock_ns() - st.wall_start_ns;
  put("Simulated time: ");
  put_time(stdout, st.last_step);
  std::printf(", wall-clock time: %lld.%03llds, speed: ", static_cast<long long>(wall / 1000000000),
              static_cast<long long>(wall % 1000000000 / 1000000));
  progress::put_speed(stdout, st.last_step, wall);
  new_line();
}
}  // namespace

void unit_init() {
  if (st.elaborated) return;
  st.elaborated = true;
  for (time_stats& c : st.counters) c = {0, 0, 0};
}

void start_elaboration() {
  st.wall_start_ns = progress::clock_ns();
  hooks::register_cycle_hook(note_time_step);
  st.clk_tck = orb_get_clk_tck();
  st.init_time = get_stats();
  st.last_time = st.init_time;
  st.current_phase = ELABORATION;
}

void start_order() { change_counter(INTERNAL_ELAB); }

void start_simulation() {
  change_counter(PROCESSES);
  cycle_phase = PROCESSES;
  st.sampling = true;
  start_sampling();
}

void end_simulation() {
  if (!st.sampling) return change_counter(st.current_phase);
  stop_sampling();
  st.sampling = false;
  const time_stats now = get_stats();
  share_out(now - st.last_time);
  st.last_time = now;
}

void disp_stats() {
  const time_stats* c = st.counters;
  put_stats("total:          ", st.last_time - st.init_time);
  put_stats(" elab:          ", c[ELABORATION]);
  put_stats(" internal elab: ", c[INTERNAL_ELAB]);
  put_stats(" cycle (sum):   ", c[PROCESSES] + c[RESUME] + c[UPDATE] + c[NEXT_TIME]);
  put_stats("  processes:    ", c[PROCESSES]);
  put_stats("  resume:       ", c[RESUME]);
  put_stats("  update:       ", c[UPDATE]);
  put_stats("  next compute: ", c[NEXT_TIME]);

  disp_signal_stats();

  disp_run_counts({
      .delta_cycles = processes::nbr_delta_cycles,
      .cycles = processes::nbr_cycles,
      .events = signals::get_nbr_events(),
      .active = signals::get_nbr_active(),
      .processes = processes::get_nbr_processes(),
      .sensitized_processes = processes::get_nbr_sensitized_processes(),
      .resumed_processes = processes::get_nbr_resumed_processes(),
  });
  disp_speed();
}

void disp_run_counts(const run_counts& c) {
  put_count("Number of delta cycles: ", c.delta_cycles);
  put_count("Number of non-delta cycles: ", c.cycles);
  put_count("Nbr of events: ", c.events);
  put_count("Nbr of active: ", c.active);

  put_count("Number of processes: ", c.processes);
  put_count("Number of sensitized processes: ", c.sensitized_processes);
  put_count("Number of resumed processes: ", c.resumed_processes);
  const int64_t cycles = c.delta_cycles + c.cycles;
  orb::astdio::put("Average number of resumed processes per cycle: ");
  if (cycles == 0)
    orb::astdio::put("-");
  else
    orb::astdio::put_i64(stdout, c.resumed_processes / cycles);
  orb::astdio::new_line();
}

}  // namespace orb::stats

extern "C" {

void orb_get_times(int32_t* wall, int32_t* user, int32_t* sys) {
  struct tms t;
  clock_t w = times(&t);
  if (w == static_cast<clock_t>(-1)) {
    *wall = *user = *sys = 0;
    return;
  }
  *wall = static_cast<int32_t>(w);
  *user = static_cast<int32_t>(t.tms_utime);
  *sys = static_cast<int32_t>(t.tms_stime);
}

int32_t orb_get_clk_tck() { return static_cast<int32_t>(sysconf(_SC_CLK_TCK)); }

}  // extern "C"
