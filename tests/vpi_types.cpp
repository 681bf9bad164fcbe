// A VPI library for the second test design: it walks every net with its
// range and value, and at 10 ns writes a value into the nets of each kind
// and reads them back; at 15 and 20 ns it reads them again, and it reports
// the time at the end of the simulation. With VPI_TYPES=end in the
// environment it only reports that time, for designs without RTI.
#include <cstdlib>
#include <cstring>

#include "vpi_client.hpp"

namespace {

using namespace vpi_client;

void walk(vpiHandle module) {
  vpi_printf("module %s\n", vpi_get_str(vpiFullName, module));
  vpiHandle nets = vpi_iterate(vpiNet, module);
  while (vpiHandle n = vpi_scan(nets))
    vpi_printf("  net %s [%d:%d] = %s\n", vpi_get_str(vpiName, n), bound(n, vpiLeftRange),
               bound(n, vpiRightRange), bin(n));
  vpiHandle subs = vpi_iterate(vpiModule, module);
  while (vpiHandle m = vpi_scan(subs)) walk(m);
}

vpiHandle find_in(vpiHandle module, const char* name) {
  vpiHandle nets = vpi_iterate(vpiNet, module);
  while (vpiHandle n = vpi_scan(nets))
    if (std::strcmp(vpi_get_str(vpiName, n), name) == 0) return n;
  return nullptr;
}

// The nets written at 10 ns, one of each kind, with the value written.
struct written {
  const char* name;
  const char* value;
};
constexpr written writes[] = {
    {"flag", "1"},  {"b", "0"},     {"bv", "0110"}, {"io", "W"},
    {"up", "HLWZ"}, {"dn", "X0-1"}, {"cnt", "1"},
};

void show(vpiHandle top) {
  for (const written& w : writes)
    vpi_printf("%d ns: %s = %s\n", now_ns(), w.name, bin(find_in(top, w.name)));
  vpi_printf("%d ns: bev = %s\n", now_ns(), bin(find_in(top, "bev")));
}

PLI_INT32 on_sync(s_cb_data*);

// A read-write callback (writes are refused in a read-only one) fires once;
// registered again from its own routine with no delay, it fires at the end
// of the next time step.
void at_next_step_end() {
  s_cb_data cb{};
  cb.reason = cbReadWriteSynch;
  cb.cb_rtn = on_sync;
  vpi_register_cb(&cb);
}

// The writes of 10 ns make a delta cycle, after which the time step ends
// again: each time is looked at once, at its first end.
PLI_INT32 last_seen = -1;

PLI_INT32 on_sync(s_cb_data*) {
  at_next_step_end();
  vpiHandle top = root();
  PLI_INT32 t = now_ns();
  if (t == last_seen) return 0;
  last_seen = t;
  if (t == 10) {
    for (const written& w : writes) put(find_in(top, w.name), w.value);
    show(top);
  } else if (t == 15 || t == 20) {
    show(top);
  }
  return 0;
}

PLI_INT32 end_of_compile(s_cb_data*) {
  walk(root());
  at_next_step_end();
  return 0;
}

PLI_INT32 end_of_simulation(s_cb_data*) {
  vpi_printf("end of simulation at %d ns\n", now_ns());
  return 0;
}

void startup() {
  s_cb_data cb{};
  const char* mode = std::getenv("VPI_TYPES");
  if (mode == nullptr || std::strcmp(mode, "end") != 0) {
    cb.reason = cbEndOfCompile;
    cb.cb_rtn = end_of_compile;
    vpi_register_cb(&cb);
  }
  cb.reason = cbEndOfSimulation;
  cb.cb_rtn = end_of_simulation;
  vpi_register_cb(&cb);
}

}  // namespace

extern "C" {
void (*_vlog_startup_routines[])() = {startup, nullptr};
}
