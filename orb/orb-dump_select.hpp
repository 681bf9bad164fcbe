// What the waveform writers dump: the signals named by --dump-signals
// patterns and the times from --dump-start on. Without these options every
// signal is dumped from time 0, and nothing here is consulted per cycle.
#pragma once
#include <cstddef>

#include "orb-astdio.hpp"

namespace orb::avhpi {
struct vhpiHandleT;
}

namespace orb::dump_select {

// Adds the comma-separated patterns of one --dump-signals option (the text
// stays in the argument vector); false when one of them is empty.
bool add_patterns(const char* list);
// --dump-start: the first time written.
void set_start(tarn_time t);

// The writers' one question while they walk the hierarchy: for a port or
// signal declaration, whether it is dumped; for a region, whether it holds
// a dumped signal (at any depth). The root instance is always written, and
// a process (in the wave file's hierarchy) goes with its region. The
// first question of the run also answers for every pattern whether it
// matches a signal, and warns of those that match none.
bool dumped(const avhpi::vhpiHandleT& h);

// --dump-start was given: the writers wait for the first time step in the
// window, write every value there, and changes afterwards.
bool has_window();
// The writers' one test per time step until the window opens: whether a
// time step is at or after the --dump-start time.
bool in_window(tarn_time t);

// Whether a name of the dump ("uut.data": the names the VCD shows, scopes
// joined by '.') matches one pattern: '*' any run of characters within one
// level, '**' any run across levels ("**." standing for whole levels also
// matches none), '?' one character within a level, anything else itself.
bool match(const char* pattern, size_t len, const char* name);

}  // namespace orb::dump_select
