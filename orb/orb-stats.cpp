#include "orb-stats.hpp"

#include <sys/times.h>
#include <unistd.h>

#include <cstdio>

#include "orb-astdio.hpp"
#include "orb-disp.hpp"
#include "orb-hooks.hpp"
#include "orb-processes.hpp"
#include "orb-progress.hpp"
#include "orb-signals.hpp"

namespace orb::stats {
namespace {
enum phase : uint8_t { ELABORATION, INTERNAL_ELAB, PROCESSES, UPDATE, NEXT_TIME, RESUME };

struct State {
  bool elaborated = false;
  time_stats counters[6];
  time_stats init_time;
  time_stats last_time;
  uint8_t current_phase;
  int32_t clk_tck;
  int64_t wall_start_ns;  // for the speed line
  tarn_time last_step;   // the time of the last time step completed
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
void start_processes() { change_counter(PROCESSES); }
void start_update() { change_counter(UPDATE); }
void start_next_time() { change_counter(NEXT_TIME); }
void start_resume() { change_counter(RESUME); }
void end_simulation() { change_counter(st.current_phase); }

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

  put_count("Number of delta cycles: ", processes::nbr_delta_cycles);
  put_count("Number of non-delta cycles: ", processes::nbr_cycles);
  put_count("Nbr of events: ", signals::get_nbr_events());
  put_count("Nbr of active: ", signals::get_nbr_active());

  put_count("Number of processes: ", processes::get_nbr_processes());
  put_count("Number of sensitized processes: ", processes::get_nbr_sensitized_processes());
  int32_t resumed = processes::get_nbr_resumed_processes();
  put_count("Number of resumed processes: ", resumed);
  int32_t cycles = processes::nbr_delta_cycles + processes::nbr_cycles;
  orb::astdio::put("Average number of resumed processes per cycle: ");
  if (cycles == 0)
    orb::astdio::put("-");
  else
    orb::astdio::put_i32(stdout, resumed / cycles);
  orb::astdio::new_line();
  disp_speed();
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
