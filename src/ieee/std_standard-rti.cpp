// Package std.standard: the run-time description of its declarations.
#include <array>
#include <cfloat>

#include "std_standard.hpp"

namespace {

// Indexed by the stored value, so false has to come first, at 0.
constexpr tarn_rti_name boolean_names[] = {"false", "true"};
constexpr tarn_rti_name bit_names[] = {"'0'", "'1'"};

// Character: the control characters by their identifiers, the graphic ones
// as quoted literals of their Latin-1 byte.
constexpr tarn_rti_name control_names[32] = {
    "nul", "soh", "stx", "etx", "eot", "enq", "ack", "bel", "bs",  "ht",  "lf",
    "vt",  "ff",  "cr",  "so",  "si",  "dle", "dc1", "dc2", "dc3", "dc4", "nak",
    "syn", "etb", "can", "em",  "sub", "esc", "fsp", "gsp", "rsp", "usp"};
// Entry i names character 128 + i, up to 159. From 160 on the characters are graphic and use their
// quoted form.
constexpr tarn_rti_name c128_names[32] = {
    "c128", "c129", "c130", "c131", "c132", "c133", "c134", "c135", "c136", "c137", "c138",
    "c139", "c140", "c141", "c142", "c143", "c144", "c145", "c146", "c147", "c148", "c149",
    "c150", "c151", "c152", "c153", "c154", "c155", "c156", "c157", "c158", "c159"};

// Builds one four-byte string per character code: quote, byte, quote, terminator. Code 65 gives
// 'A' in quotes. Codes with an identifier get an entry too, which make_character_names passes
// over; filling all 256 lets the code itself be the index.
constexpr std::array<std::array<char, 4>, 256> make_quoted() {
  std::array<std::array<char, 4>, 256> q{};
  for (int c = 0; c < 256; c++) q[c] = {'\'', static_cast<char>(c), '\'', '\0'};
  return q;
}
// Has to be an object of static lifetime, because character_names keeps pointers into its strings.
constexpr auto quoted_characters = make_quoted();

// Picks a name by code: 10 gives "lf" from control_names, 127 gives "del", 130 gives
// c128_names[2], which is "c130", and 65 or 233 give the quoted byte. The tests run from low to
// high, so the last branch is left with 32 to 126 and 160 to 255.
constexpr std::array<tarn_rti_name, 256> make_character_names() {
  std::array<tarn_rti_name, 256> n{};
  for (int c = 0; c < 256; c++) {
    if (c < 32)
      n[c] = control_names[c];
    else if (c == 127)
      n[c] = "del";
    else if (c >= 128 && c < 160)
      n[c] = c128_names[c - 128];
    else
      n[c] = quoted_characters[c].data();
  }
  return n;
}
constexpr auto character_names = make_character_names();

// The order gives the severity codes, note = 0 to failure = 3. The length assertions of
// std_logic_1164 pass 3 and so depend on it.
constexpr tarn_rti_name severity_level_names[] = {"note", "warning", "error", "failure"};
constexpr tarn_rti_name file_open_kind_names[] = {"read_mode", "write_mode", "append_mode"};
// A status is stored as its position, so "open_ok" at 0 is the value for success.
constexpr tarn_rti_name file_open_status_names[] = {"open_ok", "status_error", "name_error",
                                                    "mode_error"};

// A type and its first subtype share one name string.
constexpr char integer_name[] = "integer";
constexpr char real_name[] = "real";
constexpr char time_name[] = "time";

// The number of values of a range, kept modulo 2^32 as the length field.
constexpr uint32_t range_length(int64_t left, int64_t right) {
  // A null range such as 5 to 3 gives 0. The one is added after the change to unsigned: for the
  // full integer range the difference is 2^32 - 1, the sum 2^32, and the cut to 32 bits leaves 0.
  // The signed subtraction fits any pair of 32-bit bounds but would overflow for INT64_MIN to
  // INT64_MAX, so time_range states its length directly.
  return right < left ? 0 : static_cast<uint32_t>(static_cast<uint64_t>(right - left) + 1);
}

// The length wraps to 0 although the range is not empty. Code that needs to know whether a range
// is null has to compare its bounds instead of trusting len.
constexpr tarn_range_i32 integer_range{INT32_MIN, INT32_MAX, DIR_TO,
                                       range_length(INT32_MIN, INT32_MAX)};
// 2147483648 values, one more than a signed 32-bit number can hold, so the length must be read as
// unsigned.
constexpr tarn_range_i32 natural_range{0, INT32_MAX, DIR_TO, range_length(0, INT32_MAX)};
// One value fewer than natural, 2147483647, as 0 is left out.
constexpr tarn_range_i32 positive_range{1, INT32_MAX, DIR_TO, range_length(1, INT32_MAX)};
// All finite doubles, from the most negative to the largest. A real range has no count of values,
// so no length is given.
constexpr tarn_range_f64 real_range{-DBL_MAX, DBL_MAX, DIR_TO};
// 2^64 and 2^63 are both multiples of 2^32, so the length field of this range and the next is 0 by
// the same wrap as for integer.
constexpr tarn_range_i64 time_range{INT64_MIN, INT64_MAX, DIR_TO, 0};  // 2^64 values
constexpr tarn_range_i64 delay_length_range{0, INT64_MAX, DIR_TO, 0};  // 2^63 values
// Pins both edge cases at build time: the wrap to 0 and the length just above the signed limit.
static_assert(integer_range.len == 0 && natural_range.len == 2147483648u);

// Units of time, in femtoseconds.
constexpr tarn_rtin_unit unit(tarn_rti_name name, int64_t fs) {
  // The value goes into the 64-bit member of the union, which matches mode 0 in the records and in
  // the time type that lists them.
  return {.common = {.kind = TARN_RTIK_UNIT, .depth = 0, .mode = 0, .max_depth = 0},
          .name = name,
          .value = {.unit_64 = fs}};
}
// The base unit. Every other unit is a whole multiple of it, so a time value is a plain count of
// femtoseconds.
constexpr tarn_rtin_unit time_fs = unit("fs", 1);
constexpr tarn_rtin_unit time_ps = unit("ps", 1000);
constexpr tarn_rtin_unit time_ns = unit("ns", 1000000);
constexpr tarn_rtin_unit time_us = unit("us", 1000000000);
constexpr tarn_rtin_unit time_ms = unit("ms", 1000000000000);
constexpr tarn_rtin_unit time_sec = unit("sec", 1000000000000000);
// 60 times the 10^15 femtoseconds of a second.
constexpr tarn_rtin_unit time_min = unit("min", 60000000000000000);
// 3.6 * 10^18 still fits in 64 signed bits, whose limit is about 9.22 * 10^18. Time therefore
// reaches a little over two and a half hours either side of zero.
constexpr tarn_rtin_unit time_hr = unit("hr", 3600000000000000000);
// From the smallest unit to the largest. The time type states the count by hand as nbr = 8, so a
// change here needs one there.
constexpr tarn_rti_access time_units[] = {&time_fs.common,  &time_ps.common, &time_ns.common,
                                          &time_us.common,  &time_ms.common, &time_sec.common,
                                          &time_min.common, &time_hr.common};

// String is indexed by positive and starts at 1 at the lowest, whereas bit_vector is indexed by
// natural and may start at 0.
constexpr tarn_rti_access string_indexes[] = {&std__standard__positive__RTI.common};
constexpr tarn_rti_access bit_vector_indexes[] = {&std__standard__natural__RTI.common};

}  // namespace

extern "C" {

const tarn_rtin_library std__RTI{
    .common = {.kind = TARN_RTIK_LIBRARY, .depth = 0, .mode = 0, .max_depth = 0},
    .name = "std",
};

// Boolean and bit have the B2 kind, for two-valued types; the other enumerations here are E8, even
// those with few literals.
const tarn_rtin_type_enum std__standard__boolean__RTI{
    .common = {.kind = TARN_RTIK_TYPE_B2, .depth = 0, .mode = 0, .max_depth = 0},
    .name = "boolean",
    .nbr = 2,
    .names = boolean_names,
};
const tarn_rtin_type_enum std__standard__bit__RTI{
    .common = {.kind = TARN_RTIK_TYPE_B2, .depth = 0, .mode = 0, .max_depth = 0},
    .name = "bit",
    .nbr = 2,
    .names = bit_names,
};
// With 256 names, every possible byte has an entry, so a character value can index the table
// without a range check.
const tarn_rtin_type_enum std__standard__character__RTI{
    .common = {.kind = TARN_RTIK_TYPE_E8, .depth = 0, .mode = 0, .max_depth = 0},
    .name = "character",
    .nbr = 256,
    .names = character_names.data(),
};
const tarn_rtin_type_enum std__standard__severity_level__RTI{
    .common = {.kind = TARN_RTIK_TYPE_E8, .depth = 0, .mode = 0, .max_depth = 0},
    .name = "severity_level",
    .nbr = 4,
    .names = severity_level_names,
};

// The base type has no range of its own; the subtype record after it carries the bounds. Natural
// and positive are built on this record as well.
const tarn_rtin_type_scalar std__standard__integer__BT__RTI{
    .common = {.kind = TARN_RTIK_TYPE_I32, .depth = 0, .mode = 0, .max_depth = 0},
    .name = integer_name,
};
const tarn_rtin_subtype_scalar std__standard__integer__RTI{
    .common = {.kind = TARN_RTIK_SUBTYPE_SCALAR, .depth = 0, .mode = 0, .max_depth = 0},
    .name = integer_name,
    .basetype = &std__standard__integer__BT__RTI.common,
    .range_loc = TARN_RTI_STATIC_LOC(integer_range),
};

const tarn_rtin_type_scalar std__standard__real__BT__RTI{
    .common = {.kind = TARN_RTIK_TYPE_F64, .depth = 0, .mode = 0, .max_depth = 0},
    .name = real_name,
};
// Same pairing as for integer: the base type gives the representation, this record the range.
const tarn_rtin_subtype_scalar std__standard__real__RTI{
    .common = {.kind = TARN_RTIK_SUBTYPE_SCALAR, .depth = 0, .mode = 0, .max_depth = 0},
    .name = real_name,
    .basetype = &std__standard__real__BT__RTI.common,
    .range_loc = TARN_RTI_STATIC_LOC(real_range),
};

// Mode 0: each unit record holds its value.
const tarn_rtin_type_physical std__standard__time__BT__RTI{
    .common = {.kind = TARN_RTIK_TYPE_P64, .depth = 0, .mode = 0, .max_depth = 0},
    .name = time_name,
    .nbr = 8,
    .units = time_units,
};
const tarn_rtin_subtype_scalar std__standard__time__RTI{
    .common = {.kind = TARN_RTIK_SUBTYPE_SCALAR, .depth = 0, .mode = 0, .max_depth = 0},
    .name = time_name,
    .basetype = &std__standard__time__BT__RTI.common,
    .range_loc = TARN_RTI_STATIC_LOC(time_range),
};
// Based on the time base type and not on the time subtype, so units are found in one step from
// here. Only the lower bound differs from time: 0, which rules out negative delays.
const tarn_rtin_subtype_scalar std__standard__delay_length__RTI{
    .common = {.kind = TARN_RTIK_SUBTYPE_SCALAR, .depth = 0, .mode = 0, .max_depth = 0},
    .name = "delay_length",
    .basetype = &std__standard__time__BT__RTI.common,
    .range_loc = TARN_RTI_STATIC_LOC(delay_length_range),
};

// Points at the integer base type directly, so a reader never follows a chain of subtypes. The
// array index lists here and in std_logic_1164 refer to this record.
const tarn_rtin_subtype_scalar std__standard__natural__RTI{
    .common = {.kind = TARN_RTIK_SUBTYPE_SCALAR, .depth = 0, .mode = 0, .max_depth = 0},
    .name = "natural",
    .basetype = &std__standard__integer__BT__RTI.common,
    .range_loc = TARN_RTI_STATIC_LOC(natural_range),
};
const tarn_rtin_subtype_scalar std__standard__positive__RTI{
    .common = {.kind = TARN_RTIK_SUBTYPE_SCALAR, .depth = 0, .mode = 0, .max_depth = 0},
    .name = "positive",
    .basetype = &std__standard__integer__BT__RTI.common,
    .range_loc = TARN_RTI_STATIC_LOC(positive_range),
};

// Unconstrained, so there are no bounds here; the length of a string comes with each object.
const tarn_rtin_type_array std__standard__string__RTI{
    .common = {.kind = TARN_RTIK_TYPE_ARRAY, .depth = 0, .mode = 0, .max_depth = 0},
    .name = "string",
    .element = &std__standard__character__RTI.common,
    .nbr_dim = 1,
    .indexes = string_indexes,
};
const tarn_rtin_type_array std__standard__bit_vector__RTI{
    .common = {.kind = TARN_RTIK_TYPE_ARRAY, .depth = 0, .mode = 0, .max_depth = 0},
    .name = "bit_vector",
    .element = &std__standard__bit__RTI.common,
    .nbr_dim = 1,
    .indexes = bit_vector_indexes,
};

const tarn_rtin_type_enum std__standard__file_open_kind__RTI{
    .common = {.kind = TARN_RTIK_TYPE_E8, .depth = 0, .mode = 0, .max_depth = 0},
    .name = "file_open_kind",
    .nbr = 3,
    .names = file_open_kind_names,
};
const tarn_rtin_type_enum std__standard__file_open_status__RTI{
    .common = {.kind = TARN_RTIK_TYPE_E8, .depth = 0, .mode = 0, .max_depth = 0},
    .name = "file_open_status",
    .nbr = 4,
    .names = file_open_status_names,
};

// attribute foreign : string; a declaration without storage.
const tarn_rtin_object std__standard__foreign__RTI{
    .common = {.kind = TARN_RTIK_ATTRIBUTE, .depth = 0, .mode = 0, .max_depth = 0},
    .name = "foreign",
    .loc = 0,
    .obj_type = &std__standard__string__RTI.common,
};

}  // extern "C"

namespace {
// The declarations in the package's order; a type and its first subtype
// come in that order.
constexpr tarn_rti_access standard_children[] = {
    &std__standard__boolean__RTI.common,          &std__standard__bit__RTI.common,
    &std__standard__character__RTI.common,        &std__standard__severity_level__RTI.common,
    &std__standard__integer__BT__RTI.common,      &std__standard__integer__RTI.common,
    &std__standard__real__BT__RTI.common,         &std__standard__real__RTI.common,
    &std__standard__time__BT__RTI.common,         &std__standard__time__RTI.common,
    &std__standard__delay_length__RTI.common,     &std__standard__natural__RTI.common,
    &std__standard__positive__RTI.common,         &std__standard__string__RTI.common,
    &std__standard__bit_vector__RTI.common,       &std__standard__file_open_kind__RTI.common,
    &std__standard__file_open_status__RTI.common, &std__standard__foreign__RTI.common,
};
}  // namespace

// Depth 1 below the library std. The count follows standard_children, so a declaration added to
// that list is included without a change here.
extern "C" const tarn_rtin_block std__standard__RTI{
    .common = {.kind = TARN_RTIK_PACKAGE, .depth = 1, .mode = 0, .max_depth = 0},
    .name = "standard",
    .loc = 0,
    .parent = &std__RTI.common,
    .size = 0,
    .nbr_child = static_cast<uint32_t>(std::size(standard_children)),
    .children = standard_children,
};
