// The signal kernel: signal records, drivers, nets and the per-cycle update.
#pragma once
#include <cstdint>

#include "orb-astdio.hpp"
#include "orb-rtis.hpp"
#include "orb-types.hpp"
#include "orb-unithread.hpp"

struct driver_type;
struct transaction;
struct action_list;
struct resolved_signal_type;
struct sig_conversion_type;

struct tarn_signal;
using tarn_signal_ptr = tarn_signal*;

struct tarn_signal_flags {
  uint8_t order_state : 3;
  uint8_t unused : 1;
  uint8_t cycle_event : 1;
};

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
      bool (*guard_function)(void*);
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
};

extern "C" {
extern tarn_signal_ptr __tarn_signal_active_chain;
}

namespace orb::signals {

void unit_init();  // once, from orb_init
void init();       // before elaboration
void order_all_signals();
void init_signals();
void update_signals();
tarn_time find_next_time();
void flush_active_list();
void tarn_signal_internal_checks();
void resume_process_if_event(tarn_signal_ptr sig, process_id id);

}  // namespace orb::signals
