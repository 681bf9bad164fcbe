// A VPI library that makes the calls a careless client makes on the VPI
// test design: null and dead handles, handles of the wrong kind, records
// missing or wrong. Each is refused: one line with its result and the
// error record read back with vpi_chk_error. At the end the nets it tried
// to change are printed, unchanged.
#include <cstdio>
#include <cstring>

#include "orb-vpi.h"

namespace {
// The handles sit at namespace scope because the case lambdas capture nothing and can reach them
// no other way. startup registers run, which fills all five before it walks the case table, and
// removed_cb and freed are already dead by then. After the table, run registers
// write_from_read_only, which tries a last write at the end of the step and prints the nets.
vpiHandle top, slv, clk, removed_cb, freed;

PLI_INT32 nothing(p_cb_data) { return 0; }

// The string belongs to the simulator and the next value read may overwrite it, so print or copy
// it before calling again.
const char* bin(vpiHandle h) {
  s_vpi_value v{vpiBinStrVal, {}};
  vpi_get_value(h, &v);
  return v.value.str;
}

// vpi_chk_error describes the latest VPI call, so it has to run before the vpi_printf here, and no
// other VPI call may come between the tested call and this function.
void report(const char* call, const char* result) {
  s_vpi_error_info e{};
  PLI_INT32 level = vpi_chk_error(&e);
  if (level == 0)
    vpi_printf("%s: %s, no error\n", call, result);
  else
    vpi_printf("%s: %s, level %d (%s, %s)\n", call, result, level, e.product, e.message);
}
const char* handle(vpiHandle h) { return h == nullptr ? "null" : "a handle"; }

// Stores the pointer without copying, so the text must outlive the record. The const_cast only
// satisfies the field's type.
s_vpi_value str_value(const char* s) {
  s_vpi_value v{vpiBinStrVal, {}};
  v.value.str = const_cast<char*>(s);
  return v;
}

// Fields not set here, such as user_data, stay zero. Only the address of t is stored, so the time
// record must still exist when the callback is registered.
s_cb_data cb_data(PLI_INT32 reason, vpiHandle obj, PLI_INT32 (*rtn)(p_cb_data), p_vpi_time t = nullptr) {
  s_cb_data cb{};
  cb.reason = reason;
  cb.cb_rtn = rtn;
  cb.obj = obj;
  cb.time = t;
  return cb;
}

// Each case makes one call and says what it returned.
struct Case {
  const char* call;
  // A plain function pointer, so the lambdas cannot capture. The text it returns must stay valid
  // until report has printed it.
  const char* (*run)();
};

// The rows run from top to bottom. The last is a valid call, which shows whether an earlier error
// lingers in the record.
const Case cases[] = {
    {"get_value of null", []() -> const char* {
       // The marker text comes back as the result if the call leaves the record alone.
       s_vpi_value v = str_value("kept");
       vpi_get_value(nullptr, &v);
       return v.value.str;
     }},
    {"get_value without a record", []() -> const char* {
       vpi_get_value(slv, nullptr);
       return "returned";
     }},
    {"get_value of a module", []() -> const char* {
       s_vpi_value v{vpiHexStrVal, {}};
       v.value.str = const_cast<char*>("kept");
       vpi_get_value(top, &v);
       return static_cast<const char*>(v.value.str);
     }},
    {"scalar of a vector", []() -> const char* {
       s_vpi_value v{vpiScalarVal, {}};
       // 77 lies outside the scalar codes, which run from vpi0 (0) to vpiDontCare (6), so a value
       // written by the call cannot pass for it.
       v.value.scalar = 77;
       vpi_get_value(slv, &v);
       return v.value.scalar == 77 ? "kept" : "changed";
     }},
    {"put_value to null", []() -> const char* {
       s_vpi_value v = str_value("1");
       return handle(vpi_put_value(nullptr, &v, nullptr, vpiNoDelay));
     }},
    {"put_value to a module", []() -> const char* {
       s_vpi_value v = str_value("1");
       return handle(vpi_put_value(top, &v, nullptr, vpiNoDelay));
     }},
    {"put_value without a record", []() -> const char* { return handle(vpi_put_value(slv, nullptr, nullptr, vpiNoDelay)); }},
    {"put_value of a null string", []() -> const char* {
       s_vpi_value v = str_value(nullptr);
       return handle(vpi_put_value(slv, &v, nullptr, vpiNoDelay));
     }},
    {"put_value of a wrong hex digit", []() -> const char* {
       s_vpi_value v{vpiHexStrVal, {}};
       // The first digit is valid and the second is not, so a write that stopped halfway would
       // show when slv is printed at the end.
       v.value.str = const_cast<char*>("1g");
       return handle(vpi_put_value(slv, &v, nullptr, vpiNoDelay));
     }},
    {"put_value of a scalar to a vector", []() -> const char* {
       s_vpi_value v{vpiScalarVal, {}};
       v.value.scalar = vpi1;
       return handle(vpi_put_value(slv, &v, nullptr, vpiNoDelay));
     }},
    {"inertial put_value without a time", []() -> const char* {
       // Differs from the 01010101 that run puts in slv, so a write that got through would be
       // visible.
       s_vpi_value v = str_value("11111111");
       return handle(vpi_put_value(slv, &v, nullptr, vpiInertialDelay));
     }},
    {"put_value with unknown flags", []() -> const char* {
       s_vpi_value v = str_value("11111111");
       return handle(vpi_put_value(slv, &v, nullptr, 99));
     }},
    {"put_value to a callback", []() -> const char* {
       s_vpi_value v = str_value("1");
       return handle(vpi_put_value(removed_cb, &v, nullptr, vpiNoDelay));
     }},
    {"end of simulation without a routine", []() -> const char* {
       s_cb_data cb = cb_data(cbEndOfSimulation, nullptr, nullptr);
       return handle(vpi_register_cb(&cb));
     }},
    {"value change of a module", []() -> const char* {
       // The routine is valid, which leaves the object as the only thing to refuse.
       s_cb_data cb = cb_data(cbValueChange, top, nothing);
       return handle(vpi_register_cb(&cb));
     }},
    {"value change of null", []() -> const char* {
       s_cb_data cb = cb_data(cbValueChange, nullptr, nothing);
       return handle(vpi_register_cb(&cb));
     }},
    {"after delay without a time", []() -> const char* {
       s_cb_data cb = cb_data(cbAfterDelay, nullptr, nothing);
       return handle(vpi_register_cb(&cb));
     }},
    {"after delay with a bad time type", []() -> const char* {
       // The delay of 5 is well formed; only the type, 99, is wrong.
       s_vpi_time t{99, 0, 5, 0};
       s_cb_data cb = cb_data(cbAfterDelay, nullptr, nothing, &t);
       return handle(vpi_register_cb(&cb));
     }},
    {"remove_cb of a net", []() -> const char* { return vpi_remove_cb(slv) ? "1" : "0"; }},
    {"remove_cb of a removed callback", []() -> const char* { return vpi_remove_cb(removed_cb) ? "1" : "0"; }},
    {"scan of a module", []() -> const char* { return handle(vpi_scan(top)); }},
    {"full name of an iterator", []() -> const char* {
       // vpi_get_str runs last, so the error reported is its own and not that of vpi_iterate.
       const char* s = vpi_get_str(vpiFullName, vpi_iterate(vpiNet, top));
       return s == nullptr ? "null" : s;
     }},
    {"size of a module", []() -> const char* { return vpi_get(vpiSize, top) == vpiUndefined ? "vpiUndefined" : "a size"; }},
    {"type of null", []() -> const char* { return vpi_get(vpiType, nullptr) == vpiUndefined ? "vpiUndefined" : "a type"; }},
    {"type of a freed handle", []() -> const char* { return vpi_get(vpiType, freed) == vpiUndefined ? "vpiUndefined" : "a type"; }},
    {"free_object of a freed handle", []() -> const char* { return vpi_free_object(freed) ? "1" : "0"; }},
    {"handle_by_name of null", []() -> const char* { return handle(vpi_handle_by_name(nullptr, nullptr)); }},
    {"handle_by_name of nothing", []() -> const char* { return handle(vpi_handle_by_name("top.nothing", nullptr)); }},
    {"handle_by_name in a net", []() -> const char* { return handle(vpi_handle_by_name("x", slv)); }},
    {"handle_by_index out of range", []() -> const char* { return handle(vpi_handle_by_index(slv, 8)); }},
    {"handle_by_index of a scalar", []() -> const char* { return handle(vpi_handle_by_index(clk, 0)); }},
    {"nets of a net", []() -> const char* { return handle(vpi_iterate(vpiNet, slv)); }},
    {"iterate of an unknown type", []() -> const char* { return handle(vpi_iterate(5, top)); }},
    {"control of an unknown operation", []() -> const char* { return vpi_control(99) ? "1" : "0"; }},
    {"get_time without a record", []() -> const char* {
       vpi_get_time(nullptr, nullptr);
       return "returned";
     }},
    {"vlog_info without a record", []() -> const char* { return vpi_get_vlog_info(nullptr) ? "1" : "0"; }},
    {"a good call after them", []() -> const char* { return vpi_get_str(vpiName, slv); }},
};

PLI_INT32 write_from_read_only(p_cb_data) {
  s_vpi_value v = str_value("11111111");
  // The write is evaluated as an argument, before report's body reads the error record.
  report("put_value in a read-only synchronisation", handle(vpi_put_value(slv, &v, nullptr, vpiNoDelay)));
  // Two prints, because a second bin call within one argument list could overwrite the first
  // string.
  vpi_printf("slv %s, ", bin(slv));
  vpi_printf("clk %s\n", bin(clk));
  return 0;
}

PLI_INT32 run(p_cb_data) {
  top = vpi_handle_by_name("top", nullptr);
  slv = vpi_handle_by_name("top.slv", nullptr);
  clk = vpi_handle_by_name("top.clk", nullptr);
  // Gives slv a known value before the cases, so that any change can be seen later.
  s_vpi_value v = str_value("01010101");
  vpi_put_value(slv, &v, nullptr, vpiNoDelay);
  s_vpi_time t{vpiSimTime, 0, 0, 0};
  s_cb_data cb = cb_data(cbReadOnlySynch, nullptr, nothing, &t);
  removed_cb = vpi_register_cb(&cb);
  // Removed before it can fire, which leaves a handle to a callback that no longer exists.
  vpi_remove_cb(removed_cb);
  // Looked up anew so that clk itself is not the handle given up; later code still indexes and
  // prints clk.
  freed = vpi_handle_by_name("top.clk", nullptr);
  vpi_free_object(freed);
  for (const Case& c : cases) {
    const char* result = c.run();
    report(c.call, result);
  }
  vpi_printf("top still %s\n", vpi_get_str(vpiFullName, top));
  // With a delay of 0 this fires at the end of the current time step, after every case has run.
  cb = cb_data(cbReadOnlySynch, nullptr, write_from_read_only, &t);
  vpi_register_cb(&cb);
  return 0;
}

PLI_INT32 end(p_cb_data) {
  vpi_printf("end of simulation\n");
  return 0;
}

void startup() {
  // High word 0 and low word 1 make a delay of one simulation time unit. The record is a local
  // that is gone when run fires, so this relies on registration keeping a copy.
  s_vpi_time t{vpiSimTime, 0, 1, 0};
  s_cb_data cb = cb_data(cbAfterDelay, nullptr, run, &t);
  // Registered before the design exists: the timer counts from time 0.
  vpi_register_cb(&cb);
  // Replaces the whole record, so the time pointer of the first registration is not carried over.
  cb = cb_data(cbEndOfSimulation, nullptr, end);
  vpi_register_cb(&cb);
}
}  // namespace

extern "C" {
// The simulator finds this array by its symbol name and calls the entries in order until the null,
// so the terminator must stay last.
void (*vlog_startup_routines[])() = {startup, nullptr};
}
