// Package ieee.numeric_std: the run-time description of its declarations.
#include "numeric_std.hpp"

namespace {
constexpr tarn_rti_access natural_index[] = {&std__standard__natural__RTI.common};

// CopyRightNotice takes its subtype, string (1 to 41), from its value.
constexpr std_string_bound copyrightnotice_bounds{1, 41, DIR_TO, 41};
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

const tarn_rtin_object ieee__numeric_std__copyrightnotice__RTI{
    .common = {.kind = TARN_RTIK_CONSTANT, .depth = 0, .mode = 0, .max_depth = 0},
    .name = "copyrightnotice",
    .loc = TARN_RTI_STATIC_LOC(ieee__numeric_std__copyrightnotice),
    .obj_type = &copyrightnotice_subtype.common,
};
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
constexpr tarn_rti_access package_children[] = {
    &ieee__numeric_std__copyrightnotice__RTI.common,
    &ieee__numeric_std__unsigned__RTI.common,
    &ieee__numeric_std__signed__RTI.common,
};
}  // namespace

extern "C" const tarn_rtin_block ieee__numeric_std__RTI{
    .common = {.kind = TARN_RTIK_PACKAGE, .depth = 1, .mode = 0, .max_depth = 0},
    .name = "numeric_std",
    .loc = 0,
    .parent = &ieee__RTI.common,
    .size = 0,
    .nbr_child = static_cast<uint32_t>(std::size(package_children)),
    .children = package_children,
};
