/*
 * Answers VHPI-style questions about the elaborated design by walking its run-time information
 * records. A caller starts from the root or the package iterator, opens iterators with
 * vhpi_iterator, steps them with vhpi_scan until the end code, and follows single relations with
 * vhpi_handle. A handle is a plain value: its context pairs an instance address with a block
 * record, and its kind decides which of the other fields have a meaning. The property functions
 * then turn a handle into names, bounds, modes, addresses or record pointers.
 */
#include "orb-avhpi.hpp"

#include <cstring>

#include "orb-errors.hpp"
#include "orb-rtis_addr.hpp"
#include "orb-rtis_utils.hpp"
#include "orb-vstrings.hpp"

// The unit keeps no state: every handle carries all it needs.

namespace orb::avhpi {
namespace {
using errors::internal_error;
using rtis_addr::tarn_range_array;

// Reinterprets a record by its common header without any check, so the caller must have
// established the kind first.
template <typename T>
const T* as(tarn_rti_access rti) {
  return reinterpret_cast<const T*>(rti);
}
const tarn_rtin_block* as_block(tarn_rti_access rti) { return as<tarn_rtin_block>(rti); }

// Every record family has its name right after the header.
const char* rti_name(tarn_rti_access rti) { return as<tarn_rtin_type_scalar>(rti)->name; }

// Reads a pointer stored in the instance memory. Generate bodies are reached this way, while
// processes and blocks lie inside their parent's memory and need just offset.
void* word_at(void* base, tarn_rti_loc loc) {
  return *reinterpret_cast<void**>(static_cast<char*>(base) + loc);
}
void* offset(void* base, uint32_t n) { return static_cast<char*>(base) + n; }

bool is_array_subtype(tarn_rti_access t) {
  return t->kind == TARN_RTIK_SUBTYPE_ARRAY || t->kind == TARN_RTIK_SUBTYPE_ARRAY_PTR;
}

// The base type of a scalar subtype; any other record stands for itself.
tarn_rti_access scalar_base(tarn_rti_access t) {
  return t->kind == TARN_RTIK_SUBTYPE_SCALAR ? as<tarn_rtin_subtype_scalar>(t)->basetype : t;
}

const tarn_rtin_type_array* array_base(const tarn_rtin_subtype_array* st) {
  return as<tarn_rtin_type_array>(st->basetype);
}

// The caller passes a zeroed range array, because a range that stays null is how an undecodable
// dimension is recognised afterwards.
void decode_bounds(const tarn_rtin_subtype_array* st, rti_context ctxt, tarn_range_array& rngs) {
  rtis_addr::bound_to_range(rtis_addr::loc_to_addr(st->common.depth, st->bounds, ctxt),
                            array_base(st), rngs);
}

// Elements of an array subtype; a dimension whose bounds are unknown
// counts as empty.
uint32_t element_count(const tarn_rtin_subtype_array* st, rti_context ctxt) {
  tarn_range_array rngs{};
  decode_bounds(st, ctxt, rngs);
  const tarn_rtin_type_array* base = array_base(st);
  uint32_t n = 1;
  for (uint32_t i = 0; i < base->nbr_dim; i++) {
    if (rngs.range[i] == nullptr) return 0;
    // Lengths multiply over the dimensions: ranges of 4 and 8 elements give 32.
    n *= rtis_addr::range_to_length(rngs.range[i], rtis_addr::get_base_type(base->indexes[i]));
  }
  return n;
}

// These are the kinds whose handle carries an object record in obj; the subtype relation and
// avhpi_get_address rely on that.
bool is_object_kind(vhpiClassKindT k) {
  return k == vhpiSigDeclK || k == vhpiPortDeclK || k == vhpiGenericDeclK || k == vhpiConstDeclK;
}

// These are the kinds whose handle carries a type record in atype.
bool is_type_kind(vhpiClassKindT k) {
  return k == vhpiSubtypeIndicK || k == vhpiSubtypeDeclK || k == vhpiArrayTypeDeclK ||
         k == vhpiEnumTypeDeclK || k == vhpiPhysTypeDeclK;
}

vhpiHandleT region(vhpiClassKindT kind, rti_context ctxt) { return {.kind = kind, .ctxt = ctxt}; }

vhpiHandleT iterator(rti_context ctxt, vhpiOneToManyT rel) {
  return {.kind = vhpiIteratorK, .ctxt = ctxt, .rel = rel};
}

// The index field has two uses: for an indexed name it is the element's position, for a name
// iterator it is the number of elements still to deliver.
vhpiHandleT name_handle(vhpiClassKindT kind, rti_context ctxt, void* addr, tarn_rti_access type,
                        uint32_t idx, const tarn_rtin_object* obj) {
  return {.kind = kind, .ctxt = ctxt, .n_addr = addr, .n_type = type, .n_idx = idx, .n_obj = obj};
}

// Regions of a block in the order of its children, one handle per
// iteration of a for-generate.
AvhpiErrorT scan_internal_regions(vhpiHandleT& it, vhpiHandleT& res) {
  // The iterator's position is it_cur, the next child. While a for-generate is being walked, max2
  // holds its number of iterations and it2 the one delivered last; otherwise max2 is 0.
  const tarn_rtin_block* blk = it.ctxt.block;
  if (blk == nullptr) return AvhpiErrorIteratorEnd;
  for (;;) {
    if (it.max2 != 0) {
      // Iteration 0 was delivered on entering the generate, so the counter advances first. With
      // max2 = 3, the following calls deliver iterations 1 and 2, and the next one moves on to the
      // following child.
      it.it2++;
      if (it.it2 < it.max2) {
        const tarn_rtin_block* gen = as_block(blk->children[it.it_cur]);
        void* iters = word_at(it.ctxt.base, gen->loc);
        // The iterations lie one after another, gen->size bytes apart, so iteration 2 starts at
        // twice that size.
        res = region(vhpiForGenerateK, {offset(iters, gen->size * it.it2), gen});
        return AvhpiErrorOk;
      }
      it.max2 = 0;
      it.it_cur++;
      continue;
    }
    if (it.it_cur >= blk->nbr_child) return AvhpiErrorIteratorEnd;
    tarn_rti_access child = blk->children[it.it_cur];
    const tarn_rtin_block* cblk = as_block(child);
    // Advancing before the switch means that a child which is skipped by a break leads straight on
    // to the next one.
    it.it_cur++;
    switch (child->kind) {
      case TARN_RTIK_PROCESS:
        res = region(vhpiProcessStmtK, {offset(it.ctxt.base, cblk->loc), cblk});
        return AvhpiErrorOk;
      case TARN_RTIK_BLOCK:
        res = region(vhpiBlockStmtK, {offset(it.ctxt.base, cblk->loc), cblk});
        return AvhpiErrorOk;
      case TARN_RTIK_IF_GENERATE: {
        void* gen = word_at(it.ctxt.base, cblk->loc);
        if (gen == nullptr) break;  // condition was false
        res = region(vhpiIfGenerateK, {gen, cblk});
        return AvhpiErrorOk;
      }
      case TARN_RTIK_FOR_GENERATE: {
        // A null range, or iterations not allocated yet: nothing to walk.
        void* iters = word_at(it.ctxt.base, cblk->loc);
        if (iters == nullptr) break;
        it.max2 = rtis_addr::get_for_generate_length(cblk, it.ctxt);
        it.it2 = 0;
        if (it.max2 == 0) break;
        // Steps back onto the generate, because the branch for further iterations finds its record
        // through it_cur.
        it.it_cur--;
        res = region(vhpiForGenerateK, {iters, cblk});
        return AvhpiErrorOk;
      }
      case TARN_RTIK_INSTANCE:
        // The handle keeps the enclosing context. The context of the bound unit is looked up when
        // a later request needs it.
        res = {.kind = vhpiCompInstStmtK, .ctxt = it.ctxt, .inst = as<tarn_rtin_instance>(child)};
        return AvhpiErrorOk;
      default: break;
    }
  }
}

// Each kind accepted here must also be handled by rti_to_handle: scan_decls treats an undefined
// handle as an internal error.
bool is_decl_kind(tarn_rtik k) {
  switch (k) {
    case TARN_RTIK_SIGNAL:
    case TARN_RTIK_PORT:
    case TARN_RTIK_GENERIC:
    case TARN_RTIK_TYPE_B2:
    case TARN_RTIK_TYPE_E8:
    case TARN_RTIK_TYPE_E32:
    case TARN_RTIK_TYPE_ARRAY:
    case TARN_RTIK_SUBTYPE_SCALAR:
    case TARN_RTIK_SUBTYPE_ARRAY:
    case TARN_RTIK_SUBTYPE_ARRAY_PTR: return true;
    default: return false;
  }
}

// Declarations of the context's block; in phase 1 (it2 = 1) those of the
// entity of an architecture or the package of a body come first.
AvhpiErrorT scan_decls(vhpiHandleT& it, vhpiHandleT& res) {
  const tarn_rtin_block* blk = it.ctxt.block;
  if (blk == nullptr) return AvhpiErrorIteratorEnd;
  for (;;) {
    const tarn_rtin_block* scanned = blk;
    if (it.it2 == 1) {
      switch (blk->common.kind) {
        // The first phase reads the children of the parent unit, while blk itself is kept for the
        // second phase.
        case TARN_RTIK_ARCHITECTURE:
        case TARN_RTIK_PACKAGE_BODY: scanned = as_block(blk->parent); break;
        // A plain package has no unit in front of it, so it drops to the second phase at once.
        case TARN_RTIK_PACKAGE: it.it2 = 0; continue;
        default: internal_error("vhpi_scan_decls");
      }
    }
    while (it.it_cur < scanned->nbr_child) {
      tarn_rti_access child = scanned->children[it.it_cur];
      it.it_cur++;
      if (!is_decl_kind(child->kind)) continue;
      // Declarations found in the parent unit also get the iterator's own context, not one of the
      // parent.
      res = rti_to_handle(child, it.ctxt);
      if (res.kind == vhpiUndefined) internal_error("vhpi_scan_decls");
      return AvhpiErrorOk;
    }
    if (it.it2 != 1) return AvhpiErrorIteratorEnd;
    // The parent's declarations are used up: the child index restarts at 0 for the block's own
    // ones.
    it.it2 = 0;
    it.it_cur = 0;
  }
}

AvhpiErrorT scan_names(vhpiHandleT& it, vhpiHandleT& res) {
  if (it.n_type->kind != TARN_RTIK_SUBTYPE_ARRAY) {
    res = null_handle;
    return AvhpiErrorHandle;
  }
  // n_idx counts down while n_addr moves forward by one element per call, so an array of three
  // elements gives three handles and then the end code.
  if (it.n_idx == 0) return AvhpiErrorIteratorEnd;
  tarn_rti_access el = array_base(as<tarn_rtin_subtype_array>(it.n_type))->element;
  res = name_handle(vhpiIndexedNameK, it.ctxt, it.n_addr, el, 0, it.n_obj);
  it.n_addr = add_index(it.n_addr, it.n_obj, el, 1);
  it.n_idx--;
  return AvhpiErrorOk;
}

// Text of a string property: counts every character, stores what fits.
struct text_sink {
  // The buffer belongs to the caller and gets no terminating null, so its text is measured by len,
  // limited to size.
  char* buf;
  int32_t size;
  int32_t len = 0;

  void add(const char* s, int32_t n) {
    int32_t room = size - len;
    // The room becomes negative once the text has overflowed; nothing more is copied then, but len
    // keeps growing. With size 4, adding "abcdef" stores "abcd" and leaves len at 6.
    if (room > 0) std::memcpy(buf + len, s, static_cast<size_t>(n < room ? n : room));
    len += n;
  }
  void add(const char* s) {
    // Kinds without a name yield a null pointer, which adds no text.
    if (s != nullptr) add(s, static_cast<int32_t>(std::strlen(s)));
  }
  void add(char c) { add(&c, 1); }
  void add(const rstring& r) { add(vstrings::get_address(r), vstrings::length(r)); }
};

bool is_package(const tarn_rtin_block* blk) {
  return blk->common.kind == TARN_RTIK_PACKAGE || blk->common.kind == TARN_RTIK_PACKAGE_BODY;
}

const char* library_name(const tarn_rtin_block* blk);

// Paths of design units; a package's path is :library:package.
void add_path(text_sink& out, rti_context ctxt) {
  if (is_package(ctxt.block)) {
    out.add(':');
    out.add(library_name(ctxt.block));
    out.add(':');
    out.add(ctxt.block->name);
    return;
  }
  // The path is built in a temporary string, which has to be freed after its characters have been
  // copied to the sink.
  rstring r = empty_rstring;
  rtis_utils::get_path_name(r, ctxt, ':', false);
  out.add(r);
  vstrings::free(r);
}

// label(value) of one iteration of a for-generate.
void add_for_generate_name(text_sink& out, rti_context ctxt) {
  out.add(ctxt.block->name);
  out.add('(');
  // The first child of a for-generate is the declaration of its iterator.
  const auto* iter = as<tarn_rtin_object>(ctxt.block->children[0]);
  if (scalar_base(iter->obj_type)->kind == TARN_RTIK_TYPE_I32) {
    int32_t v;
    std::memcpy(&v, rtis_addr::loc_to_addr(iter->common.depth, iter->loc, ctxt), sizeof v);
    char img[12];
    // The digits are right-aligned in the buffer and the result is the index of the first one: for
    // the value 7 that is 11, leaving one character to copy. Twelve characters are enough for the
    // longest value, -2147483648.
    int32_t first = vstrings::to_string(img, 12, v);
    out.add(img + first, 12 - first);
  } else {
    out.add('?');
  }
  out.add(')');
}

void add_full_name(text_sink& out, const vhpiHandleT& ref) {
  if (ref.kind == vhpiCompInstStmtK) {
    // A bound instance is named by the path of the unit it is bound to, so the lookup must come
    // before the path is chosen.
    rti_context inst = rtis_addr::get_instance_context(ref.inst, ref.ctxt);
    if (!rtis_addr::is_null(inst)) {
      add_path(out, inst);
    } else {
      // Unbound: the path the instance would have.
      add_path(out, ref.ctxt);
      out.add(':');
      out.add(ref.inst->name);
    }
    return;
  }
  // Without a block there is no path to build, and the property stays empty.
  if (ref.ctxt.block == nullptr) return;
  add_path(out, ref.ctxt);
  // Ports and signals append their own name; other kinds get the path of their region alone.
  if (ref.kind == vhpiPortDeclK || ref.kind == vhpiSigDeclK) {
    out.add(':');
    out.add(ref.obj->name);
  }
}

// The library of an entity, a package or the package of a body; an
// architecture answers with the library of its entity.
const char* library_name(const tarn_rtin_block* blk) {
  if (blk->common.kind == TARN_RTIK_PACKAGE_BODY || blk->common.kind == TARN_RTIK_ARCHITECTURE)
    blk = as_block(blk->parent);
  tarn_rti_access lib = blk->parent;
  if (lib == nullptr || lib->kind != TARN_RTIK_LIBRARY) internal_error("VhpiLibLogicalNameP");
  return as<tarn_rtin_library>(lib)->name;
}

// The bounds of a 32-bit integer range handle, or the reason there are none.
AvhpiErrorT int_range(const vhpiHandleT& ref, const tarn_range_i32*& rng) {
  if (ref.kind != vhpiIntRangeK) return AvhpiErrorBadRel;
  // The type is tested before the address, so a range over an enumeration reports that it is not
  // implemented, even if its bounds are missing.
  if (scalar_base(ref.rng_type)->kind != TARN_RTIK_TYPE_I32) return AvhpiErrorNotImplemented;
  if (ref.rng_addr == nullptr) return AvhpiErrorHandle;
  rng = static_cast<const tarn_range_i32*>(ref.rng_addr);
  return AvhpiErrorOk;
}
}  // namespace

// Handles are equal when kind and context agree and the fields used by that kind agree as well.
// Comparing the base address keeps apart two instances that share one block record.
bool operator==(const vhpiHandleT& a, const vhpiHandleT& b) {
  if (a.kind != b.kind || a.ctxt.base != b.ctxt.base || a.ctxt.block != b.ctxt.block) return false;
  switch (a.kind) {
    case vhpiIteratorK:
      return a.rel == b.rel && a.it_cur == b.it_cur && a.it2 == b.it2 && a.max2 == b.max2;
    case vhpiSigDeclK:
    case vhpiPortDeclK:
    case vhpiGenericDeclK:
    case vhpiConstDeclK: return a.obj == b.obj;
    case vhpiSubtypeIndicK:
    case vhpiSubtypeDeclK:
    case vhpiArrayTypeDeclK:
    case vhpiEnumTypeDeclK:
    case vhpiPhysTypeDeclK: return a.atype == b.atype;
    case vhpiCompInstStmtK: return a.inst == b.inst;
    case vhpiIntRangeK:
    case vhpiEnumRangeK:
    case vhpiFloatRangeK:
    case vhpiPhysRangeK: return a.rng_type == b.rng_type && a.rng_addr == b.rng_addr;
    case vhpiIndexedNameK:
    case AvhpiNameIteratorK:
      return a.n_addr == b.n_addr && a.n_type == b.n_type && a.n_idx == b.n_idx &&
             a.n_obj == b.n_obj;
    // The remaining kinds, such as regions, are fully identified by kind and context.
    default: return true;
  }
}

// Maps a declaration record to a handle of the matching kind. Record kinds without a counterpart
// give the null handle, which callers recognise by its kind vhpiUndefined.
vhpiHandleT rti_to_handle(tarn_rti_access rti, rti_context ctxt) {
  const auto* obj = as<tarn_rtin_object>(rti);
  switch (rti->kind) {
    case TARN_RTIK_SIGNAL: return {.kind = vhpiSigDeclK, .ctxt = ctxt, .obj = obj};
    case TARN_RTIK_PORT: return {.kind = vhpiPortDeclK, .ctxt = ctxt, .obj = obj};
    case TARN_RTIK_GENERIC: return {.kind = vhpiGenericDeclK, .ctxt = ctxt, .obj = obj};
    case TARN_RTIK_TYPE_B2:
    case TARN_RTIK_TYPE_E8:
    case TARN_RTIK_TYPE_E32: return {.kind = vhpiEnumTypeDeclK, .ctxt = ctxt, .atype = rti};
    case TARN_RTIK_TYPE_P32:
    case TARN_RTIK_TYPE_P64: return {.kind = vhpiPhysTypeDeclK, .ctxt = ctxt, .atype = rti};
    case TARN_RTIK_TYPE_ARRAY: return {.kind = vhpiArrayTypeDeclK, .ctxt = ctxt, .atype = rti};
    case TARN_RTIK_SUBTYPE_SCALAR: return {.kind = vhpiSubtypeDeclK, .ctxt = ctxt, .atype = rti};
    case TARN_RTIK_SUBTYPE_ARRAY:
    case TARN_RTIK_SUBTYPE_ARRAY_PTR: {
      // A constrained array type declaration names its anonymous base type
      // with the very same string.
      const char* name = rti_name(rti);
      // The names are compared as pointers, not as text, so a subtype that merely spells its name
      // the same way remains a subtype.
      bool is_type =
          name != nullptr && name == rti_name(as<tarn_rtin_subtype_array>(rti)->basetype);
      return {.kind = is_type ? vhpiArrayTypeDeclK : vhpiSubtypeDeclK, .ctxt = ctxt, .atype = rti};
    }
    default: return null_handle;
  }
}

// Moves an address forward by count elements. The step is the storage size of the element type:
// three elements of a 64-bit physical type move it by 24 bytes.
void* add_index(void* addr, const tarn_rtin_object* obj, tarn_rti_access el_type, uint32_t count) {
  if (obj->common.kind != TARN_RTIK_GENERIC) internal_error("add_index");
  uint32_t size;
  switch (scalar_base(el_type)->kind) {
    case TARN_RTIK_TYPE_B2:
    case TARN_RTIK_TYPE_E8: size = 1; break;
    case TARN_RTIK_TYPE_E32:
    case TARN_RTIK_TYPE_I32:
    case TARN_RTIK_TYPE_P32: size = 4; break;
    case TARN_RTIK_TYPE_I64:
    case TARN_RTIK_TYPE_F64:
    case TARN_RTIK_TYPE_P64: size = 8; break;
    // For an array of arrays one step skips a whole inner array, whose size is stored in its
    // subtype record.
    case TARN_RTIK_SUBTYPE_ARRAY: size = as<tarn_rtin_subtype_array>(el_type)->valsize; break;
    default: internal_error("add_index");
  }
  return static_cast<char*>(addr) + size * count;
}

void get_root_inst(vhpiHandleT& res) { res = region(vhpiRootInstK, rtis_addr::get_top_context()); }

void get_package_inst(vhpiHandleT& res) {
  // The context has no base address, only the top record; vhpi_scan reads the packages directly
  // from the children of that record.
  res = iterator({nullptr, __tarn_rti_top_ptr}, vhpiPackInsts);
}

AvhpiErrorT vhpi_iterator(vhpiOneToManyT rel, vhpiHandleT ref, vhpiHandleT& res) {
  vhpiHandleT it = iterator(ref.ctxt, rel);
  switch (rel) {
    case vhpiInternalRegions:
      switch (ref.kind) {
        case vhpiArchBodyK:
        case vhpiBlockStmtK:
        case vhpiIfGenerateK:
        case vhpiRootInstK:
        case vhpiForGenerateK: break;
        case vhpiCompInstStmtK:
          // The walk continues inside the bound unit. For an unbound instance the context is null,
          // and the scan then ends at its first call.
          it.ctxt = rtis_addr::get_instance_context(ref.inst, ref.ctxt);
          break;
        default: res = null_handle; return AvhpiErrorNotImplemented;
      }
      res = it;
      return AvhpiErrorOk;
    case vhpiDecls:
      switch (ref.kind) {
        case vhpiArchBodyK:
        case vhpiBlockStmtK:
        case vhpiIfGenerateK:
        case vhpiForGenerateK: break;
        case vhpiRootInstK:
        // Starting in phase 1 makes scan_decls list the parent unit's declarations first; for a
        // plain package it falls back to the single phase.
        case vhpiPackInstK: it.it2 = 1; break;
        case vhpiCompInstStmtK:
          it.ctxt = rtis_addr::get_instance_context(ref.inst, ref.ctxt);
          it.it2 = 1;
          break;
        default: res = null_handle; return AvhpiErrorNotImplemented;
      }
      res = it;
      return AvhpiErrorOk;
    case vhpiIndexedNames: {
      if (ref.kind == vhpiGenericDeclK) {
        it = name_handle(AvhpiNameIteratorK, ref.ctxt, avhpi_get_address(ref), ref.obj->obj_type, 0,
                         ref.obj);
      } else if (ref.kind == vhpiIndexedNameK) {
        // An element that is itself an array can be iterated in turn, starting at the element's
        // own address.
        it = name_handle(AvhpiNameIteratorK, ref.ctxt, ref.n_addr, ref.n_type, 0, ref.n_obj);
      } else {
        res = null_handle;
        return AvhpiErrorNotImplemented;
      }
      if (it.n_type->kind != TARN_RTIK_SUBTYPE_ARRAY) {
        res = null_handle;
        return AvhpiErrorBadRel;
      }
      // The count is filled in after the type test, since it reads the record as an array subtype.
      it.n_idx = element_count(as<tarn_rtin_subtype_array>(it.n_type), it.ctxt);
      res = it;
      return AvhpiErrorOk;
    }
    default: res = null_handle; return AvhpiErrorNotImplemented;
  }
}

// Delivers the next item and advances the caller's iterator, which is why it is taken by
// reference. At the end res is left as it was; after another error it is usually the null handle,
// so the returned code has to be tested before res is used.
AvhpiErrorT vhpi_scan(vhpiHandleT& iterator, vhpiHandleT& res) {
  vhpiHandleT next = null_handle;
  AvhpiErrorT err;
  if (iterator.kind == AvhpiNameIteratorK) {
    err = scan_names(iterator, next);
  } else if (iterator.kind != vhpiIteratorK) {
    err = AvhpiErrorHandle;
  } else {
    switch (iterator.rel) {
      case vhpiPackInsts: {
        const tarn_rtin_block* top = iterator.ctxt.block;
        if (top == nullptr || iterator.it_cur >= top->nbr_child) return AvhpiErrorIteratorEnd;
        next = region(vhpiPackInstK, {nullptr, as_block(top->children[iterator.it_cur])});
        iterator.it_cur++;
        err = AvhpiErrorOk;
        break;
      }
      case vhpiInternalRegions: err = scan_internal_regions(iterator, next); break;
      case vhpiDecls: err = scan_decls(iterator, next); break;
      default: err = AvhpiErrorNotImplemented; break;
    }
  }
  if (err != AvhpiErrorIteratorEnd) res = next;
  return err;
}

// Follows a relation that leads to a single object. Most failing paths leave res unchanged, so its
// content means something only after AvhpiErrorOk.
AvhpiErrorT vhpi_handle(vhpiOneToOneT rel, vhpiHandleT ref, vhpiHandleT& res) {
  switch (rel) {
    case vhpiDesignUnit:
      // The root and its architecture body share one context; just the kind of the handle changes.
      if (ref.kind != vhpiRootInstK || ref.ctxt.block->common.kind != TARN_RTIK_ARCHITECTURE)
        return AvhpiErrorNotImplemented;
      res = region(vhpiArchBodyK, ref.ctxt);
      return AvhpiErrorOk;
    case vhpiPrimaryUnit: {
      if (ref.kind != vhpiArchBodyK) return AvhpiErrorNotImplemented;
      const tarn_rtin_block* entity = as_block(ref.ctxt.block->parent);
      // The entity part lies inside the architecture's instance memory, at the offset given in the
      // entity record.
      res = region(vhpiEntityDeclK, {offset(ref.ctxt.base, entity->loc), entity});
      return AvhpiErrorOk;
    }
    case vhpiIterScheme:
      if (ref.kind != vhpiForGenerateK) return AvhpiErrorNotImplemented;
      // The iterator of the generate is presented as a constant, read from the first child of the
      // block.
      res = {.kind = vhpiConstDeclK,
             .ctxt = ref.ctxt,
             .obj = as<tarn_rtin_object>(ref.ctxt.block->children[0])};
      return AvhpiErrorOk;
    case vhpiSubtype:
      if (!is_object_kind(ref.kind)) return AvhpiErrorNotImplemented;
      res = {.kind = vhpiSubtypeIndicK, .ctxt = ref.ctxt, .atype = ref.obj->obj_type};
      return AvhpiErrorOk;
    case vhpiTypeMark: {
      if (ref.kind != vhpiSubtypeIndicK) return AvhpiErrorNotImplemented;
      // A subtype indication refers to the type record of an object; this turns it into a handle
      // for the declared type or subtype.
      vhpiHandleT h = rti_to_handle(ref.atype, ref.ctxt);
      if (h.kind == vhpiUndefined) return AvhpiErrorNotImplemented;
      res = h;
      return AvhpiErrorOk;
    }
    case vhpiBaseType: {
      tarn_rti_access t;
      switch (ref.kind) {
        case vhpiIndexedNameK: t = ref.n_type; break;
        case vhpiGenericDeclK: t = ref.obj->obj_type; break;
        case vhpiArrayTypeDeclK:
        case vhpiSubtypeDeclK:
        case vhpiSubtypeIndicK: t = ref.atype; break;
        default: return AvhpiErrorNotImplemented;
      }
      vhpiHandleT h;
      // Subtypes are resolved to their base type, and an unconstrained array is its own base.
      // Other records, such as a plain enumeration type, have no answer here.
      if (t->kind == TARN_RTIK_SUBTYPE_SCALAR || is_array_subtype(t))
        h = rti_to_handle(rtis_addr::get_base_type(t), ref.ctxt);
      else if (t->kind == TARN_RTIK_TYPE_ARRAY)
        h = ref;
      else
        return AvhpiErrorNotImplemented;
      if (h.kind == vhpiUndefined) return AvhpiErrorNotImplemented;
      res = h;
      return AvhpiErrorOk;
    }
    case vhpiElemSubtype: {
      if (!is_type_kind(ref.kind)) return AvhpiErrorNotImplemented;
      tarn_rti_access el;
      // An unconstrained array holds its element type directly; a constrained one is reached
      // through its base.
      if (ref.atype->kind == TARN_RTIK_TYPE_ARRAY)
        el = as<tarn_rtin_type_array>(ref.atype)->element;
      else if (is_array_subtype(ref.atype))
        el = array_base(as<tarn_rtin_subtype_array>(ref.atype))->element;
      else
        return AvhpiErrorNotImplemented;
      vhpiHandleT h = rti_to_handle(el, ref.ctxt);
      if (h.kind == vhpiUndefined) return AvhpiErrorNotImplemented;
      res = h;
      return AvhpiErrorOk;
    }
    default: res = null_handle; return AvhpiErrorNotImplemented;
  }
}

AvhpiErrorT vhpi_handle_by_index(vhpiOneToManyT rel, vhpiHandleT ref, uint32_t index,
                                 vhpiHandleT& res) {
  switch (rel) {
    case vhpiConstraints: {
      res = null_handle;
      if (ref.kind != vhpiSubtypeIndicK || !is_array_subtype(ref.atype))
        return AvhpiErrorNotImplemented;
      const auto* st = as<tarn_rtin_subtype_array>(ref.atype);
      const tarn_rtin_type_array* base = array_base(st);
      // Constraints are numbered from 1, so a two-dimensional array accepts 1 and 2. The test for
      // 0 also protects the index - 1 below from wrapping around.
      if (index == 0 || index > base->nbr_dim) return AvhpiErrorBadIndex;
      tarn_range_array rngs{};
      decode_bounds(st, ref.ctxt, rngs);
      tarn_rti_access idx_type = base->indexes[index - 1];
      vhpiClassKindT kind;
      // The base type of the index decides the kind of range handle, and thereby whether the
      // integer bounds can be read from it later.
      switch (rtis_addr::get_base_type(idx_type)->kind) {
        case TARN_RTIK_TYPE_I32: kind = vhpiIntRangeK; break;
        case TARN_RTIK_TYPE_B2:
        case TARN_RTIK_TYPE_E8:
        case TARN_RTIK_TYPE_E32: kind = vhpiEnumRangeK; break;
        default: internal_error("vhpi_handle_by_index/constraint");
      }
      // Bounds after a dimension that cannot be decoded are unknown.
      if (rngs.range[index - 1] == nullptr) return AvhpiErrorNotImplemented;
      res = {
          .kind = kind, .ctxt = ref.ctxt, .rng_type = idx_type, .rng_addr = rngs.range[index - 1]};
      return AvhpiErrorOk;
    }
    case vhpiIndexedNames: {
      res = null_handle;
      if (ref.kind != vhpiGenericDeclK) return AvhpiErrorNotImplemented;
      vhpiHandleT base;
      // The element type is found in two steps through vhpi_handle, from the generic to its base
      // array type and from there to the element. Elements are numbered from 0 here, unlike
      // constraints.
      AvhpiErrorT err = vhpi_handle(vhpiBaseType, ref, base);
      if (err != AvhpiErrorOk) return err;
      if (base.kind != vhpiArrayTypeDeclK) return AvhpiErrorBadRel;
      vhpiHandleT el;
      err = vhpi_handle(vhpiElemSubtype, base, el);
      if (err != AvhpiErrorOk) return err;
      void* addr = avhpi_get_address(ref);
      if (addr == nullptr) return AvhpiErrorBadRel;
      // An index past the elements would address storage beyond the
      // generic, which vhpi_put_value would then overwrite.
      tarn_rti_access gtype = ref.obj->obj_type;
      if (!is_array_subtype(gtype) ||
          index >= element_count(as<tarn_rtin_subtype_array>(gtype), ref.ctxt))
        return AvhpiErrorBadIndex;
      res = name_handle(vhpiIndexedNameK, ref.ctxt, add_index(addr, ref.obj, el.atype, index),
                        el.atype, index, ref.obj);
      return AvhpiErrorOk;
    }
    default: res = null_handle; return AvhpiErrorNotImplemented;
  }
}

// Reads the left or right bound of a 32-bit integer range. The type of the result argument selects
// this overload; the bool one answers for the direction.
AvhpiErrorT vhpi_get(vhpiIntPropertyT prop, const vhpiHandleT& ref, int32_t& res) {
  const tarn_range_i32* rng = nullptr;
  AvhpiErrorT err = int_range(ref, rng);
  if (err != AvhpiErrorOk) return err;
  switch (prop) {
    case vhpiLeftBoundP: res = rng->left; return AvhpiErrorOk;
    case vhpiRightBoundP: res = rng->right; return AvhpiErrorOk;
    default: return AvhpiErrorNotImplemented;
  }
}

AvhpiErrorT vhpi_get(vhpiIntPropertyT prop, const vhpiHandleT& ref, bool& res) {
  const tarn_range_i32* rng = nullptr;
  AvhpiErrorT err = int_range(ref, rng);
  if (err != AvhpiErrorOk) return err;
  if (prop != vhpiIsUpP) return AvhpiErrorNotImplemented;
  res = rng->dir == DIR_TO;
  return AvhpiErrorOk;
}

// Returns the full length of the text even when the buffer holds less, so a caller can detect
// truncation by comparing the result with size. A property that does not apply to the handle gives
// 0.
int32_t vhpi_get_str(vhpiStrPropertyT prop, const vhpiHandleT& ref, char* buffer, int32_t size) {
  text_sink out{buffer, size};
  switch (prop) {
    case vhpiNameP:
      if (ref.kind == vhpiForGenerateK)
        add_for_generate_name(out, ref.ctxt);
      else if (ref.kind == vhpiArrayTypeDeclK)
        out.add(rti_name(ref.atype));
      else
        out.add(avhpi_get_base_name(ref));
      break;
    case vhpiFullNameP: add_full_name(out, ref); break;
    case vhpiCompNameP:
      // An instance may also refer to something other than a component; the name is then left
      // empty.
      if (ref.kind == vhpiCompInstStmtK && ref.inst->instance->kind == TARN_RTIK_COMPONENT)
        out.add(as<tarn_rtin_component>(ref.inst->instance)->name);
      break;
    case vhpiLibLogicalNameP:
      if (ref.kind == vhpiEntityDeclK || ref.kind == vhpiPackInstK || ref.kind == vhpiArchBodyK)
        out.add(library_name(ref.ctxt.block));
      break;
    default: break;
  }
  return out.len;
}

vhpiModeT vhpi_get_mode(const vhpiHandleT& ref) {
  if (ref.kind != vhpiPortDeclK) return vhpiErrorMode;
  // The mode byte is masked first, so that other bits in it do not disturb the comparison.
  switch (ref.obj->common.mode & tarn_rti_signal_mode_mask) {
    case tarn_rti_signal_mode_linkage: return vhpiLinkageMode;
    case tarn_rti_signal_mode_buffer: return vhpiBufferMode;
    case tarn_rti_signal_mode_out: return vhpiOutMode;
    case tarn_rti_signal_mode_inout: return vhpiInoutMode;
    case tarn_rti_signal_mode_in: return vhpiInMode;
    default: return vhpiErrorMode;
  }
}

vhpiEntityClassT vhpi_get_entityclass(const vhpiHandleT& ref) {
  return ref.kind == vhpiArchBodyK ? vhpiArchitectureEC : vhpiErrorEC;
}

// Compares declared types by their record alone, ignoring the context, in contrast to operator==.
// Two handles of one kind outside this list stop with an internal error.
bool vhpi_compare_handles(const vhpiHandleT& a, const vhpiHandleT& b) {
  if (a.kind != b.kind) return false;
  switch (a.kind) {
    case vhpiSubtypeIndicK:
    case vhpiSubtypeDeclK:
    case vhpiArrayTypeDeclK:
    case vhpiPhysTypeDeclK: return a.atype == b.atype;
    default: internal_error("vhpi_compare_handles");
  }
}

// Overwrites one element of a generic array in place. The element must be of a 64-bit physical
// type, because eight bytes are always copied to its address.
AvhpiErrorT vhpi_put_value(const vhpiHandleT& ref, int64_t value) {
  if (ref.kind != vhpiIndexedNameK) return AvhpiErrorNotImplemented;
  if (scalar_base(ref.n_type)->kind != TARN_RTIK_TYPE_P64) return AvhpiErrorHandle;
  std::memcpy(ref.n_addr, &value, sizeof value);
  return AvhpiErrorOk;
}

tarn_rti_access avhpi_get_rti(const vhpiHandleT& ref) {
  switch (ref.kind) {
    case vhpiEnumTypeDeclK:
    case vhpiSubtypeIndicK: return ref.atype;
    case vhpiPortDeclK:
    // The generic record pointer is the common header of the object record.
    case vhpiSigDeclK: return &ref.obj->common;
    default: return nullptr;
  }
}

void* avhpi_get_address(const vhpiHandleT& ref) {
  // Handles without an object record have no address; callers such as vhpi_handle_by_index test
  // for null.
  if (!is_object_kind(ref.kind)) return nullptr;
  // The object lives at the depth of its region's block; a package region
  // has a null base, so static addresses pass unchanged.
  return rtis_addr::loc_to_addr(ref.ctxt.block->common.depth, ref.obj->loc, ref.ctxt);
}

const char* avhpi_get_base_name(const vhpiHandleT& ref) {
  switch (ref.kind) {
    case vhpiArchBodyK:
    case vhpiBlockStmtK:
    case vhpiEntityDeclK:
    case vhpiForGenerateK:
    case vhpiIfGenerateK:
    case vhpiPackInstK:
    case vhpiProcessStmtK: return ref.ctxt.block->name;
    // The root is named after its entity, the parent of the architecture block, whereas an
    // architecture body handle for the same context gives the architecture's name.
    case vhpiRootInstK: return as_block(ref.ctxt.block->parent)->name;
    case vhpiCompInstStmtK: return ref.inst->name;
    case vhpiEnumTypeDeclK:
    case vhpiSubtypeDeclK: return rti_name(ref.atype);
    case vhpiGenericDeclK:
    case vhpiPortDeclK:
    case vhpiSigDeclK: return ref.obj->name;
    default: return nullptr;
  }
}

}  // namespace orb::avhpi
