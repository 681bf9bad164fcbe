// VPI interface: loads a VPI library named by --vpi= and serves the small
// part of the Verilog Procedural Interface (IEEE 1364) it may call: modules
// and nets of the design, their values and ranges, the time, and callbacks
// at the end of elaboration, on value changes, per time step and at the end.
//
// The declarations below are this system's own, with the numeric values and
// C layouts that the interface fixes; a VPI library written in C++ may
// include this header.
#pragma once
#include <cstdarg>
#include <cstdint>

#include "orb-hooks.hpp"

extern "C" {

using PLI_INT32 = int32_t;
using PLI_UINT32 = uint32_t;

// Properties, object types and relations.
enum : PLI_INT32 {
  vpiUndefined = -1,
  vpiType = 1,
  vpiName = 2,
  vpiFullName = 3,
  vpiTimePrecision = 12,
  vpiModule = 32,
  vpiNet = 36,
  vpiLeftRange = 79,
  vpiRightRange = 83,
  vpiScope = 84,
  vpiInternalScope = 92,
  vpiCallback = 200,  // the type of the handles vpi_register_cb returns
};

// Value formats.
enum : PLI_INT32 {
  vpiBinStrVal = 1,
  vpiOctStrVal = 2,
  vpiDecStrVal = 3,
  vpiHexStrVal = 4,
  vpiScalarVal = 5,
  vpiIntVal = 6,
  vpiRealVal = 7,
  vpiStringVal = 8,
  vpiVectorVal = 9,
  vpiStrengthVal = 10,
  vpiTimeVal = 11,
  vpiObjTypeVal = 12,
  vpiSuppressVal = 13,
};

// Time types.
enum : PLI_INT32 { vpiSimTime = 2 };

// Callback reasons (cbStartOfSimulation is known only to be refused).
enum : PLI_INT32 {
  cbValueChange = 1,
  cbReadOnlySynch = 7,
  cbEndOfCompile = 10,
  cbStartOfSimulation = 11,
  cbEndOfSimulation = 12,
};

struct struct_vpihandle;
using vpiHandle = struct_vpihandle*;

struct s_vpi_time {
  PLI_INT32 type;
  PLI_UINT32 high;
  PLI_UINT32 low;
  double real;
};
using p_vpi_time = s_vpi_time*;

struct s_vpi_value {
  PLI_INT32 format;
  union {
    char* str;  // the string formats
    PLI_INT32 scalar;
    PLI_INT32 integer;
    double real;
    s_vpi_time* time;
    void* vector;
    void* strength;
    char* misc;
  } value;
};
using p_vpi_value = s_vpi_value*;

struct s_cb_data {
  PLI_INT32 reason;
  PLI_INT32 (*cb_rtn)(s_cb_data* data);
  vpiHandle obj;
  p_vpi_time time;
  p_vpi_value value;
  PLI_INT32 index;
  char* user_data;
};
using p_cb_data = s_cb_data*;
static_assert(sizeof(void*) != 4 || sizeof(s_cb_data) == 28, "the 32-bit layout of the callback data");

// The entry points a loaded library links against.
vpiHandle vpi_iterate(PLI_INT32 type, vpiHandle ref);
vpiHandle vpi_scan(vpiHandle iterator);
vpiHandle vpi_handle(PLI_INT32 type, vpiHandle ref);
PLI_INT32 vpi_get(PLI_INT32 property, vpiHandle object);
char* vpi_get_str(PLI_INT32 property, vpiHandle object);
void vpi_get_value(vpiHandle expr, p_vpi_value value);
vpiHandle vpi_put_value(vpiHandle object, p_vpi_value value, p_vpi_time time, PLI_INT32 flags);
void vpi_get_time(vpiHandle object, p_vpi_time time);
vpiHandle vpi_register_cb(p_cb_data data);
PLI_INT32 vpi_remove_cb(vpiHandle cb);
PLI_INT32 vpi_free_object(vpiHandle object);
PLI_UINT32 vpi_mcd_open(char* name);
PLI_UINT32 vpi_mcd_close(PLI_UINT32 mcd);
char* vpi_mcd_name(PLI_UINT32 mcd);
PLI_INT32 vpi_get_vlog_info(void* info);
vpiHandle vpi_handle_by_index(vpiHandle object, PLI_INT32 index);
vpiHandle vpi_register_systf(void* data);
PLI_INT32 vpi_printf(const char* format, ...);
PLI_INT32 vpi_vprintf(const char* format, va_list args);

}  // extern "C"

// The table handed to a library's registration routine: the layout mark,
// then 25 entry points (null where the interface has none).
constexpr uintptr_t vpi_table_magic = 0x87836BA5;
constexpr int vpi_table_words = 26;

namespace orb::vpi {

extern const hooks_type vpi_hooks;

void unit_init();  // once, from orb_init

// Loads the library and runs its start-up routines: 0, or -1 after the
// reason was written on the standard error.
int32_t loadVpiModule(const char* path);

}  // namespace orb::vpi
