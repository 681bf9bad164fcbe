#include "orb-vpi.hpp"

#include <dlfcn.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "orb-astdio.hpp"
#include "orb-avhpi.hpp"
#include "orb-errors.hpp"
#include "orb-main.hpp"
#include "orb-options.hpp"
#include "orb-processes.hpp"
#include "orb-rtis_types.hpp"
#include "orb-signals.hpp"
#include "orb-tables.hpp"
#include "orb-vcd.hpp"

using namespace orb::avhpi;

namespace orb::vpi {
namespace {
constexpr uint32_t live_magic = 0x56504948;  // "VPIH"
constexpr uint32_t dead_magic = 0xdeadbeef;
}  // namespace
struct cb_state;
}  // namespace orb::vpi

// A handle given to the library. Design handles name a hierarchy object
// (with an element for a net bit); iterators hold the hierarchy iterator and
// the next result, found ahead so that an empty iteration is a null handle;
// callback handles hold the registration. Freed handles are marked dead and
// reused only after many others, so that a stale handle is refused rather
// than taken for a new one.
struct struct_vpihandle {
  uint32_t magic;
  PLI_INT32 mType;
  vhpiHandleT ref;
  int32_t elem;            // vpiNetBit: offset of the element from the left
  PLI_INT32 iter_of;       // vpiIterator: the type of the results
  vpiHandle ahead;         // vpiIterator: the next result, null at the end
  orb::vpi::cb_state* cb;  // vpiCallback
  vpiHandle free_next;
};

namespace orb::vpi {

// A registered callback.
struct cb_state {
  s_cb_data data;      // the library's record, with time and value below
  s_vpi_time time;     // the library's time record (its type for reports)
  s_vpi_value value;   // the library's value record (its format)
  tarn_time due;       // timers and synchronisations: the time they fire
  vpiHandle handle;
  bool live;
  // cbValueChange: the watched elements and their values last seen.
  tarn_signal_ptr* signals;
  uint32_t count;
  vcd_value_kind value_kind;
  mode_type mode;
  value_union* seen;
};

namespace {

// The kind of the elements of a net.
enum elem_kind : uint8_t { ELEM_B2, ELEM_E8, ELEM_I32, ELEM_NONE };

// The elements of a net, a port or a net bit.
struct net_view {
  tarn_signal_ptr* signals;
  uint32_t count;
  elem_kind kind;
  vcd_value_kind value_kind;
  bool vector;
  const tarn_range_i32* range;
};

// A write that the design sees as an event in the next delta cycle: the
// value is in the signal already, `old` is the one before.
struct deposit {
  tarn_signal_ptr sig;
  value_union old;
};

// A write given a delay: deposited when its time comes.
struct scheduled {
  tarn_time time;
  tarn_signal_ptr sig;
  value_union value;
};

struct forced {
  tarn_signal_ptr sig;
  value_union value;
};

// A buffer that grows as needed: the strings handed to the library.
struct text_buffer {
  growable_table<char, 0> text{256};
  size_t size() const { return static_cast<size_t>(text.capacity); }
  // Room for n characters; the contents before are kept.
  char* reserve(size_t n) {
    text.reserve_through(static_cast<int32_t>(n) - 1);
    return text.table;
  }
};

// The callback lists, one per reason that has several.
enum cb_list_id {
  L_VALUE,
  L_AFTER_DELAY,
  L_RW,
  L_RO,
  L_NEXT_TIME,
  L_END_COMPILE,
  L_START_SIM,
  L_END_SIM,
  nbr_lists
};

struct State {
  bool elab_done = false;
  const char* vpi_filename = nullptr;
  bool design_ready = false;  // false until elaboration: no walk before
  // The time step the callbacks see, in femtoseconds: the last one begun.
  tarn_time step_time = 0;
  bool started = false;       // the first cycle has begun
  bool read_only = false;     // inside a read-only synchronisation
  bool client_on = false;
  bool time_hook_on = false;
  using cb_list = growable_table<cb_state*, 0>;
  cb_list lists[nbr_lists]{cb_list{8}, cb_list{8}, cb_list{8}, cb_list{8},
                           cb_list{8}, cb_list{8}, cb_list{8}, cb_list{8}};
  growable_table<deposit, 0> deposits{16};
  growable_table<scheduled, 0> schedule{16};
  growable_table<forced, 0> forces{8};
  growable_table<tarn_signal_ptr, 0> released{8};
  growable_table<tarn_signal_ptr, 0> touched{8};
  // Freed handles and callback states, reused once enough are waiting.
  vpiHandle free_first = nullptr, free_last = nullptr;
  int32_t nbr_free = 0;
  growable_table<cb_state*, 0> free_cbs{8};
  text_buffer str_buf, value_buf, name_buf, err_buf;
  growable_table<s_vpi_vecval, 0> vec_buf{4};
  growable_table<uint8_t, 0> bits{64};  // std_logic positions, left first
  // The error of the last call.
  s_vpi_error_info error{};
  bool has_error = false;
} st;

constexpr char std_logic_chars[] = "UX01ZWLH-";
enum : uint8_t { SL_U = 0, SL_X, SL_0, SL_1, SL_Z, SL_W, SL_L, SL_H, SL_DC };
constexpr int32_t handle_reuse_delay = 64;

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

// ---------------------------------------------------------------------------
// Errors: every entry point forgets the previous call's error first.

void begin_call() { st.has_error = false; }

// Records the error of this call: "<routine>: <text>".
void refuse(const char* routine, const char* text, PLI_INT32 level = vpiError) {
  size_t n = std::strlen(routine) + std::strlen(text) + 3;
  char* m = st.err_buf.reserve(n);
  std::snprintf(m, n, "%s: %s", routine, text);
  st.error = {vpiRun, level, m, const_cast<char*>("TARN"), const_cast<char*>(""),
              const_cast<char*>(""), 0};
  st.has_error = true;
}

// ---------------------------------------------------------------------------
// Handles.

vpiHandle new_handle(PLI_INT32 type) {
  vpiHandle h;
  if (st.nbr_free > handle_reuse_delay) {
    h = st.free_first;
    st.free_first = h->free_next;
    if (st.free_first == nullptr) st.free_last = nullptr;
    st.nbr_free--;
  } else {
    h = static_cast<vpiHandle>(std::malloc(sizeof(struct_vpihandle)));
    if (h == nullptr) out_of_memory();
  }
  *h = {live_magic, type, null_handle, -1, 0, nullptr, nullptr, nullptr};
  return h;
}

vpiHandle new_handle(PLI_INT32 type, const vhpiHandleT& ref) {
  vpiHandle h = new_handle(type);
  h->ref = ref;
  return h;
}

void free_handle(vpiHandle h) {
  h->magic = dead_magic;
  h->free_next = nullptr;
  if (st.free_last == nullptr)
    st.free_first = h;
  else
    st.free_last->free_next = h;
  st.free_last = h;
  st.nbr_free++;
}

bool is_live(vpiHandle h) { return h != nullptr && h->magic == live_magic; }

// A handle on a design object (not an iterator or a callback).
bool is_object(vpiHandle h) {
  return is_live(h) && h->mType != vpiCallback && h->mType != vpiIterator;
}

bool is_net_type(PLI_INT32 t) { return t == vpiNet || t == vpiPort || t == vpiNetBit; }
bool is_net_handle(vpiHandle h) { return is_object(h) && is_net_type(h->mType); }
bool is_module_handle(vpiHandle h) {
  return is_object(h) && (h->mType == vpiModule || h->mType == vpiScope);
}

bool is_net_decl(const vhpiHandleT& obj) {
  vhpiClassKindT k = vhpi_get_kind(obj);
  return k == vhpiPortDeclK || k == vhpiSigDeclK;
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

// The VCD classification of the net behind a handle; VCD_BAD for anything
// that is not a port or signal.
verilog_wire_info net_info(vpiHandle h) {
  verilog_wire_info info{nullptr, nullptr, VCD_BAD, VCD_EFFECTIVE};
  if (!is_object(h) || !is_net_decl(h->ref) || !vcd::get_verilog_wire(h->ref, info))
    return {nullptr, nullptr, VCD_BAD, VCD_EFFECTIVE};
  return info;
}

// The elements behind a net, port or net bit handle; ELEM_NONE for others.
net_view view_of(vpiHandle h) {
  net_view v{nullptr, 0, ELEM_NONE, VCD_EFFECTIVE, false, nullptr};
  if (!is_net_handle(h)) return v;
  verilog_wire_info w = net_info(h);
  switch (w.kind) {
    case VCD_BOOL:
    case VCD_BIT:
      v.kind = ELEM_B2;
      break;
    case VCD_BITVECTOR:
      v.kind = ELEM_B2;
      v.vector = true;
      break;
    case VCD_STDLOGIC:
      v.kind = ELEM_E8;
      break;
    case VCD_STDLOGIC_VECTOR:
      v.kind = ELEM_E8;
      v.vector = true;
      break;
    case VCD_INTEGER32:
      v.kind = ELEM_I32;
      break;
    default:
      return v;
  }
  v.signals = w.signals;
  v.count = vcd::element_count(w);
  v.value_kind = w.value_kind;
  v.range = w.index_range;
  if (h->mType == vpiNetBit) {
    if (h->elem < 0 || static_cast<uint32_t>(h->elem) >= v.count) return {};
    v.signals += h->elem;
    v.count = 1;
    v.vector = false;
    v.range = nullptr;
  }
  return v;
}

// Width in bits: one per element, 32 for an integer.
uint32_t bit_width(const net_view& v) { return v.kind == ELEM_I32 ? 32 : v.count; }

const value_union& value_of(const tarn_signal* s, vcd_value_kind k) {
  return k == VCD_DRIVING ? s->driving_value : s->value;
}

// ---------------------------------------------------------------------------
// Values. A net's value is read into `st.bits`, one std_logic position per
// bit from the left (most significant) one; writes parse into the same form.

void read_bits(const net_view& v) {
  uint32_t n = bit_width(v);
  st.bits.set_last(static_cast<int32_t>(n) - 1);
  uint8_t* b = &st.bits[0];
  if (v.kind == ELEM_I32) {
    auto x = static_cast<uint32_t>(value_of(v.signals[0], v.value_kind).i32);
    for (uint32_t i = 0; i < 32; i++) b[i] = (x >> (31 - i)) & 1 ? SL_1 : SL_0;
    return;
  }
  for (uint32_t i = 0; i < n; i++) {
    const value_union& x = value_of(v.signals[i], v.value_kind);
    if (v.kind == ELEM_B2)
      b[i] = x.b2 != 0 ? SL_1 : SL_0;
    else
      b[i] = x.e8 <= SL_DC ? x.e8 : static_cast<uint8_t>(SL_X);
  }
}

// The standard's four values of a std_logic position: '0', '1', 'x', 'z'.
char four_state(uint8_t p) {
  switch (p) {
    case SL_0:
    case SL_L:
      return '0';
    case SL_1:
    case SL_H:
      return '1';
    case SL_Z:
      return 'z';
    default:
      return 'x';
  }
}

// Octal or hexadecimal digits, `shift` bits each, grouped from the right: a
// group all x or all z is "x" or "z", one partly x or z is "X" or "Z".
char* radix_string(uint32_t n, int shift) {
  uint32_t digits = (n + shift - 1) / shift;
  char* out = st.value_buf.reserve(digits + 1);
  const uint8_t* b = n > 0 ? &st.bits[0] : nullptr;
  for (uint32_t d = 0; d < digits; d++) {
    // Digit d from the right covers bits n-1-d*shift down to ...
    unsigned val = 0;
    int nx = 0, nz = 0, nb = 0;
    for (int k = shift - 1; k >= 0; k--) {
      int64_t pos = static_cast<int64_t>(n) - 1 - static_cast<int64_t>(d) * shift - k;
      if (pos < 0) continue;
      nb++;
      char c = four_state(b[pos]);
      val <<= 1;
      if (c == '1') val |= 1;
      if (c == 'x') nx++;
      if (c == 'z') nz++;
    }
    char c;
    if (nx == nb) c = 'x';
    else if (nz == nb) c = 'z';
    else if (nx > 0) c = 'X';
    else if (nz > 0) c = 'Z';
    else c = "0123456789abcdef"[val];
    out[digits - 1 - d] = c;
  }
  out[digits] = '\0';
  return out;
}

// The decimal string: unsigned, or signed for an integer; "x", "X", "z" or
// "Z" when bits are unknown.
char* dec_string(uint32_t n, bool is_signed) {
  int nx = 0, nz = 0;
  for (uint32_t i = 0; i < n; i++) {
    char c = four_state(st.bits[static_cast<int32_t>(i)]);
    if (c == 'x') nx++;
    if (c == 'z') nz++;
  }
  char* out;
  if (nx > 0 || nz > 0) {
    out = st.value_buf.reserve(2);
    out[0] = static_cast<uint32_t>(nx) == n ? 'x' : static_cast<uint32_t>(nz) == n ? 'z' : nx > 0 ? 'X' : 'Z';
    out[1] = '\0';
    return out;
  }
  // Long division of the bit string by ten, the digits coming out last first.
  growable_table<uint8_t, 0>& b = st.bits;
  bool negative = is_signed && n > 0 && four_state(b[0]) == '1';
  for (uint32_t i = 0; i < n; i++) b[static_cast<int32_t>(i)] = four_state(b[static_cast<int32_t>(i)]) == '1';
  if (negative) {  // two's complement: invert and add one
    for (uint32_t i = 0; i < n; i++) b[static_cast<int32_t>(i)] ^= 1;
    for (int64_t i = static_cast<int64_t>(n) - 1; i >= 0; i--) {
      b[static_cast<int32_t>(i)] ^= 1;
      if (b[static_cast<int32_t>(i)] == 1) break;
    }
  }
  size_t max_digits = n / 3 + 3;
  out = st.value_buf.reserve(max_digits + 2);
  size_t len = 0;
  bool zero;
  do {
    unsigned rem = 0;
    zero = true;
    for (uint32_t i = 0; i < n; i++) {
      rem = rem * 2 + b[static_cast<int32_t>(i)];
      b[static_cast<int32_t>(i)] = rem >= 10;
      if (rem >= 10) rem -= 10;
      if (b[static_cast<int32_t>(i)]) zero = false;
    }
    out[len++] = static_cast<char>('0' + rem);
  } while (!zero);
  if (negative) out[len++] = '-';
  for (size_t i = 0; i < len / 2; i++) {
    char c = out[i];
    out[i] = out[len - 1 - i];
    out[len - 1 - i] = c;
  }
  out[len] = '\0';
  return out;
}

// The low 32 bits as an integer, unknown bits as 0.
PLI_INT32 int_of_bits(uint32_t n) {
  uint32_t x = 0;
  for (uint32_t i = n > 32 ? n - 32 : 0; i < n; i++)
    x = (x << 1) | (four_state(st.bits[static_cast<int32_t>(i)]) == '1');
  return static_cast<PLI_INT32>(x);
}

s_vpi_vecval* vector_of_bits(uint32_t n) {
  uint32_t words = (n + 31) / 32;
  st.vec_buf.set_last(static_cast<int32_t>(words) - 1);
  s_vpi_vecval* w = words > 0 ? &st.vec_buf[0] : nullptr;
  for (uint32_t i = 0; i < words; i++) w[i] = {0, 0};
  for (uint32_t i = 0; i < n; i++) {
    uint32_t bit = n - 1 - i;  // from the right
    uint32_t mask = 1u << (bit % 32);
    s_vpi_vecval& v = w[bit / 32];
    switch (four_state(st.bits[static_cast<int32_t>(i)])) {
      case '1': v.aval |= mask; break;
      case 'z': v.bval |= mask; break;
      case 'x': v.aval |= mask; v.bval |= mask; break;
      default: break;
    }
  }
  return w;
}

PLI_INT32 scalar_of(uint8_t p) {
  switch (four_state(p)) {
    case '0': return vpi0;
    case '1': return vpi1;
    case 'z': return vpiZ;
    default: return vpiX;
  }
}

// Reads the net into the value record; false when the format is not one
// this system reads (the diagnostic line is written).
bool get_net_value(const net_view& v, p_vpi_value value, const char* routine) {
  uint32_t n = bit_width(v);
  read_bits(v);
  switch (value->format) {
    case vpiBinStrVal: {
      char* out = st.value_buf.reserve(n + 1);
      for (uint32_t i = 0; i < n; i++) {
        uint8_t p = st.bits[static_cast<int32_t>(i)];
        out[i] = v.kind == ELEM_E8 ? std_logic_chars[p] : four_state(p);
      }
      out[n] = '\0';
      value->value.str = out;
      return true;
    }
    case vpiOctStrVal:
      value->value.str = radix_string(n, 3);
      return true;
    case vpiHexStrVal:
      value->value.str = radix_string(n, 4);
      return true;
    case vpiDecStrVal:
      value->value.str = dec_string(n, v.kind == ELEM_I32);
      return true;
    case vpiIntVal:
      value->value.integer = int_of_bits(n);
      return true;
    case vpiScalarVal:
      if (n != 1) {
        refuse(routine, "vpiScalarVal of a vector");
        return false;
      }
      value->value.scalar = scalar_of(st.bits[0]);
      return true;
    case vpiVectorVal:
      value->value.vector = vector_of_bits(n);
      return true;
    case vpiSuppressVal:
      return true;
    default:
      return false;
  }
}

// Parses the library's value into `st.bits` for a net of `n` bits; false
// (the error recorded) when it cannot be read. A string shorter than the net
// is aligned on the right and padded with '0', or with its first character
// when that is x or z; a longer one keeps its right part.
bool parse_value(p_vpi_value value, uint32_t n, const char* routine) {
  st.bits.set_last(static_cast<int32_t>(n) - 1);
  auto set_all = [&](uint8_t p) {
    for (uint32_t i = 0; i < n; i++) st.bits[static_cast<int32_t>(i)] = p;
  };
  auto from_int = [&](uint64_t x, bool neg) {
    for (uint32_t i = 0; i < n; i++) {
      uint32_t bit = n - 1 - i;
      bool one = bit < 64 ? (x >> bit) & 1 : neg;
      st.bits[static_cast<int32_t>(i)] = one ? SL_1 : SL_0;
    }
  };
  switch (value->format) {
    case vpiBinStrVal:
    case vpiOctStrVal:
    case vpiHexStrVal: {
      const char* s = value->value.str;
      if (s == nullptr) {
        refuse(routine, "null string");
        return false;
      }
      int shift = value->format == vpiBinStrVal ? 1 : value->format == vpiOctStrVal ? 3 : 4;
      size_t len = std::strlen(s);
      uint8_t pad = SL_0;
      if (len > 0 && (s[0] == 'x' || s[0] == 'X')) pad = SL_X;
      if (len > 0 && (s[0] == 'z' || s[0] == 'Z')) pad = SL_Z;
      set_all(pad);
      // From the right: character k from the end fills bits of its digit.
      for (size_t k = 0; k < len; k++) {
        char c = s[len - 1 - k];
        uint8_t digit_bits[4];
        int nbits = shift;
        uint8_t all = 0xff;
        if (shift == 1) {
          const char* p = std::strchr(std_logic_chars, c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
          if (c == '\0' || p == nullptr) all = 0xfe;  // wrong: left for the caller
          else all = static_cast<uint8_t>(p - std_logic_chars);
        } else if (c == 'x' || c == 'X') {
          all = SL_X;
        } else if (c == 'z' || c == 'Z') {
          all = SL_Z;
        } else {
          int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
          if (d < 0 || d >= (1 << shift)) {
            refuse(routine, "wrong digit");
            return false;
          }
          for (int j = 0; j < shift; j++) digit_bits[j] = (d >> j) & 1 ? SL_1 : SL_0;
        }
        for (int j = 0; j < nbits; j++) {
          uint64_t bit = k * shift + j;  // from the right
          if (bit >= n) break;
          st.bits[static_cast<int32_t>(n - 1 - bit)] = all != 0xff ? all : digit_bits[j];
        }
      }
      return true;
    }
    case vpiDecStrVal: {
      const char* s = value->value.str;
      if (s == nullptr) {
        refuse(routine, "null string");
        return false;
      }
      if ((s[0] == 'x' || s[0] == 'X' || s[0] == 'z' || s[0] == 'Z') && s[1] == '\0') {
        set_all(s[0] == 'x' || s[0] == 'X' ? SL_X : SL_Z);
        return true;
      }
      bool neg = *s == '-';
      if (neg || *s == '+') s++;
      if (*s == '\0') {
        refuse(routine, "wrong decimal string");
        return false;
      }
      uint64_t x = 0;
      for (; *s != '\0'; s++) {
        if (*s < '0' || *s > '9') {
          refuse(routine, "wrong decimal string");
          return false;
        }
        x = x * 10 + static_cast<uint64_t>(*s - '0');
      }
      if (neg) x = ~x + 1;
      from_int(x, neg);
      return true;
    }
    case vpiIntVal: {
      int64_t x = value->value.integer;
      from_int(static_cast<uint64_t>(x), x < 0);
      return true;
    }
    case vpiScalarVal: {
      if (n != 1) {
        refuse(routine, "vpiScalarVal for a vector");
        return false;
      }
      static constexpr uint8_t from_scalar[] = {SL_0, SL_1, SL_Z, SL_X, SL_H, SL_L, SL_DC};
      PLI_INT32 s = value->value.scalar;
      if (s < 0 || s > vpiDontCare) {
        refuse(routine, "wrong scalar");
        return false;
      }
      st.bits[0] = from_scalar[s];
      return true;
    }
    case vpiVectorVal: {
      const s_vpi_vecval* w = value->value.vector;
      if (w == nullptr) {
        refuse(routine, "null vector");
        return false;
      }
      for (uint32_t i = 0; i < n; i++) {
        uint32_t bit = n - 1 - i;
        uint32_t mask = 1u << (bit % 32);
        bool a = w[bit / 32].aval & mask, b = w[bit / 32].bval & mask;
        st.bits[static_cast<int32_t>(i)] = b ? (a ? SL_X : SL_Z) : (a ? SL_1 : SL_0);
      }
      return true;
    }
    default:
      return false;
  }
}

// ---------------------------------------------------------------------------
// Writes.

bool is_forced(tarn_signal_ptr sig) {
  for (int32_t i = 0; i <= st.forces.last(); i++)
    if (st.forces[i].sig == sig) return true;
  return false;
}

// The value at once, and an event of the next delta cycle.
void deposit_value(tarn_signal_ptr sig, value_union v) {
  if (value_equal(sig->value, v, sig->mode) && value_equal(sig->driving_value, v, sig->mode)) return;
  bool pending = false;
  for (int32_t i = 0; i <= st.deposits.last(); i++)
    if (st.deposits[i].sig == sig) pending = true;
  if (!pending) st.deposits.append({sig, sig->value});
  sig->driving_value = v;
  sig->value = v;
}

// Drops the delayed writes of a signal: all, or those after `after`.
void cancel_scheduled(tarn_signal_ptr sig, bool all, tarn_time after) {
  int32_t k = 0;
  for (int32_t i = 0; i <= st.schedule.last(); i++) {
    const scheduled& s = st.schedule[i];
    if (s.sig == sig && (all || s.time > after)) continue;
    st.schedule[k++] = s;
  }
  st.schedule.set_last(k - 1);
}

// The element values of `st.bits` for the net; false for an element that
// cannot hold its bit (a line or an error for each, the others still set).
bool element_values(const net_view& v, value_union* out, bool* ok, PLI_INT32 format,
                    const char* routine) {
  bool all = true;
  if (v.kind == ELEM_I32) {
    uint32_t x = 0;
    for (uint32_t i = 0; i < 32; i++) {
      uint8_t p = st.bits[static_cast<int32_t>(i)];
      char c = four_state(p);
      if (c != '0' && c != '1') {
        refuse(routine, "unknown bit for an integer");
        ok[0] = false;
        return false;
      }
      x = (x << 1) | (c == '1');
    }
    out[0] = make_value<int32_t>(static_cast<int32_t>(x));
    ok[0] = true;
    return true;
  }
  for (uint32_t i = 0; i < v.count; i++) {
    uint8_t p = st.bits[static_cast<int32_t>(i)];
    ok[i] = true;
    if (v.kind == ELEM_E8) {
      if (p > SL_DC) ok[i] = false;
      else out[i] = make_value<uint8_t>(p);
    } else {
      char c = p <= SL_DC ? four_state(p) : '?';
      if (c == '0' || c == '1') out[i] = make_value<uint8_t>(c == '1');
      else ok[i] = false;
    }
    if (!ok[i]) {
      all = false;
      if (format == vpiBinStrVal)
        dbgput_line(v.kind == ELEM_B2 ? "ii_vpi_put_value_bin_str_B2: wrong character - signal wont be set"
                                      : "ii_vpi_put_value_bin_str_B8: wrong character - signal wont be set");
      else
        refuse(routine, "a value the net cannot hold");
    }
  }
  return all;
}

// A delay in femtoseconds from a time record; false for none or a bad one.
bool delay_of(const s_vpi_time* t, tarn_time& fs) {
  if (t == nullptr) return false;
  constexpr tarn_time ns = 1000000;
  if (t->type == vpiSimTime) {
    uint64_t n = (static_cast<uint64_t>(t->high) << 32) | t->low;
    fs = n > static_cast<uint64_t>(std_time_high / ns) ? std_time_high : static_cast<tarn_time>(n) * ns;
    return true;
  }
  if (t->type == vpiScaledRealTime) {
    if (!(t->real >= 0) || t->real * 1e6 >= 9.2e18) return false;
    fs = static_cast<tarn_time>(std::llround(t->real * 1e6));
    return true;
  }
  return false;
}

tarn_time after_now(tarn_time delay) {
  return delay > std_time_high - st.step_time ? std_time_high : st.step_time + delay;
}

void install_client();

// ---------------------------------------------------------------------------
// Callbacks.

cb_state* new_cb() {
  cb_state* cb;
  if (st.free_cbs.count() > handle_reuse_delay) {
    cb = st.free_cbs[0];
    for (int32_t i = 1; i <= st.free_cbs.last(); i++) st.free_cbs[i - 1] = st.free_cbs[i];
    st.free_cbs.set_last(st.free_cbs.last() - 1);
    std::free(cb->seen);
  } else {
    cb = static_cast<cb_state*>(std::malloc(sizeof(cb_state)));
    if (cb == nullptr) out_of_memory();
  }
  std::memset(cb, 0, sizeof *cb);
  return cb;
}

// A callback ends: its handle is dead. Its state stays in its list until
// the list is next walked, and is reused only after that.
void end_cb(cb_state* cb) {
  if (!cb->live) return;
  cb->live = false;
  free_handle(cb->handle);
}

// Drops the ended callbacks from a list; their states may be reused.
void compact(growable_table<cb_state*, 0>& l) {
  int32_t k = 0;
  for (int32_t i = 0; i <= l.last(); i++) {
    if (l[i]->live)
      l[k++] = l[i];
    else
      st.free_cbs.append(l[i]);
  }
  l.set_last(k - 1);
}

void fill_time(s_vpi_time& t, PLI_INT32 type) {
  constexpr tarn_time ns = 1000000;
  auto n = static_cast<uint64_t>(st.step_time / ns);
  t.type = type == vpiScaledRealTime ? vpiScaledRealTime : vpiSimTime;
  t.high = static_cast<PLI_UINT32>(n >> 32);
  t.low = static_cast<PLI_UINT32>(n);
  t.real = static_cast<double>(n);
}

// Calls a callback with its record; the time and value records are filled
// as the library asked (their types and formats at registration).
void call(cb_state* cb, const net_view* v = nullptr) {
  s_cb_data d = cb->data;
  if (d.time != nullptr) {
    if (cb->time.type != vpiSuppressTime) fill_time(cb->time, cb->time.type);
    d.time = &cb->time;
  }
  if (d.value != nullptr) {
    d.value = &cb->value;
    if (v != nullptr && cb->value.format != vpiSuppressVal) get_net_value(*v, &cb->value, "vpi_register_cb");
  }
  cb->data.cb_rtn(&d);
}

// Calls every live callback of a list registered before the walk; one-shot
// callbacks due at `t` end before their call.
void call_list(cb_list_id id, bool one_shot, tarn_time t = std_time_high) {
  growable_table<cb_state*, 0>& l = st.lists[id];
  int32_t n = l.last();
  for (int32_t i = 0; i <= n; i++) {
    cb_state* cb = l[i];
    if (!cb->live || (one_shot && cb->due > t)) continue;
    // Ended first: the routine may register the same reason again, and the
    // handle it had is no longer valid.
    cb_state copy = *cb;
    if (one_shot) end_cb(cb);
    call(one_shot ? &copy : cb);
  }
  compact(l);
}

bool any_due(cb_list_id id, tarn_time t) {
  const growable_table<cb_state*, 0>& l = st.lists[id];
  for (int32_t i = 0; i <= l.last(); i++)
    if (l[i]->live && l[i]->due <= t) return true;
  return false;
}

// The least time after now at which a callback of the list is due. One
// registered for now during the end of this step waits for the next one:
// a routine registering itself again does not hold the time still.
tarn_time least_due(cb_list_id id, tarn_time least) {
  const growable_table<cb_state*, 0>& l = st.lists[id];
  for (int32_t i = 0; i <= l.last(); i++)
    if (l[i]->live && l[i]->due > __tarn_now && l[i]->due < least) least = l[i]->due;
  return least;
}

// Value changes: a callback fires when an element's value differs from the
// one it last saw.
void value_changes() {
  growable_table<cb_state*, 0>& l = st.lists[L_VALUE];
  int32_t n = l.last();
  for (int32_t i = 0; i <= n; i++) {
    cb_state* cb = l[i];
    if (!cb->live) continue;
    bool changed = false;
    for (uint32_t k = 0; k < cb->count; k++) {
      const value_union& now = value_of(cb->signals[k], cb->value_kind);
      if (!value_equal(now, cb->seen[k], cb->mode)) {
        cb->seen[k] = now;
        changed = true;
      }
    }
    if (!changed) continue;
    net_view v{cb->signals, cb->count, ELEM_NONE, cb->value_kind, cb->count > 1, nullptr};
    v.kind = cb->mode == MODE_B2 ? ELEM_B2 : cb->mode == MODE_E8 ? ELEM_E8 : ELEM_I32;
    call(cb, &v);
  }
  compact(l);
}

// ---------------------------------------------------------------------------
// The cycle client.

bool work_now() {
  if (st.deposits.count() > 0 || st.released.count() > 0) return true;
  for (int32_t i = 0; i <= st.schedule.last(); i++)
    if (st.schedule[i].time <= __tarn_now) return true;
  return false;
}

void begin_cycle() {
  const tarn_time now = __tarn_now;
  if (now == std_time_high) return;
  if (!st.started || now != st.step_time) {
    st.started = true;
    st.step_time = now;
    call_list(L_NEXT_TIME, true);
  }
  // Delayed writes due now, in the order they were given.
  int32_t k = 0;
  for (int32_t i = 0; i <= st.schedule.last(); i++) {
    scheduled s = st.schedule[i];
    if (s.time <= now) {
      if (!is_forced(s.sig)) deposit_value(s.sig, s.value);
    } else {
      st.schedule[k++] = s;
    }
  }
  st.schedule.set_last(k - 1);
  call_list(L_AFTER_DELAY, true, now);
  // Released signals take their drivers' values again at this update.
  for (int32_t i = 0; i <= st.released.last(); i++) signals::add_active_chain(st.released[i]);
  st.released.set_last(-1);
}

// The in and inout ports whose effective value comes from a written signal
// (through any number of levels) take its value as the net's update would
// give it them: as an event with a write, held without one with a force.
// The net's steps list each port after its source.
void follow_ports(tarn_signal_ptr src, bool as_event) {
  if (src->net <= 0) return;
  const growable_table<propagation_type, 1>& prop = signals::propagation_table();
  st.touched.set_last(-1);
  st.touched.append(src);
  for (int32_t i = src->net + 1; prop[i].kind != PROP_END; i++) {
    if (prop[i].kind != EFF_ACTUAL) continue;
    tarn_signal_ptr port = prop[i].signal;
    tarn_signal_ptr from = port->s.effective_source;
    bool follows = false;
    for (int32_t k = 0; k <= st.touched.last(); k++)
      if (st.touched[k] == from) follows = true;
    if (!follows) continue;
    if (as_event) {
      signals::mark_active(port);
      signals::apply_effective_value(port, from->value);
    } else if (!value_equal(port->value, from->value, port->mode)) {
      port->value = from->value;
      port->last_value = from->value;
      port->event = false;
    }
    st.touched.append(port);
  }
}

void after_update() {
  if (!st.started) {
    // The initial values: the writes made before the run are in them.
    st.deposits.set_last(-1);
  }
  for (int32_t i = 0; i <= st.deposits.last(); i++) {
    const deposit& d = st.deposits[i];
    tarn_signal_ptr sig = d.sig;
    value_union v = sig->value;
    // An update of the design since the write has the last word.
    if (value_equal(v, d.old, sig->mode) || !value_equal(v, sig->driving_value, sig->mode)) continue;
    if (sig->event) continue;
    signals::mark_active(sig);
    sig->value = d.old;
    signals::apply_event(sig, v);
    follow_ports(sig, true);
  }
  st.deposits.set_last(-1);
  // Forced values hold against the update: not an event of the design.
  for (int32_t i = 0; i <= st.forces.last(); i++) {
    const forced& f = st.forces[i];
    tarn_signal_ptr sig = f.sig;
    sig->driving_value = f.value;
    if (!value_equal(sig->value, f.value, sig->mode)) {
      sig->value = f.value;
      sig->last_value = f.value;
      sig->event = false;
    }
    follow_ports(sig, false);
  }
  value_changes();
}

tarn_time next_time(tarn_time kernel_next) {
  const tarn_time now = __tarn_now;
  if (kernel_next == now || now == std_time_high) return kernel_next;
  if (work_now()) return now;
  // The end of the time step: read-write, then read-only.
  if (any_due(L_RW, st.step_time)) {
    call_list(L_RW, true, st.step_time);
    if (work_now()) return now;
  }
  if (any_due(L_RO, st.step_time)) {
    st.read_only = true;
    call_list(L_RO, true, st.step_time);
    st.read_only = false;
  }
  tarn_time t = kernel_next;
  for (int32_t i = 0; i <= st.schedule.last(); i++)
    if (st.schedule[i].time > now && st.schedule[i].time < t) t = st.schedule[i].time;
  t = least_due(L_AFTER_DELAY, t);
  t = least_due(L_RW, t);
  t = least_due(L_RO, t);
  return t;
}

constexpr processes::cycle_client_type client{begin_cycle, after_update, next_time};

// Once a library has cycle work the instrumented loop runs and calls the
// client; before that the run costs nothing more than one without VPI.
void install_client() {
  if (st.client_on) return;
  st.client_on = true;
  processes::cycle_client = &client;
}

// The time of each step, for the end of the simulation in a run without the
// client.
void note_time() {
  if (!st.client_on && processes::cycle_time != std_time_high) st.step_time = processes::cycle_time;
}

// ---------------------------------------------------------------------------
// Hooks.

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
  st.step_time = 0;
  if (st.vpi_filename == nullptr) return;
  if (loadVpiModule(st.vpi_filename) != 0) errors::error("cannot load VPI module");
}

void vpi_start() {
  if (st.vpi_filename == nullptr) return;
  rtis_types::search_types_rti();
  st.design_ready = true;
  call_list(L_END_COMPILE, false);
  if (!options::flag_no_run) call_list(L_START_SIM, false);
}

void vpi_end() {
  st.read_only = true;
  call_list(L_END_SIM, false);
  st.read_only = false;
}

void* module_symbol(void* lib, const char* name) { return dlsym(lib, name); }

using vlog_startup_routine = void (*)();
using register_sim_routine = void (*)(void* table);

// The design handle's name into the name buffer: a property of the
// hierarchy layer, grown until it fits.
char* object_str(vhpiStrPropertyT prop, const vhpiHandleT& obj) {
  size_t size = st.name_buf.size() != 0 ? st.name_buf.size() : 256;
  for (;;) {
    char* buf = st.name_buf.reserve(size);
    int32_t len = vhpi_get_str(prop, obj, buf, static_cast<int32_t>(size - 1));
    if (static_cast<size_t>(len) < size) {
      buf[len] = '\0';
      return buf;
    }
    size = static_cast<size_t>(len) + 1;
  }
}

// The dotted full name, without the leading separator.
char* full_name(const vhpiHandleT& obj) {
  char* buf = object_str(vhpiFullNameP, obj);
  size_t len = std::strlen(buf);
  for (size_t i = 0; i < len; i++)
    if (buf[i] == ':') buf[i] = '.';
  if (len > 0) std::memmove(buf, buf + 1, len);
  return buf;
}

bool same_name(const char* a, size_t alen, const char* b) {
  size_t blen = std::strlen(b);
  if (alen != blen) return false;
  for (size_t i = 0; i < alen; i++) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// The object named `name` (one component) among a region's nets and
// sub-modules.
bool find_child(const vhpiHandleT& region, const char* name, size_t len, vhpiHandleT& res,
                PLI_INT32& type) {
  for (vhpiOneToManyT rel : {vhpiDecls, vhpiInternalRegions}) {
    vhpiHandleT it;
    if (vhpi_iterator(rel, region, it) != AvhpiErrorOk) continue;
    vhpiHandleT h;
    while (vhpi_scan(it, h) == AvhpiErrorOk) {
      bool net = rel == vhpiDecls && is_net_decl(h);
      bool module = rel == vhpiInternalRegions && is_module_kind(vhpi_get_kind(h));
      if (!net && !module) continue;
      if (!same_name(name, len, object_str(vhpiNameP, h))) continue;
      if (net) {
        verilog_wire_info info;
        if (!vcd::get_verilog_wire(h, info) || info.kind == VCD_BAD) continue;
      }
      res = h;
      type = net ? vpiNet : vpiModule;
      return true;
    }
  }
  return false;
}

// Walks a dotted name down from a region.
vpiHandle find_path(vhpiHandleT region, const char* path) {
  PLI_INT32 type = vpiModule;
  while (*path != '\0') {
    if (type != vpiModule) return nullptr;
    const char* dot = std::strchr(path, '.');
    size_t len = dot != nullptr ? static_cast<size_t>(dot - path) : std::strlen(path);
    vhpiHandleT child;
    if (!find_child(region, path, len, child, type)) return nullptr;
    region = child;
    path += len;
    if (*path == '.') path++;
  }
  return new_handle(type, region);
}

PLI_INT32 direction_of(const vhpiHandleT& obj) {
  if (vhpi_get_kind(obj) != vhpiPortDeclK) return vpiNoDirection;
  switch (vhpi_get_mode(obj)) {
    case vhpiInMode: return vpiInput;
    case vhpiOutMode:
    case vhpiBufferMode: return vpiOutput;
    case vhpiInoutMode: return vpiInout;
    case vhpiLinkageMode: return vpiMixedIO;
    default: return vpiNoDirection;
  }
}

// The next result of an iterator, or null at its end.
vpiHandle advance(vpiHandle it) {
  vhpiHandleT res;
  for (;;) {
    if (vhpi_scan(it->ref, res) != AvhpiErrorOk) return nullptr;
    switch (it->iter_of) {
      case vpiModule:
      case vpiInternalScope:
        if (is_module_kind(vhpi_get_kind(res))) return new_handle(vpiModule, res);
        break;
      case vpiNet:
      case vpiPort:
        if (it->iter_of == vpiPort ? vhpi_get_kind(res) == vhpiPortDeclK : is_net_decl(res)) {
          verilog_wire_info info;
          if (vcd::get_verilog_wire(res, info) && info.kind != VCD_BAD)
            return new_handle(it->iter_of, res);
        }
        break;
      default:
        return nullptr;
    }
  }
}

const char* type_name(PLI_INT32 t) {
  switch (t) {
    case vpiModule: return "vpiModule";
    case vpiNet: return "vpiNet";
    case vpiNetBit: return "vpiNetBit";
    case vpiPort: return "vpiPort";
    case vpiScope: return "vpiScope";
    case vpiLeftRange: return "vpiLeftRange";
    case vpiRightRange: return "vpiRightRange";
    case vpiIterator: return "vpiIterator";
    case vpiCallback: return "vpiCallback";
    default: return "vpiUndefined";
  }
}

// The entity name of a module.
const char* def_name(const vhpiHandleT& obj) {
  switch (vhpi_get_kind(obj)) {
    case vhpiRootInstK:
    case vhpiArchBodyK: {
      const tarn_rtin_block* b = obj.ctxt.block;
      if (b != nullptr && b->common.kind == TARN_RTIK_ARCHITECTURE && b->parent != nullptr)
        return reinterpret_cast<const tarn_rtin_block*>(b->parent)->name;
      return b != nullptr ? b->name : nullptr;
    }
    case vhpiCompInstStmtK: {
      tarn_rti_access inst = obj.inst->instance;
      if (inst->kind == TARN_RTIK_COMPONENT) return reinterpret_cast<const tarn_rtin_component*>(inst)->name;
      return reinterpret_cast<const tarn_rtin_block*>(inst)->name;
    }
    default:
      return object_str(vhpiNameP, obj);
  }
}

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
  st.step_time = 0;
  for (auto& l : st.lists) l.init();
  st.deposits.init();
  st.schedule.init();
  st.forces.init();
  st.released.init();
  st.touched.init();
  st.free_cbs.init();
  st.vec_buf.init();
  st.bits.init();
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
  vpi::begin_call();
  vhpiHandleT res;
  if (type == vpiModule && ref == nullptr) {
    // The design cannot be walked before it is elaborated.
    if (!st.design_ready) return nullptr;
    get_root_inst(res);
    vpiHandle it = vpi::new_handle(vpiIterator);
    it->iter_of = vpiModule;
    it->ahead = vpi::new_handle(vpiModule, res);
    return it;
  }
  if (ref != nullptr && !vpi::is_live(ref)) {
    vpi::refuse("vpi_iterate", "not a valid handle");
    return nullptr;
  }
  vhpiOneToManyT rel;
  switch (type) {
    case vpiModule:
    case vpiInternalScope:
      rel = vhpiInternalRegions;
      break;
    case vpiNet:
    case vpiPort:
      rel = vhpiDecls;
      break;
    case vpiReg:
      // A VHDL design has no registers.
      if (!vpi::is_module_handle(ref)) vpi::refuse("vpi_iterate", "not a module");
      return nullptr;
    default:
      vpi::refuse("vpi_iterate", "unsupported type");
      return nullptr;
  }
  if (!vpi::is_module_handle(ref)) {
    vpi::refuse("vpi_iterate", ref == nullptr ? "null handle" : "not a module");
    return nullptr;
  }
  if (vhpi_iterator(rel, ref->ref, res) != AvhpiErrorOk) return nullptr;
  vpiHandle it = vpi::new_handle(vpiIterator, res);
  it->iter_of = type;
  it->ahead = vpi::advance(it);
  if (it->ahead == nullptr) {
    vpi::free_handle(it);
    return nullptr;
  }
  return it;
}

vpiHandle vpi_scan(vpiHandle iterator) {
  vpi::begin_call();
  if (!vpi::is_live(iterator) || iterator->mType != vpiIterator) {
    if (iterator != nullptr) vpi::refuse("vpi_scan", "not an iterator");
    return nullptr;
  }
  vpiHandle h = iterator->ahead;
  iterator->ahead = h != nullptr && iterator->ref.kind != vhpiUndefined ? vpi::advance(iterator) : nullptr;
  // An iteration at its end frees its iterator.
  if (h == nullptr) vpi::free_handle(iterator);
  return h;
}

vpiHandle vpi_handle(PLI_INT32 type, vpiHandle ref) {
  vpi::begin_call();
  if (!vpi::is_object(ref)) {
    if (ref != nullptr) vpi::refuse("vpi_handle", "not a design object");
    return nullptr;
  }
  if ((type == vpiLeftRange || type == vpiRightRange) && ref->mType == vpiNet)
    return vpi::new_handle(type, ref->ref);
  if (type == vpiScope && ref->mType == vpiModule) return vpi::new_handle(vpiScope, ref->ref);
  return nullptr;
}

vpiHandle vpi_handle_by_name(const PLI_BYTE8* name, vpiHandle scope) {
  vpi::begin_call();
  if (name == nullptr) {
    vpi::refuse("vpi_handle_by_name", "null name");
    return nullptr;
  }
  if (!st.design_ready) return nullptr;
  if (scope != nullptr) {
    if (!vpi::is_module_handle(scope)) {
      vpi::refuse("vpi_handle_by_name", "not a module");
      return nullptr;
    }
    if (vpiHandle h = vpi::find_path(scope->ref, name)) return h;
    // A full name is accepted with a scope too.
  }
  vhpiHandleT root;
  get_root_inst(root);
  const char* top = vpi::object_str(vhpiNameP, root);
  size_t len = std::strlen(top);
  if (!vpi::same_name(name, std::strlen(name) < len ? std::strlen(name) : len, top) ||
      (name[len] != '\0' && name[len] != '.'))
    return nullptr;
  return vpi::find_path(root, name[len] == '.' ? name + len + 1 : name + len);
}

vpiHandle vpi_handle_by_index(vpiHandle object, PLI_INT32 index) {
  vpi::begin_call();
  if (!vpi::is_object(object) || (object->mType != vpiNet && object->mType != vpiPort)) {
    vpi::refuse("vpi_handle_by_index", "not a net");
    return nullptr;
  }
  vpi::net_view v = vpi::view_of(object);
  if (!v.vector || v.range == nullptr) {
    vpi::refuse("vpi_handle_by_index", "not a vector");
    return nullptr;
  }
  int64_t off = v.range->dir == DIR_TO ? static_cast<int64_t>(index) - v.range->left
                                       : static_cast<int64_t>(v.range->left) - index;
  if (off < 0 || off >= static_cast<int64_t>(v.count)) {
    vpi::refuse("vpi_handle_by_index", "index out of range");
    return nullptr;
  }
  vpiHandle h = vpi::new_handle(vpiNetBit, object->ref);
  h->elem = static_cast<int32_t>(off);
  h->iter_of = index;  // kept for the bit's name
  return h;
}

PLI_INT32 vpi_get(PLI_INT32 property, vpiHandle object) {
  vpi::begin_call();
  switch (property) {
    case vpiTimeUnit:
    case vpiTimePrecision:
      return -9;  // nanoseconds, the unit of vpi_get_time
    default:
      break;
  }
  if (!vpi::is_live(object)) {
    vpi::refuse("vpi_get", "not a valid handle");
    return vpiUndefined;
  }
  if (property == vpiType) return object->mType;
  if (property == vpiSize || property == vpiVector || property == vpiScalar ||
      property == vpiSigned || property == vpiDirection) {
    if (!vpi::is_net_handle(object)) {
      vpi::refuse("vpi_get", "not a net");
      return vpiUndefined;
    }
    vpi::net_view v = vpi::view_of(object);
    switch (property) {
      case vpiSize: return static_cast<PLI_INT32>(vpi::bit_width(v));
      case vpiVector: return v.vector || v.kind == vpi::ELEM_I32;
      case vpiScalar: return !v.vector && v.kind != vpi::ELEM_I32;
      case vpiSigned: return v.kind == vpi::ELEM_I32;
      default: return vpi::direction_of(object->ref);
    }
  }
  if (property == vpiTopModule) {
    if (!vpi::is_module_handle(object)) {
      vpi::refuse("vpi_get", "not a module");
      return vpiUndefined;
    }
    return vhpi_get_kind(object->ref) == vhpiRootInstK;
  }
  vpi::dbgput_line("vpi_get: unknown property");
  vpi::refuse("vpi_get", "unknown property");
  return vpiUndefined;
}

char* vpi_get_str(PLI_INT32 property, vpiHandle object) {
  vpi::begin_call();
  if (!vpi::is_live(object)) {
    if (object != nullptr) vpi::refuse("vpi_get_str", "not a valid handle");
    return nullptr;
  }
  const char* s;
  switch (property) {
    case vpiType:
      s = vpi::type_name(object->mType);
      break;
    case vpiName:
    case vpiFullName:
    case vpiDefName:
      if (!vpi::is_object(object)) {
        vpi::refuse("vpi_get_str", "not a design object");
        return nullptr;
      }
      if (property == vpiDefName) {
        if (!vpi::is_module_handle(object)) {
          vpi::refuse("vpi_get_str", "not a module");
          return nullptr;
        }
        s = vpi::def_name(object->ref);
      } else {
        s = property == vpiName ? vpi::object_str(vhpiNameP, object->ref) : vpi::full_name(object->ref);
      }
      if (object->mType == vpiNetBit) {
        // name[index]
        char idx[16];
        std::snprintf(idx, sizeof idx, "[%d]", object->iter_of);
        size_t n = std::strlen(s);
        char* buf = st.name_buf.reserve(n + sizeof idx);
        std::memcpy(buf + n, idx, std::strlen(idx) + 1);
        s = buf;
      }
      break;
    default:
      vpi::dbgput_line("vpi_get_str: undefined property");
      vpi::refuse("vpi_get_str", "undefined property");
      return nullptr;
  }
  if (s == nullptr) return nullptr;
  size_t n = std::strlen(s) + 1;
  char* out = st.str_buf.reserve(n);
  std::memmove(out, s, n);
  return out;
}

void vpi_get_value(vpiHandle expr, p_vpi_value value) {
  vpi::begin_call();
  if (value == nullptr) {
    vpi::refuse("vpi_get_value", "null value record");
    return;
  }
  switch (value->format) {
    case vpiIntVal:
      if (vpi::is_object(expr) && (expr->mType == vpiLeftRange || expr->mType == vpiRightRange)) {
        verilog_wire_info w = vpi::net_info(expr);
        const tarn_range_i32* r = w.index_range;
        value->value.integer = r == nullptr ? 0 : expr->mType == vpiLeftRange ? r->left : r->right;
        return;
      }
      if (!vpi::is_net_handle(expr)) {
        vpi::dbgput_line("vpi_get_value: vpiIntVal, unknown mType");
        vpi::refuse("vpi_get_value", "not a net");
        return;
      }
      break;
    case vpiBinStrVal:
    case vpiOctStrVal:
    case vpiDecStrVal:
    case vpiHexStrVal:
    case vpiScalarVal:
    case vpiVectorVal:
      break;
    default:
      if (value->format < vpiBinStrVal || value->format > vpi::last_format)
        vpi::dbgput_line("vpi_get_value: unknown mFormat");
      else
        vpi::format_line("vpi_get_value", value->format);
      vpi::refuse("vpi_get_value", "unsupported format");
      return;
  }
  vpi::net_view v = vpi::view_of(expr);
  if (v.kind == vpi::ELEM_NONE) {
    // Not a net this system can read: the record is left as it was.
    vpi::refuse("vpi_get_value", expr == nullptr ? "null handle" : "not a readable net");
    return;
  }
  vpi::get_net_value(v, value, "vpi_get_value");
}

vpiHandle vpi_put_value(vpiHandle object, p_vpi_value value, p_vpi_time time, PLI_INT32 flags) {
  vpi::begin_call();
  if (value == nullptr) {
    vpi::refuse("vpi_put_value", "null value record");
    return nullptr;
  }
  switch (value->format) {
    case vpiBinStrVal:
    case vpiOctStrVal:
    case vpiDecStrVal:
    case vpiHexStrVal:
    case vpiScalarVal:
    case vpiIntVal:
    case vpiVectorVal:
      break;
    default:
      if (value->format < vpiBinStrVal || value->format > vpi::last_format)
        vpi::dbgput_line("vpi_put_value: unknown mFormat");
      else
        vpi::format_line("vpi_put_value", value->format);
      vpi::refuse("vpi_put_value", "unsupported format");
      return nullptr;
  }
  vpi::net_view v = vpi::view_of(object);
  if (v.kind == vpi::ELEM_NONE) {
    vpi::refuse("vpi_put_value", object == nullptr ? "null handle" : "not a writable net");
    return nullptr;
  }
  if (st.read_only) {
    vpi::refuse("vpi_put_value", "no write in a read-only synchronisation");
    return nullptr;
  }
  const PLI_INT32 mode = flags & 0xfff;
  tarn_time delay = 0;
  if (mode == vpiInertialDelay || mode == vpiTransportDelay || mode == vpiPureTransportDelay) {
    if (!vpi::delay_of(time, delay)) {
      vpi::refuse("vpi_put_value", "a delay needs a time record");
      return nullptr;
    }
  } else if (mode != 0 && mode != vpiNoDelay && mode != vpiForceFlag && mode != vpiReleaseFlag) {
    vpi::refuse("vpi_put_value", "unsupported flags");
    return nullptr;
  }
  if (mode == vpiReleaseFlag) {
    vpi::install_client();
    for (uint32_t i = 0; i < v.count; i++) {
      tarn_signal_ptr sig = v.signals[i];
      int32_t k = 0;
      bool was = false;
      for (int32_t j = 0; j <= st.forces.last(); j++) {
        if (st.forces[j].sig == sig) was = true;
        else st.forces[k++] = st.forces[j];
      }
      st.forces.set_last(k - 1);
      if (!was) continue;
      // The drivers give the value again: a single driver's current one at
      // once, the others at the next update.
      if (sig->net == net_one_driver && sig->s.drivers[0].first_transaction->kind == TRANS_VALUE)
        vpi::deposit_value(sig, sig->s.drivers[0].first_transaction->value);
      else if (sig->net != no_signal_net)
        st.released.append(sig);
    }
    return nullptr;
  }
  uint32_t n = vpi::bit_width(v);
  if (!vpi::parse_value(value, n, "vpi_put_value")) return nullptr;
  // The bits become element values (kept apart: `st.bits` is reused).
  auto* vals = static_cast<value_union*>(std::malloc(sizeof(value_union) * v.count + sizeof(bool) * v.count + 1));
  if (vals == nullptr) out_of_memory();
  bool* ok = reinterpret_cast<bool*>(vals + v.count);
  vpi::element_values(v, vals, ok, value->format, "vpi_put_value");
  vpi::install_client();
  const tarn_time at = vpi::after_now(delay);
  for (uint32_t i = 0; i < v.count; i++) {
    if (!ok[i]) continue;
    tarn_signal_ptr sig = v.signals[i];
    switch (mode) {
      case vpiForceFlag: {
        bool found = false;
        for (int32_t j = 0; j <= st.forces.last(); j++)
          if (st.forces[j].sig == sig) {
            st.forces[j].value = vals[i];
            found = true;
          }
        if (!found) st.forces.append({sig, vals[i]});
        vpi::deposit_value(sig, vals[i]);
        break;
      }
      case vpiInertialDelay:
      case vpiTransportDelay:
      case vpiPureTransportDelay:
        if (mode == vpiInertialDelay) vpi::cancel_scheduled(sig, true, at);
        if (mode == vpiTransportDelay) vpi::cancel_scheduled(sig, false, at);
        st.schedule.append({at, sig, vals[i]});
        break;
      default:
        if (!vpi::is_forced(sig)) vpi::deposit_value(sig, vals[i]);
        break;
    }
  }
  std::free(vals);
  return nullptr;
}

void vpi_get_time(vpiHandle, p_vpi_time time) {
  vpi::begin_call();
  if (time == nullptr) {
    vpi::refuse("vpi_get_time", "null time record");
    return;
  }
  vpi::fill_time(*time, time->type);
  if (time->type != vpiScaledRealTime) time->real = 0;
}

vpiHandle vpi_register_cb(p_cb_data data) {
  vpi::begin_call();
  if (data == nullptr) {
    vpi::refuse("vpi_register_cb", "null callback record");
    return nullptr;
  }
  vpi::cb_list_id list;
  switch (data->reason) {
    case cbValueChange: list = vpi::L_VALUE; break;
    case cbAfterDelay: list = vpi::L_AFTER_DELAY; break;
    case cbReadWriteSynch: list = vpi::L_RW; break;
    case cbReadOnlySynch: list = vpi::L_RO; break;
    case cbNextSimTime: list = vpi::L_NEXT_TIME; break;
    case cbEndOfCompile: list = vpi::L_END_COMPILE; break;
    case cbStartOfSimulation: list = vpi::L_START_SIM; break;
    case cbEndOfSimulation: list = vpi::L_END_SIM; break;
    default:
      vpi::dbgput_line("vpi_register_cb: unknwon reason");
      vpi::refuse("vpi_register_cb", "unsupported reason");
      return nullptr;
  }
  if (data->cb_rtn == nullptr) {
    vpi::refuse("vpi_register_cb", "null routine");
    return nullptr;
  }
  vpi::net_view v{};
  tarn_time delay = 0;
  if (list == vpi::L_VALUE) {
    v = vpi::view_of(data->obj);
    if (v.kind == vpi::ELEM_NONE) {
      vpi::refuse("vpi_register_cb", "cbValueChange needs a net");
      return nullptr;
    }
  } else if (list == vpi::L_AFTER_DELAY || list == vpi::L_RW || list == vpi::L_RO) {
    // A synchronisation without a time record is for the current step.
    if (data->time != nullptr && !vpi::delay_of(data->time, delay)) {
      vpi::refuse("vpi_register_cb", "bad time record");
      return nullptr;
    }
    if (list == vpi::L_AFTER_DELAY && data->time == nullptr) {
      vpi::refuse("vpi_register_cb", "cbAfterDelay needs a time record");
      return nullptr;
    }
  }
  vpi::cb_state* cb = vpi::new_cb();
  cb->data = *data;
  if (data->time != nullptr) cb->time = *data->time;
  if (data->value != nullptr) cb->value = *data->value;
  cb->due = vpi::after_now(delay);
  cb->live = true;
  if (list == vpi::L_VALUE) {
    cb->signals = v.signals;
    cb->count = v.count;
    cb->value_kind = v.value_kind;
    cb->mode = v.signals[0]->mode;
    cb->seen = static_cast<value_union*>(std::malloc(sizeof(value_union) * v.count));
    if (cb->seen == nullptr) out_of_memory();
    for (uint32_t k = 0; k < v.count; k++) cb->seen[k] = vpi::value_of(v.signals[k], v.value_kind);
  }
  cb->handle = vpi::new_handle(vpiCallback);
  cb->handle->cb = cb;
  st.lists[list].append(cb);
  if (list == vpi::L_END_SIM) {
    if (!st.time_hook_on) hooks::register_cycle_hook(vpi::note_time);
    st.time_hook_on = true;
  } else if (list != vpi::L_END_COMPILE && list != vpi::L_START_SIM) {
    vpi::install_client();
  }
  return cb->handle;
}

PLI_INT32 vpi_remove_cb(vpiHandle cb) {
  vpi::begin_call();
  if (!vpi::is_live(cb) || cb->mType != vpiCallback) {
    vpi::refuse("vpi_remove_cb", "not a callback");
    return 0;
  }
  vpi::end_cb(cb->cb);
  return 1;
}

PLI_INT32 vpi_free_object(vpiHandle object) {
  vpi::begin_call();
  if (!vpi::is_live(object)) {
    vpi::refuse("vpi_free_object", "not a valid handle");
    return 0;
  }
  // A callback stays registered: only vpi_remove_cb ends it.
  if (object->mType == vpiCallback) return 1;
  if (object->mType == vpiIterator && object->ahead != nullptr) vpi::free_handle(object->ahead);
  vpi::free_handle(object);
  return 1;
}

PLI_INT32 vpi_release_handle(vpiHandle object) { return vpi_free_object(object); }

PLI_INT32 vpi_chk_error(p_vpi_error_info info) {
  if (!st.has_error) return 0;
  if (info != nullptr) *info = st.error;
  return st.error.level;
}

PLI_INT32 vpi_control(PLI_INT32 operation, ...) {
  vpi::begin_call();
  switch (operation) {
    case vpiFinish:
    case vpiStop:
      // The run ends once the current time step is over, through the
      // normal ending.
      main::request_stop();
      return 1;
    default:
      vpi::refuse("vpi_control", "unsupported operation");
      return 0;
  }
}

PLI_INT32 vpi_get_vlog_info(p_vpi_vlog_info info) {
  vpi::begin_call();
  if (info == nullptr) {
    vpi::refuse("vpi_get_vlog_info", "null record");
    return 0;
  }
  info->argc = options::argc;
  info->argv = options::argv;
  info->product = const_cast<char*>("TARN");
  info->version = const_cast<char*>("v0");
  return 1;
}

PLI_UINT32 vpi_mcd_open(const PLI_BYTE8*) { return 0; }
PLI_UINT32 vpi_mcd_close(PLI_UINT32) { return 0; }
char* vpi_mcd_name(PLI_UINT32) { return nullptr; }
vpiHandle vpi_register_systf(p_vpi_systf_data) { return nullptr; }

PLI_INT32 vpi_printf(const PLI_BYTE8* format, ...) {
  va_list args;
  va_start(args, format);
  PLI_INT32 n = vpi_vprintf(format, args);
  va_end(args);
  return n;
}

PLI_INT32 vpi_vprintf(const PLI_BYTE8* format, va_list args) {
  if (format == nullptr) return 0;
  return std::vfprintf(__tarn_get_stdout(), format, args);
}

PLI_INT32 vpi_flush() { return std::fflush(__tarn_get_stdout()) == 0 ? 0 : 1; }

}  // extern "C"
