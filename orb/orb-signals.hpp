// The signal kernel: signal records, drivers, nets and the per-cycle update.
#pragma once
#include <cstddef>
#include <cstdint>

#include "orb-astdio.hpp"
#include "orb-options.hpp"
#include "orb-processes.hpp"
#include "orb-rtis.hpp"
#include "orb-tables.hpp"
#include "orb-types.hpp"
#include "orb-unithread.hpp"

struct driver_type;
struct transaction;
struct action_list;
struct resolved_signal_type;
struct sig_conversion_type;

struct tarn_signal;
using tarn_signal_ptr = tarn_signal*;

// A compiled resolution function: instance, target (the resolved signal),
// one flag per driver telling whether it contributes, the number of
// contributing drivers, the number of drivers and the number of ports. It
// stores its result in the driving value of the resolved signal(s).
using resolver_fn = void (*)(void* instance, void* target, const bool* drivers_on,
                             uint32_t nbr_active, uint32_t nbr_drivers, uint32_t nbr_ports);
// A compiled conversion function: reads its sources, writes its
// destinations' values.
using conversion_fn = void (*)(void* instance);
using guard_fn = bool (*)(void* instance);

struct tarn_signal_flags {
  uint8_t order_state : 3;
  uint8_t unused : 1;
  // Not kept: the change list below tells the waveform writers which
  // signals had events.
  uint8_t cycle_event : 1;
  // Armed for the change list of the waveform writers (below).
  uint8_t dump_watch : 1;
};
static_assert(sizeof(tarn_signal_flags) == 1);

// The variant part of a signal record, selected by `signal_mode`.
struct tarn_signal_data {
  mode_signal_type signal_mode;
  union {
    struct {
      uint32_t nbr_drivers;
      driver_type* drivers;
      tarn_signal_ptr effective_source;
      resolved_signal_type* resolution;
    };
    struct {
      tarn_time attribute_time;
      transaction* attribute_transactions;
    };
    struct {
      guard_fn guard_function;
      void* guard_instance;
    };
    sig_conversion_type* conversion;
  };
};

struct tarn_signal {
  value_union value;
  value_union driving_value;
  value_union last_value;
  tarn_time last_event;
  tarn_time last_active;
  tarn_signal_ptr link;
  bool event;
  bool active;
  bool has_active;
  mode_type mode;
  tarn_signal_flags flags;
  int32_t net;
  tarn_signal_ptr clear_link;
  tarn_signal_ptr future_link;
  action_list* event_actions;
  const tarn_rtin_object* rti;
  uint32_t nbr_ports;
  tarn_signal_ptr* ports;
  tarn_signal_data s;
  // The processes of `event_actions`, in its order, ending with null: built
  // when the simulation starts, so that an event resumes them without
  // walking the list. Null until then, again when the list or the process
  // table changes, and when a postponed process is on it (it has a resume
  // table of its own): an event then walks the list.
  process_type* const* event_processes;
  // For a signal of one direct driver with a one-byte value (net
  // net_one_direct): the byte its process stores. Set when the simulation
  // starts, when the nets are final (net codes and driver storage do not
  // change after); null otherwise, and the update then takes the general
  // path.
  const uint8_t* direct_byte;
  // With `direct_byte`: the value of its driver's current transaction,
  // which the update keeps (a direct driver's current transaction never
  // changes).
  value_union* direct_current;
};
// Compiled code reads and writes these fields directly.
static_assert(offsetof(tarn_signal, value) == 0);
static_assert(offsetof(tarn_signal, driving_value) == 8);
static_assert(offsetof(tarn_signal, last_value) == 16);
static_assert(offsetof(tarn_signal, last_event) == 24);
static_assert(offsetof(tarn_signal, last_active) == 32);
static_assert(offsetof(tarn_signal, link) == 40);
static_assert(offsetof(tarn_signal, event) == 40 + sizeof(void*));
static_assert(offsetof(tarn_signal, has_active) == 42 + sizeof(void*));

// Transactions and drivers.
enum transaction_kind : uint8_t { TRANS_VALUE = 0, TRANS_DIRECT = 1, TRANS_NULL = 2, TRANS_ERROR = 3 };

struct transaction {
  transaction_kind kind;
  int32_t line;
  transaction* next;
  tarn_time time;
  union {
    value_union value;     // TRANS_VALUE
    void* value_location;  // TRANS_DIRECT
    const char* file;      // TRANS_ERROR
  };
};

struct driver_type {
  transaction* first_transaction;
  transaction* last_transaction;
  int32_t process_id;
};

// Resolution of one resolved signal: shared by all its scalar elements.
struct resolved_signal_type {
  resolver_fn resolution_function;
  void* instance;
  void* target;
  sig_table_range signal_range;
  tarn_time disconnect_time;
};

struct sig_conversion_type {
  conversion_fn function;
  void* instance;
  sig_table_range source_range;
  sig_table_range dest_range;
};

// What to do on an event of a signal.
enum action_kind : uint8_t { ACTION_SIGNAL = 0, ACTION_PROCESS = 1 };

struct action_list {
  action_kind kind;
  action_list* next;
  union {
    tarn_signal_ptr signal;  // ACTION_SIGNAL
    int32_t process_id;      // ACTION_PROCESS
  };
};

// Net codes of a signal; a positive net is the propagation-table index of
// the net's header.
constexpr int32_t no_signal_net = 0;
constexpr int32_t net_one_driver = -1;
constexpr int32_t net_one_direct = -2;
constexpr int32_t net_one_resolved = -3;

// The ordering state of a signal while nets are built.
enum propag_order_flag : uint8_t {
  PROPAG_NONE = 0,
  PROPAG_BEING_DRIVING = 1,
  PROPAG_DRIVING = 2,
  PROPAG_BEING_EFFECTIVE = 3,
  PROPAG_DONE = 4,
};

// The kinds of propagation steps, in their declared order (the names below
// follow the same order).
#define ORB_PROPAGATION_KINDS(X)            \
  X(DRV_ERROR, "Drv error ")                \
  X(DRV_ONE_DRIVER, "Drv (1 drv) ")         \
  X(EFF_ONE_DRIVER, "Eff (1 drv) ")         \
  X(DRV_ONE_PORT, "Drv (1 prt) ")           \
  X(EFF_ONE_PORT, "Eff (1 prt) ")           \
  X(DRV_ONE_RESOLVED, "Drv 1 resolved ")    \
  X(EFF_ONE_RESOLVED, "Eff 1 resolved ")    \
  X(DRV_MULTIPLE, "Drv multiple ")          \
  X(EFF_MULTIPLE, "Eff multiple ")          \
  X(EFF_ACTUAL, "Eff Actual ")              \
  X(IMP_FORWARD, "Forward ")                \
  X(IMP_FORWARD_BUILD, "Forward_Build ")    \
  X(IMP_GUARD, "Guard ")                    \
  X(IMP_STABLE, "Stable ")                  \
  X(IMP_QUIET, "Quiet ")                    \
  X(IMP_TRANSACTION, "Transaction ")        \
  X(IMP_DELAYED, "Delayed ")                \
  X(IN_CONVERSION, "In conv ")              \
  X(OUT_CONVERSION, "Out conv ")            \
  X(PROP_END, "end ")

enum propagation_kind_type : uint8_t {
#define X(kind, name) kind,
  ORB_PROPAGATION_KINDS(X)
#undef X
};
constexpr int nbr_propagation_kinds = PROP_END + 1;
static_assert(nbr_propagation_kinds == 20);

// An implicit signal to schedule when its prefix is updated; only while
// nets are built.
struct forward_build_type {
  tarn_signal_ptr source;
  tarn_signal_ptr target;
};

struct propagation_type {
  propagation_kind_type kind;
  union {
    tarn_signal_ptr signal;
    resolved_signal_type* resolution;
    sig_conversion_type* conversion;
    forward_build_type* forward;
    bool updated;  // PROP_END: the net still has to be processed
  };
};
static_assert(sizeof(propagation_type) == 2 * sizeof(void*));

extern "C" {
extern tarn_signal_ptr __tarn_signal_active_chain;

// Elaboration: names, creation, initial values.
void __tarn_signal_name_rti(const tarn_rtin_object* obj, const tarn_rtin_block* ctxt,
                            void* addr);
void __tarn_signal_merge_rti(tarn_signal_ptr sig, const tarn_rtin_object* obj);
uint32_t __tarn_signal_get_nbr_drivers(tarn_signal_ptr sig);
uint32_t __tarn_signal_get_nbr_ports(tarn_signal_ptr sig);

#define X(sfx, mode, ctype)                                                                  \
  tarn_signal_ptr __tarn_create_signal_##sfx(ctype init, resolver_fn fn, void* instance);  \
  void __tarn_signal_init_##sfx(tarn_signal_ptr sig, ctype val);                             \
  void __tarn_signal_associate_##sfx(tarn_signal_ptr sig, ctype val);                        \
  void __tarn_signal_start_assign_##sfx(tarn_signal_ptr sig, tarn_time reject, ctype val,   \
                                        tarn_time after);                                    \
  void __tarn_signal_next_assign_##sfx(tarn_signal_ptr sig, ctype val, tarn_time after);     \
  void __tarn_signal_simple_assign_##sfx(tarn_signal_ptr sig, ctype val);                    \
  ctype __tarn_signal_driving_value_##sfx(tarn_signal_ptr sig);
ORB_VALUE_MODES(X)
#undef X

// Drivers.
void __tarn_process_add_driver(tarn_signal_ptr sig);
void __tarn_signal_direct_driver(tarn_signal_ptr sig, void* value_location);

// Assignments of null and of values that failed a range check.
void __tarn_signal_start_assign_null(tarn_signal_ptr sig, tarn_time reject, tarn_time after);
void __tarn_signal_disconnect(tarn_signal_ptr sig);
void __tarn_signal_start_assign_error(tarn_signal_ptr sig, tarn_time reject, tarn_time after,
                                      const char* file, int32_t line);
void __tarn_signal_simple_assign_error(tarn_signal_ptr sig, const char* file, int32_t line);
void __tarn_signal_next_assign_error(tarn_signal_ptr sig, tarn_time after, const char* file,
                                     int32_t line);

// Reading drivers and ports (resolution functions, 'driving, 'driving_value).
value_union* __tarn_signal_read_driver(tarn_signal_ptr sig, int32_t index);
value_union* __tarn_signal_read_port(tarn_signal_ptr sig, int32_t index);
bool __tarn_signal_driving(tarn_signal_ptr sig);

// Resolved composites: the next `count` creations make the elements.
void __tarn_signal_create_resolution(resolver_fn fn, void* instance, void* target,
                                     int32_t count);
void __tarn_signal_set_disconnect(tarn_signal_ptr sig, tarn_time time);

// Port sources and effective values.
void __tarn_signal_add_source(tarn_signal_ptr sig, tarn_signal_ptr source);
void __tarn_signal_effective_value(tarn_signal_ptr sig, tarn_signal_ptr source);

// Conversions between runs of consecutive signals.
void __tarn_signal_in_conversion(conversion_fn fn, void* instance, tarn_signal_ptr src,
                                 int32_t src_len, tarn_signal_ptr dst, int32_t dst_len);
void __tarn_signal_out_conversion(conversion_fn fn, void* instance, tarn_signal_ptr src,
                                  int32_t src_len, tarn_signal_ptr dst, int32_t dst_len);

// Implicit signals: S'stable(T), S'quiet(T), S'transaction with their
// prefixes registered next, S'delayed(T) of one scalar, and guard signals
// with their dependencies declared next.
tarn_signal_ptr __tarn_create_stable_signal(tarn_time time);
tarn_signal_ptr __tarn_create_quiet_signal(tarn_time time);
tarn_signal_ptr __tarn_create_transaction_signal();
void __tarn_signal_attribute_register_prefix(tarn_signal_ptr prefix);
tarn_signal_ptr __tarn_create_delayed_signal(tarn_signal_ptr prefix, tarn_time time);
tarn_signal_ptr __tarn_signal_create_guard(void* instance, guard_fn fn);
void __tarn_signal_guard_dependence(tarn_signal_ptr sig);
}

namespace orb::signals {

// Zero-delay assignment through a direct driver, inlined in compiled
// processes: store the value in the driver's storage, and chain the signal
// when it must be updated (a compare and at most two stores, no call).
#define X(sfx, mode, ctype)                                                       \
  inline void assign_direct_##sfx(tarn_signal_ptr sig, ctype* driver, ctype v) { \
    *driver = v;                                                                  \
    if ((sig->has_active || sig->value.sfx != v) && sig->link == nullptr) {       \
      sig->link = __tarn_signal_active_chain;                                     \
      __tarn_signal_active_chain = sig;                                           \
    }                                                                             \
  }
ORB_VALUE_MODES(X)
#undef X

// The chains of the per-cycle update. The simulation cycle inlines the
// update below, so they are visible here.
struct update_chains {
  // Terminates the active chains and the future list; never in the signal
  // table.
  tarn_signal signal_end;
  tarn_signal_ptr implicit_active_chain;
  tarn_signal_ptr future_list;
  // The signals whose flags the last update raised, cleared by the next.
  tarn_signal_ptr clear_list;
  // Some signal belongs to a net (implicit signals all do): only then can
  // the update leave work for its close. Set when the nets are built.
  bool has_nets;
};
extern update_chains chains;

// The out-of-line parts of the update.
[[noreturn, gnu::cold, gnu::noinline]] void bad_event_action();
[[gnu::noinline]] void count_flags(const tarn_signal* clear_list);
// Every chained signal but a direct-driver one of one byte.
[[gnu::noinline]] void update_other(tarn_signal_ptr sig);
[[gnu::noinline]] void update_implicit_and_close();
[[gnu::noinline]] tarn_time find_next_future_time();
// Resumes the processes of the list, in its order.
[[gnu::noinline]] void resume_from_actions(const action_list* a);

// Marks a signal known not to be active yet. `now`: the current time,
// given by an update that has it at hand.
[[gnu::always_inline]] inline void mark_newly_active(tarn_signal_ptr sig, tarn_time now) {
  sig->active = true;
  sig->last_active = now;
  sig->clear_link = chains.clear_list;
  chains.clear_list = sig;
}
[[gnu::always_inline]] inline void mark_active_inline(tarn_signal_ptr sig,
                                                      tarn_time now = __tarn_now) {
  if (!sig->active) mark_newly_active(sig, now);
}

// The change list of the waveform writers: the signals they dump whose
// events came since the list was last emptied, each once. A watched signal
// is armed (`flags.dump_watch`) or on the list: its first event disarms it
// and appends it, and emptying the list re-arms what it held. So a cycle
// hook finds every dumped signal that changed since its last call on the
// list, without testing the others. The table has room for every watched
// signal.
struct change_list {
  tarn_signal_ptr* table;
  int32_t count;
  int32_t readers;  // the cycle hooks that read it
  int32_t reads;    // how many of them read it since it was emptied
};
extern change_list changes;

// Arms `sig` and makes room for it; before the simulation starts.
void watch_changes(tarn_signal_ptr sig);
// A cycle hook that reads the list: it calls changes_read() when done, and
// the list is emptied when every reader has read it.
void add_changes_reader();
inline void changes_read() {
  if (++changes.reads < changes.readers) return;
  changes.reads = 0;
  for (int32_t i = 0; i < changes.count; i++) changes.table[i]->flags.dump_watch = 1;
  changes.count = 0;
}

// An effective value different from the current one: the event, and the
// resumption of the processes sensitive to the signal.
[[gnu::always_inline]] inline void apply_event(tarn_signal_ptr sig, value_union val,
                                               tarn_time now = __tarn_now) {
  sig->last_value = sig->value;
  sig->value = val;
  sig->event = true;
  sig->last_event = now;
  if (sig->flags.dump_watch) [[unlikely]] {
    sig->flags.dump_watch = 0;
    changes.table[changes.count++] = sig;
  }
  if (process_type* const* procs = sig->event_processes) [[likely]] {
    processes::resume_list(procs);
  } else {
    resume_from_actions(sig->event_actions);
  }
}

[[gnu::always_inline]] inline void apply_effective_value(tarn_signal_ptr sig, value_union val) {
  if (!value_equal(sig->value, val, sig->mode)) apply_event(sig, val);
}

// The update of a signal with one direct driver and a one-byte value (the
// most common update): the value stored by the process becomes the driving
// and the effective value. `now` is the current time, read by the caller
// before the stores below (which could alias it as far as the compiler
// knows; the update never changes it).
[[gnu::always_inline]] inline void update_direct_byte(tarn_signal_ptr sig, const uint8_t* storage,
                                                      tarn_time now) {
  // Every flag raised before the update is on the clear list, which the
  // update lowers first, and the signal is chained once: it is not active.
  mark_newly_active(sig, now);
  value_union& v = *sig->direct_current;
  // Read once: the stores below could alias it as far as the compiler knows.
  const uint8_t b = *storage;
  v.e8 = b;
  const value_union val = v;
  sig->driving_value = val;
  if (sig->value.e8 != b) apply_event(sig, val, now);
}

// The per-cycle update, inlined in the simulation cycle: the flags of the
// previous cycle are cleared, then every chained signal is updated. Those
// of nets go onto the new chain so that their net's flag is reset by the
// close. `maybe_stats`: --stats may be on, and the flags are counted then;
// `nets`: some signal may belong to a net.
[[gnu::always_inline]] inline void update_signals_inline(bool maybe_stats = true, bool nets = true) {
  if (tarn_signal_ptr c = chains.clear_list) {
    chains.clear_list = nullptr;
    if (maybe_stats && options::flag_stats) count_flags(c);
    do {
      c->active = false;
      c->event = false;
      c = c->clear_link;
    } while (c != nullptr);
  }
  tarn_signal_ptr sig = __tarn_signal_active_chain;
  __tarn_signal_active_chain = &chains.signal_end;
  while (sig != &chains.signal_end) {
    tarn_signal_ptr next = sig->link;
    sig->link = nullptr;
    if (const uint8_t* storage = sig->direct_byte)
      update_direct_byte(sig, storage, __tarn_now);  // read once per signal
    else
      update_other(sig);
    sig = next;
  }
  // Only nets and implicit signals leave work for the close: the signals
  // of one source are off every chain by now.
  if (nets && chains.has_nets) [[unlikely]] {
    if (__tarn_signal_active_chain != &chains.signal_end ||
        chains.implicit_active_chain != &chains.signal_end)
      update_implicit_and_close();
  }
}

// Now when a chain already holds signals for the current time; the future
// list is walked only when it holds a signal. A chain is empty when its
// head is the end marker (whose link is none; a chained signal's never is).
[[gnu::always_inline]] inline tarn_time find_next_time_inline() {
  if (__tarn_signal_active_chain != &chains.signal_end) return __tarn_now;
  if (chains.implicit_active_chain != &chains.signal_end) return __tarn_now;
  if (chains.future_list->future_link == nullptr) return std_time_high;
  return find_next_future_time();
}

// Display names of the propagation kinds, indexed by kind.
extern const char* const propagation_kind_names[nbr_propagation_kinds];

void unit_init();  // once, from orb_init
void init();       // before elaboration
void order_all_signals();
void init_signals();
void update_signals();
tarn_time find_next_time();
void flush_active_list();
void tarn_signal_internal_checks();
void resume_process_if_event(tarn_signal_ptr sig, process_id id);
// Builds every signal's array of the processes its events resume, and
// notes the storage of the one-byte direct drivers.
void build_event_processes();
// Drops those arrays (the process table moved): events walk the lists.
void forget_event_processes();

// Signal records and chains.
tarn_signal_ptr create_signal(mode_type mode, value_union init, mode_signal_type signal_mode,
                              resolver_fn fn, void* instance);
mode_signal_type get_current_mode_signal();
int32_t signal_ptr_to_index(tarn_signal_ptr sig);
bool is_signal_guarded(tarn_signal_ptr sig);
void add_active_chain(tarn_signal_ptr sig);
void mark_active(tarn_signal_ptr sig);
void set_effective_value(tarn_signal_ptr sig, value_union val);
void append_port(tarn_signal_ptr sig, tarn_signal_ptr port);
void add_port(tarn_signal_ptr sig, tarn_signal_ptr port);  // unless already there
tarn_signal_ptr get_signal_end();
growable_table<tarn_signal_ptr, 0>& sig_table();

// Drivers.
bool tarn_signal_add_driver(tarn_signal_ptr sig, transaction* trans);
void check_new_source(tarn_signal_ptr sig);
int32_t find_driver(tarn_signal_ptr sig);
driver_type* get_driver(tarn_signal_ptr sig);

// Resolution and conversions.
void compute_resolved_signal(resolved_signal_type* resolv);
sig_conversion_type* tarn_signal_conversion(conversion_fn fn, void* instance, tarn_signal_ptr src,
                                            int32_t src_len, tarn_signal_ptr dst, int32_t dst_len,
                                            mode_signal_type mode);
void call_conversion_function(sig_conversion_type* conv);
// Calls the function when a source is active and marks the destinations
// active then; an in-conversion's new values are applied as events.
void set_conversion_activity(sig_conversion_type* conv);

// Implicit signals.
tarn_signal_ptr tarn_create_signal_attribute(mode_signal_type mode, tarn_time time);
// The std_logic resolver whose single-source signals lose their resolution
// record when nets are built; by default the std_logic_1164 one.
void set_std_logic_resolver(resolver_fn fn);

// Nets and the propagation table.
void order_signal(tarn_signal_ptr sig, propag_order_flag order);
bool is_eff_drv(tarn_signal_ptr sig);
growable_table<propagation_type, 1>& propagation_table();
int32_t get_propagation_net(int32_t index);

// Counters for the statistics.
int32_t get_nbr_future();
int64_t get_nbr_active();
int64_t get_nbr_events();

}  // namespace orb::signals
