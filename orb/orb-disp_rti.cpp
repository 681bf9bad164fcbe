/*
 * Prints the design's tree of run-time records as indented text, with the value each object holds
 * when the dump runs. The hook table ties it together: the option handler sets a flag, and the
 * dump returns at once unless it is set. disp_rti then dispatches on the record kind and recurses
 * through blocks and instances, passing an rti_context that pairs a storage address with the block
 * describing it. Object lines resolve their address from that context and go through disp_value,
 * which returns the address after the value so that array elements can be walked. Records are cast
 * to the layout their kind implies, so each kind switch also decides which fields may be read.
 */
#include "orb-disp_rti.hpp"

#include <cstring>
#include <iterator>

#include "orb-astdio.hpp"
#include "orb-errors.hpp"
#include "orb-rtis_addr.hpp"
#include "orb-rtis_utils.hpp"
#include "orb-signals.hpp"

namespace orb::disp_rti {
namespace {
using astdio::put;
using rtis_utils::detail::as;
using rtis_utils::detail::word_at;

// Written by the option handler and read by disp_all; it stays false, and the dump silent, unless
// the option is given.
struct State {
  bool disp_rti_flag = false;
} st;

// Printed kind words, in kind order; null for the kinds printed by number.
constexpr const char* kind_names[] = {
    "top",          nullptr,          "package",        "package_body",
    "entity",       "architecture",   "process",        "block",
    "if_generate",  "for_generate",   "instance",       "constant",
    "iterator",     "variable",       "signal",         "file",
    "port",         "generic",        nullptr,          "guard",
    "component",    "attribute",      "type_b2",        "type_e8",
    "type_e32",     "type_i32",       nullptr,          nullptr,
    nullptr,        "type_p64",       "type_access",    "type_array",
    "type_record",  "type_file",      "subtype_scalar", "subtype_array",
    "subtype_array_ptr",              nullptr,          nullptr,
    nullptr,        nullptr,          "element",        "unit",
    "attribute_transaction",          "attribute_quiet",
    "attribute_stable",               nullptr,
};
// The table is indexed by kind value, so it needs one slot for each value up to TARN_RTIK_ERROR.
// This catches a missing or extra slot, but not two words in the wrong order.
static_assert(std::size(kind_names) == TARN_RTIK_ERROR + 1);

// `n` counts bytes: the cast to char* makes the step one byte, as the loc and offset fields
// require.
void* offset(void* base, uintptr_t n) { return static_cast<char*>(base) + n; }

void out(const char* s) { put(stdout, s); }
void out(char c) { put(stdout, c); }
void new_line() { astdio::new_line(stdout); }

// Every record family has its name right after the header.
tarn_rti_name name_of(tarn_rti_access rti) { return as<tarn_rtin_library>(rti)->name; }

// A cast with no check of the kind. disp_instance passes a component record through it too, to
// fill the block half of a context.
const tarn_rtin_block* as_block(tarn_rti_access rti) { return as<tarn_rtin_block>(rti); }

void disp_indent(int32_t n) {
  for (int32_t i = 0; i < n; i++) out(' ');
}

void disp_depth(uint8_t d) {
  out(", D=");
  astdio::put_u32(stdout, d);
}

void disp_name(tarn_rti_name name) { out(name != nullptr ? name : "<anonymous>"); }

// The value of a unit of a physical type, in primary units.
int64_t unit_value(const tarn_rtin_type_physical* phys, const tarn_rtin_unit* u) {
  bool p32 = phys->common.kind == TARN_RTIK_TYPE_P32;
  // In mode 1 the unit record holds the address of the value; otherwise the value sits in the
  // record itself. Taking the wrong union member would print part of an address as a number.
  if (phys->common.mode == 1) {
    if (p32) return *static_cast<const int32_t*>(u->value.unit_addr);
    return *static_cast<const int64_t*>(u->value.unit_addr);
  }
  return p32 ? u->value.unit_32 : u->value.unit_64;
}

const char* primary_unit_name(tarn_rti_access phys_type) {
  const auto* phys = as<tarn_rtin_type_physical>(phys_type);
  // The first unit stored is taken as the primary one. The count is tested first because a type
  // without units has no units[0] to read.
  return phys->nbr > 0 ? name_of(phys->units[0]) : "";
}

// `base` must be a base type, not a subtype, because its kind picks the layout through which left,
// dir and right are read. Kinds without a case here, enumerations among them, print "?Scal" and
// leave the range unread.
void disp_range(const void* range, tarn_rti_access base) {
  switch (base->kind) {
    case TARN_RTIK_TYPE_F64: {
      const auto* r = static_cast<const tarn_range_f64*>(range);
      astdio::put_f64(stdout, r->left);
      astdio::put_dir(stdout, r->dir);
      astdio::put_f64(stdout, r->right);
      break;
    }
    case TARN_RTIK_TYPE_I32:
    // Bounds of a 32-bit physical type have the same layout as integer bounds and print as plain
    // numbers, with no unit name.
    case TARN_RTIK_TYPE_P32: {
      const auto* r = static_cast<const tarn_range_i32*>(range);
      astdio::put_i32(stdout, r->left);
      astdio::put_dir(stdout, r->dir);
      astdio::put_i32(stdout, r->right);
      break;
    }
    case TARN_RTIK_TYPE_P64: {
      const auto* r = static_cast<const tarn_range_i64*>(range);
      astdio::put_i64(stdout, r->left);
      astdio::put_dir(stdout, r->dir);
      astdio::put_i64(stdout, r->right);
      break;
    }
    default:
      out("?Scal");
  }
}

// The record holds only a location for its range. The depth and `ctxt` turn that into an address,
// so `ctxt` must be the context in which the subtype is being shown.
void disp_subtype_scalar_range(const tarn_rtin_subtype_scalar* sub, rti_context ctxt) {
  disp_range(rtis_addr::loc_to_addr(sub->common.depth, sub->range_loc, ctxt), sub->basetype);
}

void disp_scalar_type_name(tarn_rti_access atype) {
  switch (atype->kind) {
    case TARN_RTIK_TYPE_B2:
    case TARN_RTIK_TYPE_E8:
    case TARN_RTIK_TYPE_E32:
    case TARN_RTIK_TYPE_I32:
    case TARN_RTIK_TYPE_I64:
      disp_name(name_of(atype));
      break;
    case TARN_RTIK_SUBTYPE_SCALAR: {
      const auto* sub = as<tarn_rtin_subtype_scalar>(atype);
      // An unnamed subtype borrows the name of its base type.
      disp_name(sub->name != nullptr ? sub->name : name_of(sub->basetype));
      break;
    }
    default:
      out("#disp_scalar_type_name#");
  }
}

// The array type's name and, when the bounds are known, the range of each
// index. Only 32-bit integer ranges are decoded; after any other index the
// bounds are lost.
void disp_type_array_name(const tarn_rtin_type_array* arr, const void* bounds) {
  disp_name(arr->name);
  if (bounds == nullptr) return;
  out(" (");
  // A cursor through the packed bounds. The ranges follow one another, so where one starts depends
  // on the size of those before it.
  const char* b = static_cast<const char*>(bounds);
  for (uint32_t i = 0; i < arr->nbr_dim; i++) {
    if (i != 0) out(", ");
    if (b == nullptr) {
      out('?');
      continue;
    }
    tarn_rti_access index = arr->indexes[i];
    disp_scalar_type_name(index);
    out(" range ");
    tarn_rti_access base = index;
    if (index->kind == TARN_RTIK_SUBTYPE_SCALAR) base = as<tarn_rtin_subtype_scalar>(index)->basetype;
    if (base->kind == TARN_RTIK_TYPE_I32) {
      // Alignment comes before the read, since the previous range may have ended off a 4-byte
      // boundary; the cursor then steps over exactly one range.
      b = static_cast<const char*>(rtis_addr::align(b, 4));
      disp_range(b, base);
      b += sizeof(tarn_range_i32);
    } else {
      // The size of this range is not known here, so the start of the next cannot be found. With
      // indexes based on i32, e8 and i32, the first prints its bounds, the second its kind and the
      // third "?".
      disp_kind(index->kind);
      b = nullptr;
    }
  }
  out(')');
}

// Refers to a type by name when it has one, and otherwise spells out the base type with its
// constraint. `bounds` is used only for a plain array type, where null leaves the ranges out; the
// array subtypes find their own bounds through `ctxt`.
void disp_subtype_indication(tarn_rti_access atype, rti_context ctxt, const void* bounds) {
  switch (atype->kind) {
    case TARN_RTIK_TYPE_B2:
    case TARN_RTIK_TYPE_E8:
    case TARN_RTIK_TYPE_E32:
    case TARN_RTIK_TYPE_I32:
    case TARN_RTIK_TYPE_I64:
    case TARN_RTIK_TYPE_ACCESS:
    case TARN_RTIK_TYPE_FILE:
    case TARN_RTIK_TYPE_RECORD:
      disp_name(name_of(atype));
      break;
    case TARN_RTIK_TYPE_ARRAY:
      disp_type_array_name(as<tarn_rtin_type_array>(atype), bounds);
      break;
    case TARN_RTIK_SUBTYPE_SCALAR: {
      const auto* sub = as<tarn_rtin_subtype_scalar>(atype);
      if (sub->name != nullptr) {
        disp_name(sub->name);
      } else {
        // An anonymous subtype is written as its base and its range: over a base named integer,
        // this gives "integer range " followed by the bounds.
        disp_subtype_indication(sub->basetype, ctxt, nullptr);
        out(" range ");
        disp_subtype_scalar_range(sub, ctxt);
      }
      break;
    }
    case TARN_RTIK_SUBTYPE_ARRAY:
    case TARN_RTIK_SUBTYPE_ARRAY_PTR: {
      const auto* sub = as<tarn_rtin_subtype_array>(atype);
      if (sub->name != nullptr)
        disp_name(sub->name);
      else
        disp_type_array_name(as<tarn_rtin_type_array>(sub->basetype),
                             rtis_addr::loc_to_addr(sub->common.depth, sub->bounds, ctxt));
      break;
    }
    default:
      // Floating and physical base types also arrive here, so they show their kind instead of
      // their name.
      disp_kind(atype->kind);
      out(' ');
  }
}

// The number of bytes a scalar occupies in storage. No return follows the error call, so this
// relies on internal_error not coming back.
uint32_t scalar_width(tarn_rtik kind) {
  switch (kind) {
    case TARN_RTIK_TYPE_B2:
    case TARN_RTIK_TYPE_E8:
      return 1;
    case TARN_RTIK_TYPE_E32:
    case TARN_RTIK_TYPE_I32:
    case TARN_RTIK_TYPE_P32:
      return 4;
    case TARN_RTIK_TYPE_I64:
    case TARN_RTIK_TYPE_F64:
    case TARN_RTIK_TYPE_P64:
      return 8;
    default:
      errors::internal_error("disp_rti.disp_scalar_value");
  }
}

void disp_enum_value(tarn_rti_access etype, uint32_t pos) {
  out(rtis_utils::enum_literal(as<tarn_rtin_type_enum>(etype), pos));
}

// A scalar of base type `base`; a signal's current value is the first
// field of its record. 64-bit integers and 32-bit physical values are shown
// like the other scalars rather than ending the dump.
void* disp_scalar_value(tarn_rti_access base, void* addr, bool is_signal) {
  uint32_t width = scalar_width(base->kind);
  // Signal storage is a row of pointers, so the step is one pointer whatever the scalar's width.
  // Four e8 elements span 4 bytes as a variable, but four pointers as a signal.
  char* next = static_cast<char*>(addr) + (is_signal ? sizeof(tarn_signal_ptr) : width);
  const void* src = addr;
  if (is_signal) {
    tarn_signal_ptr sig = *static_cast<tarn_signal_ptr*>(addr);
    // A port of an unbound component may have no signal.
    if (sig == nullptr) {
      out('?');
      return next;
    }
    src = &sig->value;
  }
  value_union v;
  // The copy below fills only `width` bytes, so the rest of the union is cleared first. Copying by
  // bytes also puts no alignment demand on `src`.
  v.i64 = 0;
  std::memcpy(&v, src, width);
  switch (base->kind) {
    case TARN_RTIK_TYPE_B2: disp_enum_value(base, v.b2); break;
    case TARN_RTIK_TYPE_E8: disp_enum_value(base, v.e8); break;
    case TARN_RTIK_TYPE_E32: disp_enum_value(base, v.e32); break;
    case TARN_RTIK_TYPE_I32: astdio::put_i32(stdout, v.i32); break;
    case TARN_RTIK_TYPE_I64: astdio::put_i64(stdout, v.i64); break;
    case TARN_RTIK_TYPE_F64: astdio::put_f64(stdout, v.f64); break;
    // A 32-bit physical value is read through the i32 member, which has the same width, and is
    // followed by the name of the primary unit.
    case TARN_RTIK_TYPE_P32:
      astdio::put_i32(stdout, v.i32);
      out(' ');
      out(primary_unit_name(base));
      break;
    case TARN_RTIK_TYPE_P64:
      astdio::put_i64(stdout, v.i64);
      out(' ');
      out(primary_unit_name(base));
      break;
    default:
      errors::internal_error("disp_rti.disp_scalar_value");
  }
  return next;
}

// One level of nested parentheses per index; a dimension whose bounds
// could not be decoded shows "?".
void* disp_array_value_1(const tarn_rtin_type_array* arr, rti_context ctxt,
                         const rtis_addr::tarn_range_array& rngs, uint32_t dim, void* addr,
                         bool is_signal) {
  const void* range = rngs.range[dim];
  if (range == nullptr) {
    out('?');
    // The address comes back unmoved: without a length there is no telling where the value ends.
    return addr;
  }
  uint32_t len = rtis_addr::range_to_length(range, rtis_addr::get_base_type(arr->indexes[dim]));
  out('(');
  for (uint32_t k = 0; k < len; k++) {
    if (k != 0) out(", ");
    // Only the last dimension holds elements; outer ones recurse. `addr` is threaded through every
    // call, so the last index varies fastest: a 2 by 3 array reads six consecutive elements and
    // prints ((a, b, c), (d, e, f)). A length of 0 prints "()".
    if (dim + 1 == arr->nbr_dim)
      addr = disp_value(arr->element, ctxt, addr, is_signal);
    else
      addr = disp_array_value_1(arr, ctxt, rngs, dim + 1, addr, is_signal);
  }
  out(')');
  return addr;
}

void* disp_array_value(const tarn_rtin_type_array* arr, rti_context ctxt, const void* bounds,
                       void* addr, bool is_signal) {
  // Cleared first, so that an entry bound_to_range does not fill stays null and is shown as "?".
  rtis_addr::tarn_range_array rngs{};
  rtis_addr::bound_to_range(bounds, arr, rngs);
  return disp_array_value_1(arr, ctxt, rngs, 0, addr, is_signal);
}

// Declared early because the recursion is mutual: blocks and instances print their children
// through disp_rti, which calls back into both.
void disp_rti(tarn_rti_access rti, rti_context ctxt, int32_t indent);

void disp_rti_arr(uint32_t nbr, tarn_rti_array children, rti_context ctxt, int32_t indent) {
  for (uint32_t i = 0; i < nbr; i++) disp_rti(children[i], ctxt, indent);
}

void disp_block(const tarn_rtin_block* blk, rti_context ctxt, int32_t indent) {
  disp_indent(indent);
  disp_kind(blk->common.kind);
  disp_depth(blk->common.depth);
  out(": ");
  disp_name(blk->name);
  new_line();
  switch (blk->common.kind) {
    case TARN_RTIK_ARCHITECTURE:
      // The parent is shown one level deeper and ahead of the architecture's own children. It gets
      // the incoming `ctxt`, because the shifted context below applies only to children.
      if (blk->parent != nullptr) disp_rti(blk->parent, ctxt, indent + 1);
      [[fallthrough]];
    case TARN_RTIK_PACKAGE:
    case TARN_RTIK_PACKAGE_BODY:
    case TARN_RTIK_ENTITY:
    case TARN_RTIK_PROCESS:
    case TARN_RTIK_BLOCK:
      // Children are located relative to this block's storage, `loc` bytes into the parent's, so
      // they get a new context. The incoming one is passed by value and stays right for the
      // siblings.
      disp_rti_arr(blk->nbr_child, blk->children, {offset(ctxt.base, blk->loc), blk}, indent + 1);
      break;
    case TARN_RTIK_IF_GENERATE: {
      // The slot holds a pointer to the block's storage, not the storage itself, hence the extra
      // load. When it is null, only the heading line is printed.
      void* mem = word_at(offset(ctxt.base, blk->loc));
      if (mem != nullptr) disp_rti_arr(blk->nbr_child, blk->children, {mem, blk}, indent + 1);
      break;
    }
    case TARN_RTIK_FOR_GENERATE: {
      // An iteration array not yet allocated holds nothing to show.
      auto* mem = static_cast<char*>(word_at(offset(ctxt.base, blk->loc)));
      if (mem == nullptr) break;
      // The length is worked out in the enclosing context `ctxt`, not in that of an iteration.
      uint32_t n = rtis_addr::get_for_generate_length(blk, ctxt);
      // Each iteration has the same child records over its own storage, `size` bytes after the one
      // before. With a size of 48, iteration 2 is read at 96 bytes past the start.
      for (uint32_t k = 0; k < n; k++) {
        disp_rti_arr(blk->nbr_child, blk->children, {mem, blk}, indent + 1);
        mem += blk->size;
      }
      break;
    }
    default:
      errors::internal_error("disp_block");
  }
}

void disp_instance(const tarn_rtin_instance* inst, rti_context ctxt, int32_t indent) {
  disp_indent(indent);
  disp_kind(inst->common.kind);
  out(": ");
  disp_name(inst->name);
  new_line();
  // This slot has two uses: its first word points to the unit bound to the instance, and for a
  // component the same address is the base of the component area.
  void* slot = offset(ctxt.base, inst->loc);
  int32_t unit_indent = indent + 1;
  tarn_rti_access target = inst->instance;
  if (target != nullptr && target->kind == TARN_RTIK_COMPONENT) {
    const auto* comp = as<tarn_rtin_component>(target);
    disp_indent(indent + 1);
    disp_kind(comp->common.kind);
    out(": ");
    disp_name(comp->name);
    new_line();
    // The component's ports and generics live in the component area, at
    // the component's depth.
    disp_rti_arr(comp->nbr_child, comp->children, {slot, as_block(target)}, indent + 2);
    // Puts the bound unit below the component's ports. With the instance at indent 0, the
    // component is at 1, its ports and generics at 2 and the unit at 3; without a component the
    // unit is at 1.
    unit_indent = indent + 3;
  }
  void* mem = word_at(slot);
  // No unit is bound. The instance line, and the component's ports if there are any, have been
  // printed by now.
  if (mem == nullptr) return;
  // The unit's storage begins with a link record that names its description, so what gets printed
  // is the unit actually bound, found through memory and not through the instance record.
  const tarn_rtin_block* arch = static_cast<tarn_entity_link_type*>(mem)->rti;
  disp_block(arch, {mem, arch}, unit_indent);
}

// Prints one line such as "tarn_rtik_constant, D=1; width: integer := 8". `is_signal` must match
// the object's storage, since it decides whether disp_value reads values or signal pointers at the
// address.
void disp_object(const tarn_rtin_object* obj, bool is_signal, rti_context ctxt, int32_t indent) {
  disp_indent(indent);
  disp_kind(obj->common.kind);
  disp_depth(obj->common.depth);
  out("; ");
  disp_name(obj->name);
  out(": ");
  tarn_rti_access atype = obj->obj_type;
  disp_subtype_indication(atype, ctxt, nullptr);
  out(" := ");
  void* addr = rtis_addr::loc_to_addr(obj->common.depth, obj->loc, ctxt);
  // An object of a complex type is held through a pointer, so one more load reaches its value.
  // TARN_RTIK_SUBTYPE_ARRAY_PTR is left out because disp_value does that load itself; adding it
  // here would load twice.
  if ((atype->kind == TARN_RTIK_SUBTYPE_ARRAY || atype->kind == TARN_RTIK_TYPE_RECORD) &&
      rtis_utils::rti_complex_type(atype))
    addr = word_at(addr);
  disp_value(atype, ctxt, addr, is_signal);
  new_line();
}

// "K: N is " starts every type line.
void disp_type_head(tarn_rti_access rti, int32_t indent) {
  disp_indent(indent);
  disp_kind(rti->kind);
  out(": ");
  disp_name(name_of(rti));
  out(" is ");
}

void disp_subtype_scalar(const tarn_rtin_subtype_scalar* sub, rti_context ctxt, int32_t indent) {
  disp_indent(indent);
  disp_kind(sub->common.kind);
  disp_depth(sub->common.depth);
  out(": ");
  disp_name(sub->name);
  out(" is ");
  tarn_rti_access base = sub->basetype;
  // A type and its first subtype share one stored name.
  bool same_name = name_of(base) == sub->name;
  switch (base->kind) {
    case TARN_RTIK_TYPE_I32:
    case TARN_RTIK_TYPE_F64:
    case TARN_RTIK_TYPE_P32:
    case TARN_RTIK_TYPE_P64:
      // When the name is shared, repeating it would say nothing, so the line goes straight from "
      // is " to the bounds.
      if (!same_name) {
        disp_name(name_of(base));
        out(" range ");
      }
      disp_subtype_scalar_range(sub, ctxt);
      new_line();
      // Units are listed only under the subtype that shares the type's name, so further subtypes
      // of the same physical type do not repeat them.
      if (same_name && (base->kind == TARN_RTIK_TYPE_P32 || base->kind == TARN_RTIK_TYPE_P64)) {
        const auto* phys = as<tarn_rtin_type_physical>(base);
        for (uint32_t i = 0; i < phys->nbr; i++) {
          const auto* u = as<tarn_rtin_unit>(phys->units[i]);
          disp_indent(indent + 1);
          disp_kind(u->common.kind);
          out(": ");
          disp_name(u->name);
          out(" = ");
          astdio::put_i64(stdout, unit_value(phys, u));
          new_line();
        }
      }
      break;
    default:
      // Other bases, enumerations for instance, show the base type alone and no range.
      disp_subtype_indication(base, ctxt, nullptr);
      new_line();
  }
}

// A null record prints nothing, so callers can pass a parent without testing it first. The kind
// alone selects the cast, so a new kind must go into the group whose record layout it shares.
void disp_rti(tarn_rti_access rti, rti_context ctxt, int32_t indent) {
  if (rti == nullptr) return;
  switch (rti->kind) {
    case TARN_RTIK_PACKAGE:
    case TARN_RTIK_ENTITY:
    case TARN_RTIK_ARCHITECTURE:
    case TARN_RTIK_PROCESS:
    case TARN_RTIK_BLOCK:
    case TARN_RTIK_IF_GENERATE:
    case TARN_RTIK_FOR_GENERATE:
      disp_block(as_block(rti), ctxt, indent);
      break;
    case TARN_RTIK_PACKAGE_BODY:
      // The parent is printed first and at the same indent, so it reads as a sibling ahead of the
      // body.
      disp_rti(as_block(rti)->parent, ctxt, indent);
      disp_block(as_block(rti), ctxt, indent);
      break;
    case TARN_RTIK_INSTANCE:
      disp_instance(as<tarn_rtin_instance>(rti), ctxt, indent);
      break;
    case TARN_RTIK_CONSTANT:
    case TARN_RTIK_ITERATOR:
    case TARN_RTIK_VARIABLE:
    case TARN_RTIK_FILE:
    case TARN_RTIK_GENERIC:
      disp_object(as<tarn_rtin_object>(rti), false, ctxt, indent);
      break;
    // The storage of these kinds holds signal pointers, hence the true flag. In the wrong group, a
    // kind would have its pointers printed as values or its values followed as pointers.
    case TARN_RTIK_SIGNAL:
    case TARN_RTIK_PORT:
    case TARN_RTIK_GUARD:
    case TARN_RTIK_ATTRIBUTE_TRANSACTION:
    case TARN_RTIK_ATTRIBUTE_QUIET:
    case TARN_RTIK_ATTRIBUTE_STABLE:
      disp_object(as<tarn_rtin_object>(rti), true, ctxt, indent);
      break;
    // Only a heading: ports and generics need the storage of a particular instance, so
    // disp_instance shows them.
    case TARN_RTIK_COMPONENT:
      disp_indent(indent);
      disp_kind(rti->kind);
      disp_depth(rti->depth);
      out(": ");
      disp_name(name_of(rti));
      new_line();
      break;
    case TARN_RTIK_ATTRIBUTE: {
      const auto* obj = as<tarn_rtin_object>(rti);
      disp_indent(indent);
      disp_kind(rti->kind);
      disp_depth(rti->depth);
      out("; ");
      disp_name(obj->name);
      out(": ");
      // The record is read as an object, but only its type is shown, with no value.
      disp_subtype_indication(obj->obj_type, ctxt, nullptr);
      new_line();
      break;
    }
    case TARN_RTIK_TYPE_B2:
    case TARN_RTIK_TYPE_E8:
    case TARN_RTIK_TYPE_E32: {
      const auto* en = as<tarn_rtin_type_enum>(rti);
      disp_type_head(rti, indent);
      out('(');
      for (uint32_t i = 0; i < en->nbr; i++) {
        if (i != 0) out(", ");
        disp_name(en->names[i]);
      }
      out(')');
      new_line();
      break;
    }
    case TARN_RTIK_TYPE_ACCESS:
    case TARN_RTIK_TYPE_FILE:
      disp_type_head(rti, indent);
      out(rti->kind == TARN_RTIK_TYPE_ACCESS ? "access " : "file ");
      disp_subtype_indication(as<tarn_rtin_type_fileacc>(rti)->base, ctxt, nullptr);
      new_line();
      break;
    case TARN_RTIK_TYPE_ARRAY: {
      const auto* arr = as<tarn_rtin_type_array>(rti);
      disp_type_head(rti, indent);
      out("array (");
      for (uint32_t i = 0; i < arr->nbr_dim; i++) {
        if (i != 0) out(", ");
        disp_subtype_indication(arr->indexes[i], ctxt, nullptr);
        // The array type carries no bounds of its own, so each index is left open; actual bounds
        // come with the array subtypes below.
        out(" range <>");
      }
      out(") of ");
      disp_subtype_indication(arr->element, ctxt, nullptr);
      new_line();
      break;
    }
    case TARN_RTIK_TYPE_RECORD: {
      const auto* rec = as<tarn_rtin_type_record>(rti);
      disp_type_head(rti, indent);
      out("record");
      new_line();
      for (uint32_t i = 0; i < rec->nbrel; i++) {
        const auto* el = as<tarn_rtin_element>(rec->elements[i]);
        disp_indent(indent + 1);
        disp_kind(el->common.kind);
        out(": ");
        disp_name(el->name);
        out(": ");
        disp_subtype_indication(el->eltype, ctxt, nullptr);
        new_line();
      }
      break;
    }
    case TARN_RTIK_SUBTYPE_SCALAR:
      disp_subtype_scalar(as<tarn_rtin_subtype_scalar>(rti), ctxt, indent);
      break;
    case TARN_RTIK_SUBTYPE_ARRAY:
    case TARN_RTIK_SUBTYPE_ARRAY_PTR: {
      const auto* sub = as<tarn_rtin_subtype_array>(rti);
      disp_type_head(rti, indent);
      // Prints the base array's name with this subtype's own bounds, which are found through its
      // depth and location in `ctxt`.
      disp_type_array_name(as<tarn_rtin_type_array>(sub->basetype),
                           rtis_addr::loc_to_addr(sub->common.depth, sub->bounds, ctxt));
      new_line();
      break;
    }
    default:
      disp_indent(indent);
      disp_kind(rti->kind);
      out(" ? ");
      new_line();
  }
}

// Compares the whole string, so a longer option that merely starts this way is refused. A match
// only records the request; nothing is printed until disp_all runs.
bool disp_rti_option(const char* option) {
  if (std::strcmp(option, "--dump-rti") != 0) return false;
  st.disp_rti_flag = true;
  return true;
}

void disp_rti_help() {
  out(" --dump-rti        dump Run Time Information");
  new_line();
}

void disp_all() {
  if (!st.disp_rti_flag) return;
  // A design without a description tree has nothing to show.
  const tarn_rtin_block* top = __tarn_rti_top_ptr;
  if (top == nullptr) return;
  out("DISP_RTI.Disp_All: ");
  disp_kind(top->common.kind);
  new_line();
  // Both calls below share this context. The top record's children come first, then its parent,
  // all at indent 0.
  rti_context ctxt{__tarn_rti_top_instance, as_block(top->parent)};
  disp_rti_arr(top->nbr_child, top->children, ctxt, 0);
  disp_rti(top->parent, ctxt, 0);
}
}  // namespace

// The entries are positional, so their order must follow hooks_type; null fills the hooks this
// unit does not use.
const hooks_type disp_rti_hooks{disp_rti_option, disp_rti_help, nullptr, disp_all, nullptr};

void disp_kind(tarn_rtik kind) {
  // A kind past the end of the table and a kind with a null entry both take the numeric form, so
  // an unexpected value still prints: kind 1 shows as "tarn_rtik_#1".
  const char* word = kind < std::size(kind_names) ? kind_names[kind] : nullptr;
  if (word != nullptr) {
    out("tarn_rtik_");
    out(word);
  } else {
    out("tarn_rtik_#");
    astdio::put_u32(stdout, kind);
  }
}

void* disp_value(tarn_rti_access atype, rti_context ctxt, void* addr, bool is_signal) {
  switch (atype->kind) {
    case TARN_RTIK_SUBTYPE_SCALAR:
      // A constraint does not change how a scalar is stored, so the base type alone gives the
      // width and format.
      return disp_scalar_value(as<tarn_rtin_subtype_scalar>(atype)->basetype, addr, is_signal);
    case TARN_RTIK_TYPE_B2:
    case TARN_RTIK_TYPE_E8:
    case TARN_RTIK_TYPE_E32:
    case TARN_RTIK_TYPE_I32:
      return disp_scalar_value(atype, addr, is_signal);
    case TARN_RTIK_TYPE_RECORD: {
      const auto* rec = as<tarn_rtin_type_record>(atype);
      // Tracks the furthest end of any element, because elements are placed by offset and need not
      // end in order. If they end at bytes 4, 12 and 8, the result is `addr` + 12; an empty record
      // returns `addr`.
      char* end = static_cast<char*>(addr);
      out('(');
      for (uint32_t i = 0; i < rec->nbrel; i++) {
        const auto* el = as<tarn_rtin_element>(rec->elements[i]);
        if (i != 0) out(", ");
        disp_name(el->name);
        out(" => ");
        // A record has two layouts, one of values and one of signal pointers, with separate
        // offsets for each element.
        void* el_addr = offset(addr, is_signal ? el->sig_off : el->val_off);
        auto* el_end = static_cast<char*>(disp_value(el->eltype, ctxt, el_addr, is_signal));
        if (el_end > end) end = el_end;
      }
      out(')');
      return end;
    }
    case TARN_RTIK_TYPE_FILE:
      out("File#");
      astdio::put_i32(stdout, *static_cast<const int32_t*>(addr));
      return offset(addr, sizeof(int32_t));
    case TARN_RTIK_TYPE_ARRAY: {
      // An unconstrained value: the addresses of its elements and bounds.
      void** fat = static_cast<void**>(addr);
      disp_array_value(as<tarn_rtin_type_array>(atype), ctxt, fat[1], fat[0], is_signal);
      // Steps over the two pointers, not over the elements they lead to, which lie elsewhere.
      return fat + 2;
    }
    case TARN_RTIK_SUBTYPE_ARRAY:
    case TARN_RTIK_SUBTYPE_ARRAY_PTR: {
      const auto* sub = as<tarn_rtin_subtype_array>(atype);
      const void* bounds = rtis_addr::loc_to_addr(sub->common.depth, sub->bounds, ctxt);
      const auto* arr = as<tarn_rtin_type_array>(sub->basetype);
      if (atype->kind == TARN_RTIK_SUBTYPE_ARRAY)
        return disp_array_value(arr, ctxt, bounds, addr, is_signal);
      // Here the value is a pointer to the elements, so the walk resumes one pointer further on.
      // The inner result is dropped because it is an address within the separate element storage.
      disp_array_value(arr, ctxt, bounds, word_at(addr), is_signal);
      return offset(addr, sizeof(void*));
    }
    default:
      out("??");
      // The size of an unhandled kind is not known, so the address is returned unmoved.
      return addr;
  }
}

}  // namespace orb::disp_rti
