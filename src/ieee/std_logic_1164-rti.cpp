// Library ieee and package std_logic_1164: the run-time description of the
// package's declarations and of its body's tables.
#include "std_logic_1164.hpp"

namespace {

// The position in this list is the value's code: entry 0 is 'U' and entry 8 is '-', in step with
// SL_U to SL_DC. The quotes belong to the names, since these are character literals in VHDL.
// Moving an entry would make a value print as another literal.
constexpr tarn_rti_name std_ulogic_names[] = {"'U'", "'X'", "'0'", "'1'", "'Z'",
                                              "'W'", "'L'", "'H'", "'-'"};

// Spans all nine positions, 0 to 8. The std_logic subtype uses it, and so do the unnamed index
// subtypes of the conversion tables further down.
constexpr tarn_range_e8 std_logic_range{SL_U, SL_DC, DIR_TO, 9};
// The length is right minus left plus one, here 3 - 1 + 1 = 3 for 'X', '0', '1'. These subranges
// work because their members have neighbouring positions in std_ulogic_pos; reordering that enum
// would change what each of them covers.
constexpr tarn_range_e8 x01_range{SL_X, SL_1, DIR_TO, 3};
// Positions 1 to 4, so 4 values: the x01 range extended by 'Z', which directly follows '1'.
constexpr tarn_range_e8 x01z_range{SL_X, SL_Z, DIR_TO, 4};
// Positions 0 to 3, so 4 values: the x01 range extended downwards by 'U'.
constexpr tarn_range_e8 ux01_range{SL_U, SL_1, DIR_TO, 4};
// Positions 0 to 4, so 5 values, with both 'U' and 'Z' added to x01.
constexpr tarn_range_e8 ux01z_range{SL_U, SL_Z, DIR_TO, 5};

// One index subtype per dimension. Both vector types share this list, and its single entry has to
// agree with their nbr_dim of 1.
constexpr tarn_rti_access natural_index[] = {&std__standard__natural__RTI.common};

}  // namespace

extern "C" {

// The root at depth 0. The package block names it as parent, so a walk upwards from a
// declaration's block ends here.
const tarn_rtin_library ieee__RTI{
    .common = {.kind = TARN_RTIK_LIBRARY, .depth = 0, .mode = 0, .max_depth = 0},
    .name = "ieee",
};

// A value is one byte that indexes names, so nbr has to equal the number of strings in
// std_ulogic_names. The subtypes and table types below refer to this record for their base,
// element or index.
const tarn_rtin_type_enum ieee__std_logic_1164__std_ulogic__RTI{
    .common = {.kind = TARN_RTIK_TYPE_E8, .depth = 0, .mode = 0, .max_depth = 0},
    .name = "std_ulogic",
    .nbr = 9,
    .names = std_ulogic_names,
};
// An unconstrained array: it names the index subtype but gives no bounds, because each object of
// the type brings its own.
const tarn_rtin_type_array ieee__std_logic_1164__std_ulogic_vector__RTI{
    .common = {.kind = TARN_RTIK_TYPE_ARRAY, .depth = 0, .mode = 0, .max_depth = 0},
    .name = "std_ulogic_vector",
    .element = &ieee__std_logic_1164__std_ulogic__RTI.common,
    .nbr_dim = 1,
    .indexes = natural_index,
};
// Same values as the base type, so the range is the full one. It is still a record of its own, as
// std_logic is a subtype with its own name.
const tarn_rtin_subtype_scalar ieee__std_logic_1164__std_logic__RTI{
    .common = {.kind = TARN_RTIK_SUBTYPE_SCALAR, .depth = 0, .mode = 0, .max_depth = 0},
    .name = "std_logic",
    .basetype = &ieee__std_logic_1164__std_ulogic__RTI.common,
    .range_loc = TARN_RTI_STATIC_LOC(std_logic_range),
};
// Differs from std_ulogic_vector in name and element: the element here is the std_logic subtype.
// The element bytes are encoded alike, which lets the compiled functions share code between the
// two vector types.
const tarn_rtin_type_array ieee__std_logic_1164__std_logic_vector__RTI{
    .common = {.kind = TARN_RTIK_TYPE_ARRAY, .depth = 0, .mode = 0, .max_depth = 0},
    .name = "std_logic_vector",
    .element = &ieee__std_logic_1164__std_logic__RTI.common,
    .nbr_dim = 1,
    .indexes = natural_index,
};
// A value of this subtype keeps its std_ulogic position, so '0' is still 2 and not 1. Names are
// therefore looked up through the base type, and the range merely limits which positions are
// allowed.
const tarn_rtin_subtype_scalar ieee__std_logic_1164__x01__RTI{
    .common = {.kind = TARN_RTIK_SUBTYPE_SCALAR, .depth = 0, .mode = 0, .max_depth = 0},
    .name = "x01",
    .basetype = &ieee__std_logic_1164__std_ulogic__RTI.common,
    .range_loc = TARN_RTI_STATIC_LOC(x01_range),
};
const tarn_rtin_subtype_scalar ieee__std_logic_1164__x01z__RTI{
    .common = {.kind = TARN_RTIK_SUBTYPE_SCALAR, .depth = 0, .mode = 0, .max_depth = 0},
    .name = "x01z",
    .basetype = &ieee__std_logic_1164__std_ulogic__RTI.common,
    .range_loc = TARN_RTI_STATIC_LOC(x01z_range),
};
const tarn_rtin_subtype_scalar ieee__std_logic_1164__ux01__RTI{
    .common = {.kind = TARN_RTIK_SUBTYPE_SCALAR, .depth = 0, .mode = 0, .max_depth = 0},
    .name = "ux01",
    .basetype = &ieee__std_logic_1164__std_ulogic__RTI.common,
    .range_loc = TARN_RTI_STATIC_LOC(ux01_range),
};
const tarn_rtin_subtype_scalar ieee__std_logic_1164__ux01z__RTI{
    .common = {.kind = TARN_RTIK_SUBTYPE_SCALAR, .depth = 0, .mode = 0, .max_depth = 0},
    .name = "ux01z",
    .basetype = &ieee__std_logic_1164__std_ulogic__RTI.common,
    .range_loc = TARN_RTI_STATIC_LOC(ux01z_range),
};

}  // extern "C"

namespace {
// Each type stands before the subtypes and arrays that refer to it. A declaration missing from
// this list cannot be found by walking the package's children, even though its record exists.
constexpr tarn_rti_access package_children[] = {
    &ieee__std_logic_1164__std_ulogic__RTI.common,
    &ieee__std_logic_1164__std_ulogic_vector__RTI.common,
    &ieee__std_logic_1164__std_logic__RTI.common,
    &ieee__std_logic_1164__std_logic_vector__RTI.common,
    &ieee__std_logic_1164__x01__RTI.common,
    &ieee__std_logic_1164__x01z__RTI.common,
    &ieee__std_logic_1164__ux01__RTI.common,
    &ieee__std_logic_1164__ux01z__RTI.common,
};
}  // namespace

// Depth 1 puts the package directly under the library, whose depth is 0. The child count is taken
// from the array, so adding an entry above needs no second edit here.
extern "C" const tarn_rtin_block ieee__std_logic_1164__RTI{
    .common = {.kind = TARN_RTIK_PACKAGE, .depth = 1, .mode = 0, .max_depth = 0},
    .name = "std_logic_1164",
    .loc = 0,
    .parent = &ieee__RTI.common,
    .size = 0,
    .nbr_child = static_cast<uint32_t>(std::size(package_children)),
    .children = package_children,
};

// The body: its table types, each a constrained array type (an anonymous
// array type and a subtype sharing its name), and the table constants.
namespace {

// The descriptions below give the tables' sizes as the literals 9 and 81 and point straight at the
// arrays. That holds as long as the nested std::array has no padding, so a reader can find row r,
// column c at byte 9 * r + c.
static_assert(sizeof(ieee_1164::table_1d) == 9 && sizeof(ieee_1164::table_2d) == 81,
              "tables are plain bytes");

// The plain table types are indexed by std_ulogic itself, unlike the conversion tables, which each
// have an unnamed index subtype.
constexpr tarn_rti_access std_ulogic_index[] = {&ieee__std_logic_1164__std_ulogic__RTI.common};
// The same type twice, once for the left operand's dimension and once for the right's. The entry
// count has to match nbr_dim = 2 in stdlogic_table_type.
constexpr tarn_rti_access std_ulogic_indexes_2[] = {&ieee__std_logic_1164__std_ulogic__RTI.common,
                                                    &ieee__std_logic_1164__std_ulogic__RTI.common};

// Bounds blocks: 'U' to '-' once per dimension.
constexpr tarn_range_e8 bounds_1d{SL_U, SL_DC, DIR_TO, 9};
// Bounds of a two-dimensional array lie one after the other in dimension order, so the members
// must stay in this order.
struct bounds_2d_type {
  tarn_range_e8 dim1, dim2;
};
// Nine values in each dimension give 9 * 9 = 81 elements, the valsize of stdlogic_table.
constexpr bounds_2d_type bounds_2d{{SL_U, SL_DC, DIR_TO, 9}, {SL_U, SL_DC, DIR_TO, 9}};
// Stops the build if a change to tarn_range_e8 moves the second range away from byte 8.
static_assert(offsetof(bounds_2d_type, dim2) == 8, "each range starts on a 4-byte boundary");

constexpr char stdlogic_1d_name[] = "stdlogic_1d";
// The unconstrained half of the pair: element and index type, without bounds or sizes. The subtype
// that follows supplies those and points back here.
constexpr tarn_rtin_type_array stdlogic_1d_type{
    .common = {.kind = TARN_RTIK_TYPE_ARRAY, .depth = 0, .mode = 0, .max_depth = 0},
    .name = stdlogic_1d_name,
    .element = &ieee__std_logic_1164__std_ulogic__RTI.common,
    .nbr_dim = 1,
    .indexes = std_ulogic_index,
};
// valsize counts the bytes of a value, one per element. sigsize counts a signal of this type,
// which needs a pointer per element: with 8-byte pointers that is 9 * 8 = 72.
const tarn_rtin_subtype_array stdlogic_1d{
    .common = {.kind = TARN_RTIK_SUBTYPE_ARRAY, .depth = 0, .mode = 0, .max_depth = 0},
    .name = stdlogic_1d_name,
    .basetype = &stdlogic_1d_type.common,
    .bounds = TARN_RTI_STATIC_LOC(bounds_1d),
    .valsize = 9,
    .sigsize = 9 * sizeof(tarn_signal_ptr),
};

constexpr char stdlogic_table_name[] = "stdlogic_table";
constexpr tarn_rtin_type_array stdlogic_table_type{
    .common = {.kind = TARN_RTIK_TYPE_ARRAY, .depth = 0, .mode = 0, .max_depth = 0},
    .name = stdlogic_table_name,
    .element = &ieee__std_logic_1164__std_ulogic__RTI.common,
    .nbr_dim = 2,
    .indexes = std_ulogic_indexes_2,
};
// As for stdlogic_1d but with both dimensions multiplied out: 81 value bytes, and 648 signal bytes
// where pointers take 8.
const tarn_rtin_subtype_array stdlogic_table{
    .common = {.kind = TARN_RTIK_SUBTYPE_ARRAY, .depth = 0, .mode = 0, .max_depth = 0},
    .name = stdlogic_table_name,
    .basetype = &stdlogic_table_type.common,
    .bounds = TARN_RTI_STATIC_LOC(bounds_2d),
    .valsize = 81,
    .sigsize = 81 * sizeof(tarn_signal_ptr),
};

}  // namespace

// A conversion table type, indexed by the anonymous subtype std_ulogic'low
// to std_ulogic'high: that subtype, the anonymous array type and the named
// subtype, with the element subtype given.
#define CONVERSION_TABLE_TYPE(var, name_string, element_rti)                               \
  namespace {                                                                              \
  constexpr char var##_name[] = name_string;                                               \
  const tarn_rtin_subtype_scalar var##_index{                                              \
      .common = {.kind = TARN_RTIK_SUBTYPE_SCALAR, .depth = 0, .mode = 0, .max_depth = 0}, \
      .name = nullptr,                                                                     \
      .basetype = &ieee__std_logic_1164__std_ulogic__RTI.common,                           \
      .range_loc = TARN_RTI_STATIC_LOC(std_logic_range),                                   \
  };                                                                                       \
  constexpr tarn_rti_access var##_indexes[] = {&var##_index.common};                       \
  constexpr tarn_rtin_type_array var##_type{                                               \
      .common = {.kind = TARN_RTIK_TYPE_ARRAY, .depth = 0, .mode = 0, .max_depth = 0},     \
      .name = var##_name,                                                                  \
      .element = &element_rti.common,                                                      \
      .nbr_dim = 1,                                                                        \
      .indexes = var##_indexes,                                                            \
  };                                                                                       \
  const tarn_rtin_subtype_array var{                                                       \
      .common = {.kind = TARN_RTIK_SUBTYPE_ARRAY, .depth = 0, .mode = 0, .max_depth = 0},  \
      .name = var##_name,                                                                  \
      .basetype = &var##_type.common,                                                      \
      .bounds = TARN_RTI_STATIC_LOC(bounds_1d),                                            \
      .valsize = 9,                                                                        \
      .sigsize = 9 * sizeof(tarn_signal_ptr),                                              \
  };                                                                                       \
  }
// The three uses differ in name and element subtype; bounds and sizes are the same. The element is
// what tells a reader that, say, an entry of logic_x01_table can be no more than 'X', '0' or '1'.
// The index subtypes have no name and are reached through the type's index list, not through
// body_children.
CONVERSION_TABLE_TYPE(logic_x01_table, "logic_x01_table", ieee__std_logic_1164__x01__RTI)
CONVERSION_TABLE_TYPE(logic_x01z_table, "logic_x01z_table", ieee__std_logic_1164__x01z__RTI)
CONVERSION_TABLE_TYPE(logic_ux01_table, "logic_ux01_table", ieee__std_logic_1164__ux01__RTI)
#undef CONVERSION_TABLE_TYPE

// A table constant: static, so its location is the table's address.
#define TABLE_CONSTANT(var, subtype)                                                 \
  namespace {                                                                        \
  const tarn_rtin_object var##_constant{                                             \
      .common = {.kind = TARN_RTIK_CONSTANT, .depth = 0, .mode = 0, .max_depth = 0}, \
      .name = #var,                                                                  \
      .loc = TARN_RTI_STATIC_LOC(ieee_1164::var),                                    \
      .obj_type = &subtype.common,                                                   \
  };                                                                                 \
  }
TABLE_CONSTANT(resolution_table, stdlogic_table)
TABLE_CONSTANT(and_table, stdlogic_table)
TABLE_CONSTANT(or_table, stdlogic_table)
TABLE_CONSTANT(xor_table, stdlogic_table)
TABLE_CONSTANT(not_table, stdlogic_1d)
TABLE_CONSTANT(cvt_to_x01, logic_x01_table)
TABLE_CONSTANT(cvt_to_x01z, logic_x01z_table)
TABLE_CONSTANT(cvt_to_ux01, logic_ux01_table)
#undef TABLE_CONSTANT

namespace {
// Every constant comes after the subtype its obj_type points to, for example the cvt_to_x01
// constant after logic_x01_table. A new table needs its constant here, and a new table type needs
// both of its records.
constexpr tarn_rti_access body_children[] = {
    &stdlogic_1d_type.common,          &stdlogic_1d.common,
    &stdlogic_table_type.common,       &stdlogic_table.common,
    &resolution_table_constant.common, &and_table_constant.common,
    &or_table_constant.common,         &xor_table_constant.common,
    &not_table_constant.common,        &logic_x01_table_type.common,
    &logic_x01_table.common,           &logic_x01z_table_type.common,
    &logic_x01z_table.common,          &logic_ux01_table_type.common,
    &logic_ux01_table.common,          &cvt_to_x01_constant.common,
    &cvt_to_x01z_constant.common,      &cvt_to_ux01_constant.common,
};
}  // namespace

// The parent is the package block, not the library, so the body hangs below its own declaration.
// Both blocks carry the same name and depth; the kind tells them apart.
extern "C" const tarn_rtin_block ieee__std_logic_1164__BODY__RTI{
    .common = {.kind = TARN_RTIK_PACKAGE_BODY, .depth = 1, .mode = 0, .max_depth = 0},
    .name = "std_logic_1164",
    .loc = 0,
    .parent = &ieee__std_logic_1164__RTI.common,
    .size = 0,
    .nbr_child = static_cast<uint32_t>(std::size(body_children)),
    .children = body_children,
};
