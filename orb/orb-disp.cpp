/*
 * Prints simulator state as text on standard output: current time, modes, values, signal index
 * ranges, pending transactions and the signal propagation order. The small functions write
 * fragments without a line end, so callers can join them; disp_now and disp_signals_order end
 * lines themselves. Values go through the type's run-time information when a type is given, and
 * otherwise through the plain form chosen by mode.
 */
#include "orb-disp.hpp"

#include <cstring>

#include "orb-astdio.hpp"
#include "orb-processes.hpp"
#include "orb-rtis_utils.hpp"

namespace orb::disp {
namespace {
using namespace orb::astdio;

// Indexed by mode_type.
constexpr const char* mode_names[nbr_value_modes] = {" b2", " e8", "e32", "i32", "i64", "f64"};

// Indexed by mode_signal_type, MODE_SIGNAL to MODE_END.
constexpr const char* mode_signal_names[MODE_END + 1] = {
    "signal", "linkage", "buffer",      "out",   "inout",   "in",       "stable",
    "quiet",  "delayed", "transaction", "guard", "conv_in", "conv_out", "end"};

void put_signal_index(tarn_signal_ptr sig) { put_sig_index(signals::signal_ptr_to_index(sig)); }

// The value a direct driver's process has stored, read with the width of
// the signal's mode.
value_union read_storage(const void* location, mode_type mode) {
  value_union v;
  // The copy below may fill just part of the union, so the remaining bytes are cleared first.
  v.i64 = 0;
  std::memcpy(&v, location, mode_width(mode));
  return v;
}

// A null type is allowed and selects the raw form, where an enumeration value appears as its
// number.
void disp_any_value(value_union v, mode_type mode, tarn_rti_access type) {
  if (type != nullptr)
    rtis_utils::disp_value(stdout, v, type);
  else
    disp_value(v, mode);
}
}  // namespace

void disp_now() {
  put("Now is ");
  put_time(stdout, __tarn_now);
  put(" +");
  put_i32(stdout, processes::current_delta);
  new_line();
}

void disp_propagation_kind(propagation_kind_type kind) {
  put(signals::propagation_kind_names[kind]);
}

void disp_mode(mode_type mode) { put(mode < nbr_value_modes ? mode_names[mode] : "???"); }

void disp_mode_signal(mode_signal_type mode) {
  put(mode <= MODE_END ? mode_signal_names[mode] : "?");
}

void disp_value(value_union value, mode_type mode) {
  switch (mode) {
    case MODE_B2: put(value.b2 ? 'T' : 'F'); break;
    case MODE_E8: put_u32(stdout, value.e8); break;
    case MODE_E32: put_u32(stdout, value.e32); break;
    case MODE_I32: put_i32(stdout, value.i32); break;
    case MODE_I64: put_i64(stdout, value.i64); break;
    case MODE_F64: put_f64(stdout, value.f64); break;
    default: put('?');
  }
}

void put_sig_index(int32_t index) { put_i32(stdout, index); }

// Both bounds are inclusive, and a single signal is shown without a dash: 5 to 5 prints "5", 5 to
// 8 prints "5-8".
void put_sig_range(sig_table_range range) {
  put_sig_index(range.first);
  if (range.last != range.first) {
    put('-');
    put_sig_index(range.last);
  }
}

// Walks the chain from first, writing value@time items separated by commas; a null chain prints
// nothing.
void disp_transaction(const transaction* first, mode_type mode, tarn_rti_access type) {
  for (const transaction* t = first; t != nullptr; t = t->next) {
    if (t != first) put(", ");
    switch (t->kind) {
      case TRANS_VALUE: disp_any_value(t->value, mode, type); break;
      // A direct transaction holds the location of its value, so what is printed is the content at
      // the time of this call.
      case TRANS_DIRECT: disp_any_value(read_storage(t->value_location, mode), mode, type); break;
      case TRANS_NULL: put("NULL"); break;
      case TRANS_ERROR: put("ERROR"); break;
    }
    put('@');
    put_time(stdout, t->time);
  }
}

// Entries are numbered from 1 in table order. The kind decides which member of the entry is read,
// so a new kind must be put with the cases that use the same member.
void disp_signals_order() {
  auto& prop = signals::propagation_table();
  for (int32_t i = 1; i <= prop.last(); i++) {
    const propagation_type& e = prop[i];
    put_i32(stdout, i);
    put(": ");
    disp_propagation_kind(e.kind);
    switch (e.kind) {
      case DRV_ERROR:
        // An entry left unfilled: nothing to show, not even the line end.
        continue;
      case DRV_ONE_DRIVER:
      case EFF_ONE_DRIVER:
      case DRV_ONE_PORT:
      case EFF_ONE_PORT:
      case DRV_ONE_RESOLVED:
      case EFF_ONE_RESOLVED:
      case EFF_ACTUAL:
      case IMP_GUARD:
      case IMP_STABLE:
      case IMP_QUIET:
      case IMP_TRANSACTION:
      case IMP_DELAYED:
        put_signal_index(e.signal);
        break;
      case DRV_MULTIPLE:
      case EFF_MULTIPLE:
        // Several drivers or ports are covered by one entry, so the range comes from the
        // resolution record.
        put_sig_range(e.resolution->signal_range);
        break;
      case IMP_FORWARD:
        // This prints the signal's net number, not a signal table index as in the cases above.
        put_i32(stdout, e.signal->net);
        break;
      case IMP_FORWARD_BUILD:
        put_signal_index(e.forward->source);
        put(" -> ");
        put_signal_index(e.forward->target);
        break;
      case IN_CONVERSION:
      case OUT_CONVERSION:
        // For both directions the range read by the conversion is on the left and the range it
        // produces on the right.
        put_sig_range(e.conversion->source_range);
        put(" -> ");
        put_sig_range(e.conversion->dest_range);
        break;
      case PROP_END:
        break;
    }
    new_line();
  }
}

}  // namespace orb::disp
