/*
 * Prints the design's signals as text: a map of names to addresses and nets, the raw signal table,
 * a detailed line per scalar signal, and the path of one given signal. All but the raw table rest
 * on foreach_signal, which walks the design tree, keeps the current object and its context in
 * shared state, and hands each scalar signal to a callback. The path printer reads that state, so
 * it works only during such a walk. The table dump goes by index and needs no design tree.
 */
#include "orb-disp_signals.hpp"

#include "orb-astdio.hpp"
#include "orb-disp.hpp"
#include "orb-options.hpp"
#include "orb-rtis_addr.hpp"
#include "orb-rtis_utils.hpp"
#include "orb-vstrings.hpp"

namespace orb::disp_signals {
namespace {
using namespace orb::astdio;
namespace opt = orb::options;

// The declared object being displayed, and the block holding it.
struct State {
  // Meaningful only while foreach_signal is visiting an object; the object pointer goes back to
  // null afterwards. A walk started inside another walk's callback would overwrite both fields.
  rti_context cur_signals_map_ctxt{nullptr, nullptr};
  const tarn_rtin_object* cur_signals_map_obj = nullptr;
} st;

// foreach_signal reads signal pointers from the storage of the kinds accepted here, so a kind that
// stores plain values must not be added.
bool is_shown(tarn_rtik kind) {
  switch (kind) {
    case TARN_RTIK_SIGNAL:
    case TARN_RTIK_PORT:
    case TARN_RTIK_GUARD:
    case TARN_RTIK_ATTRIBUTE_TRANSACTION:
    case TARN_RTIK_ATTRIBUTE_QUIET:
    case TARN_RTIK_ATTRIBUTE_STABLE:
      return true;
    default:
      return false;
  }
}

// A 'transaction attribute object has no name of its own either: it is
// shown like the other two attributes.
void disp_signal_name(FILE* stream, const tarn_rtin_object* obj) {
  switch (obj->common.kind) {
    case TARN_RTIK_ATTRIBUTE_QUIET: put(stream, " 'quiet"); break;
    case TARN_RTIK_ATTRIBUTE_STABLE: put(stream, " 'stable"); break;
    case TARN_RTIK_ATTRIBUTE_TRANSACTION: put(stream, " 'transaction"); break;
    default:
      if (obj->name != nullptr) put(stream, obj->name);
  }
}

// Needs a current object, which disp_signal_name dereferences. The suffix that picks out one
// scalar is not included; callers write it next.
void put_object_path(FILE* stream) {
  rtis_utils::put(stream, st.cur_signals_map_ctxt);
  put(stream, '.');
  disp_signal_name(stream, st.cur_signals_map_obj);
}

// Walks every shown object of the design from the top, with the unit's
// current context and object set for the object's duration: calls
// object_start() once, then scalar(signal, suffix, scalar type) for each
// of its scalars in element order; scalar returns false to end the walk.
template <typename ObjectStart, typename Scalar>
void foreach_signal(ObjectStart object_start, Scalar scalar) {
  // The walk needs both the description tree and the storage it describes, so if either is absent
  // no callback runs.
  if (__tarn_rti_top_ptr == nullptr || __tarn_rti_top_instance == nullptr) return;
  bool stop = false;
  auto visit = [&](rti_context ctxt, tarn_rti_access rti) {
    if (!is_shown(rti->kind)) return TRAVERSE_OK;
    const auto* obj = reinterpret_cast<const tarn_rtin_object*>(rti);
    st.cur_signals_map_ctxt = ctxt;
    st.cur_signals_map_obj = obj;
    object_start();
    void* addr = rtis_addr::loc_to_addr(obj->common.depth, obj->loc, ctxt);
    rtis_utils::foreach_scalar(ctxt, obj->obj_type, addr, true,
                               [&](void* sig_addr, const vstring& suffix, tarn_rti_access type) {
                                 // This callback has no way to end foreach_scalar, so after a stop
                                 // the object's remaining scalars are passed over here, and the
                                 // traversal is ended once the object is done.
                                 if (stop) return;
                                 stop = !scalar(*static_cast<tarn_signal_ptr*>(sig_addr), suffix, type);
                               });
    st.cur_signals_map_obj = nullptr;
    return stop ? TRAVERSE_STOP : TRAVERSE_OK;
  };
  rtis_utils::traverse_blocks(rtis_addr::get_top_context(), visit);
}

const char* type_name(tarn_rti_access type) {
  // Every type record has its name right after the common header.
  const char* name = reinterpret_cast<const tarn_rtin_type_scalar*>(type)->name;
  return name != nullptr ? name : "?";
}

void disp_sources(tarn_signal_ptr sig, tarn_rti_access type) {
  if (sig->nbr_ports != 0) {
    put(';');
    put_u32(stdout, sig->nbr_ports);
    put(" ports");
  }
  // The driver list is read only for user signal modes; for other modes the port count is all that
  // is shown.
  if (!is_user_signal_mode(sig->s.signal_mode)) return;
  uint32_t n = sig->s.nbr_drivers;
  if (n == 0) {
    put("; no driver");
  } else if (n == 1) {
    put("; trans=");
    disp::disp_transaction(sig->s.drivers[0].first_transaction, sig->mode, type);
  } else {
    // A single driver stays on the signal's line, while several get an indented line each: three
    // drivers add three lines.
    for (uint32_t i = 0; i < n; i++) {
      new_line();
      put("   ");
      disp::disp_transaction(sig->s.drivers[i].first_transaction, sig->mode, type);
    }
  }
}

void disp_simple_signal(tarn_signal_ptr sig, tarn_rti_access type) {
  put(' ');
  put(stdout, static_cast<const void*>(sig));
  put(' ');
  disp::disp_mode(sig->mode);
  put(' ');
  // Four flag columns, each a letter or '-': active, event, has_active and effective source. A
  // signal with only the first two set shows "AE--".
  put(sig->active ? 'A' : '-');
  put(sig->event ? 'E' : '-');
  put(sig->has_active ? 'a' : '-');
  // The mode is tested first because effective_source is looked at only for user signal modes.
  bool eff = is_user_signal_mode(sig->s.signal_mode) && sig->s.effective_source != nullptr;
  put(eff ? 'e' : '-');
  put(" last_event=");
  put_time(stdout, sig->last_event);
  put(" last_active=");
  put_time(stdout, sig->last_active);
  put(" val=");
  rtis_utils::disp_value(stdout, sig->value, type);
  put("; drv=");
  rtis_utils::disp_value(stdout, sig->driving_value, type);
  if (opt::disp_sources) disp_sources(sig, type);
  if (opt::disp_sig_types) {
    put("; type=");
    put(type_name(type));
  }
  new_line();
}
}  // namespace

void disp_signals_map() {
  foreach_signal([] {},
                 [](tarn_signal_ptr sig, const vstring& suffix, tarn_rti_access) {
                   // The path is repeated for each scalar, so every line of the map can be read by
                   // itself.
                   put_object_path(stdout);
                   vstrings::put(stdout, suffix);
                   put(": ");
                   put(stdout, static_cast<const void*>(sig));
                   put(" net: ");
                   put_i32(stdout, sig->net);
                   if (sig->has_active) put(" +A");
                   new_line();
                   return true;
                 });
  std::fflush(stdout);
}

void disp_signals_table() {
  auto& table = signals::sig_table();
  // Both ends are inclusive, and the printed number is the signal's index in the table.
  for (int32_t i = table.first(); i <= table.last(); i++) {
    tarn_signal_ptr sig = table[i];
    disp::put_sig_index(i);
    put(": ");
    put(stdout, static_cast<const void*>(sig));
    if (sig->has_active) put(" +A");
    put(" net: ");
    put_i32(stdout, sig->net);
    put(" smode: ");
    disp::disp_mode_signal(sig->s.signal_mode);
    put(" #prt: ");
    put_u32(stdout, sig->nbr_ports);
    // Driver count, effective source and resolution are shown only for user signal modes, so other
    // lines end after the port count.
    if (is_user_signal_mode(sig->s.signal_mode)) {
      put(" #drv: ");
      put_u32(stdout, sig->s.nbr_drivers);
      if (sig->s.effective_source != nullptr) {
        put(" eff: ");
        put(stdout, static_cast<const void*>(sig->s.effective_source));
      }
      if (sig->s.resolution != nullptr) put(" resolved");
    }
    new_line();
    // Port addresses go on a second line of their own, which is left out when there are none.
    if (sig->nbr_ports > 0) {
      for (uint32_t p = 0; p < sig->nbr_ports; p++) {
        put("  ");
        put(stdout, static_cast<const void*>(sig->ports[p]));
      }
      new_line();
    }
  }
  std::fflush(stdout);
}

void disp_all_signals() {
  // The path is written with the first scalar: an object without any (a
  // null range) writes nothing, instead of a name that the next object's
  // line would continue.
  bool path_due = false;
  foreach_signal([&] { path_due = true; },
                 [&](tarn_signal_ptr sig, const vstring& suffix, tarn_rti_access type) {
                   // True only for an object's first scalar. An object with three scalars gives
                   // one line with path and suffix, then two with the suffix alone.
                   if (path_due) put_object_path(stdout);
                   path_due = false;
                   vstrings::put(stdout, suffix);
                   disp_simple_signal(sig, type);
                   return true;
                 });
}

// Walks the whole design: used on error paths only.
void put_signal_name(FILE* stream, tarn_signal_ptr sig) {
  bool found = false;
  foreach_signal([] {},
                 [&](tarn_signal_ptr s, const vstring& suffix, tarn_rti_access) {
                   // True carries the walk on and false ends it, so a signal reachable through
                   // several objects is named after the first one met.
                   if (s != sig) return true;
                   found = true;
                   put_object_path(stream);
                   vstrings::put(stream, suffix);
                   return false;
                 });
  // Nothing has been written unless a match was found, so this text stands alone; it also covers a
  // design without a description tree.
  if (!found) put(stream, "(unknown signal)");
}

}  // namespace orb::disp_signals
