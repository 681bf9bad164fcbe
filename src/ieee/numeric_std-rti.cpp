// Package ieee.numeric_std: the run-time description of its declarations
// and of its body's.
#include "numeric_std.hpp"

namespace {
// The one index type of both unsigned and signed, so the single entry has to agree with the
// nbr_dim of 1 in each.
constexpr tarn_rti_access natural_index[] = {&std__standard__natural__RTI.common};

// CopyRightNotice takes its subtype, string (1 to 41), from its value.
constexpr std_string_bound copyrightnotice_bounds{1, 41, DIR_TO, 41};
// The length 41 recurs here and in the bounds: valsize is one byte per character, sigsize one
// pointer per character. The stored array has 42 bytes, and its closing NUL counts in none of
// them.
const tarn_rtin_subtype_array copyrightnotice_subtype{
    .common = {.kind = TARN_RTIK_SUBTYPE_ARRAY, .depth = 0, .mode = 0, .max_depth = 0},
    .name = nullptr,
    .basetype = &std__standard__string__RTI.common,
    .bounds = TARN_RTI_STATIC_LOC(copyrightnotice_bounds),
    .valsize = 41,
    .sigsize = 41 * sizeof(void*),
};
}  // namespace

extern "C" {

// The type given is the constrained subtype rather than string itself, because that is where the
// bounds 1 to 41 are found.
const tarn_rtin_object ieee__numeric_std__copyrightnotice__RTI{
    .common = {.kind = TARN_RTIK_CONSTANT, .depth = 0, .mode = 0, .max_depth = 0},
    .name = "copyrightnotice",
    .loc = TARN_RTI_STATIC_LOC(ieee__numeric_std__copyrightnotice),
    .obj_type = &copyrightnotice_subtype.common,
};
// Differs from signed below in its name alone: element and index descriptors are the same objects,
// so a reader can tell the two types apart only by name or address.
const tarn_rtin_type_array ieee__numeric_std__unsigned__RTI{
    .common = {.kind = TARN_RTIK_TYPE_ARRAY, .depth = 0, .mode = 0, .max_depth = 0},
    .name = "unsigned",
    .element = &ieee__std_logic_1164__std_logic__RTI.common,
    .nbr_dim = 1,
    .indexes = natural_index,
};
const tarn_rtin_type_array ieee__numeric_std__signed__RTI{
    .common = {.kind = TARN_RTIK_TYPE_ARRAY, .depth = 0, .mode = 0, .max_depth = 0},
    .name = "signed",
    .element = &ieee__std_logic_1164__std_logic__RTI.common,
    .nbr_dim = 1,
    .indexes = natural_index,
};

}  // extern "C"

namespace {
// Only named declarations are listed; the anonymous string subtype is reached through the
// constant's obj_type.
constexpr tarn_rti_access package_children[] = {
    &ieee__numeric_std__copyrightnotice__RTI.common,
    &ieee__numeric_std__unsigned__RTI.common,
    &ieee__numeric_std__signed__RTI.common,
};
}  // namespace

// The child count is taken from the array, so a new entry in package_children needs no second edit
// here.
extern "C" const tarn_rtin_block ieee__numeric_std__RTI{
    .common = {.kind = TARN_RTIK_PACKAGE, .depth = 1, .mode = 0, .max_depth = 0},
    .name = "numeric_std",
    .loc = 0,
    .parent = &ieee__RTI.common,
    .size = 0,
    .nbr_child = static_cast<uint32_t>(std::size(package_children)),
    .children = package_children,
};

// The body: the constants NAU and NAS (of the null subtypes (0 downto 1)),
// NO_WARNING, and the type BOOLEAN_TABLE (an anonymous two-dimensional
// array type and a subtype sharing its name) with the constant MATCH_TABLE.
namespace {

// 9 by 9 elements of one byte each, with no padding, is what lets match_table be described in
// place with a valsize of 81.
static_assert(sizeof(ieee_numeric::boolean_table) == 81, "the table is plain bytes");

// A descending range whose left bound is below its right one is null, hence the length 0. Both
// null subtypes share this record.
constexpr tarn_range_i32 null_bounds{0, 1, DIR_DOWNTO, 0};
const tarn_rtin_subtype_array nau_subtype{
    .common = {.kind = TARN_RTIK_SUBTYPE_ARRAY, .depth = 0, .mode = 0, .max_depth = 0},
    .name = nullptr,
    .basetype = &ieee__numeric_std__unsigned__RTI.common,
    .bounds = TARN_RTI_STATIC_LOC(null_bounds),
    .valsize = 0,
    .sigsize = 0,
};
const tarn_rtin_subtype_array nas_subtype{
    .common = {.kind = TARN_RTIK_SUBTYPE_ARRAY, .depth = 0, .mode = 0, .max_depth = 0},
    .name = nullptr,
    .basetype = &ieee__numeric_std__signed__RTI.common,
    .bounds = TARN_RTI_STATIC_LOC(null_bounds),
    .valsize = 0,
    .sigsize = 0,
};
// NAU and NAS point at the same object: with no elements there is nothing to tell apart in
// storage, and only obj_type separates them.
const tarn_rtin_object nau_constant{
    .common = {.kind = TARN_RTIK_CONSTANT, .depth = 0, .mode = 0, .max_depth = 0},
    .name = "nau",
    .loc = TARN_RTI_STATIC_LOC(ieee_numeric::null_value),
    .obj_type = &nau_subtype.common,
};
const tarn_rtin_object nas_constant{
    .common = {.kind = TARN_RTIK_CONSTANT, .depth = 0, .mode = 0, .max_depth = 0},
    .name = "nas",
    .loc = TARN_RTI_STATIC_LOC(ieee_numeric::null_value),
    .obj_type = &nas_subtype.common,
};
const tarn_rtin_object no_warning_constant{
    .common = {.kind = TARN_RTIK_CONSTANT, .depth = 0, .mode = 0, .max_depth = 0},
    .name = "no_warning",
    .loc = TARN_RTI_STATIC_LOC(ieee_numeric::no_warning),
    .obj_type = &std__standard__boolean__RTI.common,
};

// One entry per dimension, in order; the count must equal nbr_dim of the table's type.
constexpr tarn_rti_access std_ulogic_indexes_2[] = {&ieee__std_logic_1164__std_ulogic__RTI.common,
                                                    &ieee__std_logic_1164__std_ulogic__RTI.common};
// The bounds of a two-dimensional array are its ranges one after the other, first dimension first.
struct bounds_2d_type {
  tarn_range_e8 dim1, dim2;
};
// Each dimension runs over the nine std_ulogic values from SL_U to SL_DC inclusive, giving 9 * 9 =
// 81 elements.
constexpr bounds_2d_type bounds_2d{{SL_U, SL_DC, DIR_TO, 9}, {SL_U, SL_DC, DIR_TO, 9}};
static_assert(offsetof(bounds_2d_type, dim2) == 8, "each range starts on a 4-byte boundary");

constexpr char boolean_table_name[] = "boolean_table";
constexpr tarn_rtin_type_array boolean_table_type{
    .common = {.kind = TARN_RTIK_TYPE_ARRAY, .depth = 0, .mode = 0, .max_depth = 0},
    .name = boolean_table_name,
    .element = &std__standard__boolean__RTI.common,
    .nbr_dim = 2,
    .indexes = std_ulogic_indexes_2,
};
// Constrains the type above to the bounds in bounds_2d; valsize and sigsize both follow from their
// 81 elements, and all three must change together.
const tarn_rtin_subtype_array boolean_table{
    .common = {.kind = TARN_RTIK_SUBTYPE_ARRAY, .depth = 0, .mode = 0, .max_depth = 0},
    .name = boolean_table_name,
    .basetype = &boolean_table_type.common,
    .bounds = TARN_RTI_STATIC_LOC(bounds_2d),
    .valsize = 81,
    .sigsize = 81 * sizeof(tarn_signal_ptr),
};
// Describes the very table that match() indexes as [l][r], so the first dimension is the left
// operand and the second the right.
const tarn_rtin_object match_table_constant{
    .common = {.kind = TARN_RTIK_CONSTANT, .depth = 0, .mode = 0, .max_depth = 0},
    .name = "match_table",
    .loc = TARN_RTI_STATIC_LOC(ieee_numeric::match_table),
    .obj_type = &boolean_table.common,
};

// Both the array type and its subtype appear, under one name, while the null subtypes are reached
// only through nau and nas.
constexpr tarn_rti_access body_children[] = {
    &nau_constant.common,       &nas_constant.common,  &no_warning_constant.common,
    &boolean_table_type.common, &boolean_table.common, &match_table_constant.common,
};

}  // namespace

// The parent is the package's own block, not the library's, so the body hangs below the
// declarations it completes, under the same name.
extern "C" const tarn_rtin_block ieee__numeric_std__BODY__RTI{
    .common = {.kind = TARN_RTIK_PACKAGE_BODY, .depth = 1, .mode = 0, .max_depth = 0},
    .name = "numeric_std",
    .loc = 0,
    .parent = &ieee__numeric_std__RTI.common,
    .size = 0,
    .nbr_child = static_cast<uint32_t>(std::size(body_children)),
    .children = body_children,
};
