#include "orb-vpi.hpp"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "orb-astdio.hpp"
#include "orb-avhpi.hpp"
#include "orb-errors.hpp"
#include "orb-processes.hpp"
#include "orb-rtis_types.hpp"
#include "orb-signals.hpp"
#include "orb-tables.hpp"
#include "orb-vcd.hpp"

using namespace orb::avhpi;

// A handle given to the library: a callback, or a design object or iterator
// of the hierarchy access layer. Handles live until the program ends.
struct struct_vpihandle {
  PLI_INT32 mType;
  s_cb_data* cb;    // vpiCallback
  vhpiHandleT ref;  // every other type
};

namespace orb::vpi {
namespace {

// One stored callback of a reason that has at most one. The time record is
// copied too: libraries commonly register with the address of a local.
struct stored_cb {
  bool set;
  s_cb_data data;
  s_vpi_time time;
};

// A value-change registration. The callback data lives apart from the
// table, so that a callback registering another one (the table moves) still
// holds valid data.
struct vpi_var_type {
  verilog_wire_info info;
  s_cb_data* cb_data;
};

struct State {
  bool elab_done = false;
  const char* vpi_filename = nullptr;
  tarn_time sim_time = 0;
  bool design_ready = false;  // false until elaboration: no walk before
  stored_cb g_cbEndOfCompile{};
  stored_cb g_cbReadOnlySync{};
  stored_cb g_cbEndOfSimulation{};
  growable_table<vpi_var_type, 0> vpi_table{32};
  char tmpstring2[1024];
  char tmpstring3[1024];
} st;

constexpr int32_t tmp_len = static_cast<int32_t>(sizeof st.tmpstring2) - 1;
constexpr char std_logic_chars[] = "UX01ZWLH-";

// Names of the value formats, indexed by format; the four string and scalar
// formats are told as net formats in the diagnostics.
constexpr const char* format_names[] = {
    nullptr,        "vpiBinStrVal",   "vpiOctStrVal", "vpiDecStrVal", "vpiHexStrVal",
    "vpiScalarVal", "vpiIntVal",      "vpiRealVal",   "vpiStringVal", "vpiVectorVal",
    "vpiStrengthVal", "vpiTimeVal",   "vpiObjTypeVal",
};
constexpr PLI_INT32 last_format = vpiObjTypeVal;

void dbg_put(const char* text) { astdio::put(__tarn_get_stderr(), text); }
void dbgput_line(const char* text) {
  dbg_put(text);
  astdio::new_line(__tarn_get_stderr());
}

// "<routine>: [vpiNet, ]<format>" for an unsupported format.
void format_line(const char* routine, PLI_INT32 format) {
  dbg_put(routine);
  dbg_put(": ");
  if (format >= vpiOctStrVal && format <= vpiScalarVal) dbg_put("vpiNet, ");
  dbgput_line(format_names[format]);
}

vpiHandle new_handle(PLI_INT32 type, const vhpiHandleT& ref) {
  auto* h = new (std::nothrow) struct_vpihandle{type, nullptr, ref};
  if (h == nullptr) out_of_memory();
  return h;
}

// The design object of a handle, or null for a callback or no handle.
const vhpiHandleT* design_object(vpiHandle h) {
  if (h == nullptr || h->mType == vpiCallback) return nullptr;
  return &h->ref;
}

bool is_net_decl(const vhpiHandleT& obj) {
  vhpiClassKindT k = vhpi_get_kind(obj);
  return k == vhpiPortDeclK || k == vhpiSigDeclK;
}

// The VCD classification of the net behind a handle; VCD_BAD for anything
// that is not a port or signal.
verilog_wire_info net_info(vpiHandle h) {
  verilog_wire_info info{nullptr, nullptr, VCD_BAD, VCD_EFFECTIVE};
  const vhpiHandleT* obj = design_object(h);
  if (obj == nullptr || !is_net_decl(*obj) || !vcd::get_verilog_wire(*obj, info))
    return {nullptr, nullptr, VCD_BAD, VCD_EFFECTIVE};
  return info;
}

bool is_module_kind(vhpiClassKindT k) {
  switch (k) {
    case vhpiArchBodyK:
    case vhpiBlockStmtK:
    case vhpiCompInstStmtK:
    case vhpiEntityDeclK:
    case vhpiForGenerateK:
    case vhpiIfGenerateK:
      return true;
    default:
      return false;
  }
}

const value_union& value_of(const tarn_signal* s, vcd_value_kind k) {
  return k == VCD_DRIVING ? s->driving_value : s->value;
}

void call(stored_cb& cb) {
  if (cb.set && cb.data.cb_rtn != nullptr) cb.data.cb_rtn(&cb.data);
}

void store(stored_cb& cb, const s_cb_data& data) {
  cb.data = data;
  cb.set = true;
  if (data.time != nullptr) {
    cb.time = *data.time;
    cb.data.time = &cb.time;
  }
}

// The binary string of a net, in tmpstring3; null for what has none.
char* bin_str(vpiHandle h) {
  verilog_wire_info w = net_info(h);
  if (w.kind == VCD_BAD || w.kind == VCD_INTEGER32) return nullptr;
  uint32_t len = vcd::element_count(w);
  if (len > tmp_len) len = tmp_len;
  for (uint32_t i = 0; i < len; i++) {
    const value_union& v = value_of(w.signals[i], w.value_kind);
    char c;
    if (w.kind == VCD_STDLOGIC || w.kind == VCD_STDLOGIC_VECTOR)
      c = v.e8 <= 8 ? std_logic_chars[v.e8] : '?';
    else
      c = v.b2 != 0 ? '1' : '0';
    st.tmpstring3[i] = c;
  }
  st.tmpstring3[len] = '\0';
  return st.tmpstring3;
}

// Forces one element: its driving value and, through the kernel, its
// effective value. The signal is marked active so that the event flag this
// records is cleared with the others at the next update.
void force(tarn_signal_ptr sig, uint8_t v) {
  value_union val = make_value<uint8_t>(v);
  sig->driving_value = val;
  signals::mark_active(sig);
  signals::set_effective_value(sig, val);
}

void put_bin_str(vpiHandle h, const char* str) {
  verilog_wire_info w = net_info(h);
  bool b2;
  switch (w.kind) {
    case VCD_BOOL:
    case VCD_BIT:
    case VCD_BITVECTOR:
      b2 = true;
      break;
    case VCD_STDLOGIC:
    case VCD_STDLOGIC_VECTOR:
      b2 = false;
      break;
    default:
      return;
  }
  uint32_t len = vcd::element_count(w);
  bool ended = str == nullptr;  // no string: every element is missing
  for (uint32_t i = 0; i < len; i++) {
    char c = ended ? '\0' : str[i];
    if (c == '\0') ended = true;
    int v = -1;
    if (b2) {
      if (c == '0' || c == '1') v = c - '0';
    } else if (c != '\0') {
      const char* p = std::strchr(std_logic_chars, c);
      if (p != nullptr) v = static_cast<int>(p - std_logic_chars);
    }
    if (v < 0) {
      dbgput_line(b2 ? "ii_vpi_put_value_bin_str_B2: wrong character - signal wont be set"
                     : "ii_vpi_put_value_bin_str_B8: wrong character - signal wont be set");
      continue;
    }
    force(w.signals[i], static_cast<uint8_t>(v));
  }
}

// After the last delta cycle of each time: the read-only callback, then the
// value changes at the time just ended, then the time of the next report.
void vpi_cycle() {
  stored_cb& ro = st.g_cbReadOnlySync;
  if (ro.set) {
    auto t = static_cast<int32_t>(st.sim_time / 1000000);
    auto low = ro.data.time != nullptr ? static_cast<int32_t>(ro.data.time->low) : 0;
    if (low < t) call(ro);
  }
  // Registrations made by these callbacks fire from the next time on.
  int32_t last = st.vpi_table.last();
  for (int32_t n = 0; n <= last; n++) {
    const vpi_var_type& e = st.vpi_table[n];
    if (e.info.kind == VCD_BAD || !vcd::verilog_wire_changed(e.info, st.sim_time)) continue;
    s_cb_data* cb = e.cb_data;
    if (cb->cb_rtn != nullptr) cb->cb_rtn(cb);
  }
  if (__tarn_now != std_time_high) st.sim_time = __tarn_now;
}

bool vpi_option(const char* opt) {
  if (std::strlen(opt) < 7 || std::strncmp(opt, "--vpi=", 6) != 0) return false;
  char* name = strdup(opt + 6);
  if (name == nullptr) out_of_memory();
  st.vpi_filename = name;
  return true;
}

void vpi_help() {
  astdio::put(" --vpi=FILENAME     load VPI module");
  astdio::new_line();
}

void vpi_init() {
  st.sim_time = 0;
  if (st.vpi_filename == nullptr) return;
  if (loadVpiModule(st.vpi_filename) != 0) errors::error("cannot load VPI module");
}

void vpi_start() {
  if (st.vpi_filename == nullptr) return;
  rtis_types::search_types_rti();
  st.design_ready = true;
  hooks::register_cycle_hook(vpi_cycle);
  call(st.g_cbEndOfCompile);
}

void vpi_end() { call(st.g_cbEndOfSimulation); }

void* module_symbol(void* lib, const char* name) { return dlsym(lib, name); }

using vlog_startup_routine = void (*)();
using register_sim_routine = void (*)(void* table);

}  // namespace

// The function table: word 0 marks the layout.
void* const vpi_callbacks_table[vpi_table_words] = {
    reinterpret_cast<void*>(vpi_table_magic),
    reinterpret_cast<void*>(&vpi_register_systf),
    reinterpret_cast<void*>(&vpi_vprintf),
    reinterpret_cast<void*>(&vpi_mcd_close),
    reinterpret_cast<void*>(&vpi_mcd_name),
    reinterpret_cast<void*>(&vpi_mcd_open),
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    reinterpret_cast<void*>(&vpi_register_cb),
    reinterpret_cast<void*>(&vpi_remove_cb),
    nullptr,
    reinterpret_cast<void*>(&vpi_handle),
    reinterpret_cast<void*>(&vpi_iterate),
    reinterpret_cast<void*>(&vpi_scan),
    reinterpret_cast<void*>(&vpi_handle_by_index),
    reinterpret_cast<void*>(&vpi_get_time),
    reinterpret_cast<void*>(&vpi_get),
    reinterpret_cast<void*>(&vpi_get_str),
    reinterpret_cast<void*>(&vpi_get_value),
    reinterpret_cast<void*>(&vpi_put_value),
    reinterpret_cast<void*>(&vpi_free_object),
    reinterpret_cast<void*>(&vpi_get_vlog_info),
    nullptr,
    nullptr,
};

const hooks_type vpi_hooks{vpi_option, vpi_help, vpi_init, vpi_start, vpi_end};

void unit_init() {
  if (st.elab_done) return;
  st.elab_done = true;
  st.sim_time = 0;
  st.vpi_table.init();
}

int32_t loadVpiModule(const char* path) {
  dbg_put("loading VPI module '");
  dbg_put(path);
  dbgput_line("'");
  void* lib = dlopen(path, RTLD_LAZY);
  if (lib == nullptr) {
    const char* why = dlerror();
    dbgput_line(why != nullptr ? why : "unknown dlopen error");
    return -1;
  }
  void* startup = module_symbol(lib, "_vlog_startup_routines");
  void* reg = module_symbol(lib, "_vpi_register_sim");
  if (reg != nullptr) reinterpret_cast<register_sim_routine>(reg)(const_cast<void**>(vpi_callbacks_table));
  if (startup == nullptr) {
    startup = module_symbol(lib, "vlog_startup_routines");
    reg = module_symbol(lib, "vpi_register_sim");
    if (reg != nullptr) reinterpret_cast<register_sim_routine>(reg)(const_cast<void**>(vpi_callbacks_table));
    if (startup == nullptr) {
      dbgput_line("vlog_startup_routines not found");
      return -1;
    }
  }
  for (auto* r = static_cast<vlog_startup_routine*>(startup); *r != nullptr; r++) (*r)();
  dbgput_line("VPI module loaded!");
  return 0;
}

}  // namespace orb::vpi

using namespace orb;
using orb::vpi::st;

extern "C" {

vpiHandle vpi_iterate(PLI_INT32 type, vpiHandle ref) {
  vhpiHandleT res;
  if (type == vpiModule && ref == nullptr) {
    // The design cannot be walked before it is elaborated.
    if (!st.design_ready) return nullptr;
    get_root_inst(res);
    return vpi::new_handle(vpiModule, res);
  }
  const vhpiHandleT* obj = vpi::design_object(ref);
  if (obj == nullptr) return nullptr;
  vhpiOneToManyT rel;
  switch (type) {
    case vpiModule:
    case vpiInternalScope:
      rel = vhpiInternalRegions;
      break;
    case vpiNet:
      rel = vhpiDecls;
      break;
    default:
      return nullptr;
  }
  if (vhpi_iterator(rel, *obj, res) != AvhpiErrorOk) return nullptr;
  return vpi::new_handle(type, res);
}

vpiHandle vpi_scan(vpiHandle iterator) {
  if (iterator == nullptr || iterator->mType == vpiCallback) return nullptr;
  vhpiHandleT& it = iterator->ref;
  if (iterator->mType == vpiModule && vhpi_get_kind(it) == vhpiRootInstK) {
    vpiHandle h = vpi::new_handle(vpiModule, it);
    it = null_handle;
    return h;
  }
  vhpiHandleT res;
  for (;;) {
    if (vhpi_scan(it, res) != AvhpiErrorOk) return nullptr;
    switch (iterator->mType) {
      case vpiModule:
      case vpiInternalScope:
        if (vpi::is_module_kind(vhpi_get_kind(res))) return vpi::new_handle(vpiModule, res);
        break;
      case vpiNet:
        if (vpi::is_net_decl(res)) {
          verilog_wire_info info;
          if (vcd::get_verilog_wire(res, info) && info.kind != VCD_BAD)
            return vpi::new_handle(vpiNet, res);
        }
        break;
      default:
        return nullptr;
    }
  }
}

vpiHandle vpi_handle(PLI_INT32 type, vpiHandle ref) {
  const vhpiHandleT* obj = vpi::design_object(ref);
  if (obj == nullptr) return nullptr;
  if ((type == vpiLeftRange || type == vpiRightRange) && ref->mType == vpiNet)
    return vpi::new_handle(type, *obj);
  if (type == vpiScope && ref->mType == vpiModule) return vpi::new_handle(vpiScope, *obj);
  return nullptr;
}

PLI_INT32 vpi_get(PLI_INT32 property, vpiHandle object) {
  switch (property) {
    case vpiType:
      return object != nullptr ? object->mType : vpiUndefined;
    case vpiTimePrecision:
      return -9;  // nanoseconds, the unit of vpi_get_time
    default:
      vpi::dbgput_line("vpi_get: unknown property");
      return 0;
  }
}

char* vpi_get_str(PLI_INT32 property, vpiHandle object) {
  const vhpiHandleT* obj = vpi::design_object(object);
  if (obj == nullptr) return nullptr;
  char* buf = st.tmpstring2;
  int32_t len;
  switch (property) {
    case vpiName:
      len = vhpi_get_str(vhpiNameP, *obj, buf, vpi::tmp_len);
      break;
    case vpiFullName:
      len = vhpi_get_str(vhpiFullNameP, *obj, buf, vpi::tmp_len);
      break;
    default:
      vpi::dbgput_line("vpi_get_str: undefined property");
      return nullptr;
  }
  if (len > vpi::tmp_len) len = vpi::tmp_len;
  buf[len] = '\0';
  if (property == vpiFullName && len > 0) {
    // Dotted, without the leading separator.
    for (int32_t i = 0; i < len; i++)
      if (buf[i] == ':') buf[i] = '.';
    std::memmove(buf, buf + 1, static_cast<size_t>(len));
  }
  return buf;
}

void vpi_get_value(vpiHandle expr, p_vpi_value value) {
  if (value == nullptr) return;
  switch (value->format) {
    case vpiBinStrVal:
      value->value.str = vpi::bin_str(expr);
      return;
    case vpiIntVal: {
      if (expr == nullptr || (expr->mType != vpiLeftRange && expr->mType != vpiRightRange)) {
        vpi::dbgput_line("vpi_get_value: vpiIntVal, unknown mType");
        return;
      }
      verilog_wire_info w = vpi::net_info(expr);
      const tarn_range_i32* r = w.index_range;
      value->value.integer = r == nullptr ? 0 : expr->mType == vpiLeftRange ? r->left : r->right;
      return;
    }
    default:
      if (value->format < vpiBinStrVal || value->format > vpi::last_format)
        vpi::dbgput_line("vpi_get_value: unknown mFormat");
      else
        vpi::format_line("vpi_get_value", value->format);
  }
}

vpiHandle vpi_put_value(vpiHandle object, p_vpi_value value, p_vpi_time, PLI_INT32) {
  if (value == nullptr) return nullptr;
  if (value->format == vpiBinStrVal)
    vpi::put_bin_str(object, value->value.str);
  else if (value->format < vpiBinStrVal || value->format > vpi::last_format)
    vpi::dbgput_line("vpi_put_value: unknown mFormat");
  else
    vpi::format_line("vpi_put_value", value->format);
  return nullptr;
}

void vpi_get_time(vpiHandle, p_vpi_time time) {
  if (time == nullptr) return;
  time->type = vpiSimTime;
  time->high = 0;
  time->low = static_cast<PLI_UINT32>(st.sim_time / 1000000);
  time->real = 0;
}

vpiHandle vpi_register_cb(p_cb_data data) {
  if (data == nullptr) return nullptr;
  vpi::stored_cb* slot;
  switch (data->reason) {
    case cbValueChange: {
      auto* copy = new (std::nothrow) s_cb_data(*data);
      if (copy == nullptr) out_of_memory();
      verilog_wire_info info{nullptr, nullptr, VCD_BAD, VCD_EFFECTIVE};
      const vhpiHandleT* obj = vpi::design_object(data->obj);
      if (obj != nullptr) {
        vhpiClassKindT k = vhpi_get_kind(*obj);
        // Constants and generics have no signals to watch; anything else
        // that is not a net fails its classification with the access error.
        if (k != vhpiConstDeclK && k != vhpiGenericDeclK && !vcd::get_verilog_wire(*obj, info))
          info.kind = VCD_BAD;
      }
      st.vpi_table.append({info, copy});
      return nullptr;
    }
    case cbReadOnlySynch:
      slot = &st.g_cbReadOnlySync;
      break;
    case cbEndOfSimulation:
      slot = &st.g_cbEndOfSimulation;
      break;
    case cbEndOfCompile:
      slot = &st.g_cbEndOfCompile;
      st.sim_time = 0;
      break;
    default:
      vpi::dbgput_line("vpi_register_cb: unknwon reason");
      return nullptr;
  }
  vpi::store(*slot, *data);
  auto* h = new (std::nothrow) struct_vpihandle{vpiCallback, &slot->data, null_handle};
  if (h == nullptr) out_of_memory();
  return h;
}

PLI_INT32 vpi_remove_cb(vpiHandle) { return 0; }
PLI_INT32 vpi_free_object(vpiHandle) { return 0; }
PLI_UINT32 vpi_mcd_open(char*) { return 0; }
PLI_UINT32 vpi_mcd_close(PLI_UINT32) { return 0; }
char* vpi_mcd_name(PLI_UINT32) { return nullptr; }
PLI_INT32 vpi_get_vlog_info(void*) { return 0; }
vpiHandle vpi_handle_by_index(vpiHandle, PLI_INT32) { return nullptr; }
vpiHandle vpi_register_systf(void*) { return nullptr; }

PLI_INT32 vpi_printf(const char* format, ...) {
  if (format == nullptr) return 0;
  va_list args;
  va_start(args, format);
  int n = std::vfprintf(__tarn_get_stdout(), format, args);
  va_end(args);
  return n;
}

PLI_INT32 vpi_vprintf(const char*, va_list) { return 0; }

}  // extern "C"
