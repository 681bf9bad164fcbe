// Small designs of the kernel cases that the transmitter never reaches, in
// one program:  types_kernel DESIGN [simulation options...]
// Processes log "NAME TIME +DELTA what" on standard output and a cycle
// hook logs "cycle TIME", so a test sees what ran when.
//   coincide      s <= '1' after 10 ns in one process, wait for 10 ns in
//                 another: the transaction and the time-out fall due
//                 together, and the waiting process reads the new value
//   moved-wake    w waits on s for 50 ns; s changes at 10 ns, so w resumes
//                 then and waits for 100 ns: nothing is due at 50 ns
//   register-port r : std_logic register, whose only driver is
//                 disconnected at once and which has a port source driven
//                 '1': it takes the value of the port
//   ends          a process that waits twice for 10 ns and then for ever:
//                 the run ends by itself
#include <cstdio>

#include "kernel_designs.hpp"
#include "orb-hooks.hpp"
#include "orb-rtis.hpp"
#include "orb-signals.hpp"
#include "std_logic_1164.hpp"

namespace {
constexpr tarn_time ns = 1000000;
constexpr char sl_chars[] = "UX01ZWLH-";

void log_value(const char* who, const char* name, tarn_signal_ptr s) {
  char what[32];
  std::snprintf(what, sizeof what, "%s=%c", name, sl_chars[s->value.e8]);
  log_line(who, what);
}

constexpr tarn_rti_common signal_hdr(uint8_t mode) {
  return {.kind = TARN_RTIK_SIGNAL, .depth = 0, .mode = mode, .max_depth = 0};
}
const tarn_rtin_object rti_s{.common = signal_hdr(0),
                             .name = "s",
                             .loc = 0,
                             .obj_type = &ieee__std_logic_1164__std_logic__RTI.common};
const tarn_rtin_object rti_r{.common = signal_hdr(tarn_rti_signal_kind_register),
                             .name = "r",
                             .loc = 0,
                             .obj_type = &ieee__std_logic_1164__std_logic__RTI.common};
const tarn_rtin_object rti_p{.common = signal_hdr(tarn_rti_signal_mode_out),
                             .name = "p",
                             .loc = 0,
                             .obj_type = &ieee__std_logic_1164__std_logic__RTI.common};

struct instance {
  tarn_signal_ptr s, r, p;
} top;

tarn_signal_ptr std_logic_signal(const tarn_rtin_object* rti) {
  __tarn_signal_name_rti(rti, nullptr, &top);
  return __tarn_create_signal_e8(SL_U, ieee__std_logic_1164__resolved_RESOLV, nullptr);
}

// ---- coincide
void coincide_driver(void*) {
  __tarn_signal_start_assign_e8(top.s, 0, SL_1, 10 * ns);  // s <= '1' after 10 ns
  __tarn_process_wait_exit();
}
void coincide_reader(void*) {
  __tarn_process_wait_timeout(10 * ns);
  log_value("reader", "s", top.s);
  __tarn_process_wait_exit();
}
void elab_coincide() {
  top.s = std_logic_signal(&rti_s);
  __tarn_process_register(&top, coincide_driver, nullptr, nullptr);
  __tarn_process_add_driver(top.s);
  __tarn_process_register(&top, coincide_reader, nullptr, nullptr);
}

// ---- moved-wake
void moved_driver(void*) {
  __tarn_process_wait_timeout(10 * ns);
  __tarn_signal_simple_assign_e8(top.s, SL_1);
  __tarn_process_wait_exit();
}
void moved_waiter(void*) {
  // wait on s for 50 ns;
  __tarn_process_wait_add_sensitivity(top.s);
  __tarn_process_wait_set_timeout(50 * ns);
  __tarn_process_wait_suspend();
  __tarn_process_wait_close();
  log_value("w", "s", top.s);
  __tarn_process_wait_timeout(100 * ns);
  log_line("w", "timed out");
  __tarn_process_wait_exit();
}
void elab_moved_wake() {
  top.s = std_logic_signal(&rti_s);
  __tarn_process_register(&top, moved_driver, nullptr, nullptr);
  __tarn_process_add_driver(top.s);
  __tarn_process_register(&top, moved_waiter, nullptr, nullptr);
}

// ---- register-port
void register_guarded(void*) {
  __tarn_signal_start_assign_null(top.r, 0, 0);  // r <= null;
  __tarn_process_wait_exit();
}
void register_port_driver(void*) {
  __tarn_signal_simple_assign_e8(top.p, SL_1);
  __tarn_process_wait_exit();
}
void register_watch(void*) { log_value("watch", "r", top.r); }
void elab_register_port() {
  top.r = std_logic_signal(&rti_r);
  top.p = std_logic_signal(&rti_p);
  __tarn_signal_add_source(top.r, top.p);
  __tarn_process_register(&top, register_guarded, nullptr, nullptr);
  __tarn_process_add_driver(top.r);
  __tarn_process_register(&top, register_port_driver, nullptr, nullptr);
  __tarn_process_add_driver(top.p);
  __tarn_sensitized_process_register(&top, register_watch, nullptr, nullptr);
  __tarn_process_add_sensitivity(top.r);
}

// ---- ends
void ends_ticker(void*) {
  log_line("t", "run");
  __tarn_process_wait_timeout(10 * ns);
  log_line("t", "run");
  __tarn_process_wait_timeout(10 * ns);
  log_line("t", "done");
  __tarn_process_wait_exit();
}
void elab_ends() { __tarn_process_register(&top, ends_ticker, nullptr, nullptr); }

constexpr named_design designs[] = {
    {"coincide", elab_coincide},
    {"moved-wake", elab_moved_wake},
    {"register-port", elab_register_port},
    {"ends", elab_ends},
};
const named_design* selected = nullptr;
}  // namespace

extern "C" {
const char __tarn_flag_string[] = "93iT-";
void __tarn_ELABORATE() {
  ieee__std_logic_1164__ELAB_BODY();
  orb::hooks::register_cycle_hook(log_cycle);
  selected->elaborate();
}
}

int main(int argc, char** argv) {
  static char progname[] = "types_kernel";
  return run_named_design(argc, argv, designs, selected, "types_kernel", progname);
}
