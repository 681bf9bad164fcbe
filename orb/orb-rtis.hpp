// Run-time information records: the static description of the design.
// Every record starts with the common header; the field order and widths
// are fixed because the walks of the run-time read them as laid down.
#pragma once
#include <cstddef>
#include <cstdint>

enum tarn_rtik : uint8_t {
  TARN_RTIK_TOP,
  TARN_RTIK_LIBRARY,
  TARN_RTIK_PACKAGE,
  TARN_RTIK_PACKAGE_BODY,
  TARN_RTIK_ENTITY,
  TARN_RTIK_ARCHITECTURE,
  TARN_RTIK_PROCESS,
  TARN_RTIK_BLOCK,
  TARN_RTIK_IF_GENERATE,
  TARN_RTIK_FOR_GENERATE,
  TARN_RTIK_INSTANCE,
  TARN_RTIK_CONSTANT,
  TARN_RTIK_ITERATOR,
  TARN_RTIK_VARIABLE,
  TARN_RTIK_SIGNAL,
  TARN_RTIK_FILE,
  TARN_RTIK_PORT,
  TARN_RTIK_GENERIC,
  TARN_RTIK_ALIAS,
  TARN_RTIK_GUARD,
  TARN_RTIK_COMPONENT,
  TARN_RTIK_ATTRIBUTE,
  TARN_RTIK_TYPE_B2,
  TARN_RTIK_TYPE_E8,
  TARN_RTIK_TYPE_E32,
  TARN_RTIK_TYPE_I32,
  TARN_RTIK_TYPE_I64,
  TARN_RTIK_TYPE_F64,
  TARN_RTIK_TYPE_P32,
  TARN_RTIK_TYPE_P64,
  TARN_RTIK_TYPE_ACCESS,
  TARN_RTIK_TYPE_ARRAY,
  TARN_RTIK_TYPE_RECORD,
  TARN_RTIK_TYPE_FILE,
  TARN_RTIK_SUBTYPE_SCALAR,
  TARN_RTIK_SUBTYPE_ARRAY,
  TARN_RTIK_SUBTYPE_ARRAY_PTR,
  TARN_RTIK_SUBTYPE_UNCONSTRAINED_ARRAY,
  TARN_RTIK_SUBTYPE_RECORD,
  TARN_RTIK_SUBTYPE_ACCESS,
  TARN_RTIK_TYPE_PROTECTED,
  TARN_RTIK_ELEMENT,
  TARN_RTIK_UNIT,
  TARN_RTIK_ATTRIBUTE_TRANSACTION,
  TARN_RTIK_ATTRIBUTE_QUIET,
  TARN_RTIK_ATTRIBUTE_STABLE,
  TARN_RTIK_ERROR,
};
// The kind numbers are printed and written to wave files.
static_assert(TARN_RTIK_INSTANCE == 10 && TARN_RTIK_TYPE_B2 == 22 && TARN_RTIK_TYPE_ARRAY == 31 &&
              TARN_RTIK_SUBTYPE_SCALAR == 34 && TARN_RTIK_UNIT == 42 && TARN_RTIK_ERROR == 46);

// Bits of the header's mode byte.
constexpr uint8_t tarn_rti_signal_mode_mask = 0x0F;
constexpr uint8_t tarn_rti_signal_mode_none = 0;
constexpr uint8_t tarn_rti_signal_mode_linkage = 1;
constexpr uint8_t tarn_rti_signal_mode_buffer = 2;
constexpr uint8_t tarn_rti_signal_mode_out = 3;
constexpr uint8_t tarn_rti_signal_mode_inout = 4;
constexpr uint8_t tarn_rti_signal_mode_in = 5;
constexpr uint8_t tarn_rti_signal_kind_mask = 0x30;
constexpr uint8_t tarn_rti_signal_kind_no = 0x00;
constexpr uint8_t tarn_rti_signal_kind_register = 0x10;
constexpr uint8_t tarn_rti_signal_kind_bus = 0x20;
constexpr uint8_t tarn_rti_signal_has_active = 0x40;
constexpr uint8_t tarn_rti_type_complex_mask = 0x01;
constexpr uint8_t tarn_rti_type_complex = 0x01;

enum tarn_rti_unit_mode : uint8_t { UNIT_MODE_32, UNIT_MODE_64, UNIT_MODE_ADDR };

// A location: at depth 0 the address of static storage, else a byte offset
// into an instance memory. Pointer-sized so that the address fits; that is
// 32 bits on the x86 target.
using tarn_rti_loc = uintptr_t;

// The location of an object in static storage. A macro, not a function, so
// that the records stay statically initialised read-only data.
#define TARN_RTI_STATIC_LOC(object) reinterpret_cast<tarn_rti_loc>(&(object))

using tarn_rti_name = const char*;

struct tarn_rti_common {
  tarn_rtik kind;
  uint8_t depth;
  uint8_t mode;
  uint8_t max_depth;
};
static_assert(sizeof(tarn_rti_common) == 4);

using tarn_rti_access = const tarn_rti_common*;
using tarn_rti_array = const tarn_rti_access*;
using tarn_c_string_array = const tarn_rti_name*;

struct tarn_rtin_library {
  tarn_rti_common common;
  tarn_rti_name name;
};

struct tarn_rtin_block {
  tarn_rti_common common;
  tarn_rti_name name;
  tarn_rti_loc loc;
  tarn_rti_access parent;
  uint32_t size;
  uint32_t nbr_child;
  tarn_rti_array children;
};

struct tarn_rtin_object {
  tarn_rti_common common;
  tarn_rti_name name;
  tarn_rti_loc loc;
  tarn_rti_access obj_type;
};

struct tarn_rtin_instance {
  tarn_rti_common common;
  tarn_rti_name name;
  tarn_rti_loc loc;
  tarn_rti_access parent;
  tarn_rti_access instance;
};

struct tarn_rtin_component {
  tarn_rti_common common;
  tarn_rti_name name;
  uint32_t nbr_child;
  tarn_rti_array children;
};

struct tarn_rtin_type_enum {
  tarn_rti_common common;
  tarn_rti_name name;
  uint32_t nbr;
  tarn_c_string_array names;
};

struct tarn_rtin_type_scalar {
  tarn_rti_common common;
  tarn_rti_name name;
};

struct tarn_rtin_type_physical {
  tarn_rti_common common;
  tarn_rti_name name;
  uint32_t nbr;
  tarn_rti_array units;
};

// A unit's value as a multiple of the primary unit, or its address.
union tarn_rti_unit_val {
  int32_t unit_32;
  int64_t unit_64;
  const void* unit_addr;
};
static_assert(sizeof(tarn_rti_unit_val) == 8);

struct tarn_rtin_unit {
  tarn_rti_common common;
  tarn_rti_name name;
  tarn_rti_unit_val value;
};

struct tarn_rtin_subtype_scalar {
  tarn_rti_common common;
  tarn_rti_name name;
  tarn_rti_access basetype;
  tarn_rti_loc range_loc;
};

struct tarn_rtin_type_array {
  tarn_rti_common common;
  tarn_rti_name name;
  tarn_rti_access element;
  uint32_t nbr_dim;
  tarn_rti_array indexes;
};

struct tarn_rtin_subtype_array {
  tarn_rti_common common;
  tarn_rti_name name;
  tarn_rti_access basetype;
  tarn_rti_loc bounds;
  tarn_rti_loc valsize;
  tarn_rti_loc sigsize;
};

struct tarn_rtin_type_fileacc {
  tarn_rti_common common;
  tarn_rti_name name;
  tarn_rti_access base;
};

struct tarn_rtin_type_record {
  tarn_rti_common common;
  tarn_rti_name name;
  uint32_t nbrel;
  tarn_rti_array elements;
};

struct tarn_rtin_element {
  tarn_rti_common common;
  tarn_rti_name name;
  tarn_rti_access eltype;
  uint32_t val_off;
  uint32_t sig_off;
};

// Range records; the length of each starts on a 4-byte boundary.
enum tarn_dir_type : uint8_t { DIR_TO = 0, DIR_DOWNTO = 1 };

struct tarn_range_b2 {
  uint8_t left;
  uint8_t right;
  tarn_dir_type dir;
  uint32_t len;
};
struct tarn_range_e8 {
  uint8_t left;
  uint8_t right;
  tarn_dir_type dir;
  uint32_t len;
};
struct tarn_range_e32 {
  int32_t left;
  int32_t right;
  tarn_dir_type dir;
  uint32_t len;
};
struct tarn_range_i32 {
  int32_t left;
  int32_t right;
  tarn_dir_type dir;
  uint32_t len;
};
struct tarn_range_i64 {
  int64_t left;
  int64_t right;
  tarn_dir_type dir;
  uint32_t len;
};
struct tarn_range_f64 {
  double left;
  double right;
  tarn_dir_type dir;
};
static_assert(offsetof(tarn_range_b2, len) == 4 && offsetof(tarn_range_e8, len) == 4);
static_assert(offsetof(tarn_range_e32, len) == 12 && offsetof(tarn_range_i32, len) == 12);
static_assert(offsetof(tarn_range_i64, len) == 20);
static_assert(sizeof(tarn_range_e8) == 8 && sizeof(tarn_range_i32) == 16);

// The start of every entity/architecture instance memory.
struct tarn_entity_link_type {
  const tarn_rtin_block* rti;
  struct tarn_component_link_type* parent;
};

// The start of the component area of an instantiation statement.
struct tarn_component_link_type {
  void* instance;
  const tarn_rtin_instance* stmt;
};

// A design context: an instance memory and the block record describing it.
struct rti_context {
  void* base;
  const tarn_rtin_block* block;
};

constexpr rti_context null_context{nullptr, nullptr};

// On the 32-bit target every pointer, location and count is one word.
static_assert(sizeof(void*) != 4 ||
              (sizeof(tarn_rtin_block) == 28 && offsetof(tarn_rtin_block, children) == 24 &&
               sizeof(tarn_rtin_object) == 16 && sizeof(tarn_rtin_instance) == 20 &&
               sizeof(tarn_rtin_subtype_array) == 24 && offsetof(tarn_rtin_unit, value) == 8 &&
               sizeof(tarn_rtin_element) == 20));

// The top record is laid down with the design; the elaboration sets the
// other two (null before): the top record's address and the top instance.
extern "C" {
extern const tarn_rtin_block __tarn_rti_top;
extern const tarn_rtin_block* __tarn_rti_top_ptr;
extern void* __tarn_rti_top_instance;
}
