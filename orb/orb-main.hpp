// Program entry, library initialisation and the run sequence.
#pragma once
#include <cstdint>

extern "C" {
// Supplied by the compiled design.
extern const char __tarn_flag_string[];
void __tarn_ELABORATE();

int32_t tarn_main(int32_t argc, char** argv);
void orb_init();
void orb_final();
}

#include <csignal>

namespace orb::main {
void run();

// Set when the run is to stop at the end of the current time step: the
// simulation loop reads it where it tests the stop time, then ends through
// the normal ending path.
extern volatile std::sig_atomic_t stop_requested;
// Asks for that stop; safe to call from a signal handler.
void request_stop();

// The one way out of a run: the finish hooks not run yet (every open output
// finished once), the standard output flushed, one error line for each
// output that could not be written; an interrupted run then prints so and
// ends by its signal. Harmless to call again.
void finish_run();
}  // namespace orb::main
