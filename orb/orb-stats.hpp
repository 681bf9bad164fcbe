// Run-time statistics: processor time per phase of the run and counts.
#pragma once
#include <cstdint>

struct time_stats {
  int32_t wall;
  int32_t user;
  int32_t sys;
};

extern "C" {
void orb_get_times(int32_t* wall, int32_t* user, int32_t* sys);
int32_t orb_get_clk_tck();
}

namespace orb::stats {

// The counts of the simulation that close the report.
struct run_counts {
  int64_t delta_cycles;
  int64_t cycles;  // non-delta
  int64_t events;
  int64_t active;
  int32_t processes;
  int32_t sensitized_processes;
  int64_t resumed_processes;
};

enum phase : uint8_t { ELABORATION, INTERNAL_ELAB, PROCESSES, UPDATE, NEXT_TIME, RESUME };

// The phase of the cycle being run. The cycle switches phases about a
// thousand times per simulated microsecond, far too often to read a clock
// each time: a switch is one store, and a sampling timer counts in which
// phase the run is found. The time of the whole simulation, measured at its
// start and end, is shared out over the cycle's phases by those counts.
extern volatile uint8_t cycle_phase;

void unit_init();  // once, from orb_init
void start_elaboration();
void start_order();
// Before the first process run: the end of internal elaboration, the start
// of the sampled cycle phases (the first is PROCESSES).
void start_simulation();
inline void start_processes() { cycle_phase = PROCESSES; }
inline void start_update() { cycle_phase = UPDATE; }
inline void start_next_time() { cycle_phase = NEXT_TIME; }
inline void start_resume() { cycle_phase = RESUME; }
void end_simulation();
void disp_stats();
// The report's lines of the counts, from "Number of delta cycles: " to the
// average of resumed processes per cycle.
void disp_run_counts(const run_counts& c);

}  // namespace orb::stats
