#include "orb-svg.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>

#include "orb-astdio.hpp"
#include "orb-avhpi.hpp"
#include "orb-dump_select.hpp"
#include "orb-errors.hpp"
#include "orb-options.hpp"
#include "orb-processes.hpp"
#include "orb-rtis_types.hpp"
#include "orb-signal_map.hpp"
#include "orb-vstrings.hpp"

namespace orb::svg {
namespace {
using namespace orb::avhpi;

// An element signal of a row dumped from its driving value: its changes
// show by its activity, which the change list does not follow.
struct driving_element {
  const tarn_signal* sig;
  int32_t row;
};

struct State {
  FILE* out = nullptr;  // set by --svg=
  const char* file_name = "";
  bool started = false;  // the rows are known
  bool written = false;
  picture pic{};
  growable_table<verilog_wire_info, 0> wires{32};  // the signals of the rows, row by row
  // The rows' element signals dumped from their effective value, found from
  // the kernel's change list: each maps to a run of `row_runs` (its rows,
  // ended by -1), from 1.
  signal_map watch;
  growable_table<int32_t, 0> row_runs{64};
  growable_table<driving_element, 0> driving{16};
  growable_table<tarn_time, 0> read_at{32};  // per row, when it was last read
  growable_table<uint8_t, 0> scratch{64};          // one value being read
  tarn_time last_sampled = std_time_low;
} st;

// ---------------------------------------------------------------- recording

uint32_t value_size_of(vcd_var_kind kind, uint32_t width) {
  return kind == VCD_INTEGER32 ? 4 : width;
}

void start_density(const picture& p, density& d) {
  d.bins.set_last(density_bins - 1);
  std::memset(&d.bins[0], 0, sizeof(uint32_t) * density_bins);
  d.width = 1;
  d.bin = 0;
  d.bin_end = p.from + 1;
}

// Times come in increasing order, so the bin moves forward only: no division.
void count_change(const picture& p, density& d, tarn_time t) {
  while (t >= d.bin_end) {
    if (++d.bin == density_bins) {
      for (int32_t i = 0; i < density_bins / 2; i++) d.bins[i] = d.bins[2 * i] + d.bins[2 * i + 1];
      for (int32_t i = density_bins / 2; i < density_bins; i++) d.bins[i] = 0;
      d.width *= 2;
      d.bin /= 2;
      d.bin_end = p.from + (d.bin + 1) * d.width;
    } else {
      d.bin_end += d.width;
    }
  }
  d.bins[d.bin]++;
}

// The density of a row's listed changes.
void bin_changes(const picture& p, const row& r, density& d) {
  start_density(p, d);
  for (int32_t i = 1; i <= r.times.last(); i++) count_change(p, d, r.times[i]);
}

void make_dense(const picture& p, row& r) {
  bin_changes(p, r, r.bins);
  r.dense = true;
  r.times.set_last(0);
  r.values.set_last(static_cast<int32_t>(r.value_size) - 1);
}

// ------------------------------------------------------------------ drawing

constexpr int32_t picture_width = 1000;
constexpr int32_t axis_height = 30;
constexpr int32_t row_height = 24;
constexpr int32_t scope_height = 18;
constexpr int32_t right_margin = 32;
constexpr double char_width = 7.2;        // of the 12 px monospace font
constexpr double small_char_width = 6.6;  // of the 11 px one
// Levels within a row, from its top.
constexpr int32_t high_y = 5, mid_y = 12, low_y = 19;

enum level_shape : uint8_t { SHAPE_LOW, SHAPE_HIGH, SHAPE_MID, SHAPE_BAND };

// The rendering of each std_logic value, in position order 'U' to '-';
// bit and boolean values use '0' and '1'. Every value looks different.
struct level_style {
  char name;
  level_shape shape;
  const char* attributes;  // of the group holding the value's segments
};
constexpr level_style level_styles[9] = {
    {'U', SHAPE_BAND, "fill=\"url(#hu)\" stroke=\"#74a\" stroke-width=\"1\""},
    {'X', SHAPE_BAND, "fill=\"url(#hx)\" stroke=\"#c00\" stroke-width=\"1\""},
    {'0', SHAPE_LOW, "fill=\"none\" stroke=\"#063\" stroke-width=\"2\""},
    {'1', SHAPE_HIGH, "fill=\"none\" stroke=\"#063\" stroke-width=\"2\""},
    {'Z', SHAPE_MID, "fill=\"none\" stroke=\"#c70\" stroke-width=\"2\""},
    {'W', SHAPE_BAND, "fill=\"url(#hw)\" stroke=\"#c00\" stroke-width=\"1\" stroke-dasharray=\"3 2\""},
    {'L', SHAPE_LOW, "fill=\"none\" stroke=\"#063\" stroke-width=\"2\" stroke-dasharray=\"4 3\""},
    {'H', SHAPE_HIGH, "fill=\"none\" stroke=\"#063\" stroke-width=\"2\" stroke-dasharray=\"4 3\""},
    {'-', SHAPE_MID, "fill=\"none\" stroke=\"#888\" stroke-width=\"2\" stroke-dasharray=\"1 3\""},
};

constexpr const char* defs =
    "<defs>\n"
    "<pattern id=\"hx\" width=\"6\" height=\"6\" patternUnits=\"userSpaceOnUse\" "
    "patternTransform=\"rotate(45)\"><rect width=\"6\" height=\"6\" fill=\"#fde0e0\"/>"
    "<rect width=\"2\" height=\"6\" fill=\"#c00\"/></pattern>\n"
    "<pattern id=\"hu\" width=\"6\" height=\"6\" patternUnits=\"userSpaceOnUse\" "
    "patternTransform=\"rotate(45)\"><rect width=\"6\" height=\"6\" fill=\"#eee0f4\"/>"
    "<rect width=\"2\" height=\"6\" fill=\"#74a\"/></pattern>\n"
    "<pattern id=\"hw\" width=\"6\" height=\"6\" patternUnits=\"userSpaceOnUse\" "
    "patternTransform=\"rotate(-45)\"><rect width=\"6\" height=\"6\" fill=\"#fff4f4\"/>"
    "<rect width=\"1\" height=\"6\" fill=\"#e88\"/></pattern>\n"
    "</defs>\n";

// Where the drawing goes and how times map to x.
struct canvas {
  FILE* out;
  const picture* p;
  double x0, x1;  // the plot's left and right ends
  double span;    // femtoseconds of the window, at least 1
  double x(tarn_time t) const {
    return x0 + static_cast<double>(t - p->from) / span * (x1 - x0);
  }
};

void put(const canvas& c, const char* text) { std::fputs(text, c.out); }

void put_int(const canvas& c, int64_t v) {
  char buf[21];
  int32_t first = vstrings::to_string(buf, 21, v);
  std::fwrite(buf + first, 1, static_cast<size_t>(21 - first), c.out);
}

// A coordinate: one decimal, none when it is whole.
void put_num(const canvas& c, double v) {
  int64_t tenths = std::llround(v * 10);
  if (tenths < 0) {
    std::fputc('-', c.out);
    tenths = -tenths;
  }
  put_int(c, tenths / 10);
  if (tenths % 10 != 0) {
    std::fputc('.', c.out);
    std::fputc(static_cast<char>('0' + tenths % 10), c.out);
  }
}

void put_attr(const canvas& c, const char* name, double v) {
  std::fputc(' ', c.out);
  std::fputs(name, c.out);
  std::fputs("=\"", c.out);
  put_num(c, v);
  std::fputc('"', c.out);
}

// A name as XML text. Names are Latin-1 (extended identifiers may hold any
// graphic character): the upper half goes as character references, so that
// the file stays UTF-8; control characters, which XML cannot hold, as '?'.
void put_escaped(const canvas& c, const char* text) {
  for (const char* s = text; *s != 0; s++) {
    auto b = static_cast<unsigned char>(*s);
    switch (b) {
      case '&': put(c, "&amp;"); break;
      case '<': put(c, "&lt;"); break;
      case '>': put(c, "&gt;"); break;
      case '"': put(c, "&quot;"); break;
      default:
        if (b >= 0x80) {
          put(c, "&#");
          put_int(c, b);
          put(c, ";");
        } else {
          std::fputc(b < 0x20 || b == 0x7f ? '?' : b, c.out);
        }
    }
  }
}

const char* name_at(const picture& p, int32_t offset) { return &p.names[offset]; }

// The window's round tick step: 1, 2 or 5 times a power of ten fs, the
// smallest giving at most 8 intervals.
tarn_time tick_step(double span) {
  tarn_time decade = 1;
  for (;;) {
    for (tarn_time m : {1, 2, 5})
      if (span / static_cast<double>(decade * m) <= 8 || decade * m > INT64_MAX / 10) return decade * m;
    decade *= 10;
  }
}

void put_axis(const canvas& c, int32_t height) {
  const picture& p = *c.p;
  tarn_time step = tick_step(c.span);
  tarn_time first = p.from >= 0 ? (p.from + step - 1) / step * step : p.from / step * step;
  put(c, "<g class=\"axis\" font-size=\"11\" text-anchor=\"middle\">\n");
  std::fprintf(c.out, "<line x1=\"%g\" y1=\"24\" x2=\"%g\" y2=\"24\" stroke=\"#444\"/>\n", c.x0, c.x1);
  for (tarn_time t = first; t <= p.to; t += step) {
    double x = c.x(t);
    put(c, "<line class=\"grid\"");
    put_attr(c, "x1", x);
    put(c, " y1=\"20\"");
    put_attr(c, "x2", x);
    put_attr(c, "y2", height - 6);
    put(c, " stroke=\"#ddd\"/>\n<text class=\"tick\"");
    put_attr(c, "x", x);
    put(c, " y=\"14\">");
    astdio::put_time(c.out, t);
    put(c, "</text>\n");
    if (t > INT64_MAX - step) break;
  }
  put(c, "</g>\n");
}

// The std_logic style of a scalar row's value.
int32_t style_of(const row& r, const uint8_t* v) {
  if (r.kind == VCD_STDLOGIC) return *v <= 8 ? *v : 1;
  return *v != 0 ? 3 : 2;
}

void shape_extent(level_shape s, int32_t& top, int32_t& bottom) {
  switch (s) {
    case SHAPE_LOW: top = bottom = low_y; break;
    case SHAPE_HIGH: top = bottom = high_y; break;
    case SHAPE_MID: top = bottom = mid_y; break;
    case SHAPE_BAND: top = high_y, bottom = low_y; break;
  }
}

tarn_time segment_end(const canvas& c, const row& r, int32_t i) {
  return i < r.times.last() ? r.times[i + 1] : c.p->to;
}

void put_levels(const canvas& c, const row& r, int32_t top) {
  for (int32_t s = 0; s < 9; s++) {
    bool open = false;
    for (int32_t i = 0; i <= r.times.last(); i++) {
      if (style_of(r, &r.values[i]) != s) continue;
      if (!open) {
        std::fprintf(c.out, "<g data-value=\"%c\" %s>\n", level_styles[s].name,
                     level_styles[s].attributes);
        open = true;
      }
      double xa = c.x(r.times[i]), xb = c.x(segment_end(c, r, i));
      if (level_styles[s].shape == SHAPE_BAND) {
        put(c, "<rect");
        put_attr(c, "x", xa);
        put_attr(c, "y", top + high_y);
        put_attr(c, "width", xb - xa);
        put_attr(c, "height", low_y - high_y);
        put(c, "/>\n");
      } else {
        int32_t y = 0, unused = 0;
        shape_extent(level_styles[s].shape, y, unused);
        put(c, "<line");
        put_attr(c, "x1", xa);
        put_attr(c, "y1", top + y);
        put_attr(c, "x2", xb);
        put_attr(c, "y2", top + y);
        put(c, "/>\n");
      }
    }
    if (open) put(c, "</g>\n");
  }
  if (r.times.last() < 1) return;
  put(c, "<g class=\"edges\" stroke=\"#063\" stroke-width=\"1\">\n");
  for (int32_t i = 1; i <= r.times.last(); i++) {
    int32_t t0 = 0, b0 = 0, t1 = 0, b1 = 0;
    shape_extent(level_styles[style_of(r, &r.values[i - 1])].shape, t0, b0);
    shape_extent(level_styles[style_of(r, &r.values[i])].shape, t1, b1);
    double x = c.x(r.times[i]);
    put(c, "<line");
    put_attr(c, "x1", x);
    put_attr(c, "y1", top + (t0 < t1 ? t0 : t1));
    put_attr(c, "x2", x);
    put_attr(c, "y2", top + (b0 > b1 ? b0 : b1));
    put(c, "/>\n");
  }
  put(c, "</g>\n");
}

// The text of a bus value: "X" when an element is neither 0 nor 1, else
// binary for a small width that is not a multiple of 4, else hexadecimal;
// integers in decimal. Returns the length.
int32_t bus_label(const row& r, const uint8_t* v, growable_table<char, 0>& text) {
  if (r.kind == VCD_INTEGER32) {
    int32_t n;
    std::memcpy(&n, v, 4);
    char buf[12];
    int32_t first = vstrings::to_string(buf, 12, n);
    text.set_last(12 - first);
    std::memcpy(&text[0], buf + first, static_cast<size_t>(12 - first));
    text[12 - first] = 0;
    return 12 - first;
  }
  bool logic = r.kind == VCD_STDLOGIC_VECTOR;
  auto bit = [&](uint32_t i) { return logic ? v[i] == 3 : v[i] != 0; };
  if (logic) {
    for (uint32_t i = 0; i < r.width; i++) {
      if (v[i] != 2 && v[i] != 3) {
        text.set_last(1);
        text[0] = 'X';
        text[1] = 0;
        return 1;
      }
    }
  }
  int32_t len = 0;
  if (r.width % 4 != 0 && r.width <= 8) {
    text.set_last(static_cast<int32_t>(r.width));
    for (uint32_t i = 0; i < r.width; i++) text[len++] = bit(i) ? '1' : '0';
  } else {
    uint32_t digits = (r.width + 3) / 4;
    text.set_last(static_cast<int32_t>(digits));
    uint32_t i = 0;
    for (uint32_t d = 0; d < digits; d++) {
      uint32_t bits = d == 0 ? r.width - 4 * (digits - 1) : 4, value = 0;
      for (uint32_t b = 0; b < bits; b++) value = value * 2 + (bit(i++) ? 1 : 0);
      text[len++] = "0123456789ABCDEF"[value];
    }
  }
  text[len] = 0;
  return len;
}

bool is_unknown_bus(const row& r, const uint8_t* v) {
  if (r.kind != VCD_STDLOGIC_VECTOR) return false;
  for (uint32_t i = 0; i < r.width; i++)
    if (v[i] != 2 && v[i] != 3) return true;
  return false;
}

void put_bus(const canvas& c, const row& r, int32_t top) {
  static const char* const groups[2] = {"fill=\"#e6eefa\" stroke=\"#246\"",
                                        "fill=\"url(#hx)\" stroke=\"#c00\""};
  for (int32_t unknown = 0; unknown < 2; unknown++) {
    bool open = false;
    for (int32_t i = 0; i <= r.times.last(); i++) {
      const uint8_t* v = &r.values[i * static_cast<int32_t>(r.value_size)];
      if (is_unknown_bus(r, v) != (unknown == 1)) continue;
      if (!open) {
        std::fprintf(c.out, "<g class=\"%s\" stroke-width=\"1\" %s>\n", unknown ? "unknown" : "bus",
                     groups[unknown]);
        open = true;
      }
      double xa = c.x(r.times[i]), xb = c.x(segment_end(c, r, i));
      double s = (xb - xa) / 2 < 3 ? (xb - xa) / 2 : 3;
      put(c, "<path d=\"M");
      put_num(c, xa);
      put(c, ",");
      put_int(c, top + mid_y);
      put(c, "L");
      put_num(c, xa + s);
      put(c, ",");
      put_int(c, top + high_y);
      put(c, "H");
      put_num(c, xb - s);
      put(c, "L");
      put_num(c, xb);
      put(c, ",");
      put_int(c, top + mid_y);
      put(c, "L");
      put_num(c, xb - s);
      put(c, ",");
      put_int(c, top + low_y);
      put(c, "H");
      put_num(c, xa + s);
      put(c, "Z\"/>\n");
    }
    if (open) put(c, "</g>\n");
  }
  // The labels that fit in their segments.
  growable_table<char, 0> text{16};
  bool open = false;
  for (int32_t i = 0; i <= r.times.last(); i++) {
    double xa = c.x(r.times[i]), xb = c.x(segment_end(c, r, i));
    int32_t len = bus_label(r, &r.values[i * static_cast<int32_t>(r.value_size)], text);
    if (xb - xa < len * small_char_width + 6) continue;
    if (!open) {
      put(c, "<g class=\"labels\" font-size=\"11\" text-anchor=\"middle\" fill=\"#123\" "
          "stroke=\"#fff\" stroke-width=\"3\" paint-order=\"stroke\">\n");
      open = true;
    }
    put(c, "<text");
    put_attr(c, "x", (xa + xb) / 2);
    put_attr(c, "y", top + 16);
    put(c, ">");
    put(c, &text[0]);
    put(c, "</text>\n");
  }
  if (open) put(c, "</g>\n");
  text.free();
}

void put_density(const canvas& c, const row& r, int32_t top, const density& d) {
  const growable_table<uint32_t, 0>& bins = d.bins;
  tarn_time width = d.width;
  uint32_t most = 1;
  for (int32_t i = 0; i < density_bins; i++)
    if (bins[i] > most) most = bins[i];
  put(c, "<path class=\"density\" fill=\"#8ab\" stroke=\"none\" d=\"M");
  put_num(c, c.x0);
  std::fprintf(c.out, ",%d", top + low_y);
  const picture& p = *c.p;
  for (int32_t i = 0; i < density_bins; i++) {
    tarn_time start = p.from + width * i;
    if (start > p.to) break;
    double xa = c.x(start), xb = c.x(start + width);
    if (xb > c.x1) xb = c.x1;
    double h = static_cast<double>(bins[i]) / most * (low_y - high_y);
    put(c, "L");
    put_num(c, xa);
    put(c, ",");
    put_num(c, top + low_y - h);
    put(c, "H");
    put_num(c, xb);
  }
  put(c, "V");
  put_num(c, top + low_y);
  put(c, "Z\"/>\n");
  char note[64];
  std::snprintf(note, sizeof note, "%lld changes, drawn as density",
                static_cast<long long>(r.nbr_changes));
  double w = static_cast<double>(std::strlen(note)) * small_char_width + 8;
  put(c, "<rect class=\"note\" fill=\"#fff\" fill-opacity=\"0.85\"");
  put_attr(c, "x", c.x1 - w);
  put_attr(c, "y", top + 3);
  put_attr(c, "width", w);
  put(c, " height=\"17\"/>\n<text class=\"note\" font-size=\"11\" font-style=\"italic\" "
         "text-anchor=\"end\" fill=\"#333\"");
  put_attr(c, "x", c.x1 - 4);
  std::fprintf(c.out, " y=\"%d\">%s</text>\n", top + 16, note);
}

bool is_level(vcd_var_kind k) { return k == VCD_BIT || k == VCD_BOOL || k == VCD_STDLOGIC; }

}  // namespace

// ---------------------------------------------------------------- interface

int32_t add_name(picture& p, const char* name, int32_t len) {
  int32_t first = p.names.allocate(len + 1);
  std::memcpy(&p.names[first], name, static_cast<size_t>(len));
  p.names[first + len] = 0;
  return first;
}

row& add_row(picture& p, int32_t path, int32_t scope, vcd_var_kind kind, uint32_t width) {
  row r{};
  r.path = path;
  r.scope = scope;
  r.kind = kind;
  r.width = width;
  r.value_size = value_size_of(kind, width);
  p.rows.append(r);
  return p.rows[p.rows.last()];
}

void record(const picture& p, row& r, tarn_time t, const uint8_t* value) {
  auto n = static_cast<int32_t>(r.value_size);
  if (r.times.count() == 0 || t <= r.times[0]) {
    // The value at the window's start.
    r.times.set_last(0);
    r.times[0] = t > p.from ? t : p.from;
    r.values.set_last(n - 1);
    std::memcpy(&r.values[0], value, r.value_size);
    r.last.set_last(n - 1);
    std::memcpy(&r.last[0], value, r.value_size);
    return;
  }
  // Most rows are scalars: one byte, compared and copied in place.
  uint8_t* last = &r.last[0];
  if (n == 1) {
    if (*last == *value) return;
    *last = *value;
  } else {
    if (std::memcmp(last, value, r.value_size) == 0) return;
    std::memcpy(last, value, r.value_size);
  }
  r.nbr_changes++;
  if (r.dense) {
    count_change(p, r.bins, t);
    return;
  }
  r.times.append(t);
  std::memcpy(&r.values[r.values.allocate(n)], value, r.value_size);
  if (r.nbr_changes > change_limit) make_dense(p, r);
}

bool render(const picture& p, FILE* out) {
  // The rows with the most changes are drawn as density until the others
  // stay within the total.
  growable_table<bool, 0> as_density{p.rows.count() + 1};
  as_density.set_last(p.rows.last());
  int64_t total = 0;
  size_t longest = 8;
  for (int32_t i = 0; i <= p.rows.last(); i++) {
    as_density[i] = p.rows[i].dense;
    if (!p.rows[i].dense) total += p.rows[i].nbr_changes;
    size_t len = std::strlen(name_at(p, p.rows[i].path));
    if (len > longest) longest = len;
  }
  while (total > total_change_limit) {
    int32_t most = -1;
    for (int32_t i = 0; i <= p.rows.last(); i++)
      if (!as_density[i] && (most < 0 || p.rows[i].nbr_changes > p.rows[most].nbr_changes)) most = i;
    as_density[most] = true;
    total -= p.rows[most].nbr_changes;
  }
  int32_t height = axis_height + 8;
  int32_t scope = -1;
  for (int32_t i = 0; i <= p.rows.last(); i++) {
    if (p.rows[i].scope != scope && p.rows[i].scope >= 0) height += scope_height;
    scope = p.rows[i].scope;
    height += row_height;
  }
  double label_width = static_cast<double>(longest) * char_width + 28;
  if (label_width > 360) label_width = 360;
  canvas c{out, &p, label_width, picture_width - right_margin,
           p.to > p.from ? static_cast<double>(p.to - p.from) : 1};

  std::fprintf(out,
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" "
               "viewBox=\"0 0 %d %d\" font-family=\"monospace\" font-size=\"12\">\n",
               picture_width, height, picture_width, height);
  put(c, defs);
  put(c, "<rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>\n");
  put_axis(c, height);
  density bins{};
  int32_t y = axis_height;
  scope = -1;
  for (int32_t i = 0; i <= p.rows.last(); i++) {
    const row& r = p.rows[i];
    if (r.scope != scope && r.scope >= 0) {
      std::fprintf(out, "<text class=\"scope\" x=\"4\" y=\"%d\" font-weight=\"bold\">", y + 13);
      put_escaped(c, name_at(p, p.scopes[r.scope]));
      std::fprintf(out,
                   "</text>\n<line x1=\"4\" y1=\"%d\" x2=\"%d\" y2=\"%d\" stroke=\"#999\" "
                   "stroke-width=\"1\"/>\n",
                   y + scope_height - 1, picture_width - right_margin, y + scope_height - 1);
      y += scope_height;
    }
    scope = r.scope;
    put(c, "<g class=\"row\" data-path=\"");
    put_escaped(c, name_at(p, r.path));
    std::fprintf(out, "\" data-top=\"%d\">\n<text x=\"%d\" y=\"%d\">", y, r.scope >= 0 ? 16 : 8,
                 y + 16);
    put_escaped(c, name_at(p, r.path));
    put(c, "</text>\n");
    if (r.times.count() == 0) {
      // Nothing recorded (the run did not simulate).
    } else if (as_density[i]) {
      if (r.dense) {
        put_density(c, r, y, r.bins);
      } else {
        bin_changes(p, r, bins);
        put_density(c, r, y, bins);
      }
    } else if (is_level(r.kind)) {
      put_levels(c, r, y);
    } else {
      put_bus(c, r, y);
    }
    put(c, "</g>\n");
    y += row_height;
  }
  put(c, "</svg>\n");
  bins.bins.free();
  as_density.free();
  return std::ferror(out) == 0;
}

// --------------------------------------------------------------- the module

namespace {

struct walk_state {
  growable_table<char, 0> path{128};  // the dotted path of the current scope
  int32_t scope = -1;                 // its label, once a row needs it
};

void append_name(walk_state& w, const vhpiHandleT& h) {
  char name[256];
  int32_t len = vhpi_get_str(vhpiNameP, h, name, sizeof name);
  if (len > static_cast<int32_t>(sizeof name)) len = sizeof name;
  if (w.path.count() > 0) w.path.append('.');
  std::memcpy(&w.path[w.path.allocate(len)], name, static_cast<size_t>(len));
}

void add_declaration(walk_state& w, const vhpiHandleT& decl) {
  vhpiClassKindT k = vhpi_get_kind(decl);
  if (k != vhpiPortDeclK && k != vhpiSigDeclK) return;
  verilog_wire_info info;
  if (!dump_select::dumped(decl)) return;
  if (!vcd::get_verilog_wire(decl, info) || info.kind == VCD_BAD) return;
  int32_t scope_len = w.path.count();
  append_name(w, decl);
  w.path.append('\0');
  const char* path = &w.path[0];
  if (w.scope < 0 && scope_len > 0) {
    st.pic.scopes.append(add_name(st.pic, path, scope_len));
    w.scope = st.pic.scopes.last();
  }
  add_row(st.pic, add_name(st.pic, path, w.path.count() - 1), scope_len > 0 ? w.scope : -1,
          info.kind, vcd::element_count(info));
  st.wires.append(info);
  w.path.set_last(scope_len - 1);
}

void add_region(walk_state& w, const vhpiHandleT& region);

void add_scope(walk_state& w, const vhpiHandleT& sub) {
  vhpiClassKindT k = vhpi_get_kind(sub);
  if (k != vhpiBlockStmtK && k != vhpiCompInstStmtK && k != vhpiForGenerateK && k != vhpiIfGenerateK)
    return;
  if (!dump_select::dumped(sub)) return;
  int32_t len = w.path.count(), scope = w.scope;
  append_name(w, sub);
  w.scope = -1;
  add_region(w, sub);
  w.scope = scope;
  w.path.set_last(len - 1);
}

// Within a scope its signals come first, then its sub-scopes, as in the
// VCD file; a failed access leaves out the rest of the region.
void add_region(walk_state& w, const vhpiHandleT& region) {
  if (for_each(vhpiDecls, region, [&](const vhpiHandleT& d) { add_declaration(w, d); }) == AvhpiErrorOk)
    for_each(vhpiInternalRegions, region, [&](const vhpiHandleT& s) { add_scope(w, s); });
}

const value_union& value_of(const tarn_signal* s, vcd_value_kind k) {
  return k == VCD_EFFECTIVE ? s->value : s->driving_value;
}

void read_row(int32_t n, tarn_time t) {
  const verilog_wire_info& w = st.wires[n];
  row& r = st.pic.rows[n];
  uint8_t* v = &st.scratch[0];
  if (w.kind == VCD_INTEGER32) {
    int32_t i = value_of(w.signals[0], w.value_kind).i32;
    std::memcpy(v, &i, 4);
  } else {
    for (uint32_t e = 0; e < r.width; e++) v[e] = value_of(w.signals[e], w.value_kind).e8;
  }
  record(st.pic, r, t, v);
}

void read_once(int32_t n, tarn_time t) {
  if (st.read_at[n] == t) return;
  st.read_at[n] = t;
  read_row(n, t);
}

// Records the rows whose signals changed at t (every row the first time).
// Every watched signal with an event since the list was last emptied is on
// the change list; the test on the time drops those of earlier times.
void sample(tarn_time t) {
  if (st.last_sampled == std_time_low) {
    for (int32_t n = 0; n <= st.wires.last(); n++) read_once(n, t);
  } else {
    const tarn_signal_ptr* const list = signals::changes.table;
    const int32_t count = signals::changes.count;
    for (int32_t i = 0; i < count; i++) {
      const tarn_signal* sig = list[i];
      if (sig->last_event != t) continue;
      // 0 for a signal only another writer watches.
      int32_t run = st.watch.find(sig);
      if (run == 0) continue;
      for (int32_t k = run - 1; st.row_runs[k] >= 0; k++) read_once(st.row_runs[k], t);
    }
    for (int32_t i = 0; i <= st.driving.last(); i++)
      if (st.driving[i].sig->last_active == t) read_once(st.driving[i].row, t);
  }
  st.last_sampled = t;
  st.pic.to = t > st.pic.from ? t : st.pic.from;
}

// The watch of the rows' signals: the change list for the effective values,
// a table for the driving values.
void watch_rows() {
  struct pair {
    tarn_signal_ptr sig;
    int32_t row;
  };
  growable_table<pair, 0> pairs{64};
  for (int32_t n = 0; n <= st.wires.last(); n++) {
    const verilog_wire_info& w = st.wires[n];
    uint32_t count = vcd::element_count(w);
    for (uint32_t e = 0; e < count; e++) {
      if (w.value_kind == VCD_DRIVING)
        st.driving.append({w.signals[e], n});
      else
        pairs.append({w.signals[e], n});
    }
    st.read_at.append(std_time_low);
  }
  // By signal, then row: one run per distinct signal (a port and the
  // signal associated with it are one record).
  std::sort(&pairs[0], &pairs[0] + pairs.count(), [](const pair& a, const pair& b) {
    return a.sig != b.sig ? std::less<tarn_signal_ptr>()(a.sig, b.sig) : a.row < b.row;
  });
  st.watch.init(pairs.count());
  for (int32_t i = 0; i < pairs.count(); i++) {
    bool first = i == 0 || pairs[i].sig != pairs[i - 1].sig;
    if (first) {
      if (i != 0) st.row_runs.append(-1);
      st.watch.insert(pairs[i].sig, st.row_runs.count() + 1);
      signals::watch_changes(pairs[i].sig);
    }
    if (first || st.row_runs[st.row_runs.last()] != pairs[i].row) st.row_runs.append(pairs[i].row);
  }
  st.row_runs.append(-1);
  pairs.free();
  signals::add_changes_reader();
}

void svg_cycle() {
  sample(processes::cycle_time);
  signals::changes_read();
}

// Draws the picture and closes the stream; false on a write error.
bool write_picture() {
  st.written = true;
  // Before the start hooks the picture has no row, but it is a picture.
  bool ok = render(st.pic, st.out);
  ok = std::ferror(st.out) == 0 && ok;
  ok = (st.out == stdout ? std::fflush(st.out) : std::fclose(st.out)) == 0 && ok;
  return ok;
}

// A run that ends before the finish hooks are armed closes the file.
void write_at_exit() {
  if (st.out != nullptr && !st.written) write_picture();
}

bool svg_option(const char* opt) {
  if (std::strncmp(opt, "--svg=", 6) != 0 || opt[6] == 0) return false;
  if (st.out != nullptr) errors::error("--svg: file already set");
  const char* name = opt + 6;
  FILE* f = std::strcmp(name, "-") == 0 ? __tarn_get_stdout() : std::fopen(name, "w");
  if (f == nullptr) {
    errors::error_c("cannot open ");
    errors::error_e(name);
  }
  st.out = f;
  st.file_name = f == __tarn_get_stdout() ? errors::standard_output : name;
  std::atexit(write_at_exit);
  return true;
}

void svg_start() {
  if (st.out == nullptr) return;
  rtis_types::search_types_rti();
  vhpiHandleT root;
  get_root_inst(root);
  walk_state w;
  add_region(w, root);
  w.path.free();
  uint32_t widest = 4;
  for (int32_t n = 0; n <= st.pic.rows.last(); n++)
    if (st.pic.rows[n].value_size > widest) widest = st.pic.rows[n].value_size;
  st.scratch.set_last(static_cast<int32_t>(widest) - 1);
  // The window runs from --dump-start (the values before it only set the
  // values at its start) to the last time recorded.
  st.pic.from = dump_select::start_time();
  st.pic.to = st.pic.from;
  watch_rows();
  st.started = true;
  hooks::register_cycle_hook(svg_cycle);
}

void svg_end() {
  if (st.out == nullptr || st.written) return;
  // A run that ends within a time step (a failure, --stop-delta) has not
  // run the cycle hooks for it: its changes are taken here.
  tarn_time t = processes::cycle_time;
  if (!options::flag_no_run && t > st.last_sampled && t != std_time_high) sample(t);
  if (!write_picture()) errors::write_error(st.file_name);
}
}  // namespace

const hooks_type svg_hooks{svg_option, nullptr, nullptr, svg_start, svg_end};

void svg_help() {
  astdio::put(" --svg=FILENAME    draw the dumped signals into an SVG file");
  astdio::new_line();
}

}  // namespace orb::svg
