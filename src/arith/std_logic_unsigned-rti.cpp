// Package ieee.std_logic_unsigned: it declares only subprograms.
#include "std_logic_unsigned.hpp"

// With nbr_child 0 the children pointer can be null; a first child would need both fields changed
// together.
extern "C" const tarn_rtin_block ieee__std_logic_unsigned__RTI{
    .common = {.kind = TARN_RTIK_PACKAGE, .depth = 1, .mode = 0, .max_depth = 0},
    .name = "std_logic_unsigned",
    .loc = 0,
    .parent = &ieee__RTI.common,
    .size = 0,
    .nbr_child = 0,
    .children = nullptr,
};
