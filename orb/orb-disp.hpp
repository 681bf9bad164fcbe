// Pieces of the signal-kernel displays that need no design description:
// modes, raw values, table indexes, transaction lists, the propagation
// table and the current time. Everything goes to standard output.
#pragma once
#include <cstdint>

#include "orb-rtis.hpp"
#include "orb-signals.hpp"
#include "orb-types.hpp"

namespace orb::disp {

// "Now is <time> +<delta>".
void disp_now();
void disp_propagation_kind(propagation_kind_type kind);
// Always three characters: " b2", " e8", "e32", "i32", "i64", "f64".
void disp_mode(mode_type mode);
void disp_mode_signal(mode_signal_type mode);
// A value shown without its type: T/F for booleans, numbers otherwise.
void disp_value(value_union value, mode_type mode);
void put_sig_index(int32_t index);
// "first" when the range holds one signal, else "first-last".
void put_sig_range(sig_table_range range);
// The transactions of a driver, "value@time, value@time ...": by the
// scalar type `type` when it is given, else raw by `mode`.
void disp_transaction(const transaction* first, mode_type mode, tarn_rti_access type);
// The propagation table, one entry per line, from index 1.
void disp_signals_order();

}  // namespace orb::disp
