// --progress: a status line on the standard error while the simulation
// runs (simulated time, share of --stop-time, speed, time left), and the
// speed figures of the last --stats line. Without --progress nothing of it
// is registered: the cycle loop does not know it exists.
#pragma once
#include <cstdint>
#include <cstdio>

#include "orb-astdio.hpp"

namespace orb::progress {

// Monotonic wall-clock time in nanoseconds.
using clock_fn = int64_t (*)();
int64_t clock_ns();

// --progress: registers the start and finish hooks, which register the
// cycle hook; a second call does nothing.
void enable();

// The parts the hooks are made of, and what they write to, so that a test
// drives them with a clock of its own. `terminal`: the line is rewritten in
// place about twice a second; otherwise a plain line every ten seconds.
void set_clock(clock_fn clock);
void set_output(FILE* stream, bool terminal);
void start();   // start hook: the output is chosen, the clock starts
void step();    // cycle hook: one counter test per time step
void finish();  // finish hook: the line is taken down
// Takes the status line down, if one is shown, so that a message line can
// take its place.
void clear();

// A speed, simulated femtoseconds per wall-clock second rounded to three
// significant digits, in the console's time format followed by "/s"; "-"
// when no wall-clock time passed.
void put_speed(FILE* stream, tarn_time simulated, int64_t wall_ns);

}  // namespace orb::progress
