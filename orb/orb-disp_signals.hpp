// Displays of the signal kernel that name signals by their place in the
// design.
#pragma once
#include <cstdio>

#include "orb-signals.hpp"

namespace orb::disp_signals {

// The path of the first declared object holding `sig`, for example
// .tx_tb(behavior).uut@tx(rtl).data(3); "(unknown signal)" when none does.
void put_signal_name(FILE* stream, tarn_signal_ptr sig);

}  // namespace orb::disp_signals
