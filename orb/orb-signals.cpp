// The signal kernel: signal records and their table, drivers and signal
// assignment, resolution, the ordering of signals into nets with the
// propagation table, and the per-cycle update of driving and effective
// values with events.
#include "orb-signals.hpp"

#include "orb-disp_signals.hpp"

#include <alloca.h>

#include <cstdlib>
#include <cstring>

#include "orb-errors.hpp"
#include "orb-options.hpp"
#include "orb-processes.hpp"
#include "orb-rtis_types.hpp"

// The std_logic_1164 resolver, absent from a design that does not use the
// package (the reference then stays null).
extern "C" void ieee__std_logic_1164__resolved_RESOLV(void* instance, void* target,
                                                      const bool* drivers_on, uint32_t nbr_active,
                                                      uint32_t nbr_drivers, uint32_t nbr_ports)
    __attribute__((weak));

extern "C" {
// Head of the chain of signals to update, linked through `link`. Once init() has run, the chain
// ends at chains.signal_end, whose own link is null. A null `link` therefore means "not chained",
// and the tests before an insertion rely on that.
tarn_signal_ptr __tarn_signal_active_chain = nullptr;
}

namespace orb::signals {

// init() must point the chains at signal_end before one is walked: the walks stop at a record with
// a null link and read that field without testing the head for null.
update_chains chains{};

// Built from the ORB_PROPAGATION_KINDS list, one string per item in the list's order, so a name is
// found by the position of its kind in that list.
const char* const propagation_kind_names[nbr_propagation_kinds] = {
#define X(kind, name) name,
    ORB_PROPAGATION_KINDS(X)
#undef X
};

namespace {
// An anonymous implicit signal declaration of a std.standard type.
constexpr tarn_rtin_object implicit_signal_rti(const tarn_rtin_type_enum& type) {
  // With mode 0 the has-active and signal-kind bits are clear: a signal given this declaration is
  // not guarded, and under ACTIVITY_MINIMAL it starts with has_active false.
  return {.common = {.kind = TARN_RTIK_SIGNAL, .depth = 0, .mode = 0, .max_depth = 0},
          .name = nullptr,
          .loc = 0,
          .obj_type = &type.common};
}

// The kernel's working state apart from the chains. There is a single instance, which the
// functions below share without passing it, so the order in which creation calls are made matters:
// several fields carry information from one call to the next.
struct State {
  // Makes unit_init do its work once, however often it is called.
  bool elaborated = false;
  // Signals in creation order, indexed from 0. The elements of a resolved composite and the two
  // sides of a conversion occupy consecutive indexes, which is why a sig_table_range of two bounds
  // is enough to name them.
  growable_table<tarn_signal_ptr, 0> sig_table{128};
  // The declaration given to the signals created next.
  const tarn_rtin_object* sig_rti = nullptr;
  // The resolution record of a resolved composite being created.
  resolved_signal_type* current_resolv = nullptr;
  // The target of the prefix and guard-dependence registrations that follow a creation. A 'delayed
  // signal does not set it, since it receives its prefix when it is created.
  tarn_signal_ptr last_implicit_signal = nullptr;
  int64_t nbr_active = 0;
  int64_t nbr_events = 0;
  tarn_rtin_object bit_signal_rti = implicit_signal_rti(std__standard__bit__RTI);
  tarn_rtin_object boolean_signal_rti = implicit_signal_rti(std__standard__boolean__RTI);
  tarn_rtin_object guard_rti = implicit_signal_rti(std__standard__boolean__RTI);
  // Steps, indexed from 1. While signals are being ordered this is one dependency-ordered list;
  // create_nets then regroups it into one block per net, each block preceded by a PROP_END header.
  growable_table<propagation_type, 1> propagation{128};
  // Counts net numbers during create_nets. The signals' net fields are changed to header positions
  // at its end, so this number is not an index into the table.
  int32_t last_signal_net = 0;
  // Null when the package is not linked in, so order_all_signals tests it for null before
  // comparing a resolution function with it.
  resolver_fn std_logic_resolver = ieee__std_logic_1164__resolved_RESOLV;
} st;

using errors::error;
using errors::internal_error;
namespace opt = orb::options;

void* alloc(size_t size) {
  void* p = std::malloc(size);
  if (p == nullptr) out_of_memory();
  return p;
}

// The memory is not initialised and no constructor runs: the caller has to set the fields. Records
// are released with std::free, so T must be plain data.
template <typename T>
T* new_record() {
  return static_cast<T*>(alloc(sizeof(T)));
}

// `count` is the new total, not the number of elements added. A null array is accepted, which is
// how the first element is stored. The block may move, so pointers and references into the old
// array must not be used after the call.
template <typename T>
T* grow_array(T* array, uint32_t count) {
  void* p = std::realloc(array, sizeof(T) * count);
  if (p == nullptr) out_of_memory();
  return static_cast<T*>(p);
}

// base + delay, false when the sum passes the highest time (the event would
// never happen).
bool add_time(tarn_time base, tarn_time delay, tarn_time* sum) {
  // The builtin returns true on overflow, hence the negation. With `base` at the type's highest
  // value and `delay` 1 the result is false and *sum holds a wrapped number, so callers must look
  // at the result before using the sum.
  return !__builtin_add_overflow(base, delay, sum);
}

propag_order_flag order_state(tarn_signal_ptr sig) {
  return static_cast<propag_order_flag>(sig->flags.order_state);
}
void set_order_state(tarn_signal_ptr sig, propag_order_flag f) { sig->flags.order_state = f; }

// The modes that own a list of timed attribute transactions. 'transaction and guard signals are
// left out: they react to their ports in the same cycle and have nothing that matures later.
bool is_implicit_attribute(tarn_signal_ptr sig) {
  mode_signal_type m = sig->s.signal_mode;
  return m == MODE_STABLE || m == MODE_QUIET || m == MODE_DELAYED;
}

tarn_signal_ptr& sig_at(int32_t index) { return st.sig_table[index]; }

// The array is a flat copy of event_actions made by build_event_processes, so it must go whenever
// that list changes. Freeing a null array is harmless, and null means that no copy exists.
void drop_event_processes(tarn_signal_ptr sig) {
  std::free(const_cast<process_type**>(sig->event_processes));
  sig->event_processes = nullptr;
}

// Plain insertions at the head of the future list and the implicit chain.
void push_future(tarn_signal_ptr sig) {
  // There is no membership test: the signal must not be on the list yet. Pushing the head again
  // would make its future_link point to itself, and the walks of the list would not end.
  sig->future_link = chains.future_list;
  chains.future_list = sig;
}

// The implicit chain and the active chain share the `link` field, so a signal can be on one of
// them at a time. The signal must be unchained here, or the rest of its former chain would be
// lost.
void push_implicit(tarn_signal_ptr sig) {
  sig->link = chains.implicit_active_chain;
  chains.implicit_active_chain = sig;
}

// ---------------------------------------------------------------------------
// Transactions.

transaction* new_transaction(transaction_kind kind, tarn_time time) {
  // `time` is an absolute time at which the transaction matures. The assignment entry points pass
  // 0, and the assignment functions overwrite it once the delay has been added to the current
  // time.
  auto* t = new_record<transaction>();
  t->kind = kind;
  t->line = 0;
  t->next = nullptr;
  t->time = time;
  t->value.i64 = 0;
  return t;
}

transaction* new_value_transaction(value_union v, tarn_time time) {
  transaction* t = new_transaction(TRANS_VALUE, time);
  t->value = v;
  return t;
}

// Carries a failed range check to the moment the value would take effect, where it is reported.
// The file name is kept as a pointer, so the string must live as long as the transaction.
transaction* new_error_transaction(const char* file, int32_t line) {
  transaction* t = new_transaction(TRANS_ERROR, 0);
  t->file = file;
  t->line = line;
  return t;
}

void free_in(transaction* t) {
  if (t != nullptr) std::free(t);
}

// Releases `t` and every transaction linked after it.
void free_list(transaction* t) {
  while (t != nullptr) {
    // The link is read before the record is freed.
    transaction* next = t->next;
    free_in(t);
    t = next;
  }
}

[[noreturn]] void error_trans_error(const transaction* t) {
  errors::error_c("range check error on signal at ");
  errors::error_c(t->file);
  errors::error_c(":");
  errors::error_c(t->line);
  errors::error_e("");
}

// The value in a process's storage, with the mode's width, into the low
// bytes of `dst`.
inline void direct_assign(value_union& dst, const void* location, mode_type mode) {
  // Writes 1, 4 or 8 bytes and leaves the other bytes of the union as they were. Two values must
  // therefore be compared according to their mode, not as whole 64-bit words.
  switch (mode) {
    case MODE_B2:
    case MODE_E8:
      std::memcpy(&dst, location, 1);
      break;
    case MODE_E32:
    case MODE_I32:
      std::memcpy(&dst, location, 4);
      break;
    case MODE_I64:
    case MODE_F64:
      std::memcpy(&dst, location, 8);
      break;
  }
}

// The reverse of direct_assign: puts a value into a process's storage, touching no more than the
// mode's width, so neighbouring variables are not overwritten.
void store_value(void* location, value_union v, mode_type mode) {
  std::memcpy(location, &v, mode_width(mode));
}

// Two null transactions match, and so do two error transactions whatever their file and line;
// values are compared according to the mode.
bool transactions_match(const transaction* a, const transaction* b, mode_type mode) {
  if (a->kind != b->kind) return false;
  return a->kind != TRANS_VALUE || value_equal(a->value, b->value, mode);
}

// ---------------------------------------------------------------------------
// Assignment.

void tarn_signal_start_assign(tarn_signal_ptr sig, tarn_time reject, transaction* trans,
                              tarn_time after) {
  // Schedules the first element of a waveform on the driver of the current process. `trans`
  // belongs to this function from here on: it is linked into the driver's list, or freed when it
  // is not kept. A process without a driver for the signal ends in the error of find_driver.
  driver_type& drv = sig->s.drivers[find_driver(sig)];
  if (after < 0) error("negative time expression in signal assignment");
  // A zero delay chains the signal for the next delta cycle, any other delay puts it on the future
  // list that the next-time search scans. The null tests keep a signal from being inserted twice
  // when several processes, or several statements, assign it.
  if (after == 0) {
    if (sig->link == nullptr) sig->link = unithread::atomic_insert(&__tarn_signal_active_chain, sig);
  } else if (sig->future_link == nullptr) {
    sig->future_link = unithread::atomic_insert(&chains.future_list, sig);
  }

  tarn_time time;
  // A time past the highest one would not be reached: the transaction is freed and the pending
  // ones are left alone. The signal may stay chained without a matching transaction; the update
  // and the search both accept an empty remainder of the list.
  if (!add_time(__tarn_now, after, &time) || time < 0) {
    free_in(trans);
    return;
  }

  // A driver made by __tarn_signal_direct_driver ends its list with a TRANS_DIRECT entry, and
  // nothing is queued on it: the value goes straight to the process's storage and is picked up at
  // the update. This is why a delay is refused, and why an error is reported at once instead of at
  // maturity.
  if (drv.last_transaction->kind == TRANS_DIRECT) {
    if (after != 0) internal_error("direct assign with non-0 after");
    if (trans->kind == TRANS_ERROR) error_trans_error(trans);
    if (trans->kind != TRANS_VALUE) internal_error("direct assign with non-value");
    store_value(drv.last_transaction->value_location, trans->value, sig->mode);
    free_in(trans);
    return;
  }

  // Everything scheduled at or after the new time goes; the first
  // transaction (the current value) always stays.
  if (time <= drv.last_transaction->time) {
    // With transactions pending at 10, 20 and 30 and a new one at 20, the walk stops with `prev`
    // at 10 and `el` at 20, and 20 and 30 are freed. Starting from prev->next is what protects the
    // current value, even when its time equals the new one.
    transaction* prev = drv.first_transaction;
    transaction* el = prev->next;
    while (el != nullptr && el->time < time) {
      prev = el;
      el = el->next;
    }
    if (el != nullptr) {
      // The list is cut and its tail moved back before the removed part is freed, so that
      // last_transaction does not point to released memory when the new transaction is appended
      // below.
      prev->next = nullptr;
      drv.last_transaction = prev;
      free_list(el);
    }
  }

  // The new transaction is now later than whatever is still pending, so appending it keeps the
  // pending times strictly ascending.
  trans->time = time;
  trans->next = nullptr;
  drv.last_transaction->next = trans;
  drv.last_transaction = trans;

  if (reject < 0) error("pulse rejection is negative");
  if (reject > 0) {
    // The limit also guarantees that the window starts no earlier than the current time. With now
    // at 0, a delay of 10 and a rejection of 4, the window starts at 6.
    if (reject > after) error("pulse rejection greater than first waveform delay");
    tarn_time window = time - reject;
    // P: the last transaction before the window (the first one at least).
    transaction* p = drv.first_transaction;
    while (p->next != trans && p->next->time < window) p = p->next;
    // Only an unbroken run of transactions matching the new one, right
    // before it, survives in the window.
    transaction* e = p->next;
    // Say 3, 7 (value 1) and 8 (value 0) are pending, the window starts at 6 and the new
    // transaction is value 1 at 10. `p` is the one at 3. The one at 7 matches and is kept for the
    // moment; the one at 8 does not, so both 7 and 8 are removed and 3 is followed directly by 10.
    while (e != trans) {
      transaction* next = e->next;
      if (!transactions_match(e, trans, sig->mode)) {
        // Ending the list at `e` first makes free_list stop there. It releases everything from
        // p->next to `e`, which includes transactions that had matched so far: a mismatch breaks
        // the run before it.
        e->next = nullptr;
        free_list(p->next);
        p->next = next;
      }
      e = next;
    }
  }

  if (drv.last_transaction->next != nullptr) error("tarn_signal_start_assign internal_error");
}

void tarn_signal_next_assign(tarn_signal_ptr sig, transaction* trans, tarn_time after) {
  // Adds a later element of a waveform whose first element went through tarn_signal_start_assign.
  // That call has already removed what was scheduled at or after its time, so nothing needs to be
  // cancelled here; the transaction is appended or freed.
  driver_type& drv = sig->s.drivers[find_driver(sig)];
  if (after > 0 && sig->future_link == nullptr) {
    sig->future_link = chains.future_list;
    chains.future_list = sig;
  }
  tarn_time time;
  if (!add_time(__tarn_now, after, &time)) {
    // Later than the highest time: it would never mature.
    free_in(trans);
    return;
  }
  trans->time = time;
  // Times must strictly increase. At time 100, delays of 5 and then 8 give 105 and 108; a second
  // delay of 5 would give 105 twice and is an error.
  if (time <= drv.last_transaction->time) error("transactions not in ascending order");
  drv.last_transaction->next = trans;
  drv.last_transaction = trans;
}

// The short cut requires net_one_driver, a value that create_nets assigns, so before the nets
// exist the full path is taken. It is also skipped when has_active is set, because then an
// assignment of the same value still has to show as activity.
void simple_assign(tarn_signal_ptr sig, value_union v) {
  // The unchanged value on a single-driver signal with nothing pending
  // changes nothing: no transaction, no activity.
  if (!sig->has_active && sig->net == net_one_driver && value_equal(v, sig->value, sig->mode) &&
      sig->s.drivers[0].first_transaction->next == nullptr)
    return;
  tarn_signal_start_assign(sig, 0, new_value_transaction(v, 0), 0);
}

void check_guarded(tarn_signal_ptr sig) {
  if (!is_signal_guarded(sig)) error("null transaction for a non-guarded target");
}

// ---------------------------------------------------------------------------
// Signal update.

void update_one_driver(tarn_signal_ptr sig) {
  // The first transaction of a driver holds its current value, and the one after it is the next to
  // mature. Maturing means dropping the first and letting the next take its place, so a driver's
  // list is not empty after its creation.
  driver_type& drv = sig->s.drivers[0];
  transaction* first = drv.first_transaction;
  transaction* next = first->next;
  // A rejection window may have removed this cycle's transaction while the
  // signal stayed chained: a later one waits for its own time.
  if (next == nullptr || next->time != __tarn_now) return;
  mark_active(sig);
  drv.first_transaction = next;
  free_in(first);
  switch (next->kind) {
    case TRANS_VALUE:
      sig->driving_value = next->value;
      set_effective_value(sig, next->value);
      break;
    case TRANS_DIRECT:
      // Signals with a direct driver have net_one_direct and are updated by update_one_direct, so
      // meeting one here means the net was set wrongly.
      internal_error("update_signals: trans_direct");
    case TRANS_NULL:
      // A null transaction disconnects a driver, which makes sense for a resolved signal; this one
      // takes its value from a single driver.
      error("null transaction");
    case TRANS_ERROR:
      error_trans_error(next);
  }
}

// The list of a direct driver keeps its two entries, the current value and the direct one. The
// value is refreshed in place from the process's storage and nothing is freed. There is no time to
// compare: being chained is enough to be active.
[[gnu::always_inline]] inline void update_one_direct(tarn_signal_ptr sig) {
  mark_active_inline(sig);
  driver_type& drv = sig->s.drivers[0];
  value_union& v = drv.first_transaction->value;
  direct_assign(v, drv.last_transaction->value_location, sig->mode);
  sig->driving_value = v;
  apply_effective_value(sig, v);
}

// Advances every driver whose next transaction is due now; true when one
// did (a direct driver always counts).
bool advance_drivers(tarn_signal_ptr sig) {
  // There is no early return once a driver has advanced. Several can be due in the same cycle, and
  // one left behind would keep a transaction whose time has passed and which would then not equal
  // any later time.
  bool act = false;
  for (uint32_t i = 0; i < sig->s.nbr_drivers; i++) {
    driver_type& drv = sig->s.drivers[i];
    transaction* first = drv.first_transaction;
    transaction* next = first->next;
    if (next == nullptr) continue;
    if (next->kind == TRANS_DIRECT) {
      direct_assign(first->value, next->value_location, sig->mode);
      act = true;
    } else if (next->time == __tarn_now) {
      drv.first_transaction = next;
      free_in(first);
      act = true;
    }
  }
  return act;
}

// As for one driver: a rejection window may have removed every transaction
// of this cycle while the signal stayed chained; it is then not active, and
// its value is not resolved again.
void update_one_resolved(tarn_signal_ptr sig) {
  // The drivers must advance before the resolution, which reads the first transaction of each. The
  // resolved value is taken from driving_value and applied as the effective one.
  if (!advance_drivers(sig)) return;
  mark_active(sig);
  compute_resolved_signal(sig->s.resolution);
  set_effective_value(sig, sig->driving_value);
}

bool get_resolved_activity(tarn_signal_ptr sig) {
  // The ports need no look once a driver has advanced: they have no state to move on, and their
  // own steps came earlier in the net, so their active flags are already those of this cycle.
  if (advance_drivers(sig)) return true;
  for (uint32_t i = 0; i < sig->nbr_ports; i++)
    if (sig->ports[i]->active) return true;
  return false;
}

// The member pointer selects `active` or `event`. Without ports the result is false.
bool any_port(tarn_signal_ptr sig, bool tarn_signal::*flag) {
  for (uint32_t i = 0; i < sig->nbr_ports; i++)
    if (sig->ports[i]->*flag) return true;
  return false;
}

// The driving step of a net entry with one ordinary or direct driver.
void drive_one_driver(tarn_signal_ptr sig) {
  // Like update_one_driver, but it stops at the driving value. Whether that is also the effective
  // value depends on the kind of the step, and effective_step decides it afterwards.
  driver_type& drv = sig->s.drivers[0];
  transaction* first = drv.first_transaction;
  transaction* next = first->next;
  if (next == nullptr) return;
  if (next->kind == TRANS_DIRECT) {
    mark_active(sig);
    direct_assign(first->value, next->value_location, sig->mode);
    sig->driving_value = first->value;
  } else if (next->time == __tarn_now) {
    mark_active(sig);
    drv.first_transaction = next;
    free_in(first);
    switch (next->kind) {
      case TRANS_VALUE:
        sig->driving_value = next->value;
        break;
      case TRANS_DIRECT:
        internal_error("run_propagation: trans_direct");
      case TRANS_NULL:
        error("null transaction");
      case TRANS_ERROR:
        error_trans_error(next);
    }
  }
}

// Both bounds are included, so a range with equal bounds visits one signal.
template <typename F>
void for_range(sig_table_range r, F f) {
  for (int32_t i = r.first; i <= r.last; i++) f(sig_at(i));
}

// The first half of a step: works out activity and the driving value. It relies on the order of
// the table, where the steps of the sources stand before those of the signals that use them.
void driving_step(const propagation_type& e) {
  tarn_signal_ptr sig = e.signal;
  switch (e.kind) {
    case DRV_ERROR:
      internal_error("update signals");
    case DRV_ONE_DRIVER:
    case EFF_ONE_DRIVER:
      drive_one_driver(sig);
      break;
    case DRV_ONE_PORT:
    case EFF_ONE_PORT:
      if (sig->ports[0]->active) {
        mark_active(sig);
        sig->driving_value = sig->ports[0]->driving_value;
      }
      break;
    case DRV_ONE_RESOLVED:
    case EFF_ONE_RESOLVED:
      if (get_resolved_activity(sig)) {
        mark_active(sig);
        compute_resolved_signal(sig->s.resolution);
      }
      break;
    case DRV_MULTIPLE:
    case EFF_MULTIPLE: {
      // Every element's drivers advance, so all are visited.
      bool act = false;
      for_range(e.resolution->signal_range, [&](tarn_signal_ptr x) {
        if (get_resolved_activity(x)) act = true;
      });
      if (act) {
        // One active element makes the whole composite active, because a single call of the
        // resolution function produces all of its elements.
        for_range(e.resolution->signal_range, mark_active);
        compute_resolved_signal(e.resolution);
      }
      break;
    }
    case EFF_ACTUAL:
      // A port that takes its effective value from another signal is active when that signal is.
      // Its own driving step may have marked it already, and it is then not marked again.
      if (sig->s.effective_source->active && !sig->active) mark_active(sig);
      break;
    case IMP_FORWARD:
      // `sig` is not a member of this net but the implicit signal to be told about it: create_nets
      // replaced the source by the target. It waits on the implicit chain until the chained nets
      // have run. A signal that is already chained on either list is left where it is.
      if (sig->link == nullptr) push_implicit(sig);
      break;
    case IMP_DELAYED: {
      transaction* head = sig->s.attribute_transactions;
      transaction* next = head->next;
      // Moves the matured value of a 'delayed signal to the head of its list. The effective step
      // of the same entry applies it and then looks at the prefix for a new one.
      if (next != nullptr && next->time == __tarn_now) {
        mark_active(sig);
        sig->s.attribute_transactions = next;
        free_in(head);
        sig->driving_value = next->value;
      }
      break;
    }
    case OUT_CONVERSION:
      set_conversion_activity(e.conversion);
      break;
    // These kinds do their work in effective_step, where the effective values and events they
    // depend on are available, or have no work at all.
    case IMP_FORWARD_BUILD:
    case IMP_GUARD:
    case IMP_STABLE:
    case IMP_QUIET:
    case IMP_TRANSACTION:
    case IN_CONVERSION:
    case PROP_END:
      break;
  }
}

// 'stable and 'quiet: false on a prefix event (activity), back to true
// attribute_time later unless restarted.
void set_stable_quiet_activity(propagation_kind_type kind, tarn_signal_ptr sig) {
  bool trigger;
  switch (kind) {
    case IMP_STABLE:
      trigger = any_port(sig, &tarn_signal::event);
      break;
    case IMP_QUIET:
      trigger = any_port(sig, &tarn_signal::active);
      break;
    default:
      internal_error("set_stable_quiet_activity");
  }
  if (trigger) mark_active(sig);
  transaction* head = sig->s.attribute_transactions;
  if (sig->active) {
    // A trigger restarts the interval. For an attribute time of 5, a prefix event at 10 schedules
    // the return to true at 15; another event at 12 frees that transaction and schedules 17. If
    // the sum overflows, nothing is scheduled and the value stays false.
    sig->driving_value.i64 = 0;
    free_in(head->next);
    head->next = nullptr;
    tarn_time time;
    if (add_time(__tarn_now, sig->s.attribute_time, &time))
      head->next = new_value_transaction(make_value<uint8_t>(1), time);
    set_effective_value(sig, make_value<uint8_t>(0));
    // With no delay the return to true is due in the next delta cycle of the same time. Chaining
    // the signal lets update_implicit_and_close find that transaction and queue the signal again.
    if (sig->s.attribute_time == 0) add_active_chain(sig);
  } else if (head->next != nullptr && head->next->time == __tarn_now) {
    mark_active(sig);
    transaction* next = head->next;
    sig->s.attribute_transactions = next;
    free_in(head);
    sig->driving_value = next->value;
    set_effective_value(sig, next->value);
  }
}

// 'delayed: each prefix event schedules the prefix's value attribute_time
// later; pending transactions at one time replace each other. The head is
// the current value and is never replaced: with a zero delay it can carry
// this very time (a transaction that matured in this cycle, when the prefix
// has events in consecutive delta cycles), and the new one follows it.
void schedule_delayed(tarn_signal_ptr sig) {
  tarn_signal_ptr prefix = sig->ports[0];
  // Events count here, not activity: a prefix assigned the value it already has schedules nothing.
  if (!prefix->event) return;
  tarn_time time;
  if (add_time(__tarn_now, sig->s.attribute_time, &time)) {
    transaction* t = new_value_transaction(prefix->value, time);
    transaction* head = sig->s.attribute_transactions;
    transaction* prev = nullptr;
    transaction* last = head;
    while (last->next != nullptr) {
      prev = last;
      last = last->next;
    }
    // The delay is constant and the current time does not go back, so a transaction later than the
    // new one cannot be pending.
    if (last->time > time) internal_error("delayed time");
    // Two events of the prefix in consecutive delta cycles at time 10, with a delay of 5, both
    // give time 15. The second value takes the place of the first, so that one transaction matures
    // at 15.
    if (last->time == time && last != head) {
      prev->next = t;
      free_in(last);
    } else {
      last->next = t;
    }
  }
  if (sig->s.attribute_time == 0) add_active_chain(sig);
}

// The second half of a step, run right after the driving half of the same entry. The DRV kinds
// fall to the default: their signals get an effective value from elsewhere, for instance from an
// EFF_ACTUAL or conversion step later in the table.
void effective_step(const propagation_type& e) {
  tarn_signal_ptr sig = e.signal;
  switch (e.kind) {
    case DRV_ERROR:
      internal_error("run_propagation(2)");
    case EFF_ONE_DRIVER:
    case EFF_ONE_PORT:
    case EFF_ONE_RESOLVED:
      if (sig->active) set_effective_value(sig, sig->driving_value);
      break;
    case EFF_MULTIPLE:
      // Testing the first element is enough, since driving_step marks all the elements of a
      // composite together.
      if (sig_at(e.resolution->signal_range.first)->active)
        for_range(e.resolution->signal_range,
                  [](tarn_signal_ptr x) { set_effective_value(x, x->driving_value); });
      break;
    case EFF_ACTUAL:
      // The source's effective value is copied, not its driving value; the ordering has placed the
      // step that computes it before this one.
      if (sig->active) set_effective_value(sig, sig->s.effective_source->value);
      break;
    case IMP_GUARD:
      // The guard expression is evaluated again on activity of a dependency, even when no value
      // changed.
      if (any_port(sig, &tarn_signal::active)) mark_active(sig);
      if (sig->active) {
        sig->driving_value.b2 = sig->s.guard_function(sig->s.guard_instance);
        set_effective_value(sig, sig->driving_value);
      }
      break;
    case IMP_STABLE:
    case IMP_QUIET:
      set_stable_quiet_activity(e.kind, sig);
      break;
    case IMP_TRANSACTION:
      if (any_port(sig, &tarn_signal::active)) {
        mark_active(sig);
        // The value flips between 0 and 1 in each cycle in which the prefix is active, so every
        // such cycle gives an event.
        set_effective_value(sig, make_value<uint8_t>(sig->value.b2 == 0 ? 1 : 0));
      }
      break;
    case IMP_DELAYED:
      // The matured value is applied first. Scheduling afterwards appends behind the new head, so
      // a prefix event in this same cycle does not disturb the value being shown now.
      if (sig->active) set_effective_value(sig, sig->driving_value);
      schedule_delayed(sig);
      break;
    case IN_CONVERSION:
      set_conversion_activity(e.conversion);
      break;
    default:
      break;
  }
}

// Runs one net's steps, from `start` to the next header.
void run_propagation(int32_t start) {
  // `start` is the entry after the net's header. The table ends with a header too, so the last net
  // also meets a PROP_END.
  for (int32_t i = start;; i++) {
    const propagation_type& e = st.propagation[i];
    if (e.kind == PROP_END) return;
    driving_step(e);
    effective_step(e);
  }
}

// Propagates the net of `sig` once per update.
void update_net(tarn_signal_ptr sig) {
  // Several signals of one net can be chained in a cycle, while its steps must run once: a second
  // run would find matured transactions already consumed. The flag on the net's header prevents
  // it.
  propagation_type& header = st.propagation[sig->net];
  if (header.updated) return;
  header.updated = true;
  run_propagation(sig->net + 1);
  // Leaves one signal of the net on the active chain, through which update_implicit_and_close
  // finds the header and clears its flag for the next cycle.
  add_active_chain(sig);
}

// A signal of a net taken from the active chain. A 'stable, 'quiet or
// 'delayed signal found due by the next-time search waits for the implicit
// step, after its prefix's net has run in this cycle: an event of the
// prefix at the same time is then seen (the prefix's forward step does not
// chain a signal that is already chained).
__attribute__((noinline)) void update_chained_net(tarn_signal_ptr sig) {
  if (is_implicit_attribute(sig))
    push_implicit(sig);
  else
    update_net(sig);
}

// Gives a net its initial values with the same steps as a cycle, but without activity, events or
// any advance of the drivers. The first switch sets driving values, the second effective ones.
void init_net_entry(const propagation_type& e) {
  tarn_signal_ptr sig = e.signal;
  switch (e.kind) {
    case DRV_ERROR:
      internal_error("init_signals");
    case DRV_ONE_PORT:
    case EFF_ONE_PORT:
      sig->driving_value = sig->ports[0]->driving_value;
      break;
    case DRV_ONE_RESOLVED:
    case EFF_ONE_RESOLVED:
      // A resolved signal without ports keeps the driving value it was created or initialised
      // with.
      if (sig->nbr_ports > 0) compute_resolved_signal(sig->s.resolution);
      break;
    case DRV_MULTIPLE:
    case EFF_MULTIPLE:
      compute_resolved_signal(e.resolution);
      break;
    case IMP_DELAYED:
      sig->driving_value = sig->ports[0]->driving_value;
      break;
    case OUT_CONVERSION:
      call_conversion_function(e.conversion);
      break;
    default:
      break;
  }
  switch (e.kind) {
    case DRV_ERROR:
      internal_error("init_signals(2)");
    case EFF_ONE_DRIVER:
    case EFF_ONE_PORT:
    case EFF_ONE_RESOLVED:
    case IMP_DELAYED:
      sig->value = sig->driving_value;
      break;
    case EFF_MULTIPLE:
      for_range(e.resolution->signal_range, [](tarn_signal_ptr x) { x->value = x->driving_value; });
      break;
    case EFF_ACTUAL:
      sig->value = sig->s.effective_source->value;
      break;
    case IMP_GUARD:
      sig->driving_value.b2 = sig->s.guard_function(sig->s.guard_instance);
      sig->value = sig->driving_value;
      break;
    case IN_CONVERSION:
      call_conversion_function(e.conversion);
      break;
    default:
      break;
  }
}

void examine_future(tarn_signal_ptr sig, const transaction* t, tarn_time& res) {
  // A direct transaction carries no scheduled time: it does not count in the search.
  if (t == nullptr || t->kind == TRANS_DIRECT) return;
  // `res` is the earliest time found so far, and the active chain holds the signals due at it.
  // With times 30, 20, 25 and 20 met in that order, the chain is started at 30, flushed and
  // restarted at 20, left alone for 25, and extended by the last. The link test covers a signal
  // with two drivers due together.
  if (t->time == res && sig->link == nullptr) {
    add_active_chain(sig);
  } else if (t->time < res) {
    flush_active_list();
    add_active_chain(sig);
    res = t->time;
  }
  // A transaction for the current time should have matured in the cycle just done; finding one
  // here would make the simulation search forever without advancing.
  if (res == __tarn_now) internal_error("find_next_time(2)");
}

// ---------------------------------------------------------------------------
// Ordering and nets.

void add_propagation(propagation_type e) {
  if (e.kind == DRV_ERROR) {
    st.propagation.increment_last();
    st.propagation[st.propagation.last()].kind = DRV_ERROR;
  } else {
    st.propagation.append(e);
  }
}

// The kind of an entry tells which of its pointers is meaningful: the signal here, the resolution
// record or the conversion in the two functions below.
void add_signal_step(propagation_kind_type kind, tarn_signal_ptr sig) {
  propagation_type e;
  e.kind = kind;
  e.signal = sig;
  add_propagation(e);
}

void add_resolution_step(propagation_kind_type kind, resolved_signal_type* r) {
  propagation_type e;
  e.kind = kind;
  e.resolution = r;
  add_propagation(e);
}

void add_conversion_step(propagation_kind_type kind, sig_conversion_type* c) {
  propagation_type e;
  e.kind = kind;
  e.conversion = c;
  add_propagation(e);
}

// For each prefix, an entry that belongs to the prefix's net but names the implicit signal to
// wake. The two are kept in a small record until create_nets has placed the entry; it then frees
// the record and keeps the target alone.
void add_forward_propagation(tarn_signal_ptr sig) {
  for (uint32_t i = 0; i < sig->nbr_ports; i++) {
    auto* f = new_record<forward_build_type>();
    *f = {sig->ports[i], sig};
    propagation_type e;
    e.kind = IMP_FORWARD_BUILD;
    e.forward = f;
    add_propagation(e);
  }
}

void order_signal_list(tarn_signal_ptr sig, propag_order_flag order) {
  for (uint32_t i = 0; i < sig->nbr_ports; i++) order_signal(sig->ports[i], order);
}

void set_range_state(sig_table_range r, propag_order_flag f) {
  for_range(r, [f](tarn_signal_ptr x) { set_order_state(x, f); });
}

// compute_resolved_signal uses one driver index for all the elements of a composite, so the
// elements must have the same number of drivers.
void check_resolved_driver(resolved_signal_type* r) {
  uint32_t n = sig_at(r->signal_range.first)->s.nbr_drivers;
  for (int32_t i = r->signal_range.first + 1; i <= r->signal_range.last; i++)
    if (sig_at(i)->s.nbr_drivers != n) error("missing drivers for subelement of a resolved signal");
}

// The driving step of ordering; false when the signal is finished (an
// implicit signal).
bool order_driving(tarn_signal_ptr sig) {
  // Orders depth first: the sources of a signal are ordered before its own step is appended, so
  // the table can be run from top to bottom. The BEING states stay set during the recursion, and
  // order_signal reports a loop when it meets one.
  switch (sig->s.signal_mode) {
    case MODE_SIGNAL:
    case MODE_LINKAGE:
    case MODE_BUFFER:
    case MODE_OUT:
    case MODE_INOUT:
    case MODE_IN: {
      resolved_signal_type* r = sig->s.resolution;
      // True when the driving value is also the effective value. One EFF step then does both;
      // otherwise a DRV step is added here and order_effective completes the signal.
      bool eff = is_eff_drv(sig);
      // Without any source there is nothing to compute: the signal gets no driving step and keeps
      // its value.
      if (sig->s.nbr_drivers == 0 && sig->nbr_ports == 0) {
        set_order_state(sig, PROPAG_DRIVING);
      } else if (r == nullptr && sig->s.nbr_drivers == 1) {
        add_signal_step(eff ? EFF_ONE_DRIVER : DRV_ONE_DRIVER, sig);
        set_order_state(sig, eff ? PROPAG_DONE : PROPAG_DRIVING);
      } else if (r == nullptr) {
        set_order_state(sig, PROPAG_BEING_DRIVING);
        // An unresolved signal has at most one source, which check_new_source enforces. It has no
        // single driver in this branch, so the source is its first port.
        order_signal(sig->ports[0], PROPAG_DRIVING);
        add_signal_step(eff ? EFF_ONE_PORT : DRV_ONE_PORT, sig);
        set_order_state(sig, eff ? PROPAG_DONE : PROPAG_DRIVING);
      } else {
        // A composite is ordered as a whole from whichever element is reached first. An element in
        // any other state would mean that part of it had been ordered alone.
        for_range(r->signal_range, [](tarn_signal_ptr x) {
          if (order_state(x) != PROPAG_NONE) internal_error("order_signal(1)");
        });
        set_range_state(r->signal_range, PROPAG_BEING_DRIVING);
        for_range(r->signal_range,
                  [](tarn_signal_ptr x) { order_signal_list(x, PROPAG_DRIVING); });
        set_range_state(r->signal_range, PROPAG_DRIVING);
        bool single = r->signal_range.first == r->signal_range.last;
        if (single)
          add_signal_step(eff ? EFF_ONE_RESOLVED : DRV_ONE_RESOLVED, sig);
        else
          add_resolution_step(eff ? EFF_MULTIPLE : DRV_MULTIPLE, r);
      }
      return true;
    }
    case MODE_STABLE:
    case MODE_QUIET:
    case MODE_DELAYED:
    case MODE_TRANSACTION:
    case MODE_GUARD: {
      set_order_state(sig, PROPAG_BEING_DRIVING);
      // The step reads events, activity and effective values of the prefixes, so these are ordered
      // completely, not just up to their driving value.
      order_signal_list(sig, PROPAG_DONE);
      set_order_state(sig, PROPAG_DONE);
      // These three run as nets of their own and must be woken by their prefixes' nets.
      // 'transaction and guard signals join the net of their ports and need no waking.
      if (is_implicit_attribute(sig)) add_forward_propagation(sig);
      // Indexed by the distance of the mode from MODE_STABLE, so the kinds must stand in the same
      // order as the signal modes.
      static constexpr propagation_kind_type kinds[] = {IMP_STABLE, IMP_QUIET, IMP_DELAYED,
                                                        IMP_TRANSACTION, IMP_GUARD};
      add_signal_step(kinds[sig->s.signal_mode - MODE_STABLE], sig);
      return false;
    }
    case MODE_CONV_OUT: {
      sig_conversion_type* c = sig->s.conversion;
      set_range_state(c->dest_range, PROPAG_BEING_DRIVING);
      // One call of the conversion writes all its destinations, so all its sources must have their
      // driving values first, and the destinations change state together.
      for_range(c->source_range, [](tarn_signal_ptr x) { order_signal(x, PROPAG_DRIVING); });
      add_conversion_step(OUT_CONVERSION, c);
      set_range_state(c->dest_range, PROPAG_DONE);
      return true;
    }
    case MODE_CONV_IN:
      // An in-conversion works on effective values, and order_effective adds its step.
      return true;
    case MODE_END:
      break;
  }
  internal_error("order_signal: mode_end");
}

void order_effective(tarn_signal_ptr sig) {
  switch (sig->s.signal_mode) {
    case MODE_SIGNAL:
    case MODE_BUFFER:
    case MODE_LINKAGE:
    case MODE_OUT:
      set_order_state(sig, PROPAG_DONE);
      return;
    case MODE_INOUT:
    case MODE_IN:
      if (sig->s.effective_source == nullptr) return;
      set_order_state(sig, PROPAG_BEING_EFFECTIVE);
      // The effective value of the port is copied from this signal, which must therefore be
      // finished, its own effective step included.
      order_signal(sig->s.effective_source, PROPAG_DONE);
      add_signal_step(EFF_ACTUAL, sig);
      set_order_state(sig, PROPAG_DONE);
      return;
    case MODE_CONV_IN: {
      sig_conversion_type* c = sig->s.conversion;
      set_range_state(c->dest_range, PROPAG_BEING_EFFECTIVE);
      for_range(c->source_range, [](tarn_signal_ptr x) { order_signal(x, PROPAG_DONE); });
      add_conversion_step(IN_CONVERSION, c);
      set_range_state(c->dest_range, PROPAG_DONE);
      return;
    }
    case MODE_STABLE:
    case MODE_QUIET:
    case MODE_DELAYED:
    case MODE_TRANSACTION:
    case MODE_GUARD:
    case MODE_CONV_OUT:
      return;
    case MODE_END:
      break;
  }
  internal_error("order_signal: mode_end");
}

void set_net(tarn_signal_ptr sig, int32_t net, tarn_signal_ptr link);

void set_net_range(sig_table_range r, int32_t net, tarn_signal_ptr link) {
  for_range(r, [=](tarn_signal_ptr x) { set_net(x, net, link); });
}

// Joins `sig` to net `net`, whose ring `link` belongs to, with everything
// it depends on.
void set_net(tarn_signal_ptr sig, int32_t net, tarn_signal_ptr link) {
  // A null signal, or one already in the net, ends the recursion. This also stops the walk when
  // dependencies lead back to a signal visited before.
  if (sig == nullptr || sig->net == net) return;
  if (sig->net != no_signal_net) {
    // Two nets meet: relabel the ring of `sig` and splice both rings.
    int32_t old = sig->net;
    // During create_nets `link` is not a chain: it joins the signals of a net in a ring, so that
    // all of them can be renumbered when two nets turn out to be one.
    tarn_signal_ptr x = sig;
    do {
      x->net = net;
      x = x->link;
    } while (x != sig);
    // Exchanging the successors of one member of each ring joins two separate rings. From a-b-a
    // and x-y-x, exchanging those of a and x gives a-y-x-b-a. Done within a single ring it would
    // split it, which the comparison of the nets at the top excludes.
    tarn_signal_ptr tmp = sig->link;
    sig->link = link->link;
    link->link = tmp;
    for (int32_t i = 0; i <= st.sig_table.last(); i++)
      if (sig_at(i)->net == old) internal_error("set_net: link corrupted");
    return;
  }
  // The number and the ring are set before the recursion below, which needs them to stop and to
  // insert further members. When `link` is the signal itself a new ring starts: its null link is
  // copied first, then the signal is linked to itself.
  sig->net = net;
  if (link->link == nullptr && link != sig) internal_error("set_net: bad link");
  sig->link = link->link;
  link->link = sig;
  switch (sig->s.signal_mode) {
    case MODE_SIGNAL:
    case MODE_LINKAGE:
    case MODE_BUFFER:
    case MODE_OUT:
    case MODE_INOUT:
    case MODE_IN:
      for (uint32_t i = 0; i < sig->nbr_ports; i++) set_net(sig->ports[i], net, link);
      set_net(sig->s.effective_source, net, link);
      if (sig->s.resolution != nullptr) set_net_range(sig->s.resolution->signal_range, net, link);
      return;
    case MODE_TRANSACTION:
    case MODE_GUARD:
      for (uint32_t i = 0; i < sig->nbr_ports; i++) set_net(sig->ports[i], net, link);
      return;
    case MODE_CONV_IN:
    case MODE_CONV_OUT: {
      sig_conversion_type* c = sig->s.conversion;
      tarn_signal_ptr first = sig_at(c->source_range.first);
      // For a signal other than the first source, finding the first source in the net means that
      // this conversion has been joined already or is being joined now.
      if (first != sig && first->net == net) return;
      set_net_range(c->source_range, net, link);
      set_net_range(c->dest_range, net, link);
      return;
    }
    case MODE_STABLE:
    case MODE_QUIET:
    case MODE_DELAYED:
      // The prefixes are not pulled in: an attribute signal keeps its own net and is reached
      // through forward entries.
      return;
    case MODE_END:
      break;
  }
  internal_error("set_net");
}

// Numbers run from 1 without gaps, so they can index the counters used for the regrouping.
int32_t new_net() { return ++st.last_signal_net; }

// Prefers a net that exists: that of the effective source, then that of the first port, and a new
// one otherwise. The recursion of set_net then brings in the remaining sources and merges their
// nets where they already have one.
void merge_net(tarn_signal_ptr sig) {
  if (is_user_signal_mode(sig->s.signal_mode)) {
    tarn_signal_ptr eff = sig->s.effective_source;
    if (sig->s.resolution == nullptr && sig->nbr_ports == 0 && eff == nullptr)
      internal_error("merge_net(1)");
    if (eff != nullptr && eff->net != no_signal_net) {
      set_net(sig, eff->net, eff);
      return;
    }
  }
  if (sig->nbr_ports > 0 && sig->ports[0]->net != no_signal_net) {
    set_net(sig, sig->ports[0]->net, sig->ports[0]);
    return;
  }
  set_net(sig, new_net(), sig);
}

void create_nets() {
  auto& prop = st.propagation;
  // The entries are visited from last to first. Users stand after their sources in the table, so
  // starting from the users lets set_net collect whole dependency trees before their sources are
  // looked at.
  st.last_signal_net = 0;
  for (int32_t i = prop.last(); i >= 1; i--) {
    propagation_type& e = prop[i];
    switch (e.kind) {
      case DRV_ONE_PORT:
      case EFF_ONE_PORT:
      case DRV_ONE_RESOLVED:
      case EFF_ACTUAL:
      case IMP_GUARD:
      case IMP_TRANSACTION:
        if (e.signal->net == no_signal_net) merge_net(e.signal);
        break;
      case EFF_ONE_RESOLVED:
        // A resolved signal fed by nothing but its own drivers stays without a net. Its entry is
        // dropped below and the signal is updated directly as net_one_resolved.
        if (e.signal->net == no_signal_net &&
            (e.signal->s.effective_source != nullptr || e.signal->nbr_ports > 0))
          merge_net(e.signal);
        break;
      case DRV_MULTIPLE:
      case EFF_MULTIPLE: {
        int32_t net = new_net();
        set_net_range(e.resolution->signal_range, net, sig_at(e.resolution->signal_range.first));
        break;
      }
      case IMP_STABLE:
      case IMP_QUIET:
      case IMP_DELAYED:
        if (e.signal->net == no_signal_net) {
          e.signal->net = new_net();
          e.signal->link = e.signal;
        }
        break;
      case IMP_FORWARD_BUILD:
        // A prefix that needs no net for itself, such as a signal with one driver, gets one here.
        // Without it no block would hold the entry that wakes the implicit signal.
        if (e.forward->source->net == no_signal_net)
          set_net(e.forward->source, new_net(), e.forward->source);
        break;
      case IN_CONVERSION:
      case OUT_CONVERSION: {
        // The step runs in the net of the first source; every source joins
        // it, so that any of them being active runs the conversion (a
        // destination that no other step reaches does not pull them in).
        tarn_signal_ptr x = sig_at(e.conversion->source_range.first);
        if (x->net == no_signal_net) set_net(x, new_net(), x);
        set_net_range(e.conversion->source_range, x->net, x);
        break;
      }
      case IMP_FORWARD:
        internal_error("create_nets - forward");
      // A signal with one driver needs a net when another entry pulls it in, not for its own sake.
      case DRV_ERROR:
      case DRV_ONE_DRIVER:
      case EFF_ONE_DRIVER:
      case PROP_END:
        break;
    }
  }

  // Regroup the entries by net (a stable counting sort): a header at 1,
  // then each net's entries followed by the next header.
  int32_t nbr_nets = st.last_signal_net;
  int32_t old_len = prop.last();
  auto* count = static_cast<int32_t*>(std::calloc(static_cast<size_t>(nbr_nets) + 1, sizeof(int32_t)));
  auto* header = static_cast<int32_t*>(std::calloc(static_cast<size_t>(nbr_nets) + 1, sizeof(int32_t)));
  if (count == nullptr || header == nullptr) out_of_memory();
  for (int32_t i = 1; i <= old_len; i++) count[get_propagation_net(i)]++;
  // With 2 entries in net 1, none in net 2 and 1 in net 3, the headers go to 1 and 4 and `pos`
  // ends at 6. The entries fill 2, 3 and 5, and 6 is the header that closes the last block.
  int32_t pos = 1;
  for (int32_t n = 1; n <= nbr_nets; n++) {
    // A number without entries was absorbed by a merge or has no step; it gets no header, which
    // stays 0.
    if (count[n] == 0) continue;
    header[n] = pos;
    pos += count[n] + 1;
  }
  int32_t new_len = pos;
  auto* out = static_cast<propagation_type*>(alloc(sizeof(propagation_type) * (static_cast<size_t>(new_len) + 1)));
  for (int32_t i = 1; i <= new_len; i++) {
    out[i].kind = PROP_END;
    out[i].signal = nullptr;
    // init_signals reads this as "not yet initialised" and clears it, so that a net with many
    // signals is initialised once.
    out[i].updated = true;
  }
  // Next free slot of each net's block.
  for (int32_t n = 1; n <= nbr_nets; n++) count[n] = header[n] + 1;
  for (int32_t i = 1; i <= old_len; i++) {
    propagation_type e = prop[i];
    // The net is read while the table still holds the original entry: for a forward entry it comes
    // from the source in the record that is freed a few lines below.
    int32_t net = get_propagation_net(i);
    if (e.kind == IMP_FORWARD_BUILD) {
      forward_build_type* f = e.forward;
      e.kind = IMP_FORWARD;
      e.signal = f->target;
      std::free(f);
    }
    // The signal is in no net, so its step is not needed: it is updated directly from its driver
    // or its resolution.
    if (net == no_signal_net) continue;
    out[count[net]++] = e;
  }
  prop.set_last(new_len);
  for (int32_t i = 1; i <= new_len; i++) prop[i] = out[i];
  prop.release();
  std::free(out);

  chains.has_nets = false;
  for (int32_t i = 0; i <= st.sig_table.last(); i++) {
    tarn_signal_ptr sig = sig_at(i);
    if (sig->net > 0) {
      if (header[sig->net] == 0) internal_error("create_nets");
      // From here on `net` is the index of the net's header, and the steps start at net + 1.
      sig->net = header[sig->net];
      chains.has_nets = true;
    } else if (sig->net == no_signal_net && is_user_signal_mode(sig->s.signal_mode)) {
      // Only declared signals and ports have drivers to look at. A
      // conversion destination that no net reached (an in-conversion's
      // formal read by no other port) stays without a net: the conversion
      // step in its sources' net writes its value and activity.
      if (sig->s.resolution != nullptr)
        sig->net = net_one_resolved;
      else if (sig->s.nbr_drivers == 1)
        sig->net = sig->s.drivers[0].last_transaction->kind == TRANS_DIRECT ? net_one_direct
                                                                            : net_one_driver;
    }
    // The rings have served their purpose. The field becomes the chain link of the simulation,
    // where null means "not chained"; a value left here would keep the signal from being chained.
    sig->link = nullptr;
  }
  std::free(count);
  std::free(header);
}

}  // namespace

// ---------------------------------------------------------------------------
// Signal records and chains.

void unit_init() {
  if (st.elaborated) return;
  st.elaborated = true;
  st.sig_table.init();
  st.propagation.init();
}

void init() {
  // The sentinel that ends all the chains. It is cleared so that its link fields are null, and the
  // walks stop when they reach it.
  chains.signal_end = tarn_signal{};
  chains.signal_end.s.signal_mode = MODE_END;
  __tarn_signal_active_chain = &chains.signal_end;
  chains.implicit_active_chain = &chains.signal_end;
  chains.future_list = &chains.signal_end;
  chains.clear_list = nullptr;
  chains.has_nets = false;
  st.sig_table.init();
  st.propagation.init();
  st.sig_rti = nullptr;
  st.current_resolv = nullptr;
  st.last_implicit_signal = nullptr;
  st.nbr_active = 0;
  st.nbr_events = 0;
  st.last_signal_net = 0;
  st.bit_signal_rti.obj_type = &std__standard__bit__RTI.common;
  st.boolean_signal_rti.obj_type = &std__standard__boolean__RTI.common;
}

tarn_signal_ptr create_signal(mode_type mode, value_union init, mode_signal_type signal_mode,
                              resolver_fn fn, void* instance) {
  // The index is taken first, since it decides whether the signal completes the composite being
  // created.
  st.sig_table.increment_last();
  int32_t index = st.sig_table.last();

  resolved_signal_type* resolv = nullptr;
  // While a composite is being created, its elements share one record and may not bring a
  // resolution function of their own. For a range of 10 to 12, the signals with indexes 10, 11 and
  // 12 take the record, and the last one ends the composite.
  if (st.current_resolv != nullptr) {
    if (fn != nullptr) internal_error("create_signal");
    resolv = st.current_resolv;
    if (resolv->signal_range.last == index) st.current_resolv = nullptr;
  } else if (fn != nullptr) {
    // A resolved scalar gets a range of one element. The lowest time stands for a disconnection
    // time that nobody has specified yet.
    resolv = new_record<resolved_signal_type>();
    *resolv = {fn, instance, nullptr, {index, index}, std_time_low};
  }

  auto* sig = new_record<tarn_signal>();
  // Zero bytes give null links, no ports, no drivers and clear flags: the signal starts on no
  // chain, which the insertions depend on.
  std::memset(static_cast<void*>(sig), 0, sizeof(tarn_signal));
  sig->value = init;
  sig->driving_value = init;
  sig->last_value = init;
  // As far in the past as possible: no event and no activity so far.
  sig->last_event = -std_time_high;
  sig->last_active = -std_time_high;
  sig->mode = mode;
  sig->flags.order_state = PROPAG_NONE;
  sig->net = no_signal_net;
  sig->rti = st.sig_rti;
  sig->s.signal_mode = signal_mode;
  if (is_user_signal_mode(signal_mode)) {
    sig->s.resolution = resolv;
    // When no target was given, the first signal created with the record becomes the one that the
    // resolution function is called with.
    if (resolv != nullptr && resolv->target == nullptr) resolv->target = sig;
  }

  // A creation before any declaration was named reads as a declared
  // signal without the has-active bit.
  bool rti_active = st.sig_rti != nullptr && (st.sig_rti->common.mode & tarn_rti_signal_has_active);
  switch (opt::flag_activity) {
    case ACTIVITY_ALL:
      sig->has_active = true;
      break;
    case ACTIVITY_MINIMAL:
      sig->has_active = rti_active;
      break;
    case ACTIVITY_NONE:
      sig->has_active = false;
      break;
  }
  st.sig_table[index] = sig;
  return sig;
}

mode_signal_type get_current_mode_signal() {
  // The mode is held in some bits of the declaration's mode field; the other bits must be masked
  // out before the conversion.
  if (st.sig_rti == nullptr) return MODE_SIGNAL;
  return static_cast<mode_signal_type>(st.sig_rti->common.mode & tarn_rti_signal_mode_mask);
}

int32_t signal_ptr_to_index(tarn_signal_ptr sig) {
  // A linear search, begun at the end so that recently created signals are found first. Its cost
  // grows with the design, which matters if it is called once per signal.
  for (int32_t i = st.sig_table.last(); i >= 0; i--)
    if (sig_at(i) == sig) return i;
  return -1;
}

bool is_signal_guarded(tarn_signal_ptr sig) {
  return sig->rti != nullptr && (sig->rti->common.mode & tarn_rti_signal_kind_mask) != 0;
}

void add_active_chain(tarn_signal_ptr sig) {
  // The link is shared with the implicit chain, so a signal waiting there is not added either.
  if (sig->link != nullptr) return;
  sig->link = __tarn_signal_active_chain;
  __tarn_signal_active_chain = sig;
}

void mark_active(tarn_signal_ptr sig) { mark_active_inline(sig); }

void set_effective_value(tarn_signal_ptr sig, value_union val) { apply_effective_value(sig, val); }

// Takes `port` without looking for duplicates, and the array may move. add_port below is the
// variant that keeps a prefix named twice in an expression as one port.
void append_port(tarn_signal_ptr sig, tarn_signal_ptr port) {
  sig->ports = grow_array(sig->ports, sig->nbr_ports + 1);
  sig->ports[sig->nbr_ports++] = port;
}

void add_port(tarn_signal_ptr sig, tarn_signal_ptr port) {
  for (uint32_t i = 0; i < sig->nbr_ports; i++)
    if (sig->ports[i] == port) return;
  append_port(sig, port);
}

tarn_signal_ptr get_signal_end() { return &chains.signal_end; }
growable_table<tarn_signal_ptr, 0>& sig_table() { return st.sig_table; }

void resume_process_if_event(tarn_signal_ptr sig, process_id id) {
  // The action goes to the head of the list, so the actions are walked from the latest to the
  // earliest registration. The flat array no longer matches the list and is dropped until
  // build_event_processes makes it again.
  auto* a = new_record<action_list>();
  a->kind = ACTION_PROCESS;
  a->next = sig->event_actions;
  a->process_id = id;
  sig->event_actions = a;
  drop_event_processes(sig);
}

void resume_from_actions(const action_list* a) {
  for (; a != nullptr; a = a->next) {
    if (a->kind != ACTION_PROCESS) [[unlikely]]
      bad_event_action();
    processes::resume_process(a->process_id);
  }
}

// Prepares shortcuts that must agree with the final nets, drivers and event actions, so it has to
// run after create_nets and after the registrations.
void build_event_processes() {
  for (int32_t i = 0; i <= st.sig_table.last(); i++) {
    tarn_signal_ptr sig = sig_at(i);
    sig->direct_byte = nullptr;
    sig->direct_current = nullptr;
    // For one-byte values with a direct driver, the process's storage and the current value can be
    // compared without walking the driver. The pointers stay good because update_one_direct
    // refreshes the first transaction in place.
    if (sig->net == net_one_direct && mode_width(sig->mode) == 1) {
      const driver_type& drv = sig->s.drivers[0];
      sig->direct_byte = static_cast<const uint8_t*>(drv.last_transaction->value_location);
      sig->direct_current = &drv.first_transaction->value;
    }
    drop_event_processes(sig);
    int32_t n = 0;
    for (const action_list* a = sig->event_actions; a != nullptr; a = a->next) {
      // Any other action is reported by the list walk, at the event; a
      // postponed process is resumed into a table of its own.
      if (a->kind != ACTION_PROCESS || processes::get_process(a->process_id).postponed) {
        n = -1;
        break;
      }
      n++;
    }
    // No array is stored, and the null pointer left by the drop above distinguishes this case from
    // an empty list.
    if (n < 0) continue;
    // One more slot for the terminating null. A signal without event actions still gets an array,
    // holding just the terminator.
    auto* procs = static_cast<process_type**>(alloc(sizeof(process_type*) * (n + 1)));
    process_type** p = procs;
    for (const action_list* a = sig->event_actions; a != nullptr; a = a->next)
      *p++ = &processes::get_process(a->process_id);
    *p = nullptr;
    sig->event_processes = procs;
  }
}

// The arrays hold addresses of process records, so they must be dropped before those records move
// or disappear.
void forget_event_processes() {
  for (int32_t i = 0; i <= st.sig_table.last(); i++) drop_event_processes(sig_at(i));
}

// ---------------------------------------------------------------------------
// Drivers.

void check_new_source(tarn_signal_ptr sig) {
  // Drivers and ports both count as sources. A signal with none may take its first one; a further
  // one needs a resolution function to combine them.
  if (sig->s.nbr_drivers + sig->nbr_ports == 0 || sig->s.resolution != nullptr) return;
  astdio::put(stderr, "for signal: ");
  disp_signals::put_signal_name(stderr, sig);
  astdio::new_line(stderr);
  error("several sources for unresolved signal");
}

// True means that the current process has a driver already. `trans` was not taken in that case and
// the caller still owns it; on false it became the driver's current value.
bool tarn_signal_add_driver(tarn_signal_ptr sig, transaction* trans) {
  process_id id = unithread::get_current_process_id();
  for (uint32_t i = 0; i < sig->s.nbr_drivers; i++)
    if (sig->s.drivers[i].process_id == id) return true;
  check_new_source(sig);
  uint32_t n = sig->s.nbr_drivers;
  // The array may move, so a driver_type reference obtained earlier must not be used after another
  // driver is added.
  sig->s.drivers = grow_array(sig->s.drivers, n + 1);
  sig->s.drivers[n] = {trans, trans, id};
  sig->s.nbr_drivers = n + 1;
  return false;
}

int32_t find_driver(tarn_signal_ptr sig) {
  // The strict lookup, used by assignments: a missing driver ends the run. get_driver below
  // answers the same question with a null pointer, for callers that report the case in their own
  // words.
  if (sig->s.drivers == nullptr) error("assignment to a signal without any driver");
  process_id id = unithread::get_current_process_id();
  for (uint32_t i = 0; i < sig->s.nbr_drivers; i++)
    if (sig->s.drivers[i].process_id == id) return static_cast<int32_t>(i);
  error("assignment to a signal without a driver for the process");
}

driver_type* get_driver(tarn_signal_ptr sig) {
  if (sig->s.drivers == nullptr) return nullptr;
  process_id id = unithread::get_current_process_id();
  for (uint32_t i = 0; i < sig->s.nbr_drivers; i++)
    if (sig->s.drivers[i].process_id == id) return &sig->s.drivers[i];
  return nullptr;
}

// ---------------------------------------------------------------------------
// Resolution and conversions.

void compute_resolved_signal(resolved_signal_type* resolv) {
  // The first element stands for the whole range: the drivers of the other elements must be
  // connected or disconnected exactly as its drivers are, which is checked below.
  tarn_signal_ptr sig = sig_at(resolv->signal_range.first);
  uint32_t n = sig->s.nbr_drivers;
  // Temporary storage of this call: no allocation per resolution.
  bool* vec = static_cast<bool*>(alloca(n + 1));
  uint32_t nbr_active = 0;
  for (uint32_t i = 0; i < n; i++) {
    const transaction* t = sig->s.drivers[i].first_transaction;
    switch (t->kind) {
      case TRANS_VALUE:
        vec[i] = true;
        nbr_active++;
        break;
      // A disconnected driver is passed as false and left out of nbr_active.
      case TRANS_NULL:
        vec[i] = false;
        break;
      case TRANS_ERROR:
        error("range check error");
      case TRANS_DIRECT:
        internal_error("compute_resolved_signal: trans_direct");
    }
  }
  // The drivers of a composite's elements are disconnected together.
  for (int32_t j = resolv->signal_range.first + 1; j <= resolv->signal_range.last; j++) {
    tarn_signal_ptr x = sig_at(j);
    for (uint32_t i = 0; i < n; i++)
      if ((x->s.drivers[i].first_transaction->kind != TRANS_NULL) != vec[i])
        error("null-transaction required");
  }
  // A register whose drivers are all disconnected keeps its value.
  if (nbr_active == 0 && sig->nbr_ports == 0 && sig->rti != nullptr &&
      (sig->rti->common.mode & tarn_rti_signal_kind_mask) == tarn_rti_signal_kind_register)
    return;
  // Flags and counts are passed, not the values themselves; values can be fetched by index through
  // __tarn_signal_read_driver and __tarn_signal_read_port.
  resolv->resolution_function(resolv->instance, resolv->target, vec, nbr_active, n,
                              sig->nbr_ports);
}

void call_conversion_function(sig_conversion_type* conv) { conv->function(conv->instance); }

namespace {
// An in-conversion writes the effective values of its destinations (the
// formals), which processes read and wait on: the values it writes are
// applied as events. The previous values live in temporary storage of the
// call.
void run_in_conversion(sig_conversion_type* conv) {
  sig_table_range d = conv->dest_range;
  auto* old = static_cast<value_union*>(alloca(sizeof(value_union) * (d.last - d.first + 1)));
  for (int32_t i = d.first; i <= d.last; i++) old[i - d.first] = sig_at(i)->value;
  call_conversion_function(conv);
  for (int32_t i = d.first; i <= d.last; i++) {
    // The conversion has written x->value directly, so comparing it with the new value would show
    // no change. With 0 before and 1 written, the 0 is put back and the 1 applied, which makes the
    // change visible as an event.
    tarn_signal_ptr x = sig_at(i);
    value_union v = x->value;
    x->value = old[i - d.first];
    set_effective_value(x, v);
  }
}
}  // namespace

void set_conversion_activity(sig_conversion_type* conv) {
  bool act = false;
  for (int32_t i = conv->source_range.first; i <= conv->source_range.last; i++)
    if (sig_at(i)->active) {
      act = true;
      break;
    }
  // No source is active: the destinations are made inactive and the conversion is not called, so
  // their values stay as they are.
  if (!act) {
    for_range(conv->dest_range, [](tarn_signal_ptr x) { x->active = false; });
    return;
  }
  // The mode of the first destination decides, because tarn_signal_conversion gives the whole
  // range one mode.
  if (sig_at(conv->dest_range.first)->s.signal_mode == MODE_CONV_IN)
    run_in_conversion(conv);
  else
    call_conversion_function(conv);
  // Through the clear list, so that the flags drop in the next cycle even
  // when the conversion's net does not run then.
  for_range(conv->dest_range, mark_active);
}

// Takes effect in order_all_signals, which drops needless resolutions by comparing functions with
// this one; a later call changes nothing for records already handled.
void set_std_logic_resolver(resolver_fn fn) { st.std_logic_resolver = fn; }

namespace {
// The table range of `count` consecutive signals from `first`; none when
// the run is empty or does not lie in the table.
bool table_run(tarn_signal_ptr first, int32_t count, sig_table_range* r) {
  int32_t index = signal_ptr_to_index(first);
  // Written as a subtraction so that index + count is not formed before it is known to fit. With
  // the last index at 9 and a first of 7, a count of 3 passes (2 > 2 is false) and a count of 4 is
  // refused.
  if (index < 0 || count < 1 || count - 1 > st.sig_table.last() - index) return false;
  *r = {index, index + count - 1};
  return true;
}
}  // namespace

sig_conversion_type* tarn_signal_conversion(conversion_fn fn, void* instance, tarn_signal_ptr src,
                                            int32_t src_len, tarn_signal_ptr dst, int32_t dst_len,
                                            mode_signal_type mode) {
  if (mode != MODE_CONV_IN && mode != MODE_CONV_OUT) internal_error("tarn_signal_conversion");
  sig_table_range src_range, dst_range;
  if (!table_run(src, src_len, &src_range) || !table_run(dst, dst_len, &dst_range))
    internal_error("tarn_signal_conversion");
  auto* conv = new_record<sig_conversion_type>();
  *conv = {fn, instance, src_range, dst_range};
  // Clears the mode-dependent part of the destinations, drivers and resolution pointer included,
  // and makes them share the conversion record. Drivers and sources must therefore not have been
  // added to them before this call.
  for_range(dst_range, [=](tarn_signal_ptr x) {
    std::memset(static_cast<void*>(&x->s), 0, sizeof x->s);
    x->s.signal_mode = mode;
    x->s.conversion = conv;
  });
  return conv;
}

// ---------------------------------------------------------------------------
// Implicit signals.

tarn_signal_ptr tarn_create_signal_attribute(mode_signal_type mode, tarn_time time) {
  value_union on = make_value<uint8_t>(1);
  tarn_signal_ptr sig;
  switch (mode) {
    case MODE_STABLE:
    case MODE_QUIET:
      st.sig_rti = &st.boolean_signal_rti;
      sig = create_signal(MODE_B2, on, mode, nullptr, nullptr);
      // The list starts with a head that holds the current value; the return to true is queued
      // behind it.
      sig->s.attribute_time = time;
      sig->s.attribute_transactions = new_value_transaction(sig->value, 0);
      break;
    case MODE_TRANSACTION:
      // A bit: '1' at first.
      st.sig_rti = &st.bit_signal_rti;
      sig = create_signal(MODE_B2, on, mode, nullptr, nullptr);
      break;
    default:
      internal_error("tarn_create_signal_attribute");
  }
  // The calls that register prefixes refer to this signal until another one is created.
  st.last_implicit_signal = sig;
  // With a delay of 0 the signal does not need the next-time search: its return to true happens in
  // the next delta cycle, through the chains.
  if (time > 0) push_future(sig);
  return sig;
}

// ---------------------------------------------------------------------------
// Nets and the propagation table.

bool is_eff_drv(tarn_signal_ptr sig) {
  switch (sig->s.signal_mode) {
    case MODE_SIGNAL:
    case MODE_BUFFER:
    case MODE_STABLE:
    case MODE_QUIET:
    case MODE_DELAYED:
    case MODE_TRANSACTION:
    case MODE_GUARD:
      return true;
    case MODE_INOUT:
    case MODE_IN:
      // A port with no actual to take its effective value from, but with a source of its own, uses
      // its driving value for both.
      return sig->s.effective_source == nullptr && (sig->s.nbr_drivers > 0 || sig->nbr_ports > 0);
    default:
      return false;
  }
}

// `order` says how far to go: PROPAG_DRIVING stops once the driving step is placed, PROPAG_DONE
// also places the effective one. Meeting a BEING state means the signal depends on itself. Null is
// accepted, so callers need not test an absent source.
void order_signal(tarn_signal_ptr sig, propag_order_flag order) {
  if (sig == nullptr) return;
  switch (order_state(sig)) {
    case PROPAG_BEING_DRIVING:
      internal_error("order_signal: being driving");
    case PROPAG_BEING_EFFECTIVE:
      internal_error("order_signal: being effective");
    case PROPAG_DONE:
      return;
    case PROPAG_DRIVING:
      break;
    case PROPAG_NONE:
      if (!order_driving(sig)) return;
      break;
  }
  if (order == PROPAG_DRIVING) return;
  order_effective(sig);
}

void order_all_signals() {
  auto& table = st.sig_table;
  for (int32_t i = 0; i <= table.last(); i++) {
    tarn_signal_ptr sig = sig_at(i);
    if (!is_user_signal_mode(sig->s.signal_mode)) continue;
    resolved_signal_type* r = sig->s.resolution;
    if (r == nullptr) continue;
    // Replaces the mark for "not specified" by a delay of 0, so that a disconnection takes effect
    // in the next delta cycle.
    if (r->disconnect_time == std_time_low) r->disconnect_time = 0;
    bool single = r->signal_range.first == r->signal_range.last;
    // The test on the first index makes a composite be checked once, not once for each element.
    if (!single && r->signal_range.first == i) check_resolved_driver(r);
    // Resolving a single std_logic value gives that value. A guarded
    // signal keeps its record: its null transactions need the resolution
    // and the disconnection time.
    if (single && st.std_logic_resolver != nullptr &&
        r->resolution_function == st.std_logic_resolver &&
        sig->s.nbr_drivers + sig->nbr_ports <= 1 && !is_signal_guarded(sig)) {
      // The range has a single element, so no other signal points to the record. From here on the
      // signal is ordered like an unresolved one, with a cheaper step or none.
      std::free(r);
      sig->s.resolution = nullptr;
    }
  }
  // Two passes: the driving steps of all signals are placed first, then the effective steps that
  // are still missing. The nets are built last, from the finished table.
  for (int32_t i = 0; i <= table.last(); i++) order_signal(sig_at(i), PROPAG_DRIVING);
  for (int32_t i = 0; i <= table.last(); i++) order_signal(sig_at(i), PROPAG_DONE);
  create_nets();
}

growable_table<propagation_type, 1>& propagation_table() { return st.propagation; }

// A composite is represented by its first element and a conversion by its first source. For a
// forward entry being built the result is the net of the source; once create_nets has turned it
// into IMP_FORWARD, it is the net of the signal to wake.
int32_t get_propagation_net(int32_t index) {
  const propagation_type& e = st.propagation[index];
  switch (e.kind) {
    case DRV_ONE_DRIVER:
    case EFF_ONE_DRIVER:
    case DRV_ONE_PORT:
    case EFF_ONE_PORT:
    case DRV_ONE_RESOLVED:
    case EFF_ONE_RESOLVED:
    case EFF_ACTUAL:
    case IMP_FORWARD:
    case IMP_GUARD:
    case IMP_STABLE:
    case IMP_QUIET:
    case IMP_TRANSACTION:
    case IMP_DELAYED:
      return e.signal->net;
    case DRV_MULTIPLE:
    case EFF_MULTIPLE:
      return sig_at(e.resolution->signal_range.first)->net;
    case IN_CONVERSION:
    case OUT_CONVERSION:
      return sig_at(e.conversion->source_range.first)->net;
    case IMP_FORWARD_BUILD:
      return e.forward->source->net;
    case DRV_ERROR:
    case PROP_END:
      break;
  }
  return no_signal_net;
}

// ---------------------------------------------------------------------------
// Signal update.

void init_signals() {
  for (int32_t i = 0; i <= st.sig_table.last(); i++) {
    tarn_signal_ptr sig = sig_at(i);
    if (sig->net == net_one_resolved) {
      sig->has_active = true;
      if (sig->nbr_ports > 0) {
        compute_resolved_signal(sig->s.resolution);
        sig->value = sig->driving_value;
      }
    } else if (sig->net > 0 && st.propagation[sig->net].updated) {
      st.propagation[sig->net].updated = false;
      for (int32_t j = sig->net + 1; st.propagation[j].kind != PROP_END; j++)
        init_net_entry(st.propagation[j]);
    }
  }
}

void bad_event_action() { internal_error("set_effective_value"); }

// Sums the flags along the clear list, so it has to be called while they are still set.
void count_flags(const tarn_signal* c) {
  uint32_t active = 0, events = 0;
  for (; c != nullptr; c = c->clear_link) {
    active += c->active;
    events += c->event;
  }
  st.nbr_active += active;
  st.nbr_events += events;
}

void update_other(tarn_signal_ptr sig) {
  switch (sig->net) {
    case net_one_driver:
      update_one_driver(sig);
      break;
    case net_one_direct:
      update_one_direct(sig);
      break;
    case net_one_resolved:
      update_one_resolved(sig);
      break;
    case no_signal_net:
      internal_error("update_signals: no_signal_net");
    default:
      update_chained_net(sig);
      break;
  }
}

// The implicit signals, including those that the chained nets forwarded,
// then the close of the cycle: reset the nets' flags; a 'stable, 'quiet or
// 'delayed signal with a transaction due now goes to the next delta cycle.
void update_implicit_and_close() {
  tarn_signal_ptr sig;
  // The head is read again on each pass because update_net can push more signals: an attribute of
  // a 'delayed signal is forwarded while the chain is being emptied. The link is cleared first, so
  // that the net run can put the signal on the active chain.
  while (chains.implicit_active_chain->link != nullptr) {
    sig = chains.implicit_active_chain;
    chains.implicit_active_chain = sig->link;
    sig->link = nullptr;
    update_net(sig);
  }
  sig = __tarn_signal_active_chain;
  // The chain is emptied before the walk. Its links are cleared one by one, each after the next
  // signal has been read.
  __tarn_signal_active_chain = &chains.signal_end;
  while (sig->link != nullptr) {
    tarn_signal_ptr next = sig->link;
    st.propagation[sig->net].updated = false;
    sig->link = nullptr;
    if (is_implicit_attribute(sig)) {
      // A transaction due at the current time comes from a zero delay. Queueing the signal on the
      // implicit chain makes the next delta cycle run its net.
      transaction* t = sig->s.attribute_transactions->next;
      if (t != nullptr && t->time == __tarn_now) push_implicit(sig);
    }
    sig = next;
  }
}

void update_signals() { update_signals_inline(); }

tarn_time find_next_future_time() {
  // Returns the earliest pending time and, through examine_future, leaves on the active chain the
  // signals due then. With nothing pending the highest time is returned. Looking at one
  // transaction per driver is enough, since a driver's pending times ascend.
  tarn_time res = std_time_high;
  for (tarn_signal_ptr sig = chains.future_list; sig->future_link != nullptr; sig = sig->future_link) {
    switch (sig->s.signal_mode) {
      case MODE_SIGNAL:
      case MODE_LINKAGE:
      case MODE_BUFFER:
      case MODE_OUT:
      case MODE_INOUT:
      case MODE_IN:
        for (uint32_t i = 0; i < sig->s.nbr_drivers; i++)
          examine_future(sig, sig->s.drivers[i].first_transaction->next, res);
        break;
      case MODE_STABLE:
      case MODE_QUIET:
      case MODE_DELAYED:
        examine_future(sig, sig->s.attribute_transactions->next, res);
        break;
      default:
        internal_error("find_next_time(3)");
    }
  }
  return res;
}

tarn_time find_next_time() { return find_next_time_inline(); }

void flush_active_list() {
  tarn_signal_ptr sig = __tarn_signal_active_chain;
  while (sig->link != nullptr) {
    tarn_signal_ptr next = sig->link;
    // Replacing the head alone would not do: a signal whose link stayed set would look chained and
    // would be skipped by later insertions.
    sig->link = nullptr;
    sig = next;
  }
  __tarn_signal_active_chain = &chains.signal_end;
}

void tarn_signal_internal_checks() {
  for (int32_t i = 0; i <= st.sig_table.last(); i++) {
    tarn_signal_ptr sig = sig_at(i);
    if (!is_user_signal_mode(sig->s.signal_mode)) continue;
    for (uint32_t j = 0; j < sig->s.nbr_drivers; j++) {
      const driver_type& drv = sig->s.drivers[j];
      const transaction* t = drv.first_transaction;
      // Walks from the current value to the end of the list: the times may not decrease, and the
      // walk must end at the recorded last transaction, where new ones are appended.
      while (t->next != nullptr) {
        if (t->next->time < t->time)
          internal_error("tarn_signal_internal_checks: bad transaction order");
        t = t->next;
      }
      if (t != drv.last_transaction)
        internal_error("tarn_signal_internal_checks: last transaction mismatch");
    }
  }
}

int32_t get_nbr_future() {
  int32_t n = 0;
  for (tarn_signal_ptr sig = chains.future_list; sig->future_link != nullptr; sig = sig->future_link)
    n++;
  return n;
}

int64_t get_nbr_active() { return st.nbr_active; }
int64_t get_nbr_events() { return st.nbr_events; }

}  // namespace orb::signals

// ---------------------------------------------------------------------------
// Entry points of compiled code.

using namespace orb::signals;
using orb::errors::error;
using orb::errors::internal_error;

namespace {
// Sets last_value too, so the signal looks as if it had held `v` all along. tarn_signal_associate
// below leaves last_value as it was.
void tarn_signal_init(tarn_signal_ptr sig, value_union v) {
  sig->value = v;
  sig->driving_value = v;
  sig->last_value = v;
}

void tarn_signal_associate(tarn_signal_ptr sig, value_union v) {
  sig->value = v;
  sig->driving_value = v;
}

// Both a process without a driver and a driver disconnected by a null transaction have no value to
// return, and are reported alike.
driver_type& value_driver(tarn_signal_ptr sig) {
  driver_type* d = get_driver(sig);
  if (d == nullptr || d->first_transaction->kind != TRANS_VALUE)
    error("'driving_value: no active driver in process for signal");
  return *d;
}
}  // namespace

extern "C" {

void __tarn_signal_name_rti(const tarn_rtin_object* obj, const tarn_rtin_block*, void*) {
  // Stays in force for all the signals created until the next declaration is named, which suits a
  // composite whose elements share one.
  st.sig_rti = obj;
}

void __tarn_signal_merge_rti(tarn_signal_ptr sig, const tarn_rtin_object* obj) {
  // Under the other two settings the answer does not depend on the declaration, and create_signal
  // has already given it.
  if (orb::options::flag_activity == ACTIVITY_MINIMAL &&
      (obj->common.mode & tarn_rti_signal_has_active) != 0)
    sig->has_active = true;
}

uint32_t __tarn_signal_get_nbr_drivers(tarn_signal_ptr sig) { return sig->s.nbr_drivers; }
uint32_t __tarn_signal_get_nbr_ports(tarn_signal_ptr sig) { return sig->nbr_ports; }

// One set of entry points for each value mode. The suffix does two jobs: it ends the function
// names, and it names the value_union member read by the driving_value function, so the list must
// use the member names.
#define X(sfx, mode, ctype)                                                                  \
  tarn_signal_ptr __tarn_create_signal_##sfx(ctype init, resolver_fn fn, void* instance) {  \
    return create_signal(mode, make_value<ctype>(init), get_current_mode_signal(), fn,       \
                         instance);                                                          \
  }                                                                                          \
  void __tarn_signal_init_##sfx(tarn_signal_ptr sig, ctype val) {                            \
    tarn_signal_init(sig, make_value<ctype>(val));                                           \
  }                                                                                          \
  void __tarn_signal_associate_##sfx(tarn_signal_ptr sig, ctype val) {                       \
    tarn_signal_associate(sig, make_value<ctype>(val));                                      \
  }                                                                                          \
  void __tarn_signal_start_assign_##sfx(tarn_signal_ptr sig, tarn_time reject, ctype val,   \
                                        tarn_time after) {                                   \
    tarn_signal_start_assign(sig, reject, new_value_transaction(make_value<ctype>(val), 0),  \
                             after);                                                         \
  }                                                                                          \
  void __tarn_signal_next_assign_##sfx(tarn_signal_ptr sig, ctype val, tarn_time after) {    \
    tarn_signal_next_assign(sig, new_value_transaction(make_value<ctype>(val), 0), after);   \
  }                                                                                          \
  void __tarn_signal_simple_assign_##sfx(tarn_signal_ptr sig, ctype val) {                   \
    simple_assign(sig, make_value<ctype>(val));                                              \
  }                                                                                          \
  ctype __tarn_signal_driving_value_##sfx(tarn_signal_ptr sig) {                             \
    return value_driver(sig).first_transaction->value.sfx;                                   \
  }
ORB_VALUE_MODES(X)
#undef X

void __tarn_process_add_driver(tarn_signal_ptr sig) {
  // The driver starts with the signal's present value, so adding it changes nothing until the
  // process assigns. A transaction refused because the process already has a driver is released
  // here.
  transaction* t = new_value_transaction(sig->value, 0);
  if (tarn_signal_add_driver(sig, t)) free_in(t);
}

void __tarn_signal_direct_driver(tarn_signal_ptr sig, void* value_location) {
  transaction* t = new_value_transaction(sig->value, 0);
  if (tarn_signal_add_driver(sig, t)) {
    free_in(t);
    return;
  }
  // The driver just added is the last of the array.
  driver_type& drv = sig->s.drivers[sig->s.nbr_drivers - 1];
  transaction* direct = new_transaction(TRANS_DIRECT, 0);
  direct->value_location = value_location;
  // The list becomes the current value followed by the direct entry, and it keeps this shape. The
  // kind of the last transaction is what tarn_signal_start_assign and create_nets look at to
  // recognise such a driver.
  t->next = direct;
  drv.last_transaction = direct;
}

void __tarn_signal_start_assign_null(tarn_signal_ptr sig, tarn_time reject, tarn_time after) {
  check_guarded(sig);
  tarn_signal_start_assign(sig, reject, new_transaction(TRANS_NULL, 0), after);
}

void __tarn_signal_disconnect(tarn_signal_ptr sig) {
  check_guarded(sig);
  tarn_time d = sig->s.resolution != nullptr ? sig->s.resolution->disconnect_time : 0;
  // The disconnection time serves as both delay and rejection limit, so the window covers the
  // whole delay: pending values before the null transaction are removed.
  tarn_signal_start_assign(sig, d, new_transaction(TRANS_NULL, 0), d);
}

void __tarn_signal_start_assign_error(tarn_signal_ptr sig, tarn_time reject, tarn_time after,
                                      const char* file, int32_t line) {
  tarn_signal_start_assign(sig, reject, new_error_transaction(file, line), after);
}

void __tarn_signal_simple_assign_error(tarn_signal_ptr sig, const char* file, int32_t line) {
  tarn_signal_start_assign(sig, 0, new_error_transaction(file, line), 0);
}

void __tarn_signal_next_assign_error(tarn_signal_ptr sig, tarn_time after, const char* file,
                                     int32_t line) {
  tarn_signal_next_assign(sig, new_error_transaction(file, line), after);
}

value_union* __tarn_signal_read_driver(tarn_signal_ptr sig, int32_t index) {
  // Unsigned, so that a negative index is out of range too.
  if (static_cast<uint32_t>(index) >= sig->s.nbr_drivers)
    internal_error("tarn_signal_read_driver: bad index");
  // Points into the driver's current transaction, so the result is good until that driver advances
  // and the transaction is freed. Null means that the driver is disconnected.
  transaction* t = sig->s.drivers[index].first_transaction;
  switch (t->kind) {
    case TRANS_VALUE:
      return &t->value;
    case TRANS_NULL:
      return nullptr;
    case TRANS_DIRECT:
      internal_error("tarn_signal_read_driver: trans_direct");
    case TRANS_ERROR:
      error_trans_error(t);
  }
  return nullptr;
}

value_union* __tarn_signal_read_port(tarn_signal_ptr sig, int32_t index) {
  if (static_cast<uint32_t>(index) >= sig->nbr_ports)
    internal_error("tarn_signal_read_port: bad index");
  // The driving value of the port's signal, not its effective value: this is what the signal
  // contributes as a source.
  return &sig->ports[index]->driving_value;
}

bool __tarn_signal_driving(tarn_signal_ptr sig) {
  driver_type* d = get_driver(sig);
  if (d == nullptr) error("'driving error: no driver in process for signal");
  return d->first_transaction->kind != TRANS_NULL;
}

// Resolved composites and disconnection.

void __tarn_signal_create_resolution(resolver_fn fn, void* instance, void* target,
                                     int32_t count) {
  // A composite still waiting for elements would have them taken by the new record.
  if (st.current_resolv != nullptr) internal_error("Tarn_Signal_Create_Resolution");
  // No element: nothing to resolve, and no creation may take the record.
  if (count <= 0) return;
  // The elements do not exist yet. The range is reserved by position, so the next `count` signals
  // created must be exactly the elements of this composite.
  int32_t last = st.sig_table.last();
  auto* r = new_record<resolved_signal_type>();
  *r = {fn, instance, target, {last + 1, last + count}, std_time_low};
  st.current_resolv = r;
}

void __tarn_signal_set_disconnect(tarn_signal_ptr sig, tarn_time time) {
  if (!is_user_signal_mode(sig->s.signal_mode) || sig->s.resolution == nullptr)
    internal_error("tarn_signal_set_disconnect: not resolved");
  resolved_signal_type* r = sig->s.resolution;
  // The lowest time marks a record without a specification. This must come before
  // order_all_signals, which turns that mark into 0 and would make this test fail.
  if (r->disconnect_time != std_time_low) error("disconnection already specified for signal");
  if (time < 0) error("disconnection time is negative");
  r->disconnect_time = time;
}

// Port sources and effective values.

void __tarn_signal_add_source(tarn_signal_ptr sig, tarn_signal_ptr source) {
  check_new_source(sig);
  // The port is appended without a search for duplicates: each call adds one source, and the check
  // before it counts them all.
  append_port(sig, source);
}

void __tarn_signal_effective_value(tarn_signal_ptr sig, tarn_signal_ptr source) {
  // A signal takes its effective value from at most one other signal.
  if (sig->s.effective_source != nullptr) error("internal error: already effective value");
  sig->s.effective_source = source;
}

// Conversions.

void __tarn_signal_in_conversion(conversion_fn fn, void* instance, tarn_signal_ptr src,
                                 int32_t src_len, tarn_signal_ptr dst, int32_t dst_len) {
  tarn_signal_conversion(fn, instance, src, src_len, dst, dst_len, MODE_CONV_IN);
}

void __tarn_signal_out_conversion(conversion_fn fn, void* instance, tarn_signal_ptr src,
                                  int32_t src_len, tarn_signal_ptr dst, int32_t dst_len) {
  tarn_signal_conversion(fn, instance, src, src_len, dst, dst_len, MODE_CONV_OUT);
}

// Implicit signals.

tarn_signal_ptr __tarn_create_stable_signal(tarn_time time) {
  return tarn_create_signal_attribute(MODE_STABLE, time);
}

tarn_signal_ptr __tarn_create_quiet_signal(tarn_time time) {
  return tarn_create_signal_attribute(MODE_QUIET, time);
}

tarn_signal_ptr __tarn_create_transaction_signal() {
  return tarn_create_signal_attribute(MODE_TRANSACTION, 0);
}

void __tarn_signal_attribute_register_prefix(tarn_signal_ptr prefix) {
  add_port(st.last_implicit_signal, prefix);
}

tarn_signal_ptr __tarn_create_delayed_signal(tarn_signal_ptr prefix, tarn_time time) {
  // The prefix supplies the mode and the first value. It is stored as ports[0], which
  // schedule_delayed and the steps of the net rely on.
  tarn_signal_ptr sig = create_signal(prefix->mode, prefix->value, MODE_DELAYED, nullptr, nullptr);
  sig->s.attribute_time = time;
  if (time > 0) push_future(sig);
  sig->s.attribute_transactions = new_value_transaction(sig->value, 0);
  append_port(sig, prefix);
  return sig;
}

tarn_signal_ptr __tarn_signal_create_guard(void* instance, guard_fn fn) {
  st.sig_rti = &st.guard_rti;
  // The guard is evaluated once here for its first value, so the signals it reads must exist
  // already. init_net_entry evaluates it again when the initial values are known.
  value_union v = make_value<uint8_t>(fn(instance) ? 1 : 0);
  tarn_signal_ptr sig = create_signal(MODE_B2, v, MODE_GUARD, nullptr, nullptr);
  sig->s.guard_function = fn;
  sig->s.guard_instance = instance;
  st.last_implicit_signal = sig;
  return sig;
}

void __tarn_signal_guard_dependence(tarn_signal_ptr sig) {
  // A dependency named several times in the guard expression is stored once.
  add_port(st.last_implicit_signal, sig);
  // Every assignment of the dependency, of its own value too, reaches the
  // kernel and re-evaluates the guard.
  sig->has_active = true;
}

}  // extern "C"

// The change list of the waveform writers.
namespace orb::signals {

// Starts empty, without a table and without readers.
change_list changes{};

namespace {
int32_t nbr_watched = 0;  // the room of the table
}  // namespace

void watch_changes(tarn_signal_ptr sig) {
  // With the list empty, an armed signal is not on it: each watched signal
  // is appended at most once until the list is emptied.
  if (changes.count != 0) internal_error("watch_changes");
  // The flag marks a signal that is watched already. Returning here keeps nbr_watched equal to the
  // number of different signals, which is also the room the table needs.
  if (sig->flags.dump_watch) return;
  sig->flags.dump_watch = 1;
  nbr_watched++;
  // The table gets one slot for each watched signal. As a signal is appended at most once until
  // the list is emptied, appending needs no check of the room during the simulation.
  void* p = std::realloc(changes.table, sizeof(tarn_signal_ptr) * static_cast<size_t>(nbr_watched));
  if (p == nullptr) out_of_memory();
  changes.table = static_cast<tarn_signal_ptr*>(p);
}

void add_changes_reader() { changes.readers++; }

}  // namespace orb::signals
