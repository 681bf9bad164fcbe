// Entity tx, architecture rtl: the instance memory of the transmitter and
// its run-time description.
#pragma once
#include <cstddef>
#include <cstdint>

#include "orb-rtis.hpp"
#include "orb-signals.hpp"

// The process data areas: the value byte of each scalar a process drives
// through its direct drivers, vectors from their left element.
struct tx_bit_cnt_proc_area {
  uint8_t cnt_3[2];
  uint8_t ck3_en;
};
struct tx_shift_data_area {
  uint8_t data[10];
  uint8_t tx_out;
};
struct tx_byte_time_area {
  uint8_t byte_timer[4];
  uint8_t shift_en;
};
struct tx_P0_area {
  uint8_t busy;
};

// The instance memory of tx(rtl), allocated zero-filled by the binding of
// the instantiating component. The ports hold the actual signals.
struct tx_instance {
  tarn_entity_link_type link;
  // entity tx: ports
  tarn_signal_ptr clk;
  tarn_signal_ptr ck_en;
  tarn_signal_ptr reset;
  tarn_signal_ptr tx_out;
  tarn_signal_ptr d_in[8];  // d_in(7) downto d_in(0)
  tarn_signal_ptr load;
  tarn_signal_ptr busy;
  // architecture rtl: signals
  tarn_signal_ptr data[10];  // data(9) downto data(0)
  tarn_signal_ptr cnt_3[2];  // cnt_3(1) downto cnt_3(0)
  tarn_signal_ptr ck3_en;
  tarn_signal_ptr shift_en;
  tarn_signal_ptr byte_timer[4];  // byte_timer(3) downto byte_timer(0)
  // processes
  tx_bit_cnt_proc_area bit_cnt_proc;
  tx_shift_data_area shift_data;
  tx_byte_time_area byte_time;
  tx_P0_area P0;
};

// The entity part ends where the architecture's objects begin.
constexpr uint32_t tx_entity_size = offsetof(tx_instance, data);

// The run-time walks find the entity link in the first word; a composite
// signal is one reference per element, in element order.
static_assert(offsetof(tx_instance, link) == 0);
static_assert(offsetof(tx_instance, d_in[7]) - offsetof(tx_instance, d_in[0]) ==
              7 * sizeof(tarn_signal_ptr));
static_assert(sizeof(tx_bit_cnt_proc_area) == 3 && sizeof(tx_shift_data_area) == 11 &&
              sizeof(tx_byte_time_area) == 5 && sizeof(tx_P0_area) == 1);

extern "C" {
// The design library of the transmitter and its test bench.
extern const tarn_rtin_library work__RTI;

extern const tarn_rtin_block work__tx__RTI;
extern const tarn_rtin_object work__tx__clk__RTI;
extern const tarn_rtin_object work__tx__ck_en__RTI;
extern const tarn_rtin_object work__tx__reset__RTI;
extern const tarn_rtin_object work__tx__tx_out__RTI;
extern const tarn_rtin_object work__tx__d_in__RTI;
extern const tarn_rtin_object work__tx__load__RTI;
extern const tarn_rtin_object work__tx__busy__RTI;

extern const tarn_rtin_block work__tx__ARCH__rtl__RTI;
extern const tarn_rtin_object work__tx__ARCH__rtl__data__RTI;
extern const tarn_rtin_object work__tx__ARCH__rtl__cnt_3__RTI;
extern const tarn_rtin_object work__tx__ARCH__rtl__ck3_en__RTI;
extern const tarn_rtin_object work__tx__ARCH__rtl__shift_en__RTI;
extern const tarn_rtin_object work__tx__ARCH__rtl__byte_timer__RTI;
extern const tarn_rtin_block work__tx__ARCH__rtl__bit_cnt_proc__RTI;
extern const tarn_rtin_block work__tx__ARCH__rtl__shift_data__RTI;
extern const tarn_rtin_block work__tx__ARCH__rtl__byte_time__RTI;
extern const tarn_rtin_block work__tx__ARCH__rtl__P0__RTI;
}
