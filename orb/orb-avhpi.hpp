// Hierarchy access in the style of VHPI over the run-time information
// records: handles on regions, declarations, types, ranges and elements of
// array generics, with the navigation and properties the writers, VPI and
// the timing annotator use. Handles are plain values: nothing is allocated.
#pragma once
#include <cstdint>

#include "orb-rtis.hpp"

namespace orb::avhpi {

// Class kinds: the names this unit produces or accepts, in alphabetical
// order after vhpiUndefined, then the unit's own name iterator.
enum vhpiClassKindT : uint8_t {
  vhpiUndefined,
  vhpiArchBodyK,
  vhpiArrayTypeDeclK,
  vhpiBlockStmtK,
  vhpiCompInstStmtK,
  vhpiConstDeclK,
  vhpiEntityDeclK,
  vhpiEnumRangeK,
  vhpiEnumTypeDeclK,
  vhpiFloatRangeK,
  vhpiForGenerateK,
  vhpiGenericDeclK,
  vhpiIfGenerateK,
  vhpiIndexedNameK,
  vhpiIntRangeK,
  vhpiIteratorK,
  vhpiPackInstK,
  vhpiPhysRangeK,
  vhpiPhysTypeDeclK,
  vhpiPortDeclK,
  vhpiProcessStmtK,
  vhpiRootInstK,
  vhpiSigDeclK,
  vhpiSubtypeDeclK,
  vhpiSubtypeIndicK,
  AvhpiNameIteratorK,
};

// One-to-one relations (the handled ones, and a few others that are
// answered as not implemented).
enum vhpiOneToOneT : uint8_t {
  vhpiBaseType,
  vhpiDesignUnit,
  vhpiElemSubtype,
  vhpiIterScheme,
  vhpiPrimaryUnit,
  vhpiSubtype,
  vhpiTypeMark,
  vhpiUpperRegion,
};

enum vhpiOneToManyT : uint8_t {
  vhpiConstraints,
  vhpiDecls,
  vhpiIndexedNames,
  vhpiInternalRegions,
  vhpiPackInsts,
  vhpiSigDecls,
};

enum vhpiStrPropertyT : uint8_t {
  vhpiCompNameP,
  vhpiFullNameP,
  vhpiLibLogicalNameP,
  vhpiNameP,
  vhpiCaseNameP,
  vhpiDefNameP,
  vhpiFileNameP,
  vhpiKindStrP,
};

enum vhpiIntPropertyT : uint8_t {
  vhpiIsUpP,
  vhpiLeftBoundP,
  vhpiRightBoundP,
  vhpiSizeP,
};

enum vhpiModeT : uint8_t {
  vhpiErrorMode,
  vhpiInMode,
  vhpiOutMode,
  vhpiInoutMode,
  vhpiBufferMode,
  vhpiLinkageMode,
};

// The VHDL entity classes; the unit produces vhpiErrorEC and
// vhpiArchitectureEC only.
enum vhpiEntityClassT : uint8_t {
  vhpiErrorEC,
  vhpiEntityEC,
  vhpiArchitectureEC,
  vhpiConfigurationEC,
  vhpiProcedureEC,
  vhpiFunctionEC,
  vhpiPackageEC,
  vhpiTypeEC,
  vhpiSubtypeEC,
  vhpiConstantEC,
  vhpiSignalEC,
  vhpiVariableEC,
  vhpiComponentEC,
  vhpiLabelEC,
  vhpiLiteralEC,
  vhpiUnitsEC,
  vhpiFileEC,
  vhpiGroupEC,
};

enum AvhpiErrorT : uint8_t {
  AvhpiErrorOk,
  AvhpiErrorBadRel,
  AvhpiErrorHandle,
  AvhpiErrorNotImplemented,
  AvhpiErrorIteratorEnd,
  AvhpiErrorBadIndex,
};

// A handle. `kind` says which of the fields below are in use; the others
// keep their zero defaults.
struct vhpiHandleT {
  vhpiClassKindT kind = vhpiUndefined;
  rti_context ctxt = null_context;  // the region itself, or the region that declares it

  // vhpiIteratorK
  vhpiOneToManyT rel = vhpiConstraints;
  uint32_t it_cur = 0;  // next child index
  uint32_t it2 = 0;     // phase (declarations) or iteration (for-generate)
  uint32_t max2 = 0;    // iterations of the for-generate being expanded

  // vhpiSigDeclK, vhpiPortDeclK, vhpiGenericDeclK, vhpiConstDeclK
  const tarn_rtin_object* obj = nullptr;

  // vhpiSubtypeIndicK, vhpiSubtypeDeclK, vhpiArrayTypeDeclK,
  // vhpiEnumTypeDeclK, vhpiPhysTypeDeclK
  tarn_rti_access atype = nullptr;

  // vhpiCompInstStmtK; `ctxt` is the block holding the statement
  const tarn_rtin_instance* inst = nullptr;

  // vhpiIntRangeK, vhpiEnumRangeK
  tarn_rti_access rng_type = nullptr;  // the index subtype
  const void* rng_addr = nullptr;      // its range record

  // vhpiIndexedNameK, AvhpiNameIteratorK
  void* n_addr = nullptr;                   // the element's value
  tarn_rti_access n_type = nullptr;         // the element's type or subtype
  uint32_t n_idx = 0;                       // index, or elements left in an iterator
  const tarn_rtin_object* n_obj = nullptr;  // the generic
};

constexpr vhpiHandleT null_handle{};

// Equal kinds, contexts and fields of the kind.
bool operator==(const vhpiHandleT& a, const vhpiHandleT& b);

void get_root_inst(vhpiHandleT& res);
void get_package_inst(vhpiHandleT& res);

AvhpiErrorT vhpi_iterator(vhpiOneToManyT rel, vhpiHandleT ref, vhpiHandleT& res);
AvhpiErrorT vhpi_scan(vhpiHandleT& iterator, vhpiHandleT& res);

// Calls visit(handle) for every handle an iterator yields; returns
// AvhpiErrorOk at its end, or the first other error of the scan.
template <typename Visit>
AvhpiErrorT scan_all(vhpiHandleT& iterator, Visit visit) {
  vhpiHandleT h;
  for (;;) {
    AvhpiErrorT e = vhpi_scan(iterator, h);
    if (e == AvhpiErrorIteratorEnd) return AvhpiErrorOk;
    if (e != AvhpiErrorOk) return e;
    visit(h);
  }
}

// The same over a one-to-many relation of `ref`, the iterator's creation
// included.
template <typename Visit>
AvhpiErrorT for_each(vhpiOneToManyT rel, const vhpiHandleT& ref, Visit visit) {
  vhpiHandleT it;
  AvhpiErrorT e = vhpi_iterator(rel, ref, it);
  return e != AvhpiErrorOk ? e : scan_all(it, visit);
}
AvhpiErrorT vhpi_handle(vhpiOneToOneT rel, vhpiHandleT ref, vhpiHandleT& res);
// vhpiConstraints counts dimensions from 1; vhpiIndexedNames counts the
// elements of an array generic from 0 in storage order. An index outside
// gives AvhpiErrorBadIndex and the null handle.
AvhpiErrorT vhpi_handle_by_index(vhpiOneToManyT rel, vhpiHandleT ref, uint32_t index,
                                 vhpiHandleT& res);

// Integer and boolean properties of a range.
AvhpiErrorT vhpi_get(vhpiIntPropertyT prop, const vhpiHandleT& ref, int32_t& res);
AvhpiErrorT vhpi_get(vhpiIntPropertyT prop, const vhpiHandleT& ref, bool& res);

// Stores at most `size` characters of the property (no terminator) and
// returns its full length; 0 when the property does not apply.
int32_t vhpi_get_str(vhpiStrPropertyT prop, const vhpiHandleT& ref, char* buffer, int32_t size);

inline vhpiClassKindT vhpi_get_kind(const vhpiHandleT& ref) { return ref.kind; }
inline rti_context avhpi_get_context(const vhpiHandleT& ref) { return ref.ctxt; }
vhpiModeT vhpi_get_mode(const vhpiHandleT& ref);
vhpiEntityClassT vhpi_get_entityclass(const vhpiHandleT& ref);
bool vhpi_compare_handles(const vhpiHandleT& a, const vhpiHandleT& b);
AvhpiErrorT vhpi_put_value(const vhpiHandleT& ref, int64_t value);

tarn_rti_access avhpi_get_rti(const vhpiHandleT& ref);
void* avhpi_get_address(const vhpiHandleT& ref);
const char* avhpi_get_base_name(const vhpiHandleT& ref);

// The handle for a declaration or type record in context `ctxt`
// (vhpiUndefined for records that have no handle).
vhpiHandleT rti_to_handle(tarn_rti_access rti, rti_context ctxt);

// The address `count` elements of `el_type` after `addr`, inside the
// value of the generic `obj`.
void* add_index(void* addr, const tarn_rtin_object* obj, tarn_rti_access el_type, uint32_t count);

}  // namespace orb::avhpi
