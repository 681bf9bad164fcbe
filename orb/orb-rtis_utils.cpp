/*
 * Builds text for scalar values and for the place of a block in the design, and computes index
 * values from ranges. get_value appends to a growing string, while get_path_name starts at the
 * innermost block and prepends while it climbs through rtis_addr to the top-level entity.
 * disp_value and put wrap these two for output to a stream and free the temporary string.
 */
#include "orb-rtis_utils.hpp"

#include <cstdio>

namespace orb::rtis_utils {
namespace {
using detail::as;
using errors::internal_error;

const tarn_rtin_type_enum* as_enum(tarn_rti_access t) { return as<tarn_rtin_type_enum>(t); }

// The image of the iterator value of a for-generate iteration.
void prepend_iterator_image(rstring& r, const void* addr, tarn_rti_access base) {
  switch (base->kind) {
    case TARN_RTIK_TYPE_B2:
    case TARN_RTIK_TYPE_E8:
      vstrings::prepend(r, enum_literal(as_enum(base), *static_cast<const uint8_t*>(addr)));
      break;
    case TARN_RTIK_TYPE_E32:
      vstrings::prepend(r, enum_literal(as_enum(base), *static_cast<const uint32_t*>(addr)));
      break;
    case TARN_RTIK_TYPE_I32: {
      char buf[12];
      // to_string returns the index of the first character it wrote, and the text runs to the end
      // of the buffer. For 42 in 12 bytes, first is 10 and the length 2; the longest value,
      // -2147483648, needs 11.
      int32_t first = vstrings::to_string(buf, 12, *static_cast<const int32_t*>(addr));
      vstrings::prepend(r, buf + first, 12 - first);
      break;
    }
    default:
      internal_error("orb.rtis_utils.get_value(rstr)");
  }
}

void append_primary_unit(vstring& v, tarn_rti_access atype) {
  const auto* phys = as<tarn_rtin_type_physical>(atype);
  // The primary unit is the first in the table; a type with no units adds nothing.
  if (phys->nbr > 0) vstrings::append(v, as<tarn_rtin_unit>(phys->units[0])->name);
}
}  // namespace

bool rti_complex_type(tarn_rti_access atype) {
  return (atype->mode & tarn_rti_type_complex_mask) != 0;
}

const char* enum_literal(const tarn_rtin_type_enum* etype, uint32_t pos) {
  return pos < etype->nbr ? etype->names[pos] : "?";
}

void get_enum_value(vstring& v, const tarn_rtin_type_enum* etype, uint32_t pos) {
  vstrings::append(v, enum_literal(etype, pos));
}

// The type's kind selects which member of the union is read, so val must have been filled through
// that same member. Subtype records are not accepted; resolve them with get_base_type first.
void get_value(vstring& v, value_union val, tarn_rti_access atype) {
  switch (atype->kind) {
    case TARN_RTIK_TYPE_B2:
      get_enum_value(v, as_enum(atype), val.b2);
      break;
    case TARN_RTIK_TYPE_E8:
      get_enum_value(v, as_enum(atype), val.e8);
      break;
    case TARN_RTIK_TYPE_E32:
      get_enum_value(v, as_enum(atype), val.e32);
      break;
    case TARN_RTIK_TYPE_I32: {
      char buf[12];
      int32_t first = vstrings::to_string(buf, 12, val.i32);
      vstrings::append(v, buf + first, 12 - first);
      break;
    }
    case TARN_RTIK_TYPE_F64: {
      char buf[32];
      int n = std::snprintf(buf, sizeof buf, "%g", val.f64);
      if (n < 0)
        vstrings::append(v, '?');
      else
        vstrings::append(v, buf, n < 32 ? n : 31);
      break;
    }
    case TARN_RTIK_TYPE_P32: {
      char buf[12];
      int32_t first = vstrings::to_string(buf, 12, val.i32);
      vstrings::append(v, buf + first, 12 - first);
      append_primary_unit(v, atype);
      break;
    }
    case TARN_RTIK_TYPE_P64: {
      // The longest 64-bit value, -9223372036854775808, takes 20 characters.
      char buf[21];
      int32_t first = vstrings::to_string(buf, 21, val.i64);
      vstrings::append(v, buf + first, 21 - first);
      append_primary_unit(v, atype);
      break;
    }
    default:
      internal_error("orb.rtis_utils.get_value");
  }
}

void disp_value(FILE* stream, value_union val, tarn_rti_access atype) {
  vstring v = empty_vstring;
  get_value(v, val, atype);
  vstrings::put(stream, v);
  vstrings::free(v);
}

// Each piece is prepended, so the pieces of one level are added in reverse reading order. For
// architecture rtl of sub, instantiated as u1 in architecture sim of top, with '.' as separator,
// the instance name is .top(sim).u1@sub(rtl) and the path name is .top.u1.
void get_path_name(rstring& r, rti_context ctxt, char sep, bool is_instance) {
  for (;;) {
    const tarn_rtin_block* blk = ctxt.block;
    switch (blk->common.kind) {
      case TARN_RTIK_ENTITY:
        // An entity context is replaced by the record stored in the link at its base, and the loop
        // runs again on the same memory.
        ctxt.block = static_cast<tarn_entity_link_type*>(ctxt.base)->rti;
        continue;
      case TARN_RTIK_ARCHITECTURE: {
        if (is_instance) {
          vstrings::prepend(r, ')');
          vstrings::prepend(r, blk->name);
          vstrings::prepend(r, '(');
        }
        // Step to the entity first: its base is the start of the instance memory, where
        // get_instance_link expects the link.
        rti_context entity = rtis_addr::get_parent_context(ctxt);
        rtis_addr::instance_link link = rtis_addr::get_instance_link(entity);
        // A path name shows instance labels instead of entity names, except for the top level,
        // which has no label.
        if (is_instance || link.stmt == nullptr) vstrings::prepend(r, entity.block->name);
        if (link.stmt == nullptr) {
          vstrings::prepend(r, sep);
          return;
        }
        if (is_instance) vstrings::prepend(r, '@');
        vstrings::prepend(r, link.stmt->name);
        vstrings::prepend(r, sep);
        // Continue from the block containing the instance statement, not from the statement
        // itself.
        ctxt = link.ctxt;
        continue;
      }
      case TARN_RTIK_PROCESS:
      case TARN_RTIK_BLOCK:
      case TARN_RTIK_IF_GENERATE:
        vstrings::prepend(r, blk->name);
        vstrings::prepend(r, sep);
        ctxt = rtis_addr::get_parent_context(ctxt);
        continue;
      case TARN_RTIK_FOR_GENERATE: {
        // Pieces go in from right to left, giving for example gen(3). The iterator is the first
        // child, and its value is read from the memory of this particular iteration.
        vstrings::prepend(r, ')');
        const auto* iter = as<tarn_rtin_object>(blk->children[0]);
        void* addr = rtis_addr::loc_to_addr(iter->common.depth, iter->loc, ctxt);
        prepend_iterator_image(r, addr, rtis_addr::get_base_type(iter->obj_type));
        vstrings::prepend(r, '(');
        vstrings::prepend(r, blk->name);
        vstrings::prepend(r, sep);
        ctxt = rtis_addr::get_parent_context(ctxt);
        continue;
      }
      default:
        internal_error("orb.rtis_utils.get_path_name");
    }
  }
}

void put(FILE* stream, rti_context ctxt) {
  rstring r = empty_rstring;
  get_path_name(r, ctxt, '.', true);
  vstrings::put(stream, r);
  vstrings::free(r);
}

// k counts from the left bound and is not checked against the length, so callers must keep it
// below range_to_length. For 7 downto 0, k = 2 gives 5.
bool range_pos_to_val(const void* range, tarn_rti_access base_type, uint32_t k, value_union& val) {
  switch (base_type->kind) {
    case TARN_RTIK_TYPE_I32: {
      const auto* r = static_cast<const tarn_range_i32*>(range);
      // The sum is formed in 64 bits because adding k to a 32-bit bound could overflow before the
      // result is narrowed.
      int64_t v = r->dir == DIR_TO ? int64_t{r->left} + k : int64_t{r->left} - k;
      val.i32 = static_cast<int32_t>(v);
      return true;
    }
    case TARN_RTIK_TYPE_E8: {
      const auto* r = static_cast<const tarn_range_e8*>(range);
      val.e8 = static_cast<uint8_t>(r->dir == DIR_TO ? r->left + k : r->left - k);
      return true;
    }
    case TARN_RTIK_TYPE_E32: {
      const auto* r = static_cast<const tarn_range_e32*>(range);
      val.e32 = r->dir == DIR_TO ? r->left + k : r->left - k;
      return true;
    }
    case TARN_RTIK_TYPE_B2: {
      const auto* r = static_cast<const tarn_range_b2*>(range);
      // A two-valued type has at most two positions in a range, so they are simply the left and
      // right bounds and the direction is not needed.
      val.b2 = k == 0 ? r->left : k == 1 ? r->right : 0;
      return true;
    }
    default:
      internal_error("orb.rtis_utils.range_pos_to_val");
  }
}

}  // namespace orb::rtis_utils
