// SDF reader: reads the SDF 2.1 subset used for VITAL back-annotation in
// one pass and hands every delay or timing-check entry to its client as a
// VITAL generic name with delay values in picoseconds. No tree is built.
#pragma once
#include <cstdint>

namespace orb::sdf {

enum sdf_version_type : uint8_t { SDF_2_1, SDF_VERSION_UNKNOWN, SDF_VERSION_BAD };

enum mtm_type : uint8_t { MINIMUM, TYPICAL, MAXIMUM };

enum edge_type : uint8_t {
  EDGE_ERROR,
  EDGE_NONE,
  EDGE_POSEDGE,
  EDGE_NEGEDGE,
  EDGE_01,
  EDGE_10,
  EDGE_0Z,
  EDGE_Z1,
  EDGE_1Z,
  EDGE_Z0,
};

enum timing_generic_kind : uint8_t {
  DELAY_PORT,
  DELAY_IOPATH,
  TIMINGCHECK_WIDTH,
  TIMINGCHECK_PERIOD,
  TIMINGCHECK_SETUP,
  TIMINGCHECK_HOLD,
  TIMINGCHECK_RECOVERY,
  TIMINGCHECK_SKEW,
  TIMINGCHECK_NOCHANGE,
  TIMINGCHECK_SETUPHOLD,
};

// A port index that was not written.
constexpr int32_t invalid_dnumber = -1;
constexpr int32_t max_name_len = 128;  // port names and cell types
constexpr int32_t max_values = 12;     // rvalues of one entry
constexpr int32_t max_generic_name = 1024;
// The largest delay the reader hands on: in femtoseconds it still fits in
// a time (2^63 - 1 fs).
constexpr int64_t max_delay_ps = INT64_MAX / 1000;

// One port of the entry being read.
struct port_spec_type {
  char name[max_name_len];  // lower case, not terminated
  int32_t name_len;
  int32_t left_index;   // invalid_dnumber when there is no index
  int32_t right_index;  // -1 unless the brackets hold a range
  edge_type edge;
};

// What the reader hands to every callback. Arrays are indexed from 0:
// ports[0] is the first port of the entry, values[0] its first rvalue.
struct sdf_context_type {
  sdf_version_type version;
  int32_t timescale;  // picoseconds per unit of the file's numbers
  timing_generic_kind kind;
  char celltype[max_name_len];  // lower case, not terminated
  int32_t celltype_len;
  int32_t port_num;  // ports read for the current entry, 0 to 2
  port_spec_type ports[2];
  int64_t values[max_values];  // picoseconds, 0 to max_delay_ps
  bool values_set[max_values];  // the selected value of rvalue i was written
  // Number of rvalues; 0 for the single-number form and for timing checks,
  // whose value is values[0].
  int32_t value_count;
};

// The client of the reader. A false result ends the run with an SDF error
// at the current position.
struct sdf_callbacks {
  void (*header)(const sdf_context_type& ctx);
  void (*celltype)(const sdf_context_type& ctx);
  bool (*instance)(const sdf_context_type& ctx, const char* name, int32_t len);
  bool (*instance_end)(const sdf_context_type& ctx);
  bool (*generic)(const sdf_context_type& ctx, const char* name, int32_t len);
};

// Which value of a min:typ:max triple is used; set before parse_sdf_file.
extern mtm_type sdf_mtm;

// Reads one file. True when it was read to its end. Every error prints its
// line and ends the run; a caller that gets false (reading stopped early)
// must end the run as well, never go on as if the file had been applied.
bool parse_sdf_file(const char* filename, const sdf_callbacks& cb);

}  // namespace orb::sdf
