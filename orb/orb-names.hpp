// 'path_name and 'instance_name of objects of the design.
#pragma once
#include "orb-astdio.hpp"
#include "orb-errors.hpp"
#include "orb-rtis.hpp"

extern "C" {
// With a null ctxt_block, res points at the characters of name itself, and ctxt_base is not used.
void __tarn_get_path_name(std_string* res, const tarn_rtin_block* ctxt_block, void* ctxt_base,
                          const tarn_str_len_type* name);
// Follows the same rules for a null ctxt_block.
void __tarn_get_instance_name(std_string* res, const tarn_rtin_block* ctxt_block, void* ctxt_base,
                              const tarn_str_len_type* name);
}
