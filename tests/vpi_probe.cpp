// A VPI library for the tests: its start-up routine registers callbacks and
// its callbacks print what they see through vpi_printf. The environment
// variable VPI_PROBE picks the scenario: walk, clock, force, port or odd.
#include <cstdlib>
#include <cstring>

#include "vpi_client.hpp"

namespace {

const char* scenario() {
  const char* s = std::getenv("VPI_PROBE");
  return s != nullptr ? s : "walk";
}
bool is(const char* name) { return std::strcmp(scenario(), name) == 0; }

using namespace vpi_client;

void walk(vpiHandle module, int depth) {
  vpi_printf("%*smodule %s (%s) type %d\n", depth * 2, "", vpi_get_str(vpiName, module),
             vpi_get_str(vpiFullName, module), vpi_get(vpiType, module));
  vpiHandle nets = vpi_iterate(vpiNet, module);
  while (vpiHandle n = vpi_scan(nets))
    vpi_printf("%*snet %s type %d [%d:%d] = %s\n", depth * 2 + 2, "", vpi_get_str(vpiFullName, n),
               vpi_get(vpiType, n), bound(n, vpiLeftRange), bound(n, vpiRightRange), bin(n));
  vpiHandle subs = vpi_iterate(vpiModule, module);
  while (vpiHandle m = vpi_scan(subs)) walk(m, depth + 1);
}

// The net of that full name, found by walking from the root.
vpiHandle find_in(vpiHandle module, const char* full) {
  vpiHandle nets = vpi_iterate(vpiNet, module);
  while (vpiHandle n = vpi_scan(nets))
    if (std::strcmp(vpi_get_str(vpiFullName, n), full) == 0) return n;
  vpiHandle subs = vpi_iterate(vpiModule, module);
  while (vpiHandle m = vpi_scan(subs))
    if (vpiHandle n = find_in(m, full)) return n;
  return nullptr;
}

vpiHandle find(const char* full) { return find_in(root(), full); }

PLI_INT32 on_change(s_cb_data* cb) {
  vpi_printf("%d ns: %s = %s\n", now_ns(), cb->user_data, bin(cb->obj));
  return 0;
}

void watch(vpiHandle net, const char* label) {
  s_cb_data cb{};
  cb.reason = cbValueChange;
  cb.cb_rtn = on_change;
  cb.obj = net;
  cb.user_data = const_cast<char*>(label);
  vpi_printf("watch %s: %s\n", label, vpi_register_cb(&cb) != nullptr ? "handle" : "refused");
}

// A read-only synchronisation `delay` ns after now.
void sync_after(PLI_UINT32 delay, PLI_INT32 (*rtn)(s_cb_data*)) {
  static s_vpi_time after{};
  after.type = vpiSimTime;
  after.low = delay;
  s_cb_data cb{};
  cb.reason = cbReadOnlySynch;
  cb.cb_rtn = rtn;
  cb.time = &after;
  vpi_register_cb(&cb);
  // The registration keeps a copy of the time record: changing the
  // library's record later changes nothing.
  after.low = 1;
}

// Each synchronisation fires once, at the end of its step: the second one
// registered from the first falls between the clock edges.
PLI_INT32 on_second_sync(s_cb_data* cb) {
  vpi_printf("second sync %d ns (record %u)\n", now_ns(), cb->time->low);
  return 0;
}
PLI_INT32 on_sync(s_cb_data* cb) {
  vpi_printf("sync %d ns (record %u)\n", now_ns(), cb->time->low);
  sync_after(15, on_second_sync);
  return 0;
}

// At 30 ns, before the clock edge of that time is seen: a write with a
// wrong character; the design's own assignment of the next delta cycle wins.
PLI_INT32 on_force_timer(s_cb_data*) {
  vpiHandle timer = find("tx_tb.uut.byte_timer");
  vpi_printf("%d ns: byte_timer = %s\n", now_ns(), bin(timer));
  put(timer, "01q1");
  vpi_printf("%d ns: byte_timer written = %s\n", now_ns(), bin(timer));
  return 0;
}

// Writes to the test bench's signals reach the transmitter's in ports: a
// write at once, and a force that holds the port against the driver until
// its release.
void timer(PLI_UINT32 at, PLI_INT32 (*rtn)(s_cb_data*)) {
  static s_vpi_time t{};
  t.type = vpiSimTime;
  t.low = at;
  s_cb_data cb{};
  cb.reason = cbAfterDelay;
  cb.cb_rtn = rtn;
  cb.time = &t;
  vpi_register_cb(&cb);
}
PLI_INT32 port_report(s_cb_data*) {
  vpi_printf("%d ns: reset %s", now_ns(), bin(find("tx_tb.reset")));
  vpi_printf(", uut.reset %s", bin(find("tx_tb.uut.reset")));
  vpi_printf(", uut.d_in %s", bin(find("tx_tb.uut.d_in")));
  vpi_printf(", busy %s\n", bin(find("tx_tb.uut.busy")));
  return 0;
}
void report_at_end_of_step() {
  s_cb_data cb{};
  cb.reason = cbReadOnlySynch;
  cb.cb_rtn = port_report;
  vpi_register_cb(&cb);
}
PLI_INT32 port_release(s_cb_data*) {
  put(find("tx_tb.reset"), "0", vpiReleaseFlag);
  report_at_end_of_step();
  return 0;
}
PLI_INT32 port_later(s_cb_data*) {
  report_at_end_of_step();
  timer(50, port_release);
  return 0;
}
PLI_INT32 port_write(s_cb_data*) {
  put(find("tx_tb.d_in"), "11110000", vpiNoDelay);
  put(find("tx_tb.reset"), "1", vpiForceFlag);
  vpi_printf("%d ns: written, uut.d_in %s\n", now_ns(), bin(find("tx_tb.uut.d_in")));
  report_at_end_of_step();
  timer(50, port_later);
  return 0;
}

PLI_INT32 end_of_compile(s_cb_data*) {
  if (is("walk")) {
    vpiHandle it = vpi_iterate(vpiModule, nullptr);
    vpiHandle top = vpi_scan(it);
    vpi_printf("second scan of the root: %p\n", static_cast<void*>(vpi_scan(it)));
    vpi_printf("precision %d\n", vpi_get(vpiTimePrecision, top));
    vpiHandle scope = vpi_handle(vpiScope, top);
    vpi_printf("scope type %d, name %s\n", vpi_get(vpiType, scope), vpi_get_str(vpiName, scope));
    walk(top, 0);
    // Ports, registers, names, bits.
    vpiHandle uut = vpi_handle_by_name("tx_tb.uut", nullptr);
    // One string per print: each call reuses the buffer of the last.
    vpi_printf("uut: def name %s", vpi_get_str(vpiDefName, uut));
    vpi_printf(", type %s, top %d", vpi_get_str(vpiType, uut), vpi_get(vpiTopModule, uut));
    vpi_printf("; root def name %s, top %d\n", vpi_get_str(vpiDefName, top), vpi_get(vpiTopModule, top));
    vpiHandle ports = vpi_iterate(vpiPort, uut);
    while (vpiHandle p = vpi_scan(ports))
      vpi_printf("  port %s type %d direction %d size %d vector %d\n", vpi_get_str(vpiName, p), vpi_get(vpiType, p),
                 vpi_get(vpiDirection, p), vpi_get(vpiSize, p), vpi_get(vpiVector, p));
    vpi_printf("registers: %p, ports of the root: %p\n", static_cast<void*>(vpi_iterate(vpiReg, uut)),
               static_cast<void*>(vpi_iterate(vpiPort, top)));
    vpiHandle bit = vpi_handle_by_index(vpi_handle_by_name("tx_tb.dinp", nullptr), 2);
    vpi_printf("bit %s type %d size %d = %s\n", vpi_get_str(vpiFullName, bit), vpi_get(vpiType, bit),
               vpi_get(vpiSize, bit), bin(bit));
    vpi_printf("relative: %s\n", vpi_get_str(vpiFullName, vpi_handle_by_name("uut.busy", top)));
  } else if (is("clock")) {
    watch(find("tx_tb.clk"), "clk");
    watch(find("tx_tb.uut.busy"), "uut.busy");
    watch(root(), "module");
    sync_after(20, on_sync);
  } else if (is("force")) {
    vpiHandle d_in = find("tx_tb.d_in");
    put(d_in, "1010");
    vpi_printf("short string: %s\n", bin(d_in));
    put(d_in, "z10");
    vpi_printf("short string from z: %s\n", bin(d_in));
    put(d_in, nullptr);
    vpi_printf("null string: %s, error %d\n", bin(d_in), vpi_chk_error(nullptr));
    watch(find("tx_tb.uut.byte_timer"), "byte_timer");
    static s_vpi_time at{vpiSimTime, 0, 30, 0};
    s_cb_data cb{};
    cb.reason = cbAfterDelay;
    cb.cb_rtn = on_force_timer;
    cb.time = &at;
    vpi_register_cb(&cb);
  } else if (is("port")) {
    watch(find("tx_tb.uut.d_in"), "uut.d_in");
    watch(find("tx_tb.uut.reset"), "uut.reset");
    timer(150, port_write);
  } else if (is("odd")) {
    vpiHandle top = root();
    for (PLI_INT32 f = 0; f <= 14; f++) {
      s_vpi_value v{};
      v.format = f;
      if (f != vpiIntVal) vpi_get_value(top, &v);
      vpi_put_value(top, &v, nullptr, 0);
    }
    s_vpi_value v{};
    v.format = vpiIntVal;
    vpi_get_value(top, &v);
    vpi_printf("module as bin: %s\n", bin(top));
    vpi_printf("property 99: %d\n", vpi_get(99, top));
    vpi_printf("str property 99: %s\n", or_null(vpi_get_str(99, top)));
    vpi_printf("null handle: type %d, name %s, scan %p, handle %p\n", vpi_get(vpiType, nullptr),
               or_null(vpi_get_str(vpiName, nullptr)), static_cast<void*>(vpi_scan(nullptr)),
               static_cast<void*>(vpi_handle(vpiScope, nullptr)));
    vpi_printf("nets of nothing: %p, iterate 5: %p\n", static_cast<void*>(vpi_iterate(vpiNet, nullptr)),
               static_cast<void*>(vpi_iterate(5, top)));
    vpi_printf("scope of a net: %p\n", static_cast<void*>(vpi_handle(vpiScope, find("tx_tb.clk"))));
    s_cb_data cb{};
    cb.reason = cbAtStartOfSimTime;
    vpi_printf("start of sim time: %p\n", static_cast<void*>(vpi_register_cb(&cb)));
    vpi_printf("null cb: %p\n", static_cast<void*>(vpi_register_cb(nullptr)));
  }
  return 0;
}

PLI_INT32 end_of_simulation(s_cb_data* cb) {
  vpi_printf("end of simulation at %d ns, reason %d\n", now_ns(), cb->reason);
  return 0;
}

void startup() {
  // Before elaboration there is no design to walk.
  vpi_printf("startup: root %p\n", static_cast<void*>(vpi_iterate(vpiModule, nullptr)));
  s_cb_data cb{};
  cb.reason = cbEndOfCompile;
  cb.cb_rtn = end_of_compile;
  vpiHandle h = vpi_register_cb(&cb);
  vpi_printf("end of compile handle type %d\n", vpi_get(vpiType, h));
  cb.reason = cbEndOfSimulation;
  cb.cb_rtn = end_of_simulation;
  vpi_register_cb(&cb);
}

}  // namespace

extern "C" {
void (*_vlog_startup_routines[])() = {startup, nullptr};
}
