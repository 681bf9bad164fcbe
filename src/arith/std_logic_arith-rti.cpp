// Package ieee.std_logic_arith: the run-time description of its types and
// of its body's tables.
#include "std_logic_arith.hpp"

namespace {
// Builds constant descriptor records for a VHDL package and its body, linked by pointers into a
// small tree. Leaf records for types and constants come first, arrays gather the addresses of
// their headers, and a block record for the package and another for the body point at those
// arrays. The body's block names the package's block as its parent, and the package's block names
// the library. The constants' records refer to the lookup tables that make_binary reads, so a
// description and the arithmetic share the same bytes. No code runs here.
constexpr tarn_rti_access natural_index[] = {&std__standard__natural__RTI.common};
// Left, right, direction and length: 0 to 1 holds 1 - 0 + 1 = 2 values, so the length must change
// with either bound.
constexpr tarn_range_i32 small_int_range{0, 1, DIR_TO, 2};
}  // namespace

extern "C" {

const tarn_rtin_type_array ieee__std_logic_arith__unsigned__RTI{
    .common = {.kind = TARN_RTIK_TYPE_ARRAY, .depth = 0, .mode = 0, .max_depth = 0},
    .name = "unsigned",
    .element = &ieee__std_logic_1164__std_logic__RTI.common,
    .nbr_dim = 1,
    .indexes = natural_index,
};
// Differs from unsigned in its name alone: the sign is a matter for the subprograms, not for the
// layout. Neither record carries bounds, since each object of these types brings its own.
const tarn_rtin_type_array ieee__std_logic_arith__signed__RTI{
    .common = {.kind = TARN_RTIK_TYPE_ARRAY, .depth = 0, .mode = 0, .max_depth = 0},
    .name = "signed",
    .element = &ieee__std_logic_1164__std_logic__RTI.common,
    .nbr_dim = 1,
    .indexes = natural_index,
};
const tarn_rtin_subtype_scalar ieee__std_logic_arith__small_int__RTI{
    .common = {.kind = TARN_RTIK_SUBTYPE_SCALAR, .depth = 0, .mode = 0, .max_depth = 0},
    .name = "small_int",
    .basetype = &std__standard__integer__BT__RTI.common,
    .range_loc = TARN_RTI_STATIC_LOC(small_int_range),
};

}  // extern "C"

namespace {
// Entries point at the common header of records of different types, so the kind in that header is
// what tells them apart.
constexpr tarn_rti_access package_children[] = {
    &ieee__std_logic_arith__unsigned__RTI.common,
    &ieee__std_logic_arith__signed__RTI.common,
    &ieee__std_logic_arith__small_int__RTI.common,
};
}  // namespace

extern "C" const tarn_rtin_block ieee__std_logic_arith__RTI{
    .common = {.kind = TARN_RTIK_PACKAGE, .depth = 1, .mode = 0, .max_depth = 0},
    .name = "std_logic_arith",
    .loc = 0,
    .parent = &ieee__RTI.common,
    .size = 0,
    .nbr_child = static_cast<uint32_t>(std::size(package_children)),
    .children = package_children,
};

// The body: its table types tbl_type and tbl_mvl9_boolean, each indexed by
// std_ulogic (an anonymous array type and a subtype sharing its name), and
// the table constants tbl_binary and is_x.
namespace {

// The records below give each table a value size of 9 and point straight at its storage, which
// holds only while an element takes one byte.
static_assert(sizeof(ieee_arith::tbl_binary) == 9 && sizeof(ieee_arith::is_x) == 9,
              "tables are plain bytes");

constexpr tarn_rti_access std_ulogic_index[] = {&ieee__std_logic_1164__std_ulogic__RTI.common};
// Covers std_ulogic from 'U' to '-', nine values, matching the 9 in valsize and sigsize below.
constexpr tarn_range_e8 bounds_1d{SL_U, SL_DC, DIR_TO, 9};

// Makes two records: var_type, the array type without bounds, and var, the subtype that adds
// bounds and sizes. With 8-byte signal pointers sigsize is 9 * 8 = 72, against 9 bytes for the
// values.
#define TABLE_TYPE(var, element_rti)                                                      \
  constexpr tarn_rtin_type_array var##_type{                                              \
      .common = {.kind = TARN_RTIK_TYPE_ARRAY, .depth = 0, .mode = 0, .max_depth = 0},    \
      .name = #var,                                                                       \
      .element = &element_rti.common,                                                     \
      .nbr_dim = 1,                                                                       \
      .indexes = std_ulogic_index,                                                        \
  };                                                                                      \
  const tarn_rtin_subtype_array var{                                                      \
      .common = {.kind = TARN_RTIK_SUBTYPE_ARRAY, .depth = 0, .mode = 0, .max_depth = 0}, \
      .name = #var,                                                                       \
      .basetype = &var##_type.common,                                                     \
      .bounds = TARN_RTI_STATIC_LOC(bounds_1d),                                           \
      .valsize = 9,                                                                       \
      .sigsize = 9 * sizeof(tarn_signal_ptr),                                             \
  };
TABLE_TYPE(tbl_type, ieee__std_logic_1164__std_ulogic__RTI)
TABLE_TYPE(tbl_mvl9_boolean, std__standard__boolean__RTI)
#undef TABLE_TYPE

const tarn_rtin_object tbl_binary_constant{
    .common = {.kind = TARN_RTIK_CONSTANT, .depth = 0, .mode = 0, .max_depth = 0},
    .name = "tbl_binary",
    .loc = TARN_RTI_STATIC_LOC(ieee_arith::tbl_binary),
    .obj_type = &tbl_type.common,
};
// make_binary tests this table before it reads tbl_binary; one true entry turns its whole result
// to 'X'.
const tarn_rtin_object is_x_constant{
    .common = {.kind = TARN_RTIK_CONSTANT, .depth = 0, .mode = 0, .max_depth = 0},
    .name = "is_x",
    .loc = TARN_RTI_STATIC_LOC(ieee_arith::is_x),
    .obj_type = &tbl_mvl9_boolean.common,
};

// Each array type stands before its subtype, and the subtype before the constant that uses it.
constexpr tarn_rti_access body_children[] = {
    &tbl_type_type.common,         &tbl_type.common,         &tbl_binary_constant.common,
    &tbl_mvl9_boolean_type.common, &tbl_mvl9_boolean.common, &is_x_constant.common,
};

}  // namespace

// Bears the same name as the package's block; the kind and the parent distinguish the two.
extern "C" const tarn_rtin_block ieee__std_logic_arith__BODY__RTI{
    .common = {.kind = TARN_RTIK_PACKAGE_BODY, .depth = 1, .mode = 0, .max_depth = 0},
    .name = "std_logic_arith",
    .loc = 0,
    .parent = &ieee__std_logic_arith__RTI.common,
    .size = 0,
    .nbr_child = static_cast<uint32_t>(std::size(body_children)),
    .children = body_children,
};
