// Design contexts, addresses of objects, base types and bounds.
#pragma once
#include <cstdint>

#include "orb-rtis.hpp"

namespace orb::rtis_addr {

struct instance_link {
  rti_context ctxt;                // the parent context
  const tarn_rtin_instance* stmt;  // null for the top-level instance
};

constexpr int32_t max_dims = 8;

// One range-record address per dimension; null when it cannot be decoded.
struct tarn_range_array {
  const void* range[max_dims];
};

rti_context get_top_context();
rti_context get_instance_context(const tarn_rtin_instance* inst, rti_context ctxt);
instance_link get_instance_link(rti_context ctxt);
rti_context get_parent_context(rti_context ctxt);
void* loc_to_addr(uint8_t depth, tarn_rti_loc loc, rti_context ctxt);
tarn_rti_access get_base_type(tarn_rti_access atype);
uint32_t range_to_length(const void* range, tarn_rti_access base_type);
uint32_t get_for_generate_length(const tarn_rtin_block* blk, rti_context ctxt);
const void* align(const void* addr, uintptr_t n);
void bound_to_range(const void* bounds, const tarn_rtin_type_array* atype, tarn_range_array& res);

inline bool is_null(rti_context c) { return c.base == nullptr && c.block == nullptr; }

}  // namespace orb::rtis_addr
