#include "orb-vcd.hpp"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <new>

#include "orb-astdio.hpp"
#include "orb-avhpi.hpp"
#include "orb-dump_select.hpp"
#include "orb-errors.hpp"
#include "orb-processes.hpp"
#include "orb-rtis_addr.hpp"
#include "orb-rtis_types.hpp"
#include "orb-signal_map.hpp"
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

// The width of the fixed-size copies of short texts (at most 10 bytes):
// one vector register of the 64-bit build, three words of the 32-bit one.
constexpr size_t copy_width = sizeof(void*) == 8 ? 16 : 12;
// A value line's end (a space, 8 code digits, a line feed) and the high
// part of a time (up to 10 digits).
static_assert(copy_width >= 10);

// What the cycle output needs of one variable, made once when the
// definitions are written: where its values are and the fixed end of its
// value line (the space before a vector's code, the code, the line feed).
struct var_out {
  const tarn_signal_ptr* signals;
  uint32_t len;
  vcd_var_kind kind;
  // Where in each signal record the dumped value is: the effective or the
  // driving value.
  uint8_t value_offset;
  uint8_t tail_len;
  char tail[copy_width];  // copied whole: the buffer keeps room for it
};
static_assert(offsetof(tarn_signal, value) == 0 && offsetof(tarn_signal, driving_value) < 256);

// Variables of one word of the set of changed variables.
struct var_marks {
  uint32_t word;
  bit_word bits;
};
constexpr uint32_t end_marks = UINT32_MAX;

struct driving_element {
  const tarn_signal* sig;
  var_marks marks;
};

// The text gathered for the handler. It is handed over when the next piece
// might not fit; at the end of every hook when the file is the standard
// output, so that what others write there between the hooks (the time
// display, statistics) keeps its place among the lines; before an error
// line of the hierarchy walk; and before the file is closed, on every
// ending. Within the file the bytes keep the order they were written in.
struct out_buffer {
  char* text = nullptr;
  uint32_t len = 0;
  uint32_t size = 0;  // what may be filled; `slack` more bytes follow
};
constexpr uint32_t buffer_size = 64 * 1024;
// Room for the fixed-size copies past the end of a piece.
constexpr uint32_t slack = 32;

// The time of the last time line split at 10^9 fs: the high part's digits
// are kept, the low part is written from a table of four digits.
struct time_image {
  uint64_t base = 0;  // the high part times 10^9
  uint32_t hi_len = 0;  // 0 while the high part is 0
  char hi_text[copy_width] = {};  // copied whole
};
constexpr uint64_t time_split = 1000000000;

struct State {
  vcd_io_handler* handler = nullptr;
  bool flag_vcd_date = true;
  bool to_stdout = false;
  growable_table<verilog_wire_info, 0> vcd_table{32};
  out_buffer buf;
  time_image time;
  // Per variable of vcd_table, in its order.
  var_out* vars = nullptr;
  // The room made at the start of a time: the time line and every value
  // line at their longest, with the slack. The buffer is made larger than
  // that, so the lines of one time never need more.
  uint32_t cycle_room = 0;
  // The effective-value variables of each watched signal, as bits of the
  // set below: the watch map gives the index in watch_marks of the first
  // word, the others follow up to the end mark (the table starts with one,
  // so no signal gets 0).
  signal_map watch;
  var_marks* watch_marks = nullptr;
  // The elements of the driving-value variables with their variable: they
  // follow activity, which the change list does not carry, and are tested
  // each time.
  driving_element* driving = nullptr;
  driving_element* driving_end = nullptr;
  // The variables to write at the current time: their bits, and the
  // indexes of the words that hold one, each once.
  bit_word* changed = nullptr;
  uint32_t* changed_words = nullptr;
  bool window_open = false;  // --dump-start: the first time was written
} st;

constexpr char std_logic_chars[] = "UX01ZWLH-";

// The character of each std_logic position; "?" beyond the nine.
struct char_table {
  char c[256];
};
constexpr char_table make_std_logic_table() {
  char_table t{};
  for (int i = 0; i < 256; i++) t.c[i] = i <= 8 ? std_logic_chars[i] : '?';
  return t;
}
constexpr char_table std_logic_table = make_std_logic_table();

// The four digits of 0 to 9999, one after the other.
struct digit_table {
  char d[4 * 10000];
  const char* of(uint32_t group) const { return d + 4 * group; }
};
constexpr digit_table make_digit_table() {
  digit_table t{};
  for (int i = 0; i < 10000; i++) {
    t.d[4 * i] = static_cast<char>('0' + i / 1000);
    t.d[4 * i + 1] = static_cast<char>('0' + i / 100 % 10);
    t.d[4 * i + 2] = static_cast<char>('0' + i / 10 % 10);
    t.d[4 * i + 3] = static_cast<char>('0' + i % 10);
  }
  return t;
}
constexpr digit_table digits4 = make_digit_table();

void flush() {
  if (st.buf.len == 0) return;
  st.handler->vcd_put(st.buf.text, st.buf.len);
  st.buf.len = 0;
}

// The end of a hook: the standard output gets the hook's text at once.
void end_of_hook() {
  if (st.to_stdout) flush();
}

void allocate_buffer(uint32_t size) {
  flush();
  std::free(st.buf.text);
  st.buf.text = static_cast<char*>(std::malloc(size + slack));
  if (st.buf.text == nullptr) out_of_memory();
  st.buf.size = size;
}

// Room for `n` more bytes (and the slack) in the buffer.
inline void room(uint32_t n) {
  if (st.buf.len + n > st.buf.size) flush();
}

void vcd_put(const char* text, uint32_t len) {
  room(len);
  if (len > st.buf.size) {
    st.handler->vcd_put(text, len);
    return;
  }
  std::memcpy(st.buf.text + st.buf.len, text, len);
  st.buf.len += len;
}
void vcd_put(const char* text) { vcd_put(text, static_cast<uint32_t>(std::strlen(text))); }
void vcd_putc(char c) {
  room(1);
  st.buf.text[st.buf.len++] = c;
}
void vcd_newline() { vcd_putc('\n'); }
void vcd_putline(const char* text) {
  vcd_put(text);
  vcd_newline();
}
void vcd_put_end() { vcd_putline("$end"); }

void vcd_put_i32(int32_t v) {
  char buf[12];
  int32_t first = vstrings::to_string(buf, 12, v);
  vcd_put(buf + first, static_cast<uint32_t>(12 - first));
}

void vcd_put_i64(int64_t v) {
  char buf[21];
  int32_t first = vstrings::to_string(buf, 21, v);
  vcd_put(buf + first, static_cast<uint32_t>(21 - first));
}

void vcd_put_name(const vhpiHandleT& obj) {
  char name[128];
  uint32_t len = vhpi_get_str(vhpiNameP, obj, name, sizeof name);
  vcd_put(name, len < sizeof name ? len : sizeof name);
}

void vcd_put_idcode(int32_t n) {
  char code[8];
  vcd_put(code, idcode(n, code));
}

// The line goes to the standard output after what the walk wrote.
void avhpi_error() {
  flush();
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

// The value line of a variable at p, which has room for it; returns the
// end of the line. (The build lets any store alias any load: the loops keep
// what they read in locals.)
[[gnu::always_inline]] inline char* put_var(char* p, const var_out& w) {
  const uint8_t off = w.value_offset;
  const tarn_signal_ptr* sigs = w.signals;
  // The first byte of a value is its low-order byte.
  auto byte = [off](const tarn_signal* s) { return reinterpret_cast<const uint8_t*>(s)[off]; };
  if (w.kind == VCD_STDLOGIC) [[likely]] {  // the most common by far
    *p = std_logic_table.c[byte(sigs[0])];
    std::memcpy(p + 1, w.tail, sizeof w.tail);
    return p + 1 + w.tail_len;
  }
  switch (w.kind) {
    case VCD_BOOL:
    case VCD_BIT:
      *p++ = byte(sigs[0]) != 0 ? '1' : '0';
      break;
    case VCD_INTEGER32: {
      int32_t i32;
      std::memcpy(&i32, reinterpret_cast<const char*>(sigs[0]) + off, sizeof i32);
      auto v = static_cast<uint32_t>(i32);
      *p++ = 'b';
      int top = 31;
      while (top > 0 && ((v >> top) & 1) == 0) top--;
      for (int i = top; i >= 0; i--) *p++ = (v >> i) & 1 ? '1' : '0';
      break;
    }
    case VCD_BITVECTOR: {
      *p++ = 'b';
      const uint32_t len = w.len;
      for (uint32_t i = 0; i < len; i++) p[i] = byte(sigs[i]) != 0 ? '1' : '0';
      p += len;
      break;
    }
    case VCD_STDLOGIC_VECTOR: {
      *p++ = 'b';
      const uint32_t len = w.len;
      for (uint32_t i = 0; i < len; i++) p[i] = std_logic_table.c[byte(sigs[i])];
      p += len;
      break;
    }
    case VCD_STDLOGIC:
    case VCD_BAD:
      break;
  }
  std::memcpy(p, w.tail, sizeof w.tail);
  return p + w.tail_len;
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

// "#", the decimal time, a line feed; the buffer has room for it.
[[gnu::always_inline]] inline void put_time_line(tarn_time t) {
  time_image& ti = st.time;
  auto u = static_cast<uint64_t>(t);
  if (u - ti.base >= time_split) [[unlikely]] {  // also below the base
    if (t < 0) {  // not a time the loop gives; written in full
      vcd_putc('#');
      vcd_put_i64(t);
      vcd_putc('\n');
      return;
    }
    uint64_t hi = u / time_split;
    ti.base = hi * time_split;
    ti.hi_len = 0;
    if (hi != 0) {
      char text[21];
      int32_t first = vstrings::to_string(text, 21, static_cast<int64_t>(hi));
      ti.hi_len = static_cast<uint32_t>(21 - first);
      std::memcpy(ti.hi_text, text + first, ti.hi_len);
    }
  }
  auto lo = static_cast<uint32_t>(u - ti.base);
  char* p = st.buf.text + st.buf.len;
  *p++ = '#';
  const uint32_t top = lo / 100000000, rest = lo - top * 100000000;
  const uint32_t mid = rest / 10000, low = rest - mid * 10000;
  if (ti.hi_len != 0 || top != 0) [[likely]] {
    std::memcpy(p, ti.hi_text, sizeof ti.hi_text);
    p += ti.hi_len;
    *p++ = static_cast<char>('0' + top);
    std::memcpy(p, digits4.of(mid), 4);
    std::memcpy(p + 4, digits4.of(low), 4);
    p += 8;
  } else {
    // Below 10^8 fs: the digits from the first that is not 0 (four are
    // copied, from within the table, and the pointer moves past n).
    uint32_t group = mid != 0 ? mid : low;
    uint32_t n = group >= 1000 ? 4 : group >= 100 ? 3 : group >= 10 ? 2 : 1;
    std::memcpy(p, digits4.of(group) + 4 - n, 4);
    p += n;
    if (mid != 0) {
      std::memcpy(p, digits4.of(low), 4);
      p += 4;
    }
  }
  *p++ = '\n';
  st.buf.len = static_cast<uint32_t>(p - st.buf.text);
}

// The value lines of the marked variables in table order, each once; the
// set is left empty.
void put_changed(uint32_t nbr_words) {
  bit_word* const changed = st.changed;
  uint32_t* const words = st.changed_words;
  const var_out* const vars = st.vars;
  if (nbr_words > 1) sort_words(words, nbr_words);
  char* p = st.buf.text + st.buf.len;
  for (uint32_t k = 0; k < nbr_words; k++) {
    const uint32_t wi = words[k];
    bit_word word = changed[wi];
    changed[wi] = 0;
    do {
      const uint32_t n = wi * word_bits + static_cast<uint32_t>(std::countr_zero(word));
      word &= word - 1;
      p = put_var(p, vars[n]);
    } while (word != 0);
  }
  st.buf.len = static_cast<uint32_t>(p - st.buf.text);
}

// Every variable, in table order (the initial values).
[[gnu::noinline, gnu::cold]] void put_all() {
  const int32_t nbr_vars = st.vcd_table.count();
  char* p = st.buf.text + st.buf.len;
  for (int32_t n = 0; n < nbr_vars; n++) p = put_var(p, st.vars[n]);
  st.buf.len = static_cast<uint32_t>(p - st.buf.text);
}

// Hot path. The variables written at t are those with an element whose
// last event (effective value) or last activity (driving value) is at t.
// Every signal that had an event since the previous call is on the change
// list, so the effective-value variables are found from it; the test on
// the time drops any whose event was at an earlier time without a call.
// The elements of the driving-value variables are tested one by one. The
// buffer has room for every line of the time.
void vcd_cycle() {
  const tarn_time t = processes::cycle_time;
  room(st.cycle_room);
  put_time_line(t);
  if (t == 0) [[unlikely]] {
    put_all();
  } else {
    bit_word* const changed = st.changed;
    uint32_t* const words = st.changed_words;
    uint32_t nbr_words = 0;
    const tarn_signal_ptr* const list = signals::changes.table;
    const int32_t count = signals::changes.count;
    const var_marks* const watch_marks = st.watch_marks;
    const signal_map watch = st.watch;  // in registers: the stores below could alias it
    for (int32_t i = 0; i < count; i++) {
      const tarn_signal* sig = list[i];
      if (sig->last_event != t) continue;
      // 0 when watched by another writer only: it holds the end mark.
      for (const var_marks* m = watch_marks + watch.find(sig); m->word != end_marks; m++) {
        if (changed[m->word] == 0) words[nbr_words++] = m->word;
        changed[m->word] |= m->bits;
      }
    }
    for (const driving_element *d = st.driving, *end = st.driving_end; d != end; d++)
      if (d->sig->last_active == t) {
        if (changed[d->marks.word] == 0) words[nbr_words++] = d->marks.word;
        changed[d->marks.word] |= d->marks.bits;
      }
    if (nbr_words != 0) put_changed(nbr_words);
  }
  signals::changes_read();
  end_of_hook();
}

// The cycle hook with --dump-start: nothing before the start; the first
// time step at or after it writes every value in $dumpvars, the later ones
// their changes as usual.
void vcd_window_cycle() {
  if (st.window_open) {
    vcd_cycle();
    return;
  }
  const tarn_time t = processes::cycle_time;
  if (dump_select::in_window(t)) {
    st.window_open = true;
    room(st.cycle_room);
    put_time_line(t);
    vcd_putline("$dumpvars");
    room(st.cycle_room);
    put_all();
    vcd_put_end();
  }
  // The change list is emptied once each of its readers has read it.
  signals::changes_read();
  end_of_hook();
}

// The per-variable records of the cycle output and the watch of the
// signals of the effective-value variables, once the table is complete.
void prepare_cycle_output() {
  const int32_t nbr_vars = st.vcd_table.count();
  st.vars = static_cast<var_out*>(std::calloc(static_cast<size_t>(nbr_vars) + 1, sizeof(var_out)));
  const size_t nbr_words = static_cast<size_t>(nbr_vars) / word_bits + 1;
  st.changed = static_cast<bit_word*>(std::calloc(nbr_words, sizeof(bit_word)));
  st.changed_words = static_cast<uint32_t*>(std::malloc(nbr_words * sizeof(uint32_t)));
  if (st.vars == nullptr || st.changed == nullptr || st.changed_words == nullptr) out_of_memory();
  uint64_t all = 32 + slack;
  size_t nbr_elements = 0, nbr_driving = 0;
  for (int32_t n = 0; n < nbr_vars; n++) {
    const verilog_wire_info& info = st.vcd_table[n];
    var_out& w = st.vars[n];
    w.signals = info.signals;
    w.len = element_count(info);
    w.kind = info.kind;
    w.value_offset = info.value_kind == VCD_EFFECTIVE ? offsetof(tarn_signal, value)
                                                       : offsetof(tarn_signal, driving_value);
    uint32_t len = 0;
    if (info.kind != VCD_BOOL && info.kind != VCD_BIT && info.kind != VCD_STDLOGIC) w.tail[len++] = ' ';
    len += idcode(n, w.tail + len);
    w.tail[len++] = '\n';
    w.tail_len = static_cast<uint8_t>(len);
    uint32_t line = (info.kind == VCD_INTEGER32 ? 33 : 1 + w.len) + len;
    all += line;
    if (info.value_kind == VCD_DRIVING)
      nbr_driving += w.len;
    else
      nbr_elements += w.len;
  }
  st.driving = static_cast<driving_element*>(std::malloc(sizeof(driving_element) * (nbr_driving + 1)));
  if (st.driving == nullptr) out_of_memory();
  st.driving_end = st.driving;
  for (int32_t n = 0; n < nbr_vars; n++) {
    const var_out& w = st.vars[n];
    if (w.value_offset == offsetof(tarn_signal, value)) continue;
    auto u = static_cast<uint32_t>(n);
    for (uint32_t i = 0; i < w.len; i++)
      *st.driving_end++ = {w.signals[i], {u / word_bits, bit_word{1} << (u % word_bits)}};
  }
  if (all > UINT32_MAX - buffer_size - slack) out_of_memory();
  st.cycle_room = static_cast<uint32_t>(all);
  if (st.cycle_room > buffer_size / 2) allocate_buffer(st.cycle_room + buffer_size);

  // The pairs (signal, variable) of the effective-value variables, sorted by
  // signal then variable: one watch entry per distinct signal.
  struct pair {
    tarn_signal_ptr sig;
    int32_t var;
  };
  auto* pairs = static_cast<pair*>(std::malloc(sizeof(pair) * (nbr_elements + 1)));
  // At most one word per pair and an end mark per signal, and the first.
  st.watch_marks = static_cast<var_marks*>(std::malloc(sizeof(var_marks) * (2 * nbr_elements + 2)));
  if (pairs == nullptr || st.watch_marks == nullptr) out_of_memory();
  size_t np = 0;
  for (int32_t n = 0; n < nbr_vars; n++) {
    const var_out& w = st.vars[n];
    if (w.value_offset != offsetof(tarn_signal, value)) continue;
    for (uint32_t i = 0; i < w.len; i++) pairs[np++] = {w.signals[i], n};
  }
  std::sort(pairs, pairs + np, [](const pair& a, const pair& b) {
    return a.sig != b.sig ? std::less<tarn_signal_ptr>()(a.sig, b.sig) : a.var < b.var;
  });
  st.watch.init(static_cast<int32_t>(np));
  var_marks* m = st.watch_marks;
  int32_t nm = 0;
  m[nm++] = {end_marks, 0};
  for (size_t i = 0; i < np; i++) {
    auto var = static_cast<uint32_t>(pairs[i].var);
    bool first = i == 0 || pairs[i].sig != pairs[i - 1].sig;
    if (first) {
      if (i != 0) m[nm++] = {end_marks, 0};
      st.watch.insert(pairs[i].sig, nm);
      signals::watch_changes(pairs[i].sig);
    }
    // The variables of a signal come in increasing order.
    if (first || m[nm - 1].word != var / word_bits) m[nm++] = {var / word_bits, 0};
    m[nm - 1].bits |= bit_word{1} << (var % word_bits);
  }
  m[nm++] = {end_marks, 0};
  std::free(pairs);
  signals::add_changes_reader();
}

// The output closed at exit when the finish hooks did not run, so that no
// ending loses the end of the file.
void close_at_exit() {
  if (st.handler == nullptr) return;
  if (st.handler->is_open()) flush();
  st.handler->vcd_close();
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
  st.to_stdout = f == __tarn_get_stdout();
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
  end_of_hook();
}

void vcd_start() {
  if (st.handler == nullptr) return;
  rtis_types::search_types_rti();
  vhpiHandleT root;
  get_root_inst(root);
  vcd_put_hierarchy(root);
  vcd_put("$enddefinitions ");
  vcd_put_end();
  prepare_cycle_output();
  hooks::register_cycle_hook(dump_select::has_window() ? vcd_window_cycle : vcd_cycle);
  end_of_hook();
}

// Reported with the other outputs' errors once every output is finished.
void vcd_end() {
  if (st.handler == nullptr || !st.handler->is_open()) return;
  flush();
  if (!st.handler->vcd_close()) errors::write_error(st.handler->file_name);
}
}  // namespace

const hooks_type vcd_hooks{vcd_option, vcd_help, vcd_init, vcd_start, vcd_end};

vcd_io_handler* current_handler() { return st.handler; }

void set_handler(vcd_io_handler* h) {
  st.handler = h;
  allocate_buffer(buffer_size);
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
