/*
 * Turns relative locations in run-time type records into memory addresses, and moves between a
 * block of the design and its neighbours. A context pairs a base address with the record
 * describing the memory there; get_instance_context goes down into an instance, while
 * get_instance_link and get_parent_context go up. loc_to_addr builds on the upward step to find
 * objects and ranges declared in enclosing blocks, and get_for_generate_length and bound_to_range
 * read ranges found that way. Record kinds a function does not handle end in internal_error.
 */
#include "orb-rtis_addr.hpp"

#include "orb-errors.hpp"

// Set by the elaboration of the design.
extern "C" {
const tarn_rtin_block* __tarn_rti_top_ptr = nullptr;
void* __tarn_rti_top_instance = nullptr;
}

namespace orb::rtis_addr {
namespace {
using errors::internal_error;

char* byte_addr(void* p) { return static_cast<char*>(p); }

// The cast is unchecked: test the record's kind first, since it decides which layout is valid.
template <typename T>
const T* as(tarn_rti_access rti) {
  return reinterpret_cast<const T*>(rti);
}

const tarn_rtin_block* as_block(tarn_rti_access rti) { return as<tarn_rtin_block>(rti); }

// The address stored in the word at `addr`.
void* word_at(void* addr) { return *static_cast<void**>(addr); }
}  // namespace

// Both globals must have been set before this call, because the top pointer is dereferenced
// without a test.
rti_context get_top_context() {
  return {__tarn_rti_top_instance, as_block(__tarn_rti_top_ptr->parent)};
}

rti_context get_instance_context(const tarn_rtin_instance* inst, rti_context ctxt) {
  // The parent holds a word at inst->loc with the address of the instance's own memory. A null
  // word yields null_context, which callers test with is_null before descending.
  void* inst_base = word_at(byte_addr(ctxt.base) + inst->loc);
  if (inst_base == nullptr) return null_context;
  return {inst_base, static_cast<tarn_entity_link_type*>(inst_base)->rti};
}

instance_link get_instance_link(rti_context ctxt) {
  const tarn_component_link_type* link = static_cast<tarn_entity_link_type*>(ctxt.base)->parent;
  if (link == nullptr) return {null_context, nullptr};
  const tarn_rtin_instance* stmt = link->stmt;
  // The link is embedded in the parent's memory at stmt->loc, so subtracting that offset recovers
  // the parent's base. With the link at 0x2040 and loc 0x40, the base is 0x2000.
  void* parent_base = const_cast<char*>(reinterpret_cast<const char*>(link)) - stmt->loc;
  return {{parent_base, as_block(stmt->parent)}, stmt};
}

rti_context get_parent_context(rti_context ctxt) {
  const tarn_rtin_block* blk = ctxt.block;
  switch (blk->common.kind) {
    case TARN_RTIK_ARCHITECTURE:
      // An architecture shares its base address with its entity, so only the record changes and a
      // nonzero offset is rejected.
      if (blk->loc != 0) internal_error("get_parent_context(1)");
      return {ctxt.base, as_block(blk->parent)};
    case TARN_RTIK_PROCESS:
    case TARN_RTIK_BLOCK:
      // Processes and blocks lie inside the parent's memory, so the step up undoes the offset that
      // was added on the way down.
      return {byte_addr(ctxt.base) - blk->loc, as_block(blk->parent)};
    case TARN_RTIK_IF_GENERATE:
    case TARN_RTIK_FOR_GENERATE: {
      // Blocks between the generate and its enclosing architecture or
      // generate lie inline in that instance memory.
      char* base = byte_addr(word_at(ctxt.base));
      const tarn_rtin_block* up = as_block(blk->parent);
      // The first word of a generate body holds the base of the nearest enclosing architecture or
      // generate, not of the direct parent. Adding the offsets of the blocks in between gives the
      // parent's address: inside a block at 16, itself in a block at 32, the base becomes the
      // stored address plus 48.
      for (;;) {
        tarn_rtik k = up->common.kind;
        if (k == TARN_RTIK_BLOCK) {
          base += up->loc;
          up = as_block(up->parent);
        } else if (k == TARN_RTIK_ARCHITECTURE || k == TARN_RTIK_IF_GENERATE ||
                   k == TARN_RTIK_FOR_GENERATE) {
          break;
        } else {
          internal_error("get_parent_context(2)");
        }
      }
      return {base, as_block(blk->parent)};
    }
    default:
      internal_error("get_parent_context(3)");
  }
}

void* loc_to_addr(uint8_t depth, tarn_rti_loc loc, rti_context ctxt) {
  // At depth 0 the location is already an absolute address and the context is not used.
  if (depth == 0) return reinterpret_cast<void*>(static_cast<uintptr_t>(loc));
  // The target must be in the current block or one that encloses it. From depth 4, an object at
  // depth 2 is reached by climbing until the block's depth is no longer above 2, then adding loc.
  if (ctxt.block->common.depth < depth) internal_error("loc_to_addr");
  while (ctxt.block->common.depth > depth) ctxt = get_parent_context(ctxt);
  return byte_addr(ctxt.base) + loc;
}

tarn_rti_access get_base_type(tarn_rti_access atype) {
  switch (atype->kind) {
    case TARN_RTIK_SUBTYPE_SCALAR:
      return as<tarn_rtin_subtype_scalar>(atype)->basetype;
    case TARN_RTIK_SUBTYPE_ARRAY:
    case TARN_RTIK_SUBTYPE_ARRAY_PTR:
      return as<tarn_rtin_subtype_array>(atype)->basetype;
    case TARN_RTIK_TYPE_B2:
    case TARN_RTIK_TYPE_E8:
    case TARN_RTIK_TYPE_E32:
      return atype;
    default:
      internal_error("rtis_addr.get_base_type");
  }
}

// The range record's layout depends on the index type, so base_type must be a base type; a subtype
// record ends in internal_error.
uint32_t range_to_length(const void* range, tarn_rti_access base_type) {
  switch (base_type->kind) {
    case TARN_RTIK_TYPE_B2:
      return static_cast<const tarn_range_b2*>(range)->len;
    case TARN_RTIK_TYPE_E8:
      return static_cast<const tarn_range_e8*>(range)->len;
    case TARN_RTIK_TYPE_E32:
      return static_cast<const tarn_range_e32*>(range)->len;
    case TARN_RTIK_TYPE_I32:
      return static_cast<const tarn_range_i32*>(range)->len;
    default:
      internal_error("range_to_length");
  }
}

uint32_t get_for_generate_length(const tarn_rtin_block* blk, rti_context ctxt) {
  // The iterator must be the first child of the generate record. ctxt is the context enclosing the
  // generate, from which the iterator's range is located.
  const auto* iter = as<tarn_rtin_object>(blk->children[0]);
  if (iter->obj_type->kind != TARN_RTIK_SUBTYPE_SCALAR) internal_error("get_for_generate_length(1)");
  const auto* st = as<tarn_rtin_subtype_scalar>(iter->obj_type);
  return range_to_length(loc_to_addr(st->common.depth, st->range_loc, ctxt), st->basetype);
}

const void* align(const void* addr, uintptr_t n) {
  auto a = reinterpret_cast<uintptr_t>(addr);
  // Rounds up to a multiple of n, which must not be zero: 0x1005 with n = 4 becomes 0x1008, and
  // 0x1008 stays as it is.
  return reinterpret_cast<const void*>((a + n - 1) / n * n);
}

// Boolean indexes are decoded like 8-bit enumerations: their range records
// have the same layout.
void bound_to_range(const void* bounds, const tarn_rtin_type_array* atype, tarn_range_array& res) {
  if (atype->nbr_dim > static_cast<uint32_t>(max_dims)) internal_error("disp_rti.bound_to_range");
  const void* addr = bounds;
  for (uint32_t i = 0; i < atype->nbr_dim; i++) {
    if (addr != nullptr) {
      switch (get_base_type(atype->indexes[i])->kind) {
        case TARN_RTIK_TYPE_I32:
        case TARN_RTIK_TYPE_E32:
          addr = align(addr, 4);
          res.range[i] = addr;
          addr = static_cast<const char*>(addr) + sizeof(tarn_range_i32);
          continue;
        case TARN_RTIK_TYPE_B2:
        case TARN_RTIK_TYPE_E8:
          addr = align(addr, 4);
          res.range[i] = addr;
          addr = static_cast<const char*>(addr) + sizeof(tarn_range_e8);
          continue;
        default:
          // After an index type that cannot be decoded, the position of the next record is
          // unknown, so this dimension and the later ones get null.
          addr = nullptr;
      }
    }
    res.range[i] = nullptr;
  }
}

}  // namespace orb::rtis_addr
