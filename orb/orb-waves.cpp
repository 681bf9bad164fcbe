#include "orb-waves.hpp"

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "orb-astdio.hpp"
#include "orb-avhpi.hpp"
#include "orb-avls.hpp"
#include "orb-dump_select.hpp"
#include "orb-errors.hpp"
#include "orb-processes.hpp"
#include "orb-rtis_addr.hpp"
#include "orb-rtis_types.hpp"
#include "orb-rtis_utils.hpp"
#include "orb-signal_map.hpp"
#include "orb-signals.hpp"
#include "orb-tables.hpp"

namespace orb::waves {
namespace {
using namespace orb::avhpi;
using errors::internal_error;
using rtis_utils::detail::as;

struct type_node {
  tarn_rti_access type_rti;
  rti_context context;
};

struct header_type {
  char name[4];
  int32_t pos;
};

// The cycle records after the first, gathered in a buffer and handed to
// the stream in blocks. The buffer is handed over when the next record
// might not fit; at the end of every record when the stream is the
// standard output, so that what others write there between the cycle hooks
// (the time display) keeps its place; and before anything else is written
// to the stream, at its end or its close on any ending. The other sections
// go to the stream directly, so that the bytes counted when a section
// starts are its position.
constexpr uint32_t cycle_buffer_size = 64 * 1024;
// The longest record parts: a time step, and a change (index step and the
// longest value).
constexpr uint32_t max_step = 10, max_change = 5 + 10;

struct cycle_output {
  uint8_t* text = nullptr;
  uint32_t len = 0;
  uint32_t size = 0;
  // The room made before a record: the record with every dumped signal at
  // its longest. The buffer is made larger than that.
  uint32_t record_room = 0;
  // The number of each dumped signal.
  signal_map numbers;
  // The numbers to write in the current record: their bits, and the
  // indexes of the words that hold one, each once.
  bit_word* changed = nullptr;
  uint32_t* changed_words = nullptr;
};

struct State {
  char* wave_filename = nullptr;
  FILE* wave_stream = nullptr;
  // Distinct names; after freezing in ascending strcmp order, without tree.
  growable_table<const char*, 1> str_table{16};
  avl_tree str_avl{16};
  int32_t strings_len = 0;
  growable_table<type_node, 1> types_table{16};
  avl_tree types_avl{16};
  growable_table<header_type, 1> section_table{16};
  // Entry n is the signal numbered n.
  growable_table<tarn_signal_ptr, 1> dump_table{32};
  int32_t nbr_scopes = 0, nbr_scope_signals = 0, nbr_dumped_signals = 0;
  bool writing = false;  // false in the collect pass of the hierarchy
  bool in_cyc = false;
  tarn_time wave_time = 0;
  // Bytes written to the stream: the file position, also on a pipe.
  uint64_t written = 0;
  // The highest position the 32-bit fields of the directory can hold.
  uint64_t position_limit = INT32_MAX;
  bool position_overflow = false;
  bool snapshot_written = false;  // the directory has sections to list
  bool to_stdout = false;
  cycle_output cyc;
  bool window_open = false;  // --dump-start: the snapshot was written
} st;

// Hierarchy element kinds.
enum : uint8_t {
  EL_BLOCK = 3,
  EL_IF_GENERATE = 4,
  EL_FOR_GENERATE = 5,
  EL_INSTANCE = 6,
  EL_PACKAGE = 7,
  EL_PROCESS = 13,
  EL_END_SCOPE = 15,
  EL_SIGNAL = 16,
  EL_PORT_IN = 17,
  EL_PORT_OUT = 18,
  EL_PORT_INOUT = 19,
  EL_PORT_BUFFER = 20,
  EL_PORT_LINKAGE = 21,
};

// Codes of the well-known types, in the order they are written.
struct known_type {
  uint8_t code;
  tarn_rti_access rti;
};

// Primitive encodings; fixed-width numbers are little-endian.

void put_byte(uint8_t b) {
  std::fputc(b, st.wave_stream);
  st.written++;
}
void put_bytes(const void* p, size_t n) {
  std::fwrite(p, 1, n, st.wave_stream);
  st.written += n;
}

void put_fixed32(int32_t v) {
  auto u = static_cast<uint32_t>(v);
  uint8_t b[4];
  for (int i = 0; i < 4; i++) b[i] = static_cast<uint8_t>(u >> (8 * i));
  put_bytes(b, 4);
}

void put_fixed64(int64_t v) {
  auto u = static_cast<uint64_t>(v);
  uint8_t b[8];
  for (int i = 0; i < 8; i++) b[i] = static_cast<uint8_t>(u >> (8 * i));
  put_bytes(b, 8);
}

void put_double(double d) {
  int64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  put_fixed64(bits);
}

void put_uleb128(uint32_t v) {
  uint8_t b[5];
  size_t n = 0;
  for (;;) {
    uint8_t byte = v & 0x7f;
    v >>= 7;
    if (v == 0) {
      b[n++] = byte;
      break;
    }
    b[n++] = byte | 0x80;
  }
  put_bytes(b, n);
}

void put_lsleb128(int64_t v) {
  uint8_t b[10];
  size_t n = 0;
  for (;;) {
    uint8_t byte = static_cast<uint8_t>(v & 0x7f);
    v >>= 7;  // arithmetic shift: the sign is kept
    if ((v == 0 && (byte & 0x40) == 0) || (v == -1 && (byte & 0x40) != 0)) {
      b[n++] = byte;
      break;
    }
    b[n++] = byte | 0x80;
  }
  put_bytes(b, n);
}

void put_sleb128(int32_t v) { put_lsleb128(v); }

// Three letters and a NUL.
void put_marker(const char* name) { put_bytes(name, 4); }

// A section marker, entered in the directory with its position.
// The directory's 32-bit field of a position. A position past it makes the
// file a write error and is written as -1, which no position is, never as a
// wrapped number.
int32_t position() {
  if (st.written <= st.position_limit) return static_cast<int32_t>(st.written);
  st.position_overflow = true;
  return -1;
}

void wave_section(const char* name) {
  header_type h;
  std::memcpy(h.name, name, 4);
  h.pos = position();
  st.section_table.append(h);
  put_marker(name);
}

void put_zero4() { put_fixed32(0); }

// Byte order (1: little-endian), then the constants 4, 1, 0.
void wave_write_size_order() {
  static constexpr uint8_t block[4] = {1, 4, 1, 0};
  put_bytes(block, 4);
}

void write_value(value_union v, mode_type mode) {
  switch (mode) {
    case MODE_B2: put_byte(v.b2); break;
    case MODE_E8: put_byte(v.e8); break;
    case MODE_E32: put_uleb128(v.e32); break;
    case MODE_I32: put_sleb128(v.i32); break;
    case MODE_I64: put_lsleb128(v.i64); break;
    case MODE_F64: put_double(v.f64); break;
  }
}

void write_signal_value(const tarn_signal* sig) { write_value(sig->value, sig->mode); }

void avhpi_error() {
  astdio::put("Waves.Avhpi_Error!");
  astdio::new_line();
}

// String table.

int32_t string_compare(int32_t a, int32_t b) { return std::strcmp(st.str_table[a], st.str_table[b]); }

void create_string_id(const char* name) {
  if (name == nullptr) return;
  st.str_table.append(name);
  int32_t n = st.str_table.last();
  st.str_avl.append({n, 0, 0, 1});
  if (avls::get_node(st.str_avl, string_compare, n) != n) {
    st.str_table.set_last(n - 1);
    st.str_avl.set_last(n - 1);
    return;
  }
  st.strings_len += static_cast<int32_t>(std::strlen(name));
}

void collect_in_order(const growable_table<const char*, 1>& from, int32_t node,
                      growable_table<const char*, 1>& to) {
  if (node == 0) return;
  collect_in_order(from, st.str_avl[node].left, to);
  to.append(from[st.str_avl[node].val]);
  collect_in_order(from, st.str_avl[node].right, to);
}

void freeze_strings() {
  growable_table<const char*, 1> sorted{st.str_table.count() > 0 ? st.str_table.count() : 1};
  sorted.init();
  if (st.str_avl.last() >= 1) collect_in_order(st.str_table, 1, sorted);
  st.str_table.free();
  st.str_table = sorted;
  st.str_avl.free();
}

void write_string_id(const char* name) {
  int32_t id = 0;
  if (name != nullptr) {
    int32_t lo = 1, hi = st.str_table.last();
    while (lo <= hi) {
      int32_t mid = lo + (hi - lo) / 2;
      int c = std::strcmp(name, st.str_table[mid]);
      if (c == 0) {
        id = mid;
        break;
      }
      if (c < 0)
        hi = mid - 1;
      else
        lo = mid + 1;
    }
  }
  put_uleb128(static_cast<uint32_t>(id));
}

// A count in base 32, least significant digit first; 128 marks the digits
// that are followed by more.
void put_shared_count(uint32_t v) {
  while (v >= 32) {
    put_byte(static_cast<uint8_t>(128 + v % 32));
    v /= 32;
  }
  put_byte(static_cast<uint8_t>(v));
}

void write_strings() {
  wave_section("STR");
  put_zero4();
  put_fixed32(st.str_table.count());
  put_fixed32(st.strings_len);
  const char* prev = nullptr;
  for (int32_t i = 1; i <= st.str_table.last(); i++) {
    const char* s = st.str_table[i];
    uint32_t shared = 0;
    if (prev != nullptr) {
      while (prev[shared] != 0 && prev[shared] == s[shared]) shared++;
      put_shared_count(shared);
    }
    put_bytes(s + shared, std::strlen(s + shared));
    prev = s;
  }
  put_byte(0);
  put_marker("EOS");
}

// Type table.

template <typename T>
int32_t compare_addr(const T* a, const T* b) {
  auto x = reinterpret_cast<uintptr_t>(a), y = reinterpret_cast<uintptr_t>(b);
  return x < y ? -1 : x > y ? 1 : 0;
}

int32_t type_compare(int32_t a, int32_t b) {
  const type_node& x = st.types_table[a];
  const type_node& y = st.types_table[b];
  if (int32_t c = compare_addr(x.type_rti, y.type_rti)) return c;
  if (int32_t c = compare_addr(x.context.block, y.context.block)) return c;
  return compare_addr(static_cast<const char*>(x.context.base), static_cast<const char*>(y.context.base));
}

bool is_complex_array_subtype(tarn_rti_access rti) {
  return (rti->kind == TARN_RTIK_SUBTYPE_ARRAY || rti->kind == TARN_RTIK_SUBTYPE_ARRAY_PTR) &&
         rti->mode == tarn_rti_type_complex;
}

// The node of the type in types_avl (0 when absent) and its key context.
int32_t find_type(tarn_rti_access rti, rti_context ctxt, rti_context& key) {
  key = type_context(rti, ctxt);
  st.types_table.append({rti, key});
  int32_t tmp = st.types_table.last();
  int32_t node = avls::find_node(st.types_avl, type_compare, tmp);
  st.types_table.set_last(tmp - 1);
  return node;
}

void create_type(tarn_rti_access rti, rti_context ctxt);

void create_components(tarn_rti_access rti, rti_context key, rti_context ctxt) {
  switch (rti->kind) {
    case TARN_RTIK_TYPE_B2:
    case TARN_RTIK_TYPE_E8: {
      const auto* e = as<tarn_rtin_type_enum>(rti);
      create_string_id(e->name);
      for (uint32_t i = 0; i < e->nbr; i++) create_string_id(e->names[i]);
      break;
    }
    case TARN_RTIK_TYPE_I32:
    case TARN_RTIK_TYPE_I64:
    case TARN_RTIK_TYPE_F64:
      create_string_id(as<tarn_rtin_type_scalar>(rti)->name);
      break;
    case TARN_RTIK_TYPE_P32:
    case TARN_RTIK_TYPE_P64: {
      const auto* p = as<tarn_rtin_type_physical>(rti);
      create_string_id(p->name);
      for (uint32_t i = 0; i < p->nbr; i++) create_string_id(as<tarn_rtin_unit>(p->units[i])->name);
      break;
    }
    case TARN_RTIK_TYPE_ARRAY: {
      const auto* a = as<tarn_rtin_type_array>(rti);
      create_string_id(a->name);
      create_type(a->element, key);
      for (uint32_t i = 0; i < a->nbr_dim; i++) create_type(a->indexes[i], key);
      break;
    }
    case TARN_RTIK_TYPE_RECORD: {
      const auto* r = as<tarn_rtin_type_record>(rti);
      create_string_id(r->name);
      for (uint32_t i = 0; i < r->nbrel; i++) {
        const auto* el = as<tarn_rtin_element>(r->elements[i]);
        create_string_id(el->name);
        create_type(el->eltype, key);
      }
      break;
    }
    case TARN_RTIK_SUBTYPE_SCALAR: {
      const auto* s = as<tarn_rtin_subtype_scalar>(rti);
      create_string_id(s->name);
      create_type(s->basetype, key);
      break;
    }
    case TARN_RTIK_SUBTYPE_ARRAY:
    case TARN_RTIK_SUBTYPE_ARRAY_PTR: {
      const auto* s = as<tarn_rtin_subtype_array>(rti);
      create_string_id(s->name);
      create_type(s->basetype, is_complex_array_subtype(rti) ? ctxt : key);
      break;
    }
    default:
      internal_error("wave.create_type");
  }
}

void create_type(tarn_rti_access rti, rti_context ctxt) {
  rti_context key;
  if (find_type(rti, ctxt, key) != 0) return;
  create_components(rti, key, ctxt);
  st.types_table.append({rti, key});
  int32_t n = st.types_table.last();
  st.types_avl.append({n, 0, 0, 1});
  if (avls::get_node(st.types_avl, type_compare, n) != n) internal_error("wave.create_type(2)");
}

// The 1-based index of the type in types_table.
int32_t type_id(tarn_rti_access rti, rti_context ctxt) {
  rti_context key;
  int32_t node = find_type(rti, ctxt, key);
  return node == 0 ? 0 : st.types_avl[node].val;
}

void write_type_id(tarn_rti_access rti, rti_context ctxt) {
  int32_t id = type_id(rti, ctxt);
  if (id == 0) internal_error("write_type_id");
  put_uleb128(static_cast<uint32_t>(id));
}

// A range of a type of kind `kind`: the kind (plus 128 for downto), then
// the bounds.
void write_range(tarn_rti_access type, const void* range) {
  tarn_rtik kind = type->kind;
  if (range == nullptr) internal_error("waves.write_range: unhandled kind");
  switch (kind) {
    case TARN_RTIK_TYPE_B2:
    case TARN_RTIK_TYPE_E8: {
      const auto* r = static_cast<const tarn_range_e8*>(range);
      put_byte(static_cast<uint8_t>(kind + (r->dir == DIR_DOWNTO ? 128 : 0)));
      put_byte(r->left);
      put_byte(r->right);
      break;
    }
    case TARN_RTIK_TYPE_I32:
    case TARN_RTIK_TYPE_P32: {
      const auto* r = static_cast<const tarn_range_i32*>(range);
      put_byte(static_cast<uint8_t>(kind + (r->dir == DIR_DOWNTO ? 128 : 0)));
      put_sleb128(r->left);
      put_sleb128(r->right);
      break;
    }
    case TARN_RTIK_TYPE_I64:
    case TARN_RTIK_TYPE_P64: {
      const auto* r = static_cast<const tarn_range_i64*>(range);
      put_byte(static_cast<uint8_t>(kind + (r->dir == DIR_DOWNTO ? 128 : 0)));
      put_lsleb128(r->left);
      put_lsleb128(r->right);
      break;
    }
    case TARN_RTIK_TYPE_F64: {
      const auto* r = static_cast<const tarn_range_f64*>(range);
      put_byte(static_cast<uint8_t>(kind + (r->dir == DIR_DOWNTO ? 128 : 0)));
      put_double(r->left);
      put_double(r->right);
      break;
    }
    default:
      internal_error("waves.write_range: unhandled kind");
  }
}

tarn_rti_access scalar_base(tarn_rti_access t) {
  return t->kind == TARN_RTIK_SUBTYPE_SCALAR ? as<tarn_rtin_subtype_scalar>(t)->basetype : t;
}

void write_units(const tarn_rtin_type_physical* p) {
  put_uleb128(p->nbr);
  bool by_ref;
  switch (p->common.mode) {
    case 0: by_ref = false; break;
    case 1: by_ref = true; break;
    default: internal_error("wave.write_types(P32/P64)");
  }
  for (uint32_t i = 0; i < p->nbr; i++) {
    const auto* u = as<tarn_rtin_unit>(p->units[i]);
    write_string_id(u->name);
    switch (p->common.kind) {
      case TARN_RTIK_TYPE_P32: {
        int32_t v = u->value.unit_32;
        if (by_ref) std::memcpy(&v, u->value.unit_addr, sizeof v);
        put_sleb128(v);
        break;
      }
      case TARN_RTIK_TYPE_P64: {
        int64_t v = u->value.unit_64;
        if (by_ref) std::memcpy(&v, u->value.unit_addr, sizeof v);
        put_lsleb128(v);
        break;
      }
      default:
        internal_error(by_ref ? "wave.write_types(P32/P64-1)" : "wave.write_types(P32/P64-0)");
    }
  }
}

void write_type(const type_node& t) {
  tarn_rti_access rti = t.type_rti;
  put_byte(rti->kind);
  switch (rti->kind) {
    case TARN_RTIK_TYPE_B2:
    case TARN_RTIK_TYPE_E8: {
      const auto* e = as<tarn_rtin_type_enum>(rti);
      write_string_id(e->name);
      put_uleb128(e->nbr);
      for (uint32_t i = 0; i < e->nbr; i++) write_string_id(e->names[i]);
      break;
    }
    case TARN_RTIK_TYPE_I32:
    case TARN_RTIK_TYPE_I64:
    case TARN_RTIK_TYPE_F64:
      write_string_id(as<tarn_rtin_type_scalar>(rti)->name);
      break;
    case TARN_RTIK_TYPE_P32:
    case TARN_RTIK_TYPE_P64: {
      const auto* p = as<tarn_rtin_type_physical>(rti);
      write_string_id(p->name);
      write_units(p);
      break;
    }
    case TARN_RTIK_TYPE_ARRAY: {
      const auto* a = as<tarn_rtin_type_array>(rti);
      write_string_id(a->name);
      write_type_id(a->element, t.context);
      put_uleb128(a->nbr_dim);
      for (uint32_t i = 0; i < a->nbr_dim; i++) write_type_id(a->indexes[i], t.context);
      break;
    }
    case TARN_RTIK_TYPE_RECORD: {
      const auto* r = as<tarn_rtin_type_record>(rti);
      write_string_id(r->name);
      put_uleb128(r->nbrel);
      for (uint32_t i = 0; i < r->nbrel; i++) {
        const auto* el = as<tarn_rtin_element>(r->elements[i]);
        write_string_id(el->name);
        write_type_id(el->eltype, t.context);
      }
      break;
    }
    case TARN_RTIK_SUBTYPE_SCALAR: {
      const auto* s = as<tarn_rtin_subtype_scalar>(rti);
      write_string_id(s->name);
      write_type_id(s->basetype, t.context);
      write_range(s->basetype, rtis_addr::loc_to_addr(s->common.depth, s->range_loc, t.context));
      break;
    }
    case TARN_RTIK_SUBTYPE_ARRAY:
    case TARN_RTIK_SUBTYPE_ARRAY_PTR: {
      const auto* s = as<tarn_rtin_subtype_array>(rti);
      const auto* base = as<tarn_rtin_type_array>(s->basetype);
      write_string_id(s->name);
      write_type_id(s->basetype, t.context);
      rtis_addr::tarn_range_array rngs{};
      rtis_addr::bound_to_range(rtis_addr::loc_to_addr(s->common.depth, s->bounds, t.context), base,
                                rngs);
      for (uint32_t i = 0; i < base->nbr_dim; i++) write_range(scalar_base(base->indexes[i]), rngs.range[i]);
      break;
    }
    default:
      internal_error("wave.write_types");
  }
}

void write_types() {
  wave_section("TYP");
  put_zero4();
  put_fixed32(st.types_table.count());
  for (int32_t i = 1; i <= st.types_table.last(); i++) write_type(st.types_table[i]);
  put_byte(0);
}

void write_known_types() {
  rtis_types::search_types_rti();
  const known_type known[] = {
      {1, &std__standard__boolean__RTI.common},
      {2, &std__standard__bit__RTI.common},
      {3, rtis_types::ieee_std_logic_1164_std_ulogic_rti_ptr},
  };
  wave_section("WKT");
  put_zero4();
  for (const known_type& k : known) {
    if (k.rti == nullptr) continue;
    int32_t id = type_id(k.rti, null_context);
    if (id == 0) continue;
    put_byte(k.code);
    put_uleb128(static_cast<uint32_t>(id));
  }
  put_byte(0);
}

// Hierarchy.

void handle_scalar(void* addr, const vstring&, tarn_rti_access) {
  tarn_signal_ptr sig = *static_cast<tarn_signal_ptr*>(addr);
  auto n = reinterpret_cast<uintptr_t>(sig->clear_link);
  if (n == 0) {
    n = static_cast<uintptr_t>(++st.nbr_dumped_signals);
    sig->clear_link = reinterpret_cast<tarn_signal_ptr>(n);
  }
  put_uleb128(static_cast<uint32_t>(n));
}

void write_iterator_value(tarn_rti_access subtype, const void* addr) {
  value_union v;
  v.i64 = 0;
  switch (rtis_addr::get_base_type(subtype)->kind) {
    case TARN_RTIK_TYPE_B2:
    case TARN_RTIK_TYPE_E8:
      std::memcpy(&v, addr, 1);
      put_byte(v.e8);
      break;
    case TARN_RTIK_TYPE_E32:
      std::memcpy(&v, addr, 4);
      put_uleb128(v.e32);
      break;
    case TARN_RTIK_TYPE_I32:
      std::memcpy(&v, addr, 4);
      put_sleb128(v.i32);
      break;
    case TARN_RTIK_TYPE_I64:
      std::memcpy(&v, addr, 8);
      put_lsleb128(v.i64);
      break;
    case TARN_RTIK_TYPE_F64:
      std::memcpy(&v, addr, 8);
      put_double(v.f64);
      break;
    default:
      internal_error("bad iterator type");
  }
}

uint8_t element_kind(const vhpiHandleT& h) {
  switch (vhpi_get_kind(h)) {
    case vhpiBlockStmtK: return EL_BLOCK;
    case vhpiIfGenerateK: return EL_IF_GENERATE;
    case vhpiForGenerateK: return EL_FOR_GENERATE;
    case vhpiCompInstStmtK:
    case vhpiRootInstK: return EL_INSTANCE;
    case vhpiPackInstK: return EL_PACKAGE;
    case vhpiProcessStmtK: return EL_PROCESS;
    case vhpiSigDeclK: return EL_SIGNAL;
    case vhpiPortDeclK:
      switch (vhpi_get_mode(h)) {
        case vhpiInMode: return EL_PORT_IN;
        case vhpiOutMode: return EL_PORT_OUT;
        case vhpiInoutMode: return EL_PORT_INOUT;
        case vhpiBufferMode: return EL_PORT_BUFFER;
        case vhpiLinkageMode: return EL_PORT_LINKAGE;
        case vhpiErrorMode: return EL_SIGNAL;
      }
      return EL_SIGNAL;
    default: internal_error("write_hierarchy_el");
  }
}

void write_hierarchy_el(const vhpiHandleT& h) {
  uint8_t kind = element_kind(h);
  put_byte(kind);
  write_string_id(avhpi_get_base_name(h));
  vhpiHandleT param, subtype;
  switch (kind) {
    case EL_FOR_GENERATE:
      if (vhpi_handle(vhpiIterScheme, h, param) != AvhpiErrorOk ||
          vhpi_handle(vhpiSubtype, param, subtype) != AvhpiErrorOk) {
        avhpi_error();
        return;
      }
      write_type_id(avhpi_get_rti(subtype), avhpi_get_context(subtype));
      write_iterator_value(avhpi_get_rti(subtype), avhpi_get_address(param));
      break;
    case EL_SIGNAL:
    case EL_PORT_IN:
    case EL_PORT_OUT:
    case EL_PORT_INOUT:
    case EL_PORT_BUFFER:
    case EL_PORT_LINKAGE:
      if (vhpi_handle(vhpiSubtype, h, subtype) != AvhpiErrorOk) {
        avhpi_error();
        return;
      }
      write_type_id(avhpi_get_rti(subtype), avhpi_get_context(subtype));
      rtis_utils::foreach_scalar(avhpi_get_context(h), avhpi_get_rti(subtype), avhpi_get_address(h),
                                 true, handle_scalar);
      break;
    default:
      break;
  }
}

// Collect pass: the names and types an element needs.
void collect_el(const vhpiHandleT& h, vhpiOneToOneT type_rel) {
  create_string_id(avhpi_get_base_name(h));
  vhpiHandleT obj = h, subtype;
  if (type_rel == vhpiIterScheme && vhpi_handle(vhpiIterScheme, h, obj) != AvhpiErrorOk) {
    avhpi_error();
    return;
  }
  if (vhpi_handle(vhpiSubtype, obj, subtype) != AvhpiErrorOk) {
    avhpi_error();
    return;
  }
  create_type(avhpi_get_rti(subtype), avhpi_get_context(subtype));
}

void put_declaration(const vhpiHandleT& decl) {
  vhpiClassKindT k = vhpi_get_kind(decl);
  if (k != vhpiPortDeclK && k != vhpiSigDeclK) return;
  if (!dump_select::dumped(decl)) return;
  if (st.writing) {
    write_hierarchy_el(decl);
  } else {
    st.nbr_scope_signals++;
    collect_el(decl, vhpiSubtype);
  }
}

void put_block(const vhpiHandleT& block);

void put_region(const vhpiHandleT& sub) {
  if (!dump_select::dumped(sub)) return;
  if (!st.writing) st.nbr_scopes++;
  switch (vhpi_get_kind(sub)) {
    case vhpiBlockStmtK:
    case vhpiCompInstStmtK:
    case vhpiForGenerateK:
    case vhpiIfGenerateK:
      put_block(sub);
      break;
    case vhpiProcessStmtK:
      if (st.writing)
        write_hierarchy_el(sub);
      else
        create_string_id(avhpi_get_base_name(sub));
      break;
    default:
      internal_error("wave_put_hierarchy_1");
  }
}

void put_block(const vhpiHandleT& block) {
  if (st.writing)
    write_hierarchy_el(block);
  else if (vhpi_get_kind(block) == vhpiForGenerateK)
    collect_el(block, vhpiIterScheme);
  else
    create_string_id(avhpi_get_base_name(block));
  if (for_each(vhpiDecls, block, put_declaration) != AvhpiErrorOk) avhpi_error();
  if (vhpi_get_kind(block) != vhpiPackInstK &&
      for_each(vhpiInternalRegions, block, put_region) != AvhpiErrorOk)
    avhpi_error();
  // Closed also after an access error, so that the nesting stays balanced.
  if (st.writing) put_byte(EL_END_SCOPE);
}

void wave_put_hierarchy() {
  vhpiHandleT packs;
  get_package_inst(packs);
  auto put_package = [](const vhpiHandleT& pack) {
    if (dump_select::dumped(pack)) put_block(pack);
  };
  if (scan_all(packs, put_package) != AvhpiErrorOk) {
    avhpi_error();
    return;
  }
  vhpiHandleT root;
  get_root_inst(root);
  put_block(root);
}

void write_hierarchy() {
  growable_table<tarn_signal_ptr, 0>& sigs = signals::sig_table();
  for (int32_t i = 0; i <= sigs.last(); i++)
    if (sigs[i]->clear_link != nullptr) internal_error("wave.write_hierarchy");
  wave_section("HIE");
  put_zero4();
  put_fixed32(st.nbr_scopes);
  put_fixed32(st.nbr_scope_signals);
  put_fixed32(sigs.last() + 1);
  st.writing = true;
  wave_put_hierarchy();
  put_byte(0);

  // The numbers borrowed clear_link; give it back before the simulation.
  st.dump_table.init();
  st.dump_table.set_last(st.nbr_dumped_signals);
  for (int32_t n = 1; n <= st.nbr_dumped_signals; n++) st.dump_table[n] = nullptr;
  for (int32_t i = 0; i <= sigs.last(); i++) {
    tarn_signal_ptr sig = sigs[i];
    auto n = static_cast<int32_t>(reinterpret_cast<uintptr_t>(sig->clear_link));
    if (n == 0) continue;
    if (st.dump_table[n] != nullptr) internal_error("wave.write_hierarchy(2)");
    st.dump_table[n] = sig;
    sig->clear_link = nullptr;
  }
  // A signal the hierarchy reached but the kernel never created (a record
  // laid down by hand) has no entry: stop here rather than dump nothing.
  for (int32_t n = 1; n <= st.nbr_dumped_signals; n++)
    if (st.dump_table[n] == nullptr) internal_error("wave.write_hierarchy(3)");
}

void write_snapshot() {
  wave_section("SNP");
  put_zero4();
  put_fixed64(processes::cycle_time);
  for (int32_t n = 1; n <= st.dump_table.last(); n++) write_signal_value(st.dump_table[n]);
  put_marker("ESN");
}

void flush_cycles() {
  if (st.cyc.len == 0) return;
  put_bytes(st.cyc.text, st.cyc.len);
  st.cyc.len = 0;
}

inline void cycle_room(uint32_t n) {
  if (st.cyc.len + n > st.cyc.size) flush_cycles();
}

// The encodings of the records, at p (which has room); each returns the
// end of what it wrote.
inline uint8_t* buf_uleb128(uint8_t* p, uint32_t v) {
  while (v >= 0x80) {
    *p++ = static_cast<uint8_t>(v | 0x80);
    v >>= 7;
  }
  *p++ = static_cast<uint8_t>(v);
  return p;
}

inline uint8_t* buf_lsleb128(uint8_t* p, int64_t v) {
  for (;;) {
    auto byte = static_cast<uint8_t>(v & 0x7f);
    v >>= 7;  // arithmetic shift: the sign is kept
    if ((v == 0 && (byte & 0x40) == 0) || (v == -1 && (byte & 0x40) != 0)) {
      *p++ = byte;
      return p;
    }
    *p++ = byte | 0x80;
  }
}

inline uint8_t* buf_value(uint8_t* p, const tarn_signal* sig) {
  const value_union v = sig->value;
  switch (sig->mode) {
    case MODE_B2: *p++ = v.b2; break;
    case MODE_E8: *p++ = v.e8; break;
    case MODE_E32: p = buf_uleb128(p, v.e32); break;
    case MODE_I32: p = buf_lsleb128(p, v.i32); break;
    case MODE_I64: p = buf_lsleb128(p, v.i64); break;
    case MODE_F64: {
      uint64_t bits;
      std::memcpy(&bits, &v.f64, sizeof bits);
      for (int i = 0; i < 8; i++) p[i] = static_cast<uint8_t>(bits >> (8 * i));
      p += 8;
      break;
    }
  }
  return p;
}

// The changes of the marked signals in number order; the set is left
// empty.
void put_changes(uint32_t nbr_words) {
  bit_word* const changed = st.cyc.changed;
  uint32_t* const words = st.cyc.changed_words;
  tarn_signal_ptr* const dump = st.dump_table.table;  // signal n at n - 1
  if (nbr_words > 1) sort_words(words, nbr_words);
  uint8_t* p = st.cyc.text + st.cyc.len;
  uint32_t prev = 0;
  for (uint32_t k = 0; k < nbr_words; k++) {
    const uint32_t wi = words[k];
    bit_word word = changed[wi];
    changed[wi] = 0;
    do {
      const uint32_t n = wi * word_bits + static_cast<uint32_t>(std::countr_zero(word));
      word &= word - 1;
      p = buf_uleb128(p, n - prev);
      prev = n;
      p = buf_value(p, dump[n - 1]);
    } while (word != 0);
  }
  st.cyc.len = static_cast<uint32_t>(p - st.cyc.text);
}

// The dumped signals on the change list, as the bits of their numbers: the
// number of words set.
uint32_t mark_changes() {
  bit_word* const changed = st.cyc.changed;
  uint32_t* const words = st.cyc.changed_words;
  uint32_t nbr_words = 0;
  const signal_map numbers = st.cyc.numbers;  // in registers: the stores below could alias it
  const tarn_signal_ptr* const list = signals::changes.table;
  const int32_t count = signals::changes.count;
  for (int32_t i = 0; i < count; i++) {
    const int32_t n = numbers.find(list[i]);
    if (n == 0) continue;  // watched by another writer only
    const auto w = static_cast<uint32_t>(n) / word_bits;
    if (changed[w] == 0) words[nbr_words++] = w;
    changed[w] |= bit_word{1} << (static_cast<uint32_t>(n) % word_bits);
  }
  return nbr_words;
}

// The changes of the record, from the change list, and its end.
void put_record_changes() {
  const uint32_t nbr_words = mark_changes();
  if (nbr_words != 0) put_changes(nbr_words);
  st.cyc.text[st.cyc.len++] = 0;
}

// The first record, with the time in full. The change list holds every
// dumped signal that had an event since it was armed with the file's
// start or, with --dump-start, emptied after the snapshot: the changes
// since the values the file last gave. The record's start is written
// directly and the rest through the (empty) cycle buffer, emptied at once.
void write_first_cycle() {
  wave_section("CYC");
  put_fixed64(processes::cycle_time);
  st.in_cyc = true;
  st.wave_time = processes::cycle_time;
  cycle_room(st.cyc.record_room);
  put_record_changes();
  flush_cycles();
}

// Hot path. A record holds the dumped signals that had an event since the
// previous one, in number order: those on the change list.
void wave_cycle() {
  if (!st.in_cyc) [[unlikely]] {
    write_first_cycle();
  } else {
    const tarn_time t = processes::cycle_time;
    cycle_room(st.cyc.record_room);
    uint8_t* p = st.cyc.text + st.cyc.len;
    p = buf_lsleb128(p, t - st.wave_time);
    st.cyc.len = static_cast<uint32_t>(p - st.cyc.text);
    st.wave_time = t;
    put_record_changes();
  }
  signals::changes_read();
  if (st.to_stdout) flush_cycles();
}

// The cycle hook with --dump-start: nothing before the start; the first
// time step at or after it is the snapshot, and the changes up to it are
// forgotten, so that the first cycle record (in full) holds those of the
// next one.
void wave_window_cycle() {
  if (st.window_open) {
    wave_cycle();
    return;
  }
  if (dump_select::in_window(processes::cycle_time)) {
    st.window_open = true;
    write_snapshot();
    std::fflush(st.wave_stream);
  }
  // The change list is emptied once each of its readers has read it.
  signals::changes_read();
}

// The buffer, the numbers and the watch of the dumped signals, before the
// first cycle.
void prepare_cycles() {
  const int32_t nbr = st.dump_table.count();
  const size_t nbr_words = static_cast<size_t>(nbr) / word_bits + 1;
  st.cyc.changed = static_cast<bit_word*>(std::calloc(nbr_words, sizeof(bit_word)));
  st.cyc.changed_words = static_cast<uint32_t*>(std::malloc(nbr_words * sizeof(uint32_t)));
  if (st.cyc.changed == nullptr || st.cyc.changed_words == nullptr) out_of_memory();
  st.cyc.numbers.init(nbr);
  for (int32_t n = 1; n <= st.dump_table.last(); n++) {
    st.cyc.numbers.insert(st.dump_table[n], n);
    signals::watch_changes(st.dump_table[n]);
  }
  signals::add_changes_reader();
  const uint64_t record = max_step + 1 + static_cast<uint64_t>(max_change) * static_cast<uint64_t>(nbr);
  if (record > UINT32_MAX - cycle_buffer_size) out_of_memory();
  st.cyc.record_room = static_cast<uint32_t>(record);
  st.cyc.size = record > cycle_buffer_size / 2 ? st.cyc.record_room + cycle_buffer_size : cycle_buffer_size;
  st.cyc.text = static_cast<uint8_t*>(std::malloc(st.cyc.size));
  if (st.cyc.text == nullptr) out_of_memory();
}

// Closes the stream (the standard output is only flushed); false when not
// everything reached it or a position did not fit its field.
bool close_stream() {
  FILE* s = st.wave_stream;
  st.wave_stream = nullptr;
  bool ok = std::ferror(s) == 0 && !st.position_overflow;
  if (s == __tarn_get_stdout())
    ok = std::fflush(s) == 0 && ok;
  else
    ok = std::fclose(s) == 0 && ok;
  return ok;
}

// The file is closed at exit when the finish hooks did not run, so that no
// ending loses what was written.
void close_at_exit() {
  if (st.wave_stream == nullptr) return;
  flush_cycles();
  close_stream();
}

const char* output_name() {
  return std::strcmp(st.wave_filename, "-") == 0 ? errors::standard_output : st.wave_filename;
}

bool wave_option(const char* opt) {
  size_t len = std::strlen(opt);
  if (len < 6 || std::strncmp(opt, "--wave", 6) != 0) return false;
  if (len == 6 || opt[6] != '=') return false;
  std::free(st.wave_filename);
  st.wave_filename = strdup(opt + 7);
  if (st.wave_filename == nullptr) out_of_memory();
  return true;
}

void wave_help() {
  astdio::put(" --wave=FILENAME    dump signal values into a wave file");
  astdio::new_line();
}

void wave_init() {
  if (st.wave_filename == nullptr) return;
  FILE* f = std::strcmp(st.wave_filename, "-") == 0 ? __tarn_get_stdout()
                                                      : std::fopen(st.wave_filename, "wb");
  if (f == nullptr) {
    errors::error_c("cannot open ");
    errors::error_e(st.wave_filename);
  }
  st.wave_stream = f;
  st.to_stdout = f == __tarn_get_stdout();
  std::atexit(close_at_exit);
}

void wave_start() {
  if (st.wave_stream == nullptr) return;
  static constexpr uint8_t header[12] = {'T', 'A', 'R', 'N', 'w', 'a', 'v', 'e', '\n', 16, 0, 1};
  put_bytes(header, sizeof header);
  wave_write_size_order();

  st.str_table.init();
  st.str_avl.init();
  st.types_table.init();
  st.types_avl.init();
  st.section_table.init();
  st.writing = false;
  wave_put_hierarchy();
  freeze_strings();
  write_strings();
  write_types();
  write_known_types();
  write_hierarchy();
  wave_section("EOH");
  // With --dump-start the snapshot comes with the window's first time step,
  // if any; the sections before it are complete, and the directory lists
  // them.
  if (!dump_select::has_window()) write_snapshot();
  st.snapshot_written = true;
  prepare_cycles();
  hooks::register_cycle_hook(dump_select::has_window() ? wave_window_cycle : wave_cycle);
  std::fflush(st.wave_stream);
}

// Runs on every ending after the init hooks. Before the snapshot the file
// has no sections to list (the run ended before or inside the start hook):
// it is only closed.
void wave_end() {
  if (st.wave_stream == nullptr) return;
  flush_cycles();
  if (!st.snapshot_written) {
    if (!close_stream()) errors::write_error(output_name());
    return;
  }
  if (st.in_cyc) {
    put_lsleb128(-1);
    put_marker("ECY");
    st.in_cyc = false;
  }
  const int32_t dir = position();
  wave_section("DIR");
  wave_write_size_order();
  put_fixed32(st.section_table.count());
  for (int32_t i = 1; i <= st.section_table.last(); i++) {
    put_bytes(st.section_table[i].name, 4);
    put_fixed32(st.section_table[i].pos);
  }
  put_marker("EOD");
  // The tail's own position is entered but written nowhere: no field of
  // the file can overflow with it.
  const bool overflow = st.position_overflow;
  wave_section("TAI");
  st.position_overflow = overflow;
  wave_write_size_order();
  put_fixed32(dir);
  if (!close_stream()) errors::write_error(output_name());
}
}  // namespace

const hooks_type wave_hooks{wave_option, wave_help, wave_init, wave_start, wave_end};

void set_position_limit(uint64_t limit) { st.position_limit = limit; }

rti_context type_context(tarn_rti_access rti, rti_context ctxt) {
  if (rti->kind == TARN_RTIK_TYPE_B2 || rti->kind == TARN_RTIK_TYPE_E8) return null_context;
  // Bounds computed at elaboration in the instance: one entry per instance,
  // under the context the object was found in (the one its bounds are read
  // from).
  if (is_complex_array_subtype(rti)) return ctxt;
  // A type whose range lies in an instance memory (depth above 0) belongs
  // to the instance at its own depth even though its max_depth says 0, as
  // every record of the compiled designs does: keying it with the null
  // context would lose the instance its range is read from.
  uint8_t level = rti->max_depth < rti->depth ? rti->depth : rti->max_depth;
  if (level == 0 || rtis_addr::is_null(ctxt)) return null_context;
  while (ctxt.block->common.depth > level) ctxt = rtis_addr::get_parent_context(ctxt);
  return ctxt;
}

}  // namespace orb::waves
