// Entity tx, architecture rtl: elaboration and processes, compiled from
// tx.vhdl.
#include "tx.hpp"

#include "design_support.hpp"
#include "orb-processes.hpp"
#include "orb-stack2.hpp"
#include "std_logic_1164.hpp"
#include "std_logic_unsigned.hpp"

using namespace design;

namespace {
constexpr const char* source = "../RTL/tx.vhdl";

constexpr vector_constant<2> v00{{SL_0, SL_0}};
constexpr vector_constant<2> v10{{SL_1, SL_0}};
constexpr vector_constant<2> v01{{SL_0, SL_1}};
constexpr vector_constant<4> v0000{{SL_0, SL_0, SL_0, SL_0}};
constexpr vector_constant<4> v1010{{SL_1, SL_0, SL_1, SL_0}};
constexpr uint8_t all_ones[10] = {SL_1, SL_1, SL_1, SL_1, SL_1, SL_1, SL_1, SL_1, SL_1, SL_1};

tx_instance* self(void* p) { return static_cast<tx_instance*>(p); }

// The branches of the clocked processes that read vectors or call the
// packages. They are out of line so that a run that takes none of them (on
// a falling edge, or on a rising edge without ck_en, ck3_en or load, most
// of them) tests its conditions without building the frame these need.

// The ck_en = '1' branch of bit_cnt_proc.
[[gnu::noinline]] void bit_cnt_proc_count(tx_instance* t) {
  tx_bit_cnt_proc_area& d = t->bit_cnt_proc;
  vector_value<2> cnt_3 = vector_value<2>::of(t->cnt_3);
  if (ieee__std_logic_1164__std_logic_vector_EQ(cnt_3.pair(), v10.pair)) {
    assign_direct(t->ck3_en, d.ck3_en, SL_1);
    assign_direct(t->cnt_3, d.cnt_3, v00.elems);
  } else {
    assign_direct(t->ck3_en, d.ck3_en, SL_0);
    stack2_mark mark = __tarn_stack2_mark();
    tarn_array sum;
    ieee__std_logic_unsigned__OPPlO2(&sum, cnt_3.pair(), 1);
    assign_direct(t->cnt_3, d.cnt_3, checked_result(sum, 2, source, 61));
    __tarn_stack2_release(mark);
  }
}

// tx_out <= data(0): the last statement of shift_data, which every run
// executes.
[[gnu::always_inline]] inline void shift_data_drive_tx_out(tx_instance* t, tx_shift_data_area& d) {
  assign_direct(t->tx_out, d.tx_out, t->data[9]->value.e8);
}

// The two branches of shift_data that assign data on a rising edge. Each
// ends the run itself with the process's last statement, so that the
// process body reaches them by a jump and keeps no frame of its own.

// data <= d_in & "01"
[[gnu::noinline]] void shift_data_load(tx_instance* t) {
  tx_shift_data_area& d = t->shift_data;
  stack2_mark mark = __tarn_stack2_mark();
  vector_value<8> d_in = vector_value<8>::of(t->d_in);
  tarn_array r;
  ieee__std_logic_1164__std_logic_vector_CONCAT(&r, d_in.pair(), v01.pair);
  assign_direct(t->data, d.data, checked_result(r, 10, source, 79));
  __tarn_stack2_release(mark);
  shift_data_drive_tx_out(t, d);
}

// data <= '1' & data(9 downto 1): each element from the left takes the
// value of its left neighbour. An assignment changes a driver, never a
// signal's value, so each value is read as its element is assigned and
// needs no copy held across the assignments.
[[gnu::noinline]] void shift_data_shift(tx_instance* t) {
  tx_shift_data_area& d = t->shift_data;
  assign_direct(t->data[0], d.data[0], SL_1);
#pragma GCC unroll 16
  for (int i = 1; i < 10; i++) assign_direct(t->data[i], d.data[i], t->data[i - 1]->value.e8);
  shift_data_drive_tx_out(t, d);
}

// The ck3_en = '1' branch of byte_time.
[[gnu::noinline]] void byte_time_count(tx_instance* t) {
  tx_byte_time_area& d = t->byte_time;
  vector_value<4> byte_timer = vector_value<4>::of(t->byte_timer);
  if (ieee__std_logic_1164__std_logic_vector_EQ(byte_timer.pair(), v1010.pair)) {
    assign_direct(t->byte_timer, d.byte_timer, v1010.elems);
    assign_direct(t->shift_en, d.shift_en, SL_0);
  } else {
    stack2_mark mark = __tarn_stack2_mark();
    tarn_array sum;
    ieee__std_logic_unsigned__OPPlO2(&sum, byte_timer.pair(), 1);
    assign_direct(t->byte_timer, d.byte_timer, checked_result(sum, 4, source, 104));
    __tarn_stack2_release(mark);
    assign_direct(t->shift_en, d.shift_en, SL_1);
  }
}
}  // namespace

extern "C" {

void work__tx__ARCH__rtl__bit_cnt_proc__PROC(void* instance) {
  tx_instance* t = self(instance);
  tx_bit_cnt_proc_area& d = t->bit_cnt_proc;
  if (is_one(t->reset)) {
    assign_direct(t->cnt_3, d.cnt_3, v00.elems);
  } else if (rising_edge_of(t->clk)) {
    if (is_one(t->load)) assign_direct(t->cnt_3, d.cnt_3, v10.elems);
    if (is_one(t->ck_en))
      bit_cnt_proc_count(t);
    else
      assign_direct(t->ck3_en, d.ck3_en, SL_0);
  }
}

void work__tx__ARCH__rtl__shift_data__PROC(void* instance) {
  tx_instance* t = self(instance);
  tx_shift_data_area& d = t->shift_data;
  if (is_one(t->reset)) {
    assign_direct(t->data, d.data, all_ones);
  } else if (rising_edge_of(t->clk)) {
    if (is_one(t->load) && t->shift_en->value.e8 == SL_0)
      return shift_data_load(t);  // and tx_out <= data(0)
    else if (is_one(t->ck3_en))
      return shift_data_shift(t);  // and tx_out <= data(0)
  }
  shift_data_drive_tx_out(t, d);
}

void work__tx__ARCH__rtl__byte_time__PROC(void* instance) {
  tx_instance* t = self(instance);
  tx_byte_time_area& d = t->byte_time;
  if (is_one(t->reset)) {
    assign_direct(t->byte_timer, d.byte_timer, v0000.elems);
    assign_direct(t->shift_en, d.shift_en, SL_0);
  } else if (rising_edge_of(t->clk)) {
    if (is_one(t->load)) {
      assign_direct(t->byte_timer, d.byte_timer, v0000.elems);
      assign_direct(t->shift_en, d.shift_en, SL_1);
    } else if (is_one(t->ck3_en)) {
      byte_time_count(t);
    }
  }
}

void work__tx__ARCH__rtl__P0__PROC(void* instance) {
  tx_instance* t = self(instance);
  assign_direct(t->busy, t->P0.busy, t->shift_en->value.e8);
}

void work__tx__ELAB(void* instance) {
  tx_instance* t = self(instance);
  ieee__std_logic_1164__ELAB_BODY();
  ieee__std_logic_unsigned__ELAB_BODY();
  __tarn_signal_merge_rti(t->clk, &work__tx__clk__RTI);
  __tarn_signal_merge_rti(t->ck_en, &work__tx__ck_en__RTI);
  __tarn_signal_merge_rti(t->reset, &work__tx__reset__RTI);
  __tarn_signal_init_e8(t->tx_out, SL_U);
  __tarn_signal_merge_rti(t->tx_out, &work__tx__tx_out__RTI);
  for (tarn_signal_ptr s : t->d_in) __tarn_signal_merge_rti(s, &work__tx__d_in__RTI);
  __tarn_signal_merge_rti(t->load, &work__tx__load__RTI);
  __tarn_signal_init_e8(t->busy, SL_U);
  __tarn_signal_merge_rti(t->busy, &work__tx__busy__RTI);
}

}  // extern "C"

namespace {
template <size_t N>
void create_std_logic_signal(tarn_signal_ptr (&sigs)[N], const tarn_rtin_object* rti, void* inst) {
  __tarn_signal_name_rti(rti, &work__tx__ARCH__rtl__RTI, inst);
  for (tarn_signal_ptr& s : sigs) s = __tarn_create_signal_e8(SL_U, ieee__std_logic_1164__resolved_RESOLV, nullptr);
}
void create_std_logic_signal(tarn_signal_ptr& sig, const tarn_rtin_object* rti, void* inst) {
  __tarn_signal_name_rti(rti, &work__tx__ARCH__rtl__RTI, inst);
  sig = __tarn_create_signal_e8(SL_U, ieee__std_logic_1164__resolved_RESOLV, nullptr);
}

template <size_t N>
void drive_direct(tarn_signal_ptr (&sigs)[N], uint8_t (&drivers)[N]) {
  for (size_t i = 0; i < N; i++) __tarn_signal_direct_driver(sigs[i], &drivers[i]);
}
template <size_t N>
void sensitive_to(tarn_signal_ptr (&sigs)[N]) {
  for (tarn_signal_ptr s : sigs) __tarn_process_add_sensitivity(s);
}
}  // namespace

extern "C" {

void work__tx__ARCH__rtl__ELAB(void* instance) {
  tx_instance* t = self(instance);
  t->link.rti = &work__tx__ARCH__rtl__RTI;
  work__tx__ELAB(instance);

  create_std_logic_signal(t->data, &work__tx__ARCH__rtl__data__RTI, instance);
  create_std_logic_signal(t->cnt_3, &work__tx__ARCH__rtl__cnt_3__RTI, instance);
  create_std_logic_signal(t->ck3_en, &work__tx__ARCH__rtl__ck3_en__RTI, instance);
  create_std_logic_signal(t->shift_en, &work__tx__ARCH__rtl__shift_en__RTI, instance);
  create_std_logic_signal(t->byte_timer, &work__tx__ARCH__rtl__byte_timer__RTI, instance);

  __tarn_sensitized_process_register(instance, work__tx__ARCH__rtl__bit_cnt_proc__PROC,
                                     &work__tx__ARCH__rtl__bit_cnt_proc__RTI, &t->bit_cnt_proc);
  drive_direct(t->cnt_3, t->bit_cnt_proc.cnt_3);
  __tarn_signal_direct_driver(t->ck3_en, &t->bit_cnt_proc.ck3_en);
  __tarn_process_add_sensitivity(t->clk);
  __tarn_process_add_sensitivity(t->reset);

  __tarn_sensitized_process_register(instance, work__tx__ARCH__rtl__shift_data__PROC,
                                     &work__tx__ARCH__rtl__shift_data__RTI, &t->shift_data);
  drive_direct(t->data, t->shift_data.data);
  __tarn_signal_direct_driver(t->tx_out, &t->shift_data.tx_out);
  __tarn_process_add_sensitivity(t->clk);
  __tarn_process_add_sensitivity(t->reset);
  sensitive_to(t->data);

  __tarn_sensitized_process_register(instance, work__tx__ARCH__rtl__byte_time__PROC,
                                     &work__tx__ARCH__rtl__byte_time__RTI, &t->byte_time);
  drive_direct(t->byte_timer, t->byte_time.byte_timer);
  __tarn_signal_direct_driver(t->shift_en, &t->byte_time.shift_en);
  __tarn_process_add_sensitivity(t->clk);
  __tarn_process_add_sensitivity(t->reset);

  __tarn_sensitized_process_register(instance, work__tx__ARCH__rtl__P0__PROC,
                                     &work__tx__ARCH__rtl__P0__RTI, &t->P0);
  __tarn_signal_direct_driver(t->busy, &t->P0.busy);
  __tarn_process_add_sensitivity(t->shift_en);
}

void work__tx__LASTARCH__ELAB(void* instance) { work__tx__ARCH__rtl__ELAB(instance); }

// Nothing to configure: tx instantiates no component.
void work__tx__ARCH__rtl__DEFAULT_CONFIG(void*) {}

}  // extern "C"
