// Entity tx_tb, architecture behavior: elaboration, the binding of uut and
// the processes, compiled from tx_tb.vhdl; and the elaboration entry of the
// whole design.
#include "tx_tb.hpp"

#include "design_support.hpp"
#include "numeric_std.hpp"
#include "orb-lib.hpp"
#include "orb-main.hpp"
#include "orb-processes.hpp"
#include "orb-stack2.hpp"
#include "std_logic_1164.hpp"
#include "std_logic_unsigned.hpp"
#include "tx.hpp"

using namespace design;

extern "C" {
void work__tx__ARCH__rtl__ELAB(void* instance);
void work__tx__ARCH__rtl__DEFAULT_CONFIG(void* instance);
}

namespace {
constexpr const char* source = "../TB/tx_tb.vhdl";
// tarn_time counts femtoseconds, so one nanosecond is 1000000 units, and 20 * ns is 20000000.
constexpr tarn_time ns = 1000000;
// The time constants are locally static: the process bodies use their
// values, as the elaboration below stores them in the instance memory for
// the run-time information (ck_period_mult as in tx_tb-rti.cpp).
constexpr tarn_time clk_period = 20 * ns;
constexpr int32_t ck_period_mult = 5;
// 20 ns times 5 gives 100 ns, the full period of the ck_en pulse train.
constexpr tarn_time ck_en_period = clk_period * ck_period_mult;

constexpr vector_constant<8> v00000000{{SL_0, SL_0, SL_0, SL_0, SL_0, SL_0, SL_0, SL_0}};
constexpr vector_constant<8> v00000001{{SL_0, SL_0, SL_0, SL_0, SL_0, SL_0, SL_0, SL_1}};
// Bit pattern 01010101 with the left element, dinp(7), first. The order must match the signal
// arrays, which also start at element 7.
constexpr uint8_t dinp_initial[8] = {SL_0, SL_1, SL_0, SL_1, SL_0, SL_1, SL_0, SL_1};

tx_tb_instance* self(void* p) { return static_cast<tx_tb_instance*>(p); }
}  // namespace

extern "C" {

// The signal a process drives and its driver are fixed by elaboration: the
// processes that run for ever hold them across their waits.
void work__tx_tb__ARCH__behavior__clk_p__PROC(void* instance) {
  tx_tb_instance* t = self(instance);
  tarn_signal_ptr clk = t->clk;
  uint8_t& driver = t->clk_p.clk;
  for (;;) {  // the process statement's implicit loop
    // Each half lasts 10 ns. The clock starts low, so rising edges fall at 10, 30, 50 ns and so
    // on; the other processes are timed around these edges.
    assign_direct(clk, driver, SL_0);
    __tarn_process_wait_timeout(clk_period / 2);
    assign_direct(clk, driver, SL_1);
    __tarn_process_wait_timeout(clk_period / 2);
  }
}

void work__tx_tb__ARCH__behavior__ck_en_p__PROC(void* instance) {
  tx_tb_instance* t = self(instance);
  tarn_signal_ptr ck_en = t->ck_en;
  uint8_t& driver = t->ck_en_p.ck_en;
  assign_direct(ck_en, driver, SL_0);
  // The quarter-period delay of 5 ns moves the edges of ck_en away from those of clk. The enable
  // is high from 5 to 25 ns, then from 105 to 125 ns, so each pulse covers exactly one rising
  // clock edge, at 10 ns, 110 ns and so on.
  __tarn_process_wait_timeout(clk_period / 4);
  for (;;) {
    assign_direct(ck_en, driver, SL_1);
    __tarn_process_wait_timeout(clk_period);
    assign_direct(ck_en, driver, SL_0);
    // The low time is the rest of the period, 100 - 20 = 80 ns. This needs ck_en_period to be
    // larger than clk_period.
    __tarn_process_wait_timeout(ck_en_period - clk_period);
  }
}

void work__tx_tb__ARCH__behavior__reset_p__PROC(void* instance) {
  tx_tb_instance* t = self(instance);
  assign_direct(t->reset, t->reset_p.reset, SL_1);
  // Reset spans the rising edges at 10 and 30 ns and drops at 45 ns, while clk is low and 5 ns
  // before the next edge.
  __tarn_process_wait_timeout(45 * ns);
  assign_direct(t->reset, t->reset_p.reset, SL_0);
  __tarn_process_wait_exit();
}

void work__tx_tb__ARCH__behavior__transmit_data__PROC(void* instance) {
  tx_tb_instance* t = self(instance);
  tx_tb_transmit_data_area& d = t->transmit_data;
  // The multiplier is read from the static constant and widened to 64 bits, the width of the time
  // products it takes part in.
  const int64_t mult = work__tx_tb__ARCH__behavior__ck_period_mult;
  assign_direct(t->load, d.load, SL_0);
  // The same 5 ns offset as in ck_en_p. One pass of the loop lasts 200 + 20 + 3600 = 3820 ns, a
  // whole number of clocks, so load and d_in keep changing 5 ns before a rising edge. It is not a
  // multiple of 100 ns, so each load pulse falls one clock later relative to ck_en than the one
  // before.
  __tarn_process_wait_timeout(clk_period / 4);
  for (;;) {
    assign_direct(t->load, d.load, SL_0);
    assign_direct(t->d_in, d.d_in, v00000000.elems);
    __tarn_process_wait_timeout(t->clk_period * 10);

    assign_direct(t->load, d.load, SL_1);
    // The current value is copied once and serves both as the data sent and as the operand of the
    // increment. The first pass sends 01010101 and leaves 01010110 in dinp for the next one.
    vector_value<8> dinp = vector_value<8>::of(t->dinp);
    assign_direct(t->d_in, d.d_in, dinp.elems);
    // The sum is returned in secondary stack storage. The mark is taken before the call and
    // released after the elements have been assigned and before the wait, so repeated passes do
    // not pile up storage.
    stack2_mark mark = __tarn_stack2_mark();
    tarn_array next;
    ieee__std_logic_unsigned__OPPlO1(&next, dinp.pair(), v00000001.pair);
    // The result must have the 8 elements of dinp; the source name and 99 give the position for
    // the check. The addition keeps the operand width, so 11111111 is followed by 00000000.
    assign_direct(t->dinp, d.dinp, checked_result(next, 8, source, 99));
    __tarn_stack2_release(mark);
    __tarn_process_wait_timeout(t->clk_period);

    assign_direct(t->load, d.load, SL_0);
    assign_direct(t->d_in, d.d_in, v00000000.elems);
    // 20 ns * 5 * 12 * 3 is 3600 ns, or 36 periods of ck_en, before the next byte is loaded.
    __tarn_process_wait_timeout(t->clk_period * mult * 12 * 3);
  }
}

void work__tx_tb__ELAB(void*) {
  ieee__std_logic_1164__ELAB_BODY();
  ieee__numeric_std__ELAB_BODY();
  ieee__std_logic_unsigned__ELAB_BODY();
}

// Fills the component area with the signals that the ports of uut map to. It copies pointers, so
// the signals must have been created already; the default configuration later hands the same
// pointers to the tx instance.
void work__tx_tb__ARCH__behavior__uut__ELAB(void* instance) {
  tx_tb_instance* t = self(instance);
  tx_tb_uut_area& u = t->uut;
  u.link.stmt = &work__tx_tb__ARCH__behavior__uut__RTI;
  for (int i = 0; i < 8; i++) u.d_in[i] = t->d_in[i];
  u.load = t->load;
  u.clk = t->clk;
  u.ck_en = t->ck_en;
  u.reset = t->reset;
  u.tx_out = t->tx_out;
  u.busy = t->busy;
}
}  // extern "C"

namespace {
void create_std_logic_signal(tarn_signal_ptr& sig, const tarn_rtin_object* rti, void* inst,
                             uint8_t init = SL_U) {
  // The name record is announced first and applies to the signal created next, so the two calls
  // must stay in this order.
  __tarn_signal_name_rti(rti, &work__tx_tb__ARCH__behavior__RTI, inst);
  sig = __tarn_create_signal_e8(init, ieee__std_logic_1164__resolved_RESOLV, nullptr);
}

void create_std_logic_signal(tarn_signal_ptr (&sigs)[8], const tarn_rtin_object* rti, void* inst,
                             const uint8_t* init) {
  __tarn_signal_name_rti(rti, &work__tx_tb__ARCH__behavior__RTI, inst);
  // One name record covers the vector, followed by one signal per element from the left.
  for (int i = 0; i < 8; i++)
    sigs[i] = __tarn_create_signal_e8(init[i], ieee__std_logic_1164__resolved_RESOLV, nullptr);
}

template <size_t N>
void drive_direct(tarn_signal_ptr (&sigs)[N], uint8_t (&drivers)[N]) {
  // Pairs element i of the signal with byte i of the process area; both arrays have the same
  // length by the template parameter.
  for (size_t i = 0; i < N; i++) __tarn_signal_direct_driver(sigs[i], &drivers[i]);
}

constexpr uint8_t all_u[8] = {SL_U, SL_U, SL_U, SL_U, SL_U, SL_U, SL_U, SL_U};
}  // namespace

extern "C" {

// Builds the instance in dependency order: packages, constants, signals, the port map of uut, then
// the processes. The port map copies signal pointers and the drivers refer to signals, so neither
// can come before the signals.
void work__tx_tb__ARCH__behavior__ELAB(void* instance) {
  tx_tb_instance* t = self(instance);
  t->link.rti = &work__tx_tb__ARCH__behavior__RTI;
  work__tx_tb__ELAB(instance);

  t->clk_period = 20 * ns;
  t->ck_en_period = t->clk_period * work__tx_tb__ARCH__behavior__ck_period_mult;

  create_std_logic_signal(t->tx_out, &work__tx_tb__ARCH__behavior__tx_out__RTI, instance);
  create_std_logic_signal(t->d_in, &work__tx_tb__ARCH__behavior__d_in__RTI, instance, all_u);
  create_std_logic_signal(t->busy, &work__tx_tb__ARCH__behavior__busy__RTI, instance);
  create_std_logic_signal(t->load, &work__tx_tb__ARCH__behavior__load__RTI, instance);
  create_std_logic_signal(t->clk, &work__tx_tb__ARCH__behavior__clk__RTI, instance);
  create_std_logic_signal(t->ck_en, &work__tx_tb__ARCH__behavior__ck_en__RTI, instance);
  create_std_logic_signal(t->reset, &work__tx_tb__ARCH__behavior__reset__RTI, instance);
  create_std_logic_signal(t->dinp, &work__tx_tb__ARCH__behavior__dinp__RTI, instance, dinp_initial);

  work__tx_tb__ARCH__behavior__uut__ELAB(instance);

  // A driver call names no process, so it follows the registration of the process whose area holds
  // the byte. Keep each registration together with its drivers.
  __tarn_process_register(instance, work__tx_tb__ARCH__behavior__clk_p__PROC,
                          &work__tx_tb__ARCH__behavior__clk_p__RTI, &t->clk_p);
  __tarn_signal_direct_driver(t->clk, &t->clk_p.clk);
  __tarn_process_register(instance, work__tx_tb__ARCH__behavior__ck_en_p__PROC,
                          &work__tx_tb__ARCH__behavior__ck_en_p__RTI, &t->ck_en_p);
  __tarn_signal_direct_driver(t->ck_en, &t->ck_en_p.ck_en);
  __tarn_process_register(instance, work__tx_tb__ARCH__behavior__reset_p__PROC,
                          &work__tx_tb__ARCH__behavior__reset_p__RTI, &t->reset_p);
  __tarn_signal_direct_driver(t->reset, &t->reset_p.reset);
  __tarn_process_register(instance, work__tx_tb__ARCH__behavior__transmit_data__PROC,
                          &work__tx_tb__ARCH__behavior__transmit_data__RTI, &t->transmit_data);
  __tarn_signal_direct_driver(t->load, &t->transmit_data.load);
  drive_direct(t->d_in, t->transmit_data.d_in);
  drive_direct(t->dinp, t->transmit_data.dinp);
}

void work__tx_tb__LASTARCH__ELAB(void* instance) { work__tx_tb__ARCH__behavior__ELAB(instance); }

// Binds uut to tx(rtl): the ports of the new instance are the very signals
// mapped to them.
void work__tx_tb__ARCH__behavior__DEFAULT_CONFIG__tx(void* component_area, void*) {
  auto* u = static_cast<tx_tb_uut_area*>(component_area);
  // The size comes from the run-time record of tx(rtl), and the memory starts zeroed.
  auto* tx = static_cast<tx_instance*>(__tarn_malloc0(work__tx__ARCH__rtl__RTI.size));
  // The links run both ways: down from the component area to the instance and up from the instance
  // to its parent.
  u->link.instance = tx;
  tx->link.parent = &u->link;
  tx->clk = u->clk;
  tx->ck_en = u->ck_en;
  tx->reset = u->reset;
  tx->tx_out = u->tx_out;
  for (int i = 0; i < 8; i++) tx->d_in[i] = u->d_in[i];
  tx->load = u->load;
  tx->busy = u->busy;
  // The ports must be in place before this call, as the architecture is elaborated on them; its
  // own configuration follows once its memory is filled.
  work__tx__ARCH__rtl__ELAB(tx);
  work__tx__ARCH__rtl__DEFAULT_CONFIG(tx);
}

void work__tx_tb__ARCH__behavior__DEFAULT_CONFIG(void* instance) {
  work__tx_tb__ARCH__behavior__DEFAULT_CONFIG__tx(&self(instance)->uut, instance);
}

void work__tx_tb__LASTARCH__DEFAULT_CONFIG(void* instance) {
  work__tx_tb__ARCH__behavior__DEFAULT_CONFIG(instance);
}

const char __tarn_flag_string[] = "93iT-";

void __tarn_ELABORATE() {
  // The top instance has no parent and is published to the run-time before elaboration starts.
  // Configuration must come after elaboration, because it reads the port signals stored in the uut
  // area.
  auto* top = static_cast<tx_tb_instance*>(__tarn_malloc0(work__tx_tb__ARCH__behavior__RTI.size));
  top->link.parent = nullptr;
  __tarn_rti_top_instance = top;
  __tarn_rti_top_ptr = &__tarn_rti_top;
  work__tx_tb__ARCH__behavior__ELAB(top);
  work__tx_tb__ARCH__behavior__DEFAULT_CONFIG(top);
}

}  // extern "C"
