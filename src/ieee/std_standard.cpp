// Package std.standard: RTI records of its types.
#include "orb-rtis_types.hpp"

namespace {
constexpr tarn_rti_name boolean_names[] = {"false", "true"};
constexpr tarn_rti_name bit_names[] = {"'0'", "'1'"};
}  // namespace

extern "C" {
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
}
