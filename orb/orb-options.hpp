// The run's settings, the command-line decoder and the help text.
#pragma once
#include <cstdint>

#include "orb-astdio.hpp"

enum activity_mode : uint8_t { ACTIVITY_ALL = 0, ACTIVITY_MINIMAL = 1, ACTIVITY_NONE = 2 };

// Units of the standard type TIME, in the order of their declaration.
enum time_unit : uint8_t { UNIT_FS, UNIT_PS, UNIT_NS, UNIT_US, UNIT_MS, UNIT_SEC, UNIT_MIN, UNIT_HR };

namespace orb::options {

extern const char* progname;
extern int32_t argc;
extern char** argv;
extern int32_t last_opt;

extern bool disp_time;
extern bool trace_signals;
extern bool trace_processes;
extern bool disp_sig_types;
extern bool disp_sources;
extern bool disp_signals_map;
extern bool disp_signals_table;
extern bool disp_signals_order;
extern bool flag_stats;
extern bool checks;
extern bool flag_no_run;
extern int32_t severity_level;
extern tarn_time stop_time;
extern int32_t stop_delta;
extern activity_mode flag_activity;
extern int32_t orb_nbr_threads;
extern int32_t stack_size;
extern int32_t stack_max_size;

// Value of each unit of TIME counted in the resolution unit.
extern int64_t time_units[8];

bool decode();
void help();
void set_time_resolution(char unit);

struct extracted_integer {
  bool found;
  int64_t value;
  int32_t pos;  // index of the first character after the digits
};
extracted_integer extract_integer(const char* text, int32_t first, int32_t last);
int32_t extract_size(const char* text, int32_t first, int32_t last, const char* option_name);
char to_lower(char c);

}  // namespace orb::options
