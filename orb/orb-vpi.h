/* The Verilog Procedural Interface (IEEE 1364-2005) as this system serves it:
   the numeric values of its constants, the C layout of its records and the
   entry points a loaded library links against. Written for C and C++ clients
   alike; a library may include it in place of the interface's usual header.
   The strings the entry points only read are const here: callers passing a
   literal need no cast, and the calls are the same. */
#ifndef ORB_VPI_H
#define ORB_VPI_H

#include <stdarg.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t PLI_INT32;
typedef uint32_t PLI_UINT32;
typedef int16_t PLI_INT16;
typedef uint16_t PLI_UINT16;
typedef char PLI_BYTE8;
typedef unsigned char PLI_UBYTE8;

typedef struct struct_vpihandle* vpiHandle;

/* Object types. */
#define vpiIterator 27
#define vpiModule 32
#define vpiNet 36
#define vpiNetBit 37
#define vpiPort 44
#define vpiReg 48
#define vpiCallback 107

/* Relations. */
#define vpiLeftRange 79
#define vpiRightRange 83
#define vpiScope 84
#define vpiInternalScope 92

/* Properties. */
#define vpiUndefined (-1)
#define vpiType 1
#define vpiName 2
#define vpiFullName 3
#define vpiSize 4
#define vpiFile 5
#define vpiLineNo 6
#define vpiTopModule 7
#define vpiDefName 9
#define vpiTimeUnit 11
#define vpiTimePrecision 12
#define vpiScalar 17
#define vpiVector 18
#define vpiDirection 20
#define vpiInput 1
#define vpiOutput 2
#define vpiInout 3
#define vpiMixedIO 4
#define vpiNoDirection 5
#define vpiSigned 65

/* Operations of vpi_control. */
#define vpiStop 66
#define vpiFinish 67
#define vpiReset 68

/* Value formats. */
#define vpiBinStrVal 1
#define vpiOctStrVal 2
#define vpiDecStrVal 3
#define vpiHexStrVal 4
#define vpiScalarVal 5
#define vpiIntVal 6
#define vpiRealVal 7
#define vpiStringVal 8
#define vpiVectorVal 9
#define vpiStrengthVal 10
#define vpiTimeVal 11
#define vpiObjTypeVal 12
#define vpiSuppressVal 13

/* Scalar values. */
#define vpi0 0
#define vpi1 1
#define vpiZ 2
#define vpiX 3
#define vpiH 4
#define vpiL 5
#define vpiDontCare 6

/* Flags of vpi_put_value. */
#define vpiNoDelay 1
#define vpiInertialDelay 2
#define vpiTransportDelay 3
#define vpiPureTransportDelay 4
#define vpiForceFlag 5
#define vpiReleaseFlag 6
#define vpiCancelEvent 7
#define vpiReturnEvent 0x1000

/* Time types. */
#define vpiScaledRealTime 1
#define vpiSimTime 2
#define vpiSuppressTime 3

/* Callback reasons. */
#define cbValueChange 1
#define cbStmt 2
#define cbForce 3
#define cbRelease 4
#define cbAtStartOfSimTime 5
#define cbReadWriteSynch 6
#define cbReadOnlySynch 7
#define cbNextSimTime 8
#define cbAfterDelay 9
#define cbEndOfCompile 10
#define cbStartOfSimulation 11
#define cbEndOfSimulation 12
#define cbError 13

/* Error levels and states of vpi_chk_error. */
#define vpiNotice 1
#define vpiWarning 2
#define vpiError 3
#define vpiSystem 4
#define vpiInternal 5
#define vpiCompile 1
#define vpiPLI 2
#define vpiRun 3

typedef struct t_vpi_time {
  PLI_INT32 type;
  PLI_UINT32 high, low;
  double real;
} s_vpi_time, *p_vpi_time;

typedef struct t_vpi_vecval {
  PLI_UINT32 aval, bval;
} s_vpi_vecval, *p_vpi_vecval;

typedef struct t_vpi_strengthval {
  PLI_INT32 logic;
  PLI_INT32 s0, s1;
} s_vpi_strengthval, *p_vpi_strengthval;

typedef struct t_vpi_value {
  PLI_INT32 format;
  union {
    PLI_BYTE8* str;
    PLI_INT32 scalar;
    PLI_INT32 integer;
    double real;
    struct t_vpi_time* time;
    struct t_vpi_vecval* vector;
    struct t_vpi_strengthval* strength;
    PLI_BYTE8* misc;
  } value;
} s_vpi_value, *p_vpi_value;

typedef struct t_cb_data {
  PLI_INT32 reason;
  PLI_INT32 (*cb_rtn)(struct t_cb_data*);
  vpiHandle obj;
  p_vpi_time time;
  p_vpi_value value;
  PLI_INT32 index;
  PLI_BYTE8* user_data;
} s_cb_data, *p_cb_data;

typedef struct t_vpi_error_info {
  PLI_INT32 state;
  PLI_INT32 level;
  PLI_BYTE8* message;
  PLI_BYTE8* product;
  PLI_BYTE8* code;
  PLI_BYTE8* file;
  PLI_INT32 line;
} s_vpi_error_info, *p_vpi_error_info;

typedef struct t_vpi_vlog_info {
  PLI_INT32 argc;
  PLI_BYTE8** argv;
  PLI_BYTE8* product;
  PLI_BYTE8* version;
} s_vpi_vlog_info, *p_vpi_vlog_info;

typedef struct t_vpi_systf_data {
  PLI_INT32 type;
  PLI_INT32 sysfunctype;
  PLI_BYTE8* tfname;
  PLI_INT32 (*calltf)(PLI_BYTE8*);
  PLI_INT32 (*compiletf)(PLI_BYTE8*);
  PLI_INT32 (*sizetf)(PLI_BYTE8*);
  PLI_BYTE8* user_data;
} s_vpi_systf_data, *p_vpi_systf_data;

/* Callbacks. */
vpiHandle vpi_register_cb(p_cb_data cb_data_p);
PLI_INT32 vpi_remove_cb(vpiHandle cb_obj);
vpiHandle vpi_register_systf(p_vpi_systf_data systf_data_p);

/* Objects. */
vpiHandle vpi_handle_by_name(const PLI_BYTE8* name, vpiHandle scope);
vpiHandle vpi_handle_by_index(vpiHandle object, PLI_INT32 indx);
vpiHandle vpi_handle(PLI_INT32 type, vpiHandle refHandle);
vpiHandle vpi_iterate(PLI_INT32 type, vpiHandle refHandle);
vpiHandle vpi_scan(vpiHandle iterator);
PLI_INT32 vpi_get(PLI_INT32 property, vpiHandle object);
PLI_BYTE8* vpi_get_str(PLI_INT32 property, vpiHandle object);
PLI_INT32 vpi_free_object(vpiHandle object);
PLI_INT32 vpi_release_handle(vpiHandle object);

/* Values and time. */
void vpi_get_value(vpiHandle expr, p_vpi_value value_p);
vpiHandle vpi_put_value(vpiHandle object, p_vpi_value value_p, p_vpi_time time_p, PLI_INT32 flags);
void vpi_get_time(vpiHandle object, p_vpi_time time_p);

/* Output. */
PLI_UINT32 vpi_mcd_open(const PLI_BYTE8* fileName);
PLI_UINT32 vpi_mcd_close(PLI_UINT32 mcd);
PLI_BYTE8* vpi_mcd_name(PLI_UINT32 cd);
PLI_INT32 vpi_printf(const PLI_BYTE8* format, ...);
PLI_INT32 vpi_vprintf(const PLI_BYTE8* format, va_list ap);
PLI_INT32 vpi_flush(void);

/* The run and its errors. */
PLI_INT32 vpi_chk_error(p_vpi_error_info error_info_p);
PLI_INT32 vpi_control(PLI_INT32 operation, ...);
PLI_INT32 vpi_get_vlog_info(p_vpi_vlog_info vlog_info_p);

#ifdef __cplusplus
}
#endif

#endif /* ORB_VPI_H */
