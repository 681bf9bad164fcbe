// Package ieee.std_logic_arith: the run-time description of its types.
#include "std_logic_arith.hpp"

namespace {
constexpr tarn_rti_access natural_index[] = {&std__standard__natural__RTI.common};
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
