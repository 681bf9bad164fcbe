// A VPI library that drives the clock of the VPI test design: eight edges,
// 5 ns apart, each written a different way (at once from a timer, with a
// zero inertial delay, from a read-write synchronisation, with a transport
// delay), with `follow` forced over two edges. At the end of each edge's
// step a read-only synchronisation prints what the clocked processes
// counted, there and through the in port `pin` whose actual clk is; the
// last one ends the run with vpi_control(vpiFinish).
#include <cstring>

#include "orb-vpi.h"

namespace {
vpiHandle clk, rises, falls, follow, pin, pin_rises;
int edge = 0;  // the last edge written

PLI_INT32 now_ns() {
  s_vpi_time t{vpiSimTime, 0, 0, 0};
  vpi_get_time(nullptr, &t);
  return static_cast<PLI_INT32>(t.low);
}

// The value of a scalar as one character (the string the system returns
// is overwritten by the next read).
char bin(vpiHandle h) {
  s_vpi_value v{vpiBinStrVal, {}};
  vpi_get_value(h, &v);
  return v.value.str[0];
}

PLI_INT32 integer(vpiHandle h) {
  s_vpi_value v{vpiIntVal, {}};
  vpi_get_value(h, &v);
  return v.value.integer;
}

void put(vpiHandle h, PLI_INT32 scalar, PLI_INT32 flags, PLI_UINT32 delay_ns = 0) {
  s_vpi_value v{vpiScalarVal, {}};
  v.value.scalar = scalar;
  s_vpi_time t{vpiSimTime, 0, delay_ns, 0};
  vpi_put_value(h, &v, &t, flags);
}

vpiHandle after(PLI_INT32 reason, PLI_UINT32 delay_ns, PLI_INT32 (*rtn)(p_cb_data)) {
  s_vpi_time t{vpiSimTime, 0, delay_ns, 0};
  s_cb_data cb{};
  cb.reason = reason;
  cb.cb_rtn = rtn;
  cb.time = &t;
  return vpi_register_cb(&cb);
}

PLI_INT32 scalar_of_edge(int k) { return k % 2 == 1 ? vpi1 : vpi0; }

PLI_INT32 check(p_cb_data) {
  vpi_printf("%d ns: edge %d clk=%c rises=%d falls=%d follow=%c pin=%c pin_rises=%d\n", now_ns(), edge, bin(clk),
             integer(rises), integer(falls), bin(follow), bin(pin), integer(pin_rises));
  if (edge == 8) vpi_control(vpiFinish, 1);
  return 0;
}

PLI_INT32 from_read_write(p_cb_data) {
  put(clk, scalar_of_edge(edge), vpiNoDelay);
  return 0;
}

PLI_INT32 tick(p_cb_data) {
  edge++;
  PLI_INT32 v = scalar_of_edge(edge);
  PLI_UINT32 check_after = 0;
  switch (edge) {
    case 1:
    case 2:
      if (edge == 2) put(follow, vpi1, vpiForceFlag);
      put(clk, v, vpiNoDelay);
      vpi_printf("%d ns: edge %d written, read back %c\n", now_ns(), edge, bin(clk));
      break;
    case 3:
    case 4:
      put(clk, v, vpiInertialDelay, 0);
      vpi_printf("%d ns: edge %d given to the next delta, read back %c\n", now_ns(), edge, bin(clk));
      break;
    case 5:
    case 6:
      if (edge == 5) put(follow, vpi0, vpiReleaseFlag);
      after(cbReadWriteSynch, 0, from_read_write);
      break;
    case 7:
      // The second inertial write cancels the first.
      put(clk, v, vpiInertialDelay, 1);
      put(clk, v, vpiInertialDelay, 2);
      check_after = 2;
      break;
    case 8:
      put(clk, v, vpiTransportDelay, 2);
      check_after = 2;
      break;
  }
  after(cbReadOnlySynch, check_after, check);
  if (edge < 8) after(cbAfterDelay, 5, tick);
  return 0;
}

PLI_INT32 on_clk(p_cb_data cb) {
  vpi_printf("%u ns: clk changed to %s\n", cb->time->low, cb->value->value.str);
  return 0;
}

PLI_INT32 start(p_cb_data) {
  clk = vpi_handle_by_name("top.clk", nullptr);
  rises = vpi_handle_by_name("top.rises", nullptr);
  falls = vpi_handle_by_name("top.falls", nullptr);
  follow = vpi_handle_by_name("follow", vpi_handle_by_name("top", nullptr));
  pin = vpi_handle_by_name("top.pin", nullptr);
  pin_rises = vpi_handle_by_name("top.pin_rises", nullptr);
  s_vpi_time t{vpiSimTime, 0, 0, 0};
  s_vpi_value v{vpiBinStrVal, {}};
  s_cb_data cb{};
  cb.reason = cbValueChange;
  cb.cb_rtn = on_clk;
  cb.obj = clk;
  cb.time = &t;
  cb.value = &v;
  vpi_register_cb(&cb);
  after(cbAfterDelay, 5, tick);
  return 0;
}

PLI_INT32 end(p_cb_data) {
  vpi_printf("end of simulation at %d ns\n", now_ns());
  return 0;
}

void startup() {
  s_cb_data cb{};
  cb.reason = cbStartOfSimulation;
  cb.cb_rtn = start;
  vpi_register_cb(&cb);
  cb.reason = cbEndOfSimulation;
  cb.cb_rtn = end;
  vpi_register_cb(&cb);
}
}  // namespace

extern "C" {
void (*vlog_startup_routines[])() = {startup, nullptr};
}
