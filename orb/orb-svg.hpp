// SVG picture of a run: after the simulation, one standalone SVG file with
// a timing diagram of the dumped signals. The recording (what each row did
// in the window) is kept apart from the drawing, so that the changes can
// come from any source that calls `record`.
#pragma once
#include <cstdint>
#include <cstdio>

#include "orb-hooks.hpp"
#include "orb-tables.hpp"
#include "orb-vcd.hpp"

namespace orb::svg {

extern const hooks_type svg_hooks;
// The help line, printed after the standard help text.
void svg_help();

// A row with more changes than this in the window is drawn as a density
// band; the rows drawn change by change hold at most `total_change_limit`
// changes together, which bounds the size of the file.
constexpr int32_t change_limit = 2000;
constexpr int32_t total_change_limit = 16000;
// Bins of the density of a row, over a span doubled as time passes it.
constexpr int32_t density_bins = 512;

// Changes counted per bin of `width` fs from the window's start; the
// width doubles (pairs of bins merge) when a change falls past the last bin.
struct density {
  growable_table<uint32_t, 0> bins{density_bins};
  tarn_time width;
  int32_t bin;        // the bin of the latest change
  tarn_time bin_end;  // where that bin ends
};

// One drawn row: a dumped signal and what it did in the window.
struct row {
  int32_t path;   // offset of its dotted path ("uut.tx_out") in the names
  int32_t scope;  // its scope label (an index of `picture::scopes`), -1 at the top
  vcd_var_kind kind;
  uint32_t width;       // number of elements
  uint32_t value_size;  // bytes of one recorded value: one per element, 4 for an integer
  // The changes in the window, the first being the value at its start:
  // change i is at times[i], its value at values[i * value_size].
  growable_table<tarn_time, 0> times{16};
  growable_table<uint8_t, 0> values{16};
  growable_table<uint8_t, 0> last{1};  // the value recorded last
  int64_t nbr_changes;                 // changes after the window's start
  // Once the row has more than `change_limit` changes, the list keeps only
  // its first entry and the changes are counted in `bins`.
  bool dense;
  density bins;
};

struct picture {
  growable_table<row, 0> rows{32};
  growable_table<int32_t, 0> scopes{8};  // offsets of the scope paths in the names
  growable_table<char, 0> names{256};    // NUL-terminated paths
  tarn_time from;                        // the window's start
  tarn_time to;                          // the window's end (the last recorded time)
};

// Adds a name to the picture's names; returns its offset.
int32_t add_name(picture& p, const char* name, int32_t len);
// Adds a row (no change recorded yet) and returns it.
row& add_row(picture& p, int32_t path, int32_t scope, vcd_var_kind kind, uint32_t width);
// Records the value of a row at time t (`value_size` bytes); a value equal
// to the last one is no change. Times come in increasing order; a time
// before the window's start only sets the value at the start.
void record(const picture& p, row& r, tarn_time t, const uint8_t* value);
// Draws the picture; false when the stream reports a write error.
bool render(const picture& p, FILE* out);

}  // namespace orb::svg
