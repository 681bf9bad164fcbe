// Entity tx_tb, architecture behavior: the instance memory of the test
// bench and its run-time description.
#pragma once
#include <cstddef>
#include <cstdint>

#include "orb-rtis.hpp"
#include "orb-signals.hpp"

// The component area of the instance uut (component tx): the component link,
// then the actual signal of each port in the component's port order.
struct tx_tb_uut_area {
  tarn_component_link_type link;
  tarn_signal_ptr d_in[8];  // d_in(7) downto d_in(0)
  tarn_signal_ptr load;
  tarn_signal_ptr clk;
  tarn_signal_ptr ck_en;
  tarn_signal_ptr reset;
  tarn_signal_ptr tx_out;
  tarn_signal_ptr busy;
};

// The process data areas: the value byte of each scalar a process drives
// through its direct drivers, vectors from their left element.
struct tx_tb_clk_p_area {
  uint8_t clk;
};
struct tx_tb_ck_en_p_area {
  uint8_t ck_en;
};
struct tx_tb_reset_p_area {
  uint8_t reset;
};
struct tx_tb_transmit_data_area {
  uint8_t load;
  uint8_t d_in[8];
  uint8_t dinp[8];
};

// The top instance memory of tx_tb(behavior).
struct tx_tb_instance {
  tarn_entity_link_type link;
  // architecture behavior: constants, then signals
  int64_t clk_period;    // time
  int64_t ck_en_period;  // time
  tarn_signal_ptr tx_out;
  tarn_signal_ptr d_in[8];  // d_in(7) downto d_in(0)
  tarn_signal_ptr busy;
  tarn_signal_ptr load;
  tarn_signal_ptr clk;
  tarn_signal_ptr ck_en;
  tarn_signal_ptr reset;
  tarn_signal_ptr dinp[8];  // dinp(7) downto dinp(0)
  // statements
  tx_tb_uut_area uut;
  tx_tb_clk_p_area clk_p;
  tx_tb_ck_en_p_area ck_en_p;
  tx_tb_reset_p_area reset_p;
  tx_tb_transmit_data_area transmit_data;
};

// The entity has no ports: its part is the entity link.
constexpr uint32_t tx_tb_entity_size = offsetof(tx_tb_instance, clk_period);

// The run-time finds the entity link in the first word of an instance and
// the component link at the start of a component area.
static_assert(offsetof(tx_tb_instance, link) == 0 && offsetof(tx_tb_uut_area, link) == 0);
static_assert(tx_tb_entity_size == sizeof(tarn_entity_link_type));
static_assert(sizeof(tx_tb_clk_p_area) == 1 && sizeof(tx_tb_ck_en_p_area) == 1 &&
              sizeof(tx_tb_reset_p_area) == 1 && sizeof(tx_tb_transmit_data_area) == 17);

extern "C" {
// ck_period_mult: a static constant outside the instance memory.
extern const int32_t work__tx_tb__ARCH__behavior__ck_period_mult;

extern const tarn_rtin_block work__tx_tb__RTI;
extern const tarn_rtin_block work__tx_tb__ARCH__behavior__RTI;
extern const tarn_rtin_object work__tx_tb__ARCH__behavior__clk_period__RTI;
extern const tarn_rtin_object work__tx_tb__ARCH__behavior__ck_period_mult__RTI;
extern const tarn_rtin_object work__tx_tb__ARCH__behavior__ck_en_period__RTI;
extern const tarn_rtin_component work__tx_tb__ARCH__behavior__tx__RTI;
extern const tarn_rtin_object work__tx_tb__ARCH__behavior__tx__d_in__RTI;
extern const tarn_rtin_object work__tx_tb__ARCH__behavior__tx__load__RTI;
extern const tarn_rtin_object work__tx_tb__ARCH__behavior__tx__clk__RTI;
extern const tarn_rtin_object work__tx_tb__ARCH__behavior__tx__ck_en__RTI;
extern const tarn_rtin_object work__tx_tb__ARCH__behavior__tx__reset__RTI;
extern const tarn_rtin_object work__tx_tb__ARCH__behavior__tx__tx_out__RTI;
extern const tarn_rtin_object work__tx_tb__ARCH__behavior__tx__busy__RTI;
extern const tarn_rtin_object work__tx_tb__ARCH__behavior__tx_out__RTI;
extern const tarn_rtin_object work__tx_tb__ARCH__behavior__d_in__RTI;
extern const tarn_rtin_object work__tx_tb__ARCH__behavior__busy__RTI;
extern const tarn_rtin_object work__tx_tb__ARCH__behavior__load__RTI;
extern const tarn_rtin_object work__tx_tb__ARCH__behavior__clk__RTI;
extern const tarn_rtin_object work__tx_tb__ARCH__behavior__ck_en__RTI;
extern const tarn_rtin_object work__tx_tb__ARCH__behavior__reset__RTI;
extern const tarn_rtin_object work__tx_tb__ARCH__behavior__dinp__RTI;
extern const tarn_rtin_instance work__tx_tb__ARCH__behavior__uut__RTI;
extern const tarn_rtin_block work__tx_tb__ARCH__behavior__clk_p__RTI;
extern const tarn_rtin_block work__tx_tb__ARCH__behavior__ck_en_p__RTI;
extern const tarn_rtin_block work__tx_tb__ARCH__behavior__reset_p__RTI;
extern const tarn_rtin_block work__tx_tb__ARCH__behavior__transmit_data__RTI;
}
