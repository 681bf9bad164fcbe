// A VPI library for the tests: its start-up routine registers callbacks and
// its callbacks print what they see through vpi_printf. The environment
// variable VPI_PROBE picks the scenario: walk, clock, force, late or odd.
#include <cstdlib>
#include <cstring>

#include "orb-vpi.hpp"

namespace {

const char* scenario() {
  const char* s = std::getenv("VPI_PROBE");
  return s != nullptr ? s : "walk";
}
bool is(const char* name) { return std::strcmp(scenario(), name) == 0; }

const char* or_null(const char* s) { return s != nullptr ? s : "(null)"; }

PLI_INT32 now_ns() {
  s_vpi_time t{};
  vpi_get_time(nullptr, &t);
  return static_cast<PLI_INT32>(t.low);
}

const char* bin(vpiHandle net) {
  s_vpi_value v{};
  v.format = vpiBinStrVal;
  vpi_get_value(net, &v);
  return or_null(v.value.str);
}

PLI_INT32 bound(vpiHandle net, PLI_INT32 which) {
  s_vpi_value v{};
  v.format = vpiIntVal;
  vpi_get_value(vpi_handle(which, net), &v);
  return v.value.integer;
}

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

vpiHandle root() { return vpi_scan(vpi_iterate(vpiModule, nullptr)); }
vpiHandle find(const char* full) { return find_in(root(), full); }

void put(vpiHandle net, const char* text) {
  s_vpi_value v{};
  v.format = vpiBinStrVal;
  v.value.str = const_cast<char*>(text);
  vpi_put_value(net, &v, nullptr, 0);
}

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
  vpi_printf("watch %s: %p\n", label, static_cast<void*>(vpi_register_cb(&cb)));
}

PLI_INT32 on_sync(s_cb_data* cb) {
  vpi_printf("sync %d ns (after %u)\n", now_ns(), cb->time->low);
  return 0;
}

PLI_INT32 on_force_sync(s_cb_data*) {
  if (now_ns() != 30) return 0;
  vpiHandle timer = find("tx_tb.uut.byte_timer");
  vpi_printf("30 ns: byte_timer = %s\n", bin(timer));
  put(timer, "01z1");
  vpi_printf("30 ns: byte_timer forced = %s\n", bin(timer));
  return 0;
}

// At 30 ns, after the waveform writers' cycle hooks: a value that the
// design keeps until its next assignment.
PLI_INT32 on_late_sync(s_cb_data*) {
  if (now_ns() == 30) put(find("tx_tb.d_in"), "10100101");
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
  } else if (is("clock")) {
    watch(find("tx_tb.clk"), "clk");
    watch(find("tx_tb.uut.busy"), "uut.busy");
    watch(root(), "module");
    // The registration keeps a copy of the time record: changing the
    // library's record later changes nothing.
    static s_vpi_time after{};
    after.type = vpiSimTime;
    after.low = 20;
    s_cb_data cb{};
    cb.reason = cbReadOnlySynch;
    cb.cb_rtn = on_sync;
    cb.time = &after;
    vpi_register_cb(&cb);
    after.low = 0;
  } else if (is("force")) {
    vpiHandle d_in = find("tx_tb.d_in");
    put(d_in, "1010");
    vpi_printf("short string: %s\n", bin(d_in));
    put(d_in, nullptr);
    vpi_printf("null string: %s\n", bin(d_in));
    watch(find("tx_tb.uut.byte_timer"), "byte_timer");
    s_cb_data cb{};
    cb.reason = cbReadOnlySynch;
    cb.cb_rtn = on_force_sync;  // no time record: fires from 1 ns on
    vpi_register_cb(&cb);
  } else if (is("late")) {
    s_cb_data cb{};
    cb.reason = cbReadOnlySynch;
    cb.cb_rtn = on_late_sync;
    vpi_register_cb(&cb);
  } else if (is("odd")) {
    vpiHandle top = root();
    for (PLI_INT32 f = 0; f <= 14; f++) {
      s_vpi_value v{};
      v.format = f;
      if (f != vpiBinStrVal && f != vpiIntVal) vpi_get_value(top, &v);
      if (f != vpiBinStrVal) vpi_put_value(top, &v, nullptr, 0);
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
    cb.reason = cbStartOfSimulation;
    vpi_printf("start of simulation: %p\n", static_cast<void*>(vpi_register_cb(&cb)));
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
