#include "orb-vcd.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>

#include "orb-astdio.hpp"
#include "orb-avhpi.hpp"
#include "orb-dump_select.hpp"
#include "orb-errors.hpp"
#include "orb-processes.hpp"
#include "orb-rtis_addr.hpp"
#include "orb-rtis_types.hpp"
#include "orb-tables.hpp"
#include "orb-vstrings.hpp"

namespace orb::vcd {
namespace {
using namespace orb::avhpi;

// A plain stdio stream; the standard output is flushed, never closed.
class vcd_io_simple final : public vcd_io_handler {
 public:
  explicit vcd_io_simple(FILE* s) : stream_(s) {}
  void vcd_put(const char* text, uint32_t len) override { std::fwrite(text, len, 1, stream_); }
  void vcd_putc(char c) override { std::fputc(c, stream_); }
  bool vcd_close() override {
    if (stream_ == nullptr) return true;
    bool ok = std::ferror(stream_) == 0;
    if (stream_ == stdout)
      ok = std::fflush(stream_) == 0 && ok;
    else
      ok = std::fclose(stream_) == 0 && ok;
    stream_ = nullptr;
    return ok;
  }
  bool is_open() const override { return stream_ != nullptr; }

 private:
  FILE* stream_;
};

struct State {
  vcd_io_handler* handler = nullptr;
  bool flag_vcd_date = true;
  growable_table<verilog_wire_info, 0> vcd_table{32};
  bool window_open = false;  // --dump-start: the first time was written
} st;

constexpr char std_logic_chars[] = "UX01ZWLH-";

void vcd_put(const char* text) { st.handler->vcd_put(text, static_cast<uint32_t>(std::strlen(text))); }
void vcd_putc(char c) { st.handler->vcd_putc(c); }
void vcd_newline() { vcd_putc('\n'); }
void vcd_putline(const char* text) {
  vcd_put(text);
  vcd_newline();
}
void vcd_put_end() { vcd_putline("$end"); }

void vcd_put_i32(int32_t v) {
  char buf[12];
  int32_t first = vstrings::to_string(buf, 12, v);
  st.handler->vcd_put(buf + first, static_cast<uint32_t>(12 - first));
}

[[gnu::always_inline]] inline void vcd_put_i64(int64_t v) {
  char buf[21];
  int32_t first = vstrings::to_string(buf, 21, v);
  st.handler->vcd_put(buf + first, static_cast<uint32_t>(21 - first));
}

void vcd_put_name(const vhpiHandleT& obj) {
  char name[128];
  uint32_t len = vhpi_get_str(vhpiNameP, obj, name, sizeof name);
  st.handler->vcd_put(name, len < sizeof name ? len : sizeof name);
}

void vcd_put_idcode(int32_t n) {
  char code[8];
  st.handler->vcd_put(code, idcode(n, code));
}

void avhpi_error() {
  astdio::put("Vcd.Avhpi_Error!");
  astdio::new_line();
}

vcd_var_kind scalar_kind(tarn_rti_access rti) {
  if (rti->kind == TARN_RTIK_SUBTYPE_SCALAR)
    rti = reinterpret_cast<const tarn_rtin_subtype_scalar*>(rti)->basetype;
  if (rti == &std__standard__boolean__RTI.common) return VCD_BOOL;
  if (rti == &std__standard__bit__RTI.common) return VCD_BIT;
  if (rti == rtis_types::ieee_std_logic_1164_std_ulogic_rti_ptr) return VCD_STDLOGIC;
  if (rti->kind == TARN_RTIK_TYPE_I32) return VCD_INTEGER32;
  return VCD_BAD;
}

vcd_var_kind array_kind(tarn_rti_access rti) {
  const auto* arr = reinterpret_cast<const tarn_rtin_type_array*>(rti);
  if (arr->nbr_dim != 1) return VCD_BAD;
  tarn_rti_access index = arr->indexes[0];
  if (index->kind != TARN_RTIK_SUBTYPE_SCALAR) return VCD_BAD;
  if (reinterpret_cast<const tarn_rtin_subtype_scalar*>(index)->basetype->kind != TARN_RTIK_TYPE_I32)
    return VCD_BAD;
  switch (scalar_kind(arr->element)) {
    case VCD_BIT: return VCD_BITVECTOR;
    case VCD_STDLOGIC: return VCD_STDLOGIC_VECTOR;
    default: return VCD_BAD;
  }
}

const value_union& value_of(const tarn_signal* s, vcd_value_kind k) {
  return k == VCD_EFFECTIVE ? s->value : s->driving_value;
}

void put_std_logic(uint8_t pos) { vcd_putc(pos <= 8 ? std_logic_chars[pos] : '?'); }

// Inlined in the cycle output, which calls it per changed variable.
[[gnu::always_inline]] inline void vcd_put_var(int32_t n) {
  const verilog_wire_info& w = st.vcd_table[n];
  uint32_t len = element_count(w);
  switch (w.kind) {
    case VCD_BOOL:
    case VCD_BIT:
      vcd_putc(value_of(w.signals[0], w.value_kind).b2 != 0 ? '1' : '0');
      break;
    case VCD_STDLOGIC:
      put_std_logic(value_of(w.signals[0], w.value_kind).e8);
      break;
    case VCD_INTEGER32: {
      auto v = static_cast<uint32_t>(value_of(w.signals[0], w.value_kind).i32);
      vcd_putc('b');
      int top = 31;
      while (top > 0 && ((v >> top) & 1) == 0) top--;
      for (int i = top; i >= 0; i--) vcd_putc((v >> i) & 1 ? '1' : '0');
      vcd_putc(' ');
      break;
    }
    case VCD_BITVECTOR:
      vcd_putc('b');
      for (uint32_t i = 0; i < len; i++) vcd_putc(value_of(w.signals[i], w.value_kind).b2 ? '1' : '0');
      vcd_putc(' ');
      break;
    case VCD_STDLOGIC_VECTOR:
      vcd_putc('b');
      for (uint32_t i = 0; i < len; i++) put_std_logic(value_of(w.signals[i], w.value_kind).e8);
      vcd_putc(' ');
      break;
    case VCD_BAD:
      break;
  }
  vcd_put_idcode(n);
  vcd_newline();
}

void put_var_declaration(const vhpiHandleT& decl, const verilog_wire_info& info, int32_t n) {
  vcd_put("$var ");
  switch (info.kind) {
    case VCD_INTEGER32:
      vcd_put("integer 32");
      break;
    case VCD_BITVECTOR:
    case VCD_STDLOGIC_VECTOR:
      vcd_put("reg ");
      vcd_put_i32(static_cast<int32_t>(element_count(info)));
      break;
    default:
      vcd_put("reg 1");
  }
  vcd_putc(' ');
  vcd_put_idcode(n);
  vcd_putc(' ');
  vcd_put_name(decl);
  if (info.index_range != nullptr) {
    vcd_putc('[');
    vcd_put_i32(info.index_range->left);
    vcd_putc(':');
    vcd_put_i32(info.index_range->right);
    vcd_putc(']');
  }
  vcd_putc(' ');
  vcd_put_end();
}

void put_declaration(const vhpiHandleT& decl) {
  vhpiClassKindT k = vhpi_get_kind(decl);
  if (k != vhpiPortDeclK && k != vhpiSigDeclK) return;
  if (!dump_select::dumped(decl)) return;
  verilog_wire_info info;
  if (!get_verilog_wire(decl, info)) return;
  if (info.kind == VCD_BAD) {
    vcd_put("$comment ");
    vcd_put_name(decl);
    vcd_put(" is not handled ");
    vcd_put_end();
    return;
  }
  st.vcd_table.append(info);
  put_var_declaration(decl, info, st.vcd_table.last());
}

void put_scope(const vhpiHandleT& sub);

// A failed access abandons the region: its error line, and the file keeps
// what was written.
void vcd_put_hierarchy(const vhpiHandleT& region) {
  if (for_each(vhpiDecls, region, put_declaration) != AvhpiErrorOk ||
      for_each(vhpiInternalRegions, region, put_scope) != AvhpiErrorOk)
    avhpi_error();
}

void put_scope(const vhpiHandleT& sub) {
  vhpiClassKindT k = vhpi_get_kind(sub);
  if (k != vhpiBlockStmtK && k != vhpiCompInstStmtK && k != vhpiForGenerateK && k != vhpiIfGenerateK)
    return;
  if (!dump_select::dumped(sub)) return;
  vcd_put("$scope module ");
  vcd_put_name(sub);
  vcd_putc(' ');
  vcd_put_end();
  vcd_put_hierarchy(sub);
  vcd_put("$upscope ");
  vcd_put_end();
}

void vcd_cycle() {
  vcd_putc('#');
  vcd_put_i64(processes::cycle_time);
  vcd_newline();
  bool all = processes::cycle_time == 0;
  for (int32_t n = 0; n <= st.vcd_table.last(); n++)
    if (all || verilog_wire_changed(st.vcd_table[n], processes::cycle_time)) vcd_put_var(n);
}

// The cycle hook with --dump-start: nothing before the start; the first
// time step at or after it writes every value in $dumpvars, the later ones
// their changes as usual.
void vcd_window_cycle() {
  if (st.window_open) {
    vcd_cycle();
    return;
  }
  if (!dump_select::in_window(processes::cycle_time)) return;
  st.window_open = true;
  vcd_putc('#');
  vcd_put_i64(processes::cycle_time);
  vcd_newline();
  vcd_putline("$dumpvars");
  for (int32_t n = 0; n <= st.vcd_table.last(); n++) vcd_put_var(n);
  vcd_put_end();
}

// The output closed at exit when the finish hooks did not run, so that no
// ending loses the end of the file.
void close_at_exit() {
  if (st.handler != nullptr) st.handler->vcd_close();
}

bool vcd_option(const char* opt) {
  size_t len = std::strlen(opt);
  if (len < 5 || std::strncmp(opt, "--vcd", 5) != 0) return false;
  if (std::strcmp(opt, "--vcd-nodate") == 0) {
    st.flag_vcd_date = false;
    return true;
  }
  if (len <= 6 || opt[5] != '=') return false;
  if (st.handler != nullptr) errors::error("--vcd: file already set");
  const char* name = opt + 6;
  FILE* f = std::strcmp(name, "-") == 0 ? __tarn_get_stdout() : std::fopen(name, "wt");
  if (f == nullptr) {
    errors::error_c("cannot open ");
    errors::error_e(name);
  }
  auto* h = new (std::nothrow) vcd_io_simple(f);
  if (h == nullptr) out_of_memory();
  h->file_name = f == __tarn_get_stdout() ? errors::standard_output : name;
  set_handler(h);
  return true;
}

void vcd_help() {
  astdio::put(" --vcd=FILENAME     dump signal values into a VCD file");
  astdio::new_line();
  astdio::put(" --vcd-nodate       do not write date in VCD file");
  astdio::new_line();
}

void vcd_init() {
  if (st.handler == nullptr) return;
  if (st.flag_vcd_date) {
    vcd_putline("$date");
    vcd_put("  ");
    std::time_t now = std::time(nullptr);
    vcd_put(std::ctime(&now));
    vcd_put_end();
  }
  vcd_putline("$version");
  vcd_putline("  TARN v0");
  vcd_put_end();
  vcd_putline("$timescale");
  vcd_putline("  1 fs");
  vcd_put_end();
}

void vcd_start() {
  if (st.handler == nullptr) return;
  rtis_types::search_types_rti();
  vhpiHandleT root;
  get_root_inst(root);
  vcd_put_hierarchy(root);
  vcd_put("$enddefinitions ");
  vcd_put_end();
  hooks::register_cycle_hook(dump_select::has_window() ? vcd_window_cycle : vcd_cycle);
}

// Reported with the other outputs' errors once every output is finished.
void vcd_end() {
  if (st.handler == nullptr || !st.handler->is_open()) return;
  if (!st.handler->vcd_close()) errors::write_error(st.handler->file_name);
}
}  // namespace

const hooks_type vcd_hooks{vcd_option, vcd_help, vcd_init, vcd_start, vcd_end};

vcd_io_handler* current_handler() { return st.handler; }

void set_handler(vcd_io_handler* h) {
  st.handler = h;
  std::atexit(close_at_exit);
}

uint32_t idcode(int32_t n, char* code) {
  auto v = static_cast<uint32_t>(n);
  uint32_t len = 0;
  do {
    code[len++] = static_cast<char>(33 + v % 93);
    v /= 93;
  } while (v != 0);
  return len;
}

uint32_t element_count(const verilog_wire_info& w) {
  return w.index_range != nullptr ? w.index_range->len : 1;
}

bool get_verilog_wire(const vhpiHandleT& sig, verilog_wire_info& info) {
  info = {nullptr, nullptr, VCD_BAD, VCD_EFFECTIVE};
  vhpiHandleT subtype;
  if (vhpi_handle(vhpiSubtype, sig, subtype) != AvhpiErrorOk) {
    avhpi_error();
    return false;
  }
  tarn_rti_access rti = avhpi_get_rti(subtype);
  void* addr = avhpi_get_address(sig);
  switch (rti->kind) {
    case TARN_RTIK_TYPE_B2:
    case TARN_RTIK_TYPE_E8:
    case TARN_RTIK_SUBTYPE_SCALAR:
      info.kind = scalar_kind(rti);
      info.signals = static_cast<tarn_signal_ptr*>(addr);
      break;
    case TARN_RTIK_TYPE_ARRAY: {
      auto** fat = static_cast<void**>(addr);
      info.kind = array_kind(rti);
      info.signals = static_cast<tarn_signal_ptr*>(fat[0]);
      info.index_range = static_cast<const tarn_range_i32*>(fat[1]);
      break;
    }
    case TARN_RTIK_SUBTYPE_ARRAY:
    case TARN_RTIK_SUBTYPE_ARRAY_PTR: {
      const auto* st_rti = reinterpret_cast<const tarn_rtin_subtype_array*>(rti);
      info.kind = array_kind(st_rti->basetype);
      info.signals = static_cast<tarn_signal_ptr*>(
          rti->kind == TARN_RTIK_SUBTYPE_ARRAY ? addr : *static_cast<void**>(addr));
      info.index_range = static_cast<const tarn_range_i32*>(
          rtis_addr::loc_to_addr(st_rti->common.depth, st_rti->bounds, avhpi_get_context(sig)));
      break;
    }
    default:
      break;
  }
  if (info.index_range != nullptr && info.index_range->len == 0) {
    info.kind = VCD_BAD;
    info.index_range = nullptr;
    return true;
  }
  if (vhpi_get_kind(sig) == vhpiPortDeclK) {
    switch (vhpi_get_mode(sig)) {
      case vhpiOutMode: info.value_kind = VCD_DRIVING; break;
      case vhpiErrorMode: info.kind = VCD_BAD; break;
      default: info.value_kind = VCD_EFFECTIVE;
    }
  }
  return true;
}

bool verilog_wire_changed(const verilog_wire_info& w, tarn_time t) {
  uint32_t len = element_count(w);
  for (uint32_t i = 0; i < len; i++) {
    const tarn_signal* s = w.signals[i];
    if ((w.value_kind == VCD_EFFECTIVE ? s->last_event : s->last_active) == t) return true;
  }
  return false;
}

}  // namespace orb::vcd
