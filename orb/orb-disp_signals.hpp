// Displays of the signal kernel that name signals by their place in the
// design: the map from declared objects to kernel signals, the table of
// kernel signals, the per-cycle dump, and a signal's path for messages.
#pragma once
#include <cstdio>

#include "orb-signals.hpp"

namespace orb::disp_signals {

// Every scalar of every declared signal: path, kernel signal, net.
void disp_signals_map();
// Every kernel signal in table order with its sources.
void disp_signals_table();
// Every scalar of every declared signal with flags, times and values; the
// drivers' transactions too with --disp-sources.
void disp_all_signals();

// The path of the first declared object holding `sig`, for example
// .tx_tb(behavior).uut@tx(rtl).data(3); "(unknown signal)" when none does.
void put_signal_name(FILE* stream, tarn_signal_ptr sig);

}  // namespace orb::disp_signals
