#include "orb-vital_annotate.hpp"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "orb-astdio.hpp"
#include "orb-avhpi.hpp"
#include "orb-errors.hpp"
#include "orb-options.hpp"
#include "orb-tables.hpp"

namespace orb::vital_annotate {
namespace {
using namespace orb::avhpi;
using errors::internal_error;
using sdf::sdf_context_type;

struct State {
  bool elaborated = false;
  bool has_sdf_option = false;  // at least one --sdf= was given
  bool flag_dump = false;       // the callbacks print instead of annotating
  vhpiHandleT sdf_top;          // the instance named by the --sdf= option
  vhpiHandleT sdf_inst;         // the instance of the current cell
  // Base types of the declarations of ieee.vital_timing.
  vhpiHandleT vitaldelaytype01, vitaldelayarraytype01, vitaldelaytype, vitaldelayarraytype;
} st;

// Which rvalue (from 1) feeds each transition of a VitalDelayType01 when
// the entry has one or two rvalues; only tr01 and tr10 exist.
using map_type = int32_t[sdf::max_values];
constexpr map_type map_1 = {1, 1, 1, 1, 1, 1};
constexpr map_type map_2 = {1, 2, 1, 1, 2, 2};

struct port_bounds {
  int32_t left;
  int64_t length;
  bool is_up;
};

// Exact comparison of a string property with `name`.
bool name_compare(const vhpiHandleT& h, const char* name, int32_t len, vhpiStrPropertyT prop) {
  char small[256];
  char* buf = small;
  if (len > static_cast<int32_t>(sizeof small)) {
    buf = static_cast<char*>(std::malloc(static_cast<size_t>(len)));
    if (buf == nullptr) out_of_memory();
  }
  int32_t n = vhpi_get_str(prop, h, buf, len);
  bool equal = n == len && std::memcmp(buf, name, static_cast<size_t>(len)) == 0;
  if (buf != small) std::free(buf);
  return equal;
}

bool name_compare(const vhpiHandleT& h, const char* cstr, vhpiStrPropertyT prop) {
  return name_compare(h, cstr, static_cast<int32_t>(std::strlen(cstr)), prop);
}

// Moves `h` down to its internal region named `name`.
bool find_instance(vhpiHandleT& h, const char* name, int32_t len) {
  vhpiHandleT it;
  if (vhpi_iterator(vhpiInternalRegions, h, it) != AvhpiErrorOk) return false;
  vhpiHandleT r;
  while (vhpi_scan(it, r) == AvhpiErrorOk) {
    if (name_compare(r, name, len, vhpiNameP)) {
      h = r;
      return true;
    }
  }
  return false;
}

// Reads the first index range of an object; the name of the query that
// failed, or nullptr.
const char* get_bounds(const vhpiHandleT& obj, port_bounds& b) {
  vhpiHandleT sub, cons;
  if (vhpi_handle(vhpiSubtype, obj, sub) != AvhpiErrorOk) return "vhpiSubtype - port";
  // A scalar, or bounds that cannot be decoded, has no constraint.
  if (vhpi_handle_by_index(vhpiConstraints, sub, 1, cons) != AvhpiErrorOk)
    return "vhpiIndexConstraints - port";
  int32_t left, right;
  bool up;
  // Not an integer range.
  if (vhpi_get(vhpiLeftBoundP, cons, left) != AvhpiErrorOk) return "vhpiLeftBoundP - port";
  if (vhpi_get(vhpiRightBoundP, cons, right) != AvhpiErrorOk) return "vhpiRightBoundP - port";
  if (vhpi_get(vhpiIsUpP, cons, up) != AvhpiErrorOk) return "vhpiIsUpP - port";
  int64_t l = left, r = right;
  b = {left, up ? r - l + 1 : l - r + 1, up};
  return nullptr;
}

// Bounds of the first index range of an array generic, which its VITAL
// type guarantees: anything else is a fault of the design's records.
port_bounds generic_get_bounds(const vhpiHandleT& gen) {
  port_bounds b{};
  if (const char* failed = get_bounds(gen, b)) internal_error(failed);
  return b;
}

// The position, from 0, of the SDF index `idx` in the first index range
// of a port, and the range's length; false when the port has no integer
// index range (a scalar) or the index lies outside it. The index comes
// from the file, so neither case may end in an internal error.
bool port_offset(const vhpiHandleT& port, int32_t idx, int64_t& off, int64_t& length) {
  port_bounds b{};
  if (get_bounds(port, b) != nullptr) return false;
  off = b.is_up ? int64_t{idx} - b.left : int64_t{b.left} - idx;
  length = b.length;
  return off >= 0 && off < b.length;
}

// Elements 1 .. count of an array generic (or element) from the rvalues
// that `map` names; an element whose value was not given keeps its value.
void write_td_delay_generic(const sdf_context_type& ctx, const vhpiHandleT& target, int32_t count,
                            const map_type& map) {
  vhpiHandleT it;
  if (vhpi_iterator(vhpiIndexedNames, target, it) != AvhpiErrorOk) internal_error("vhpiIndexedNames");
  // The reader keeps every value within max_delay_ps: the products fit.
  for (int32_t i = 0; i < count; i++) {
    vhpiHandleT el;
    if (vhpi_scan(it, el) != AvhpiErrorOk) internal_error("scan on vhpiIndexedNames");
    int32_t k = map[i] - 1;
    if (!ctx.values_set[k]) continue;
    if (vhpi_put_value(el, ctx.values[k] * 1000) != AvhpiErrorOk) internal_error("vhpi_put_value");
  }
}

// A VitalDelayType01 generic or element, or a VitalDelayType element.
void write_td_delay_generic(const sdf_context_type& ctx, const vhpiHandleT& target) {
  vhpiHandleT base;
  if (vhpi_handle(vhpiBaseType, target, base) != AvhpiErrorOk)
    internal_error("write_td_delay_generic: vhpiBaseType");
  if (vhpi_compare_handles(base, st.vitaldelaytype01)) {
    switch (ctx.value_count) {
      case 1: return write_td_delay_generic(ctx, target, 2, map_1);
      case 2: return write_td_delay_generic(ctx, target, 2, map_2);
      default: errors::error("timing generic type mismatch SDF timing specification");
    }
  }
  if (vhpi_compare_handles(base, st.vitaldelaytype)) {
    // A value the entry did not give (an empty rvalue, a triple without the
    // selected number) leaves the element as elaborated.
    if (!ctx.values_set[0]) return;
    if (vhpi_put_value(target, ctx.values[0] * 1000) != AvhpiErrorOk)
      internal_error("vhpi_put_value (vitaldelaytype)");
    return;
  }
  internal_error("write_td_delay_generic: unhandled generic type");
}

bool annotate_generic(const sdf_context_type& ctx, const char* name, int32_t len) {
  const sdf::port_spec_type& in_spec = ctx.ports[0];
  const sdf::port_spec_type& out_spec = ctx.ports[1];
  bool want_out = ctx.port_num == 2;

  // The interface lists an instance's generics first, then its ports.
  vhpiHandleT it, h, gen, in_port, out_port;
  bool has_gen = false, has_in = false, has_out = false;
  if (vhpi_iterator(vhpiDecls, st.sdf_inst, it) != AvhpiErrorOk) return false;
  AvhpiErrorT err = vhpi_scan(it, h);
  for (; err == AvhpiErrorOk && h.kind == vhpiGenericDeclK; err = vhpi_scan(it, h)) {
    if (!has_gen && name_compare(h, name, len, vhpiNameP)) {
      gen = h;
      has_gen = true;
    }
  }
  for (; err == AvhpiErrorOk && h.kind == vhpiPortDeclK; err = vhpi_scan(it, h)) {
    if (!has_in && name_compare(h, in_spec.name, in_spec.name_len, vhpiNameP)) {
      in_port = h;
      has_in = true;
    }
    if (want_out && !has_out && name_compare(h, out_spec.name, out_spec.name_len, vhpiNameP)) {
      out_port = h;
      has_out = true;
    }
    if (has_in && (!want_out || has_out)) break;
  }
  if (!has_gen || !has_in || (want_out && !has_out)) return false;

  vhpiHandleT base;
  if (vhpi_handle(vhpiBaseType, gen, base) != AvhpiErrorOk) internal_error("vhpiBaseType");
  if (vhpi_compare_handles(base, st.vitaldelaytype01)) {
    write_td_delay_generic(ctx, gen);
    return true;
  }
  if (vhpi_compare_handles(base, st.vitaldelayarraytype01) ||
      vhpi_compare_handles(base, st.vitaldelayarraytype)) {
    // One element per input bit, or per pair of input and output bits. An
    // index outside its port, or an element outside the generic, is refused
    // rather than written past the generic's storage.
    port_bounds gb = generic_get_bounds(gen);
    int64_t index = 0, length = 0;
    if (in_spec.left_index != sdf::invalid_dnumber &&
        !port_offset(in_port, in_spec.left_index, index, length))
      return false;
    if (want_out && out_spec.left_index != sdf::invalid_dnumber) {
      int64_t off = 0;
      if (!port_offset(out_port, out_spec.left_index, off, length)) return false;
      index = index * length + off;
    }
    if (index >= gb.length) return false;
    vhpiHandleT el;
    if (vhpi_handle_by_index(vhpiIndexedNames, gen, static_cast<uint32_t>(index), el) !=
        AvhpiErrorOk)
      internal_error("vhpiIndexedNames - gen_el");
    write_td_delay_generic(ctx, el);
    return true;
  }
  errors::error("vital: unhandled generic type");
}

// The reader's callbacks.

void sdf_header(const sdf_context_type& ctx) {
  if (!st.flag_dump) return;
  switch (ctx.version) {
    case sdf::SDF_2_1: astdio::put("found SDF file version 2.1"); break;
    case sdf::SDF_VERSION_UNKNOWN: astdio::put("found SDF file without version"); break;
    case sdf::SDF_VERSION_BAD: astdio::put("found SDF file with unknown version"); break;
  }
  astdio::new_line();
}

void sdf_celltype(const sdf_context_type& ctx) {
  if (st.flag_dump) {
    astdio::put("celltype: ");
    astdio::put(ctx.celltype, 1, ctx.celltype_len);
    astdio::new_line();
    astdio::put("instance:");
    return;
  }
  // Each cell's path starts again from the instance named by the option.
  st.sdf_inst = st.sdf_top;
}

bool sdf_instance(const sdf_context_type&, const char* name, int32_t len) {
  if (st.flag_dump) {
    astdio::put(' ');
    astdio::put(name, 1, len);
    return true;
  }
  return find_instance(st.sdf_inst, name, len);
}

bool sdf_instance_end(const sdf_context_type& ctx) {
  if (st.flag_dump) {
    astdio::new_line();
    return true;
  }
  // A directly instantiated entity has an empty component name; an empty
  // CELLTYPE names no cell, so it must not match that.
  if (ctx.celltype_len == 0) return false;
  switch (vhpi_get_kind(st.sdf_inst)) {
    case vhpiCompInstStmtK:
      return name_compare(st.sdf_inst, ctx.celltype, ctx.celltype_len, vhpiCompNameP);
    case vhpiRootInstK: {
      vhpiHandleT unit, entity;
      if (vhpi_handle(vhpiDesignUnit, st.sdf_inst, unit) != AvhpiErrorOk)
        internal_error("VhpiDesignUnit");
      if (vhpi_get_kind(unit) != vhpiArchBodyK) internal_error("sdf_instance_end");
      if (vhpi_handle(vhpiPrimaryUnit, unit, entity) != AvhpiErrorOk)
        internal_error("VhpiPrimaryUnit");
      return name_compare(entity, ctx.celltype, ctx.celltype_len, vhpiNameP);
    }
    default: return false;
  }
}

bool sdf_generic(const sdf_context_type& ctx, const char* name, int32_t len) {
  if (!st.flag_dump) return annotate_generic(ctx, name, len);
  astdio::put("generic: ");
  astdio::put(name, 1, len);
  if (ctx.value_count == 0) {
    astdio::put(' ');
    astdio::put_i64(stdout, ctx.values[0]);
  } else {
    for (int32_t i = 0; i < sdf::max_values; i++) {
      astdio::put(' ');
      if (ctx.values_set[i])
        astdio::put_i64(stdout, ctx.values[i]);
      else
        astdio::put('?');
    }
  }
  astdio::new_line();
  return true;
}

[[noreturn]] void no_filename(const char* text) {
  errors::error_c("no filename in sdf option '");
  errors::error_c(text);
  errors::error_e("'");
}

// One --sdf=[min=|typ=|max=]TOP=FILENAME argument.
void apply_sdf_option(const char* arg) {
  const char* text = arg + 6;
  sdf::sdf_mtm = sdf::TYPICAL;
  if (std::strlen(arg) >= 11) {
    struct prefix {
      const char* text;
      sdf::mtm_type mtm;
    };
    for (prefix p : {prefix{"typ=", sdf::TYPICAL}, prefix{"min=", sdf::MINIMUM},
                     prefix{"max=", sdf::MAXIMUM}}) {
      if (std::strncmp(text, p.text, 4) == 0) {
        sdf::sdf_mtm = p.mtm;
        text += 4;
        break;
      }
    }
  }
  get_root_inst(st.sdf_top);
  const char* p = text;
  for (;;) {
    while (*p == '/' || *p == '.') p++;
    if (*p == '=') break;
    if (*p == 0) no_filename(text);
    const char* end = p;
    while (*end != 0 && *end != '=' && *end != '.' && *end != '/') end++;
    auto len = static_cast<int32_t>(end - p);
    if (!find_instance(st.sdf_top, p, len)) {
      errors::error_c("cannot find instance '");
      errors::error_c(p, 1, len);
      errors::error_e("' for sdf annotation");
    }
    p = end;
  }
  if (p[1] == 0) no_filename(text);
  // The reader reports its failures itself; a file it did not read to its
  // end must not leave the run going as if it had been applied.
  if (!sdf::parse_sdf_file(p + 1, sdf_callbacks)) __tarn_fatal();
}

// The base types of the VITAL delay types, from ieee.vital_timing.
void find_vital_types() {
  vhpiHandleT it, pack;
  get_package_inst(it);
  for (;;) {
    if (vhpi_scan(it, pack) != AvhpiErrorOk)
      errors::error("package ieee.vital_timing not found, SDF annotation aborted");
    if (name_compare(pack, "vital_timing", vhpiNameP) &&
        name_compare(pack, "ieee", vhpiLibLogicalNameP))
      break;
  }
  vhpiHandleT decls, d;
  if (vhpi_iterator(vhpiDecls, pack, decls) != AvhpiErrorOk)
    errors::error("cannot iterate on vital_timing");
  struct wanted {
    const char* name;
    vhpiHandleT* dest;
  };
  const wanted types[] = {{"vitaldelaytype01", &st.vitaldelaytype01},
                          {"vitaldelayarraytype01", &st.vitaldelayarraytype01},
                          {"vitaldelaytype", &st.vitaldelaytype},
                          {"vitaldelayarraytype", &st.vitaldelayarraytype}};
  while (vhpi_scan(decls, d) == AvhpiErrorOk) {
    if (d.kind != vhpiSubtypeDeclK && d.kind != vhpiArrayTypeDeclK) continue;
    vhpiHandleT base;
    if (vhpi_handle(vhpiBaseType, d, base) != AvhpiErrorOk) continue;
    for (const wanted& w : types) {
      if (name_compare(d, w.name, vhpiNameP)) {
        *w.dest = base;
        break;
      }
    }
  }
  if (st.vitaldelaytype01.kind == vhpiUndefined)
    errors::error("cannot find VitalDelayType01 in ieee.vital_timing");
  if (st.vitaldelayarraytype01.kind == vhpiUndefined)
    errors::error("cannot find VitalDelayArrayType01 in ieee.vital_timing");
  if (st.vitaldelaytype.kind == vhpiUndefined)
    errors::error("cannot find VitalDelayType in ieee.vital_timing");
}

bool sdf_option(const char* opt) {
  size_t len = std::strlen(opt);
  if (len > 11 && std::strncmp(opt, "--sdf-dump=", 11) == 0) {
    // Read at once, before elaboration: the design is not touched.
    st.flag_dump = true;
    if (!sdf::parse_sdf_file(opt + 11, sdf_callbacks)) __tarn_fatal();
    return true;
  }
  if (len > 5 && std::strncmp(opt, "--sdf=", 6) == 0) {
    st.has_sdf_option = true;
    return true;
  }
  return false;
}

void sdf_help() {
  astdio::put(" --sdf=[min=|typ=|max=]TOP=FILENAME");
  astdio::new_line();
  astdio::put("    annotate TOP with SDF delay file FILENAME");
  astdio::new_line();
}

// After elaboration: every --sdf= option in command-line order, so a later
// file may overwrite what an earlier one wrote.
void sdf_start() {
  if (!st.has_sdf_option) return;
  st.flag_dump = false;
  find_vital_types();
  for (int32_t i = 1; i <= options::last_opt; i++) {
    const char* arg = options::argv[i];
    if (std::strlen(arg) > 5 && std::strncmp(arg, "--sdf=", 6) == 0) apply_sdf_option(arg);
  }
}
}  // namespace

const sdf::sdf_callbacks sdf_callbacks{sdf_header, sdf_celltype, sdf_instance, sdf_instance_end,
                                       sdf_generic};

const hooks_type sdf_hooks{sdf_option, sdf_help, hooks::proc_hook_nil, sdf_start,
                           hooks::proc_hook_nil};

void unit_init() {
  if (st.elaborated) return;
  st.elaborated = true;
  st.has_sdf_option = false;
  st.flag_dump = false;
  sdf::sdf_mtm = sdf::TYPICAL;
}

}  // namespace orb::vital_annotate
