// What the VPI libraries of the tests share: the time in nanoseconds, a
// net's value and bounds, the top module, a write of a binary string.
#pragma once
#include "orb-vpi.h"

namespace vpi_client {

inline const char* or_null(const char* s) { return s != nullptr ? s : "(null)"; }

inline PLI_INT32 now_ns() {
  s_vpi_time t{};
  vpi_get_time(nullptr, &t);
  return static_cast<PLI_INT32>(t.low);
}

inline const char* bin(vpiHandle net) {
  s_vpi_value v{};
  v.format = vpiBinStrVal;
  vpi_get_value(net, &v);
  return or_null(v.value.str);
}

// The left or right bound (vpiLeftRange, vpiRightRange) of a net.
inline PLI_INT32 bound(vpiHandle net, PLI_INT32 which) {
  s_vpi_value v{};
  v.format = vpiIntVal;
  vpi_get_value(vpi_handle(which, net), &v);
  return v.value.integer;
}

inline vpiHandle root() { return vpi_scan(vpi_iterate(vpiModule, nullptr)); }

// A write with no time record: at once, or a force or release by `flags`.
inline void put(vpiHandle net, const char* text, PLI_INT32 flags = 0) {
  s_vpi_value v{};
  v.format = vpiBinStrVal;
  v.value.str = const_cast<char*>(text);
  vpi_put_value(net, &v, nullptr, flags);
}

}  // namespace vpi_client
