// Images of scalar values, path and instance names, and the two walks of
// the design: over its blocks and over the scalars of one object.
#pragma once
#include <cstdint>
#include <cstdio>

#include "orb-errors.hpp"
#include "orb-rtis.hpp"
#include "orb-rtis_addr.hpp"
#include "orb-types.hpp"
#include "orb-vstrings.hpp"

// The answer of a callback during the block walk. TRAVERSE_SKIP keeps the walk out of what lies
// below the current block or instance but lets its siblings go on; TRAVERSE_STOP ends the whole
// walk.
enum traverse_result : uint8_t { TRAVERSE_OK = 0, TRAVERSE_SKIP = 1, TRAVERSE_STOP = 2 };

namespace orb::rtis_utils {

// Tests a mode bit of the record. For arrays and records, the scalar walk takes a set bit to mean
// that the object's place holds the address of the data instead of the data.
bool rti_complex_type(tarn_rti_access atype);
// The literal name at `pos`, or "?" when the position is out of range.
const char* enum_literal(const tarn_rtin_type_enum* etype, uint32_t pos);
void get_enum_value(vstring& v, const tarn_rtin_type_enum* etype, uint32_t pos);
// Appends to v without clearing it; the caller owns v and frees it.
void get_value(vstring& v, value_union val, tarn_rti_access atype);
void disp_value(FILE* stream, value_union val, tarn_rti_access atype);
// Prepends to r, so text already there ends up after the name. The caller frees r.
void get_path_name(rstring& r, rti_context ctxt, char sep, bool is_instance);
void put(FILE* stream, rti_context ctxt);

namespace detail {
// Reinterprets the record without a check, so the kind must already have been tested.
template <typename T>
const T* as(tarn_rti_access rti) {
  return reinterpret_cast<const T*>(rti);
}
inline void* word_at(void* addr) { return *static_cast<void**>(addr); }
// loc counts bytes, hence the char pointer.
inline void* offset(void* base, uint32_t loc) { return static_cast<char*>(base) + loc; }
}  // namespace detail

// Walks every block of the design below `ctxt`, calling
// process(context, record) for blocks, instances and signals.
template <typename Process>
traverse_result traverse_blocks_1(rti_context ctxt, Process& process);

// Enters a unit at its root. Entity and architecture share one base address, so the entity's
// record is walked first and then the architecture's over the same memory. TRAVERSE_SKIP from the
// entity does not prevent the architecture from being walked. For a package body, the walk covers
// the parent record.
template <typename Process>
traverse_result traverse_instance(rti_context ctxt, Process& process) {
  using detail::as;
  const tarn_rtin_block* blk = ctxt.block;
  switch (blk->common.kind) {
    case TARN_RTIK_PACKAGE_BODY:
      return traverse_blocks_1(rti_context{ctxt.base, as<tarn_rtin_block>(blk->parent)}, process);
    case TARN_RTIK_ARCHITECTURE: {
      traverse_result r =
          traverse_blocks_1(rti_context{ctxt.base, as<tarn_rtin_block>(blk->parent)}, process);
      if (r == TRAVERSE_STOP) return r;
      return traverse_blocks_1(ctxt, process);
    }
    default:
      errors::internal_error("traverse_blocks");
  }
}

template <typename Process>
traverse_result traverse_blocks_1(rti_context ctxt, Process& process) {
  using detail::as;
  // The block is reported before its children, which lets the callback keep the walk out of them.
  traverse_result r = process(ctxt, &ctxt.block->common);
  if (r != TRAVERSE_OK) return r;
  const tarn_rtin_block* blk = ctxt.block;
  for (uint32_t i = 0; i < blk->nbr_child; i++) {
    tarn_rti_access child = blk->children[i];
    const auto* cblk = as<tarn_rtin_block>(child);
    switch (child->kind) {
      case TARN_RTIK_PACKAGE:
      case TARN_RTIK_ENTITY:
      case TARN_RTIK_ARCHITECTURE:
        errors::internal_error("traverse_blocks");
      case TARN_RTIK_PROCESS:
      case TARN_RTIK_BLOCK:
        // Processes and blocks lie inline in the parent's memory, so their base is an offset from
        // it, with no pointer to follow.
        r = traverse_blocks_1(rti_context{detail::offset(ctxt.base, cblk->loc), cblk}, process);
        break;
      case TARN_RTIK_IF_GENERATE: {
        // The parent stores the address of the generate body here; when it is null there is no
        // body to visit.
        void* gen = detail::word_at(detail::offset(ctxt.base, cblk->loc));
        if (gen != nullptr) r = traverse_blocks_1(rti_context{gen, cblk}, process);
        break;
      }
      case TARN_RTIK_FOR_GENERATE: {
        // Not yet allocated, or over a null range: nothing to visit.
        auto* iter = static_cast<char*>(detail::word_at(detail::offset(ctxt.base, cblk->loc)));
        if (iter == nullptr) break;
        // The length is computed in the enclosing context, ctxt, because the iterator's range is
        // located from there and not from an iteration.
        uint32_t n = rtis_addr::get_for_generate_length(cblk, ctxt);
        for (uint32_t k = 0; k < n; k++) {
          r = traverse_blocks_1(rti_context{iter, cblk}, process);
          if (r == TRAVERSE_STOP) return r;
          // Iteration bodies lie one after another, each cblk->size bytes long: with size 64, the
          // third body starts 128 bytes after the first.
          iter += cblk->size;
        }
        break;
      }
      case TARN_RTIK_INSTANCE: {
        // The statement itself is reported in the parent's context before the instance is entered.
        // An instance without memory is reported but not entered.
        r = process(ctxt, child);
        if (r == TRAVERSE_OK) {
          rti_context inst = rtis_addr::get_instance_context(as<tarn_rtin_instance>(child), ctxt);
          if (!rtis_addr::is_null(inst)) r = traverse_instance(inst, process);
        }
        break;
      }
      case TARN_RTIK_SIGNAL:
      case TARN_RTIK_PORT:
      case TARN_RTIK_GUARD:
      case TARN_RTIK_ATTRIBUTE_TRANSACTION:
      case TARN_RTIK_ATTRIBUTE_QUIET:
      case TARN_RTIK_ATTRIBUTE_STABLE:
        r = process(ctxt, child);
        break;
      default:
        break;
    }
    if (r == TRAVERSE_STOP) return r;
  }
  // This may be TRAVERSE_SKIP left by the last child; the callers in the walk compare with
  // TRAVERSE_STOP alone, so it does not affect them.
  return r;
}

// The callback is copied here once and then passed by reference, so state it keeps lasts for the
// whole walk, but the caller's object does not see it unless the callback refers to outside data.
template <typename Process>
traverse_result traverse_blocks(rti_context ctxt, Process process) {
  return traverse_instance(ctxt, process);
}

// The index value at position k of a range, by its index base type.
bool range_pos_to_val(const void* range, tarn_rti_access base_type, uint32_t k, value_union& val);

// Calls process(address, suffix, scalar type) for every scalar subelement
// of an object, with suffixes such as (7) or (0,1).field.
template <typename Process>
class scalar_walker {
 public:
  scalar_walker(rti_context ctxt, bool is_sig, Process& process)
      : ctxt_(ctxt), is_sig_(is_sig), process_(process) {}

  // addr_ is a cursor that handle_scalar moves forward, so subelements must be visited in memory
  // order. The suffix buffer is released at the end, so callbacks must not hold on to its text.
  void run(tarn_rti_access obj_type, void* obj_addr) {
    addr_ = static_cast<char*>(obj_addr);
    handle_any(obj_type);
    vstrings::free(suffix_);
  }

 private:
  // Used to locate the bounds of constrained arrays; it must be the context in which the object's
  // type is visible.
  rti_context ctxt_;
  bool is_sig_;
  // Held by reference, so the callback must outlive the walker.
  Process& process_;
  char* addr_ = nullptr;
  // Text for the current position. Each level restores the length it found before returning.
  vstring suffix_ = empty_vstring;

  void handle_scalar(tarn_rti_access atype) {
    process_(static_cast<void*>(addr_), suffix_, atype);
    // For a signal, each scalar occupies one pointer whatever its type; for a value, the step is
    // the size of the type.
    if (is_sig_) {
      addr_ += sizeof(void*);
      return;
    }
    switch (atype->kind) {
      case TARN_RTIK_TYPE_B2:
      case TARN_RTIK_TYPE_E8: addr_ += 1; break;
      case TARN_RTIK_TYPE_E32:
      case TARN_RTIK_TYPE_I32: addr_ += 4; break;
      case TARN_RTIK_TYPE_F64:
      case TARN_RTIK_TYPE_P64: addr_ += 8; break;
      default: errors::internal_error("handle_scalar");
    }
  }

  // Handles one dimension and recurses for the next; the element type is visited once the last
  // index is written. For two dimensions of 0 to 1, the suffix goes through (0,0) and (0,1) to
  // (1,0) and (1,1), with the last index varying fastest, as the elements lie in memory.
  void handle_array_1(const tarn_rtin_type_array* atype, const rtis_addr::tarn_range_array& rngs,
                      uint32_t dim) {
    int32_t p = vstrings::length(suffix_);
    vstrings::append(suffix_, dim == 0 ? '(' : ',');
    tarn_rti_access index_base = rtis_addr::get_base_type(atype->indexes[dim]);
    const void* range = rngs.range[dim];
    // A range that could not be decoded counts as empty, so no elements are visited.
    uint32_t len = range != nullptr ? rtis_addr::range_to_length(range, index_base) : 0;
    for (uint32_t k = 0; k < len; k++) {
      append_index(range, index_base, k);
      if (dim + 1 == atype->nbr_dim) {
        vstrings::append(suffix_, ')');
        handle_any(atype->element);
      } else {
        handle_array_1(atype, rngs, dim + 1);
      }
      // Keeps the opening parenthesis or comma at position p, and drops the index and all that
      // followed it.
      vstrings::truncate(suffix_, p + 1);
    }
    vstrings::truncate(suffix_, p);
  }

  void append_index(const void* range, tarn_rti_access index_base, uint32_t k) {
    value_union v;
    // range_pos_to_val writes just the member that fits the index type, so the rest of the union
    // is cleared first.
    v.i64 = 0;
    if (!range_pos_to_val(range, index_base, k, v)) {
      vstrings::append(suffix_, '?');
      return;
    }
    get_value(suffix_, v, index_base);
  }

  // With deref, the object's place holds a pointer to the elements. The cursor follows it for the
  // visit and then resumes just after the pointer, so that a following element is found. Without
  // it, the elements lie inline and visiting them moves the cursor.
  void handle_constrained(const tarn_rtin_subtype_array* st, bool deref) {
    const auto* base = detail::as<tarn_rtin_type_array>(st->basetype);
    rtis_addr::tarn_range_array rngs{};
    rtis_addr::bound_to_range(rtis_addr::loc_to_addr(st->common.depth, st->bounds, ctxt_), base, rngs);
    char* saved = addr_;
    if (deref) addr_ = static_cast<char*>(detail::word_at(addr_));
    handle_array_1(base, rngs, 0);
    if (deref) addr_ = saved + sizeof(void*);
  }

  void handle_any(tarn_rti_access atype) {
    using detail::as;
    switch (atype->kind) {
      case TARN_RTIK_SUBTYPE_SCALAR:
        handle_scalar(as<tarn_rtin_subtype_scalar>(atype)->basetype);
        break;
      case TARN_RTIK_TYPE_B2:
      case TARN_RTIK_TYPE_E8:
      case TARN_RTIK_TYPE_E32:
      case TARN_RTIK_TYPE_I32:
        handle_scalar(atype);
        break;
      case TARN_RTIK_SUBTYPE_ARRAY:
        handle_constrained(as<tarn_rtin_subtype_array>(atype), rti_complex_type(atype));
        break;
      case TARN_RTIK_SUBTYPE_ARRAY_PTR:
        handle_constrained(as<tarn_rtin_subtype_array>(atype), true);
        break;
      // An unconstrained array is a pair of pointers, the data first and the bounds second, so its
      // bounds come from the object and not from the type.
      case TARN_RTIK_TYPE_ARRAY: {
        const auto* base = as<tarn_rtin_type_array>(atype);
        void** fat = reinterpret_cast<void**>(addr_);
        rtis_addr::tarn_range_array rngs{};
        rtis_addr::bound_to_range(fat[1], base, rngs);
        addr_ = static_cast<char*>(fat[0]);
        handle_array_1(base, rngs, 0);
        break;
      }
      // Each element is reached by its own offset from the start of the record, so padding between
      // elements does not matter. Signals and values have separate offsets because their scalars
      // differ in size.
      case TARN_RTIK_TYPE_RECORD: {
        const auto* rec = as<tarn_rtin_type_record>(atype);
        bool complex = rti_complex_type(atype);
        char* saved = addr_;
        char* start = complex ? static_cast<char*>(detail::word_at(addr_)) : addr_;
        for (uint32_t i = 0; i < rec->nbrel; i++) {
          const auto* el = as<tarn_rtin_element>(rec->elements[i]);
          addr_ = start + (is_sig_ ? el->sig_off : el->val_off);
          int32_t p = vstrings::length(suffix_);
          vstrings::append(suffix_, '.');
          vstrings::append(suffix_, el->name);
          handle_any(el->eltype);
          vstrings::truncate(suffix_, p);
        }
        // The elements were reached through a pointer, so the cursor goes back to continue right
        // after it.
        if (complex) addr_ = saved + sizeof(void*);
        break;
      }
      default:
        errors::internal_error("orb.rtis_utils.foreach_scalar.handle_any");
    }
  }
};

// The walker refers to this function's copy of the callback, which lives until the walk is over.
// Results have to leave through data the callback refers to.
template <typename Process>
void foreach_scalar(rti_context ctxt, tarn_rti_access obj_type, void* obj_addr, bool is_sig,
                    Process process) {
  scalar_walker<Process> w(ctxt, is_sig, process);
  w.run(obj_type, obj_addr);
}

}  // namespace orb::rtis_utils
