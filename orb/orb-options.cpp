/*
 * Holds the run options as globals and fills them from the command line. decode walks the
 * arguments and hands each to decode_one, which tries help, the plain flags, the options with a
 * value, the progress and dump options, and at last the hooks of the modules; an argument nobody
 * takes is an error. Numbers, sizes and times all go through extract_integer, which reports where
 * the digits end so that each caller can judge the rest. The resolution must be settled before a
 * stop time is given, so the order of options matters.
 */
#include "orb-options.hpp"

#include <cstring>

#include "orb-dump_select.hpp"
#include "orb-errors.hpp"
#include "orb-hooks.hpp"
#include "orb-progress.hpp"

// The character at index 4 tells whether the time resolution is still open ('?') or which letter
// was fixed at analysis.
extern "C" const char __tarn_flag_string[];

namespace orb::options {

const char* progname = "tarn_design";
int32_t argc = 0;
char** argv = nullptr;
// Index of the last argument that decode handles; after a "--" it is the index of that "--", so
// what follows it is left alone.
int32_t last_opt = -1;

bool disp_time = false;
bool trace_signals = false;
bool trace_processes = false;
bool disp_sig_types = false;
bool disp_sources = false;
bool disp_signals_map = false;
bool disp_signals_table = false;
bool disp_signals_order = false;
bool flag_stats = false;
bool checks = false;
bool flag_no_run = false;
// Lowest severity that stops the run, as an index into note, warning, error, failure, none.
int32_t severity_level = 3;
// std_time_high doubles as "no stop time given", which decode_time_resolution relies on.
tarn_time stop_time = std_time_high;
int32_t stop_delta = 5000;
activity_mode flag_activity = ACTIVITY_MINIMAL;
int32_t orb_nbr_threads = 1;
int32_t stack_size = 8192;
// decode_stack_size keeps stack_size at or below this limit.
int32_t stack_max_size = 131072;

// A design analysed with a fixed resolution counts in femtoseconds.
int64_t time_units[8] = {1, 1000, 1000000, 1000000000, INT64_MAX, INT64_MAX, INT64_MAX, INT64_MAX};

namespace {
using orb::errors::error;
using orb::errors::error_c;
using orb::errors::error_e;

constexpr int64_t HIGH = INT64_MAX;

// Rows of unit values per resolution letter.
struct resolution_row {
  char letter;
  // Values of fs, ps, ns, us, ms, sec, min and hr, in that order. A unit finer than the resolution
  // is 0, and one whose value would pass 31 bits is HIGH: with 'u', min is 60000000 but hr would
  // be 3600000000.
  int64_t units[8];
};
constexpr resolution_row resolution_table[] = {
    {'f', {1, 1000, 1000000, 1000000000, HIGH, HIGH, HIGH, HIGH}},
    {'p', {0, 1, 1000, 1000000, 1000000000, HIGH, HIGH, HIGH}},
    {'n', {0, 0, 1, 1000, 1000000, 1000000000, HIGH, HIGH}},
    {'u', {0, 0, 0, 1, 1000, 1000000, 60000000, HIGH}},
    {'m', {0, 0, 0, 0, 1, 1000, 60000, 3600000}},
    {'s', {0, 0, 0, 0, 0, 1, 60, 3600}},
    {'M', {0, 0, 0, 0, 0, 0, 1, 60}},
    {'h', {0, 0, 0, 0, 0, 0, 0, 1}},
};

// Units accepted by --stop-time, blank-padded to three characters.
struct time_unit_name {
  // Must be exactly three characters, because the lookup compares three bytes.
  const char* name;
  int64_t fs;
};
constexpr time_unit_name stop_time_units[] = {
    {"fs ", 1LL},
    {"ps ", 1000LL},
    {"ns ", 1000000LL},
    {"us ", 1000000000LL},
    {"ms ", 1000000000000LL},
    {"sec", 1000000000000000LL},
    {"min", 60000000000000000LL},
    {"hr ", 3600000000000000000LL},
};

// Units accepted by --time-resolution and their resolution letters.
struct resolution_name {
  // Not padded, unlike the stop time names, because this lookup uses strcmp.
  const char* name;
  char letter;
};
constexpr resolution_name resolution_names[] = {
    {"fs", 'f'}, {"ps", 'p'}, {"ns", 'n'}, {"us", 'u'}, {"ms", 'm'},
    {"hr", 'h'}, {"min", 'M'}, {"sec", 's'},
};

// The message must end with an opening quote, which is closed here after the argument.
[[noreturn]] void error_quoting(const char* message, const char* arg) {
  error_c(message);
  error_c(arg);
  error_e("'");
}

// The text after a prefix option's '=' when the argument starts with it.
const char* value_of(const char* arg, const char* prefix) {
  // The prefix includes the '='. "--stop-time=5ns" yields "5ns", while an empty value yields a
  // pointer to the final zero, not null, so callers that refuse it also test *v.
  size_t n = std::strlen(prefix);
  return std::strncmp(arg, prefix, n) == 0 ? arg + n : nullptr;
}

// Reads a count and a unit into femtoseconds: "10us" gives 10 * 1000000000. Without digits the
// count is 1, so "ns" means 1 ns. Upper case is accepted, but a blank between count and unit is
// not: "1 ns" leaves " ns", which matches no name.
tarn_time decode_stop_time(const char* arg, const char* value) {
  auto len = static_cast<int32_t>(std::strlen(value));
  extracted_integer v = extract_integer(value, 0, len - 1);
  int64_t count = v.found ? v.value : 1;
  int32_t unit_len = len - v.pos;
  if (unit_len != 2 && unit_len != 3) error_quoting("bad unit for '", arg);
  char unit[4] = {' ', ' ', ' ', 0};
  for (int32_t i = 0; i < unit_len; i++) unit[i] = to_lower(value[v.pos + i]);
  // The limit is divided by the unit before anything is multiplied, so a count that is too large
  // gives std_time_high instead of wrapping.
  for (const time_unit_name& u : stop_time_units) {
    if (std::memcmp(unit, u.name, 3) == 0)
      return count > std_time_high / u.fs ? std_time_high : count * u.fs;
  }
  error_quoting("bad unit name for '", arg);
}

// A count with nothing after its digits; a value past 31 bits is clamped
// or refused.
int32_t decode_count(const char* arg, const char* value, bool clamp) {
  auto len = static_cast<int32_t>(std::strlen(value));
  extracted_integer v = extract_integer(value, 0, len - 1);
  if (!v.found || v.pos != len) error_quoting("bad value in '", arg);
  // --stop-delta clamps to the highest count, while --threads refuses the value.
  if (v.value > INT32_MAX) {
    if (!clamp) error_quoting("bad value in '", arg);
    return INT32_MAX;
  }
  return static_cast<int32_t>(v.value);
}

void decode_assert_level(const char* value) {
  static constexpr const char* levels[] = {"note", "warning", "error", "failure", "none"};
  for (int32_t i = 0; i < 5; i++) {
    if (std::strcmp(value, levels[i]) == 0) {
      // The position is the level itself; "none" gives 4, above every severity that has a name.
      severity_level = i;
      return;
    }
  }
  error("bad argument for --assert-level option, try --help");
}

void decode_activity(const char* value) {
  if (std::strcmp(value, "all") == 0)
    flag_activity = ACTIVITY_ALL;
  else if (std::strcmp(value, "min") == 0)
    flag_activity = ACTIVITY_MINIMAL;
  else if (std::strcmp(value, "none") == 0)
    flag_activity = ACTIVITY_NONE;
  else
    error("bad argument for --activity, try --help");
}

void decode_time_resolution(const char* arg, const char* value) {
  char lowered[4] = {0, 0, 0, 0};
  size_t len = std::strlen(value);
  // At most three characters are copied, which leaves the final zero of lowered in place; a longer
  // value skips the lookup and is refused as a bad unit.
  for (size_t i = 0; i < len && i < 3; i++) lowered[i] = to_lower(value[i]);
  char letter = 0;
  if (len <= 3) {
    for (const resolution_name& r : resolution_names)
      if (std::strcmp(lowered, r.name) == 0) letter = r.letter;
  }
  if (letter == 0) error_quoting("bad unit for '", arg);
  // Index 4. With '?' the unit can still be chosen; with a letter the option is accepted only if
  // it names that same unit.
  char mark = __tarn_flag_string[5 - 1];
  if (mark == '-') error("time resolution is ignored");
  if (mark == '?') {
    // Options are read from left to right, so this catches a --stop-time placed earlier on the
    // command line.
    if (stop_time != std_time_high) error("time resolution must be set before --stop-time");
    set_time_resolution(letter);
  } else if (mark != letter) {
    error("time resolution is fixed during analysis");
  }
}

void decode_stack_size(const char* arg, const char* value, bool max) {
  auto len = static_cast<int32_t>(std::strlen(arg));
  const char* name = max ? "--stack-max-size" : "--stack-size";
  // The whole argument is passed with the offset of its value, so that an error can quote the
  // option as typed.
  int32_t size = extract_size(arg, static_cast<int32_t>(value - arg), len - 1, name);
  if (max) {
    stack_max_size = size;
    // The option given last wins and pulls the other value along: --stack-max-size=4k lowers the
    // default stack size of 8192 to 4096.
    if (stack_size > stack_max_size) stack_size = stack_max_size;
  } else {
    stack_size = size;
    // In the same way --stack-size=256k raises the default maximum of 131072 to 262144.
    if (stack_size > stack_max_size) stack_max_size = stack_size;
  }
}

// --progress, --dump-signals=PATTERN[,PATTERN...] and --dump-start=TIME;
// false for any other argument. As for --stop-time, an empty value is not
// the option.
bool decode_extra(const char* arg) {
  const char* v;
  if (std::strcmp(arg, "--progress") == 0) {
    progress::enable();
  } else if ((v = value_of(arg, "--dump-signals=")) && *v) {
    if (!dump_select::add_patterns(v)) error_quoting("bad value in '", arg);
  } else if ((v = value_of(arg, "--dump-start=")) && *v) {
    // Uses the same syntax and the same saturation as --stop-time.
    dump_select::set_start(decode_stop_time(arg, v));
  } else {
    return false;
  }
  return true;
}

// One argument; returns true for the help options.
bool decode_one(const char* arg) {
  struct flag_option {
    const char* name;
    bool* flag;
    // The trace options also turn on disp_time.
    bool also_disp_time;
  };
  static const flag_option flags[] = {
      {"--disp-time", &disp_time, false},
      {"--trace-signals", &trace_signals, true},
      {"--trace-processes", &trace_processes, true},
      {"--disp-order", &disp_signals_order, false},
      {"--checks", &checks, false},
      {"--disp-sources", &disp_sources, false},
      {"--disp-sig-types", &disp_sig_types, false},
      {"--disp-signals-map", &disp_signals_map, false},
      {"--disp-signals-table", &disp_signals_table, false},
      {"--stats", &flag_stats, false},
      {"--no-run", &flag_no_run, false},
  };
  if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
    help();
    return true;
  }
  // Flags match on the whole argument, so "--stats=1" is not taken here.
  for (const flag_option& f : flags) {
    if (std::strcmp(arg, f.name) == 0) {
      *f.flag = true;
      if (f.also_disp_time) disp_time = true;
      return false;
    }
  }
  const char* v;
  // Options whose value must not be empty.
  if ((v = value_of(arg, "--time-resolution=")) && *v) {
    decode_time_resolution(arg, v);
  } else if ((v = value_of(arg, "--stop-time=")) && *v) {
    stop_time = decode_stop_time(arg, v);
  } else if ((v = value_of(arg, "--stop-delta=")) && *v) {
    stop_delta = decode_count(arg, v, true);
  } else if ((v = value_of(arg, "--assert-level=")) && *v) {
    decode_assert_level(v);
  } else if (std::strcmp(arg, "--expect-failure") == 0) {
    errors::expect_failure = true;
  } else if ((v = value_of(arg, "--stack-size="))) {
    decode_stack_size(arg, v, false);
  } else if ((v = value_of(arg, "--stack-max-size="))) {
    decode_stack_size(arg, v, true);
  } else if ((v = value_of(arg, "--activity="))) {
    decode_activity(v);
  } else if ((v = value_of(arg, "--threads="))) {
    orb_nbr_threads = decode_count(arg, v, false);
  } else if (!decode_extra(arg) && !hooks::call_option_hooks(arg)) {
    error_c("unknown option '");
    error_c(arg);
    error_e("', try --help");
  }
  return false;
}
}  // namespace

// Converts ASCII letters only, independently of the locale.
char to_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Reads digits from text[first] to text[last] inclusive, after any leading blanks. pos is the
// first character not consumed: "12ns" gives value 12 and pos 2. Without a digit, found is false
// and pos stays where one was expected; an empty range is handled the same way.
extracted_integer extract_integer(const char* text, int32_t first, int32_t last) {
  int32_t pos = first;
  while (pos <= last && text[pos] == ' ') pos++;
  if (pos > last || text[pos] < '0' || text[pos] > '9') return {false, 0, pos};
  // Saturates at the highest value instead of wrapping.
  int64_t value = 0;
  while (pos <= last && text[pos] >= '0' && text[pos] <= '9') {
    int digit = text[pos] - '0';
    // Once the value is INT64_MAX this test holds for every further digit, so it stays there while
    // pos still moves past the whole number.
    value = value > (INT64_MAX - digit) / 10 ? INT64_MAX : value * 10 + digit;
    pos++;
  }
  return {true, value, pos};
}

// Reads a size with an optional unit, k or m in either case, which may be followed by a lower-case
// b or o: "64kb" gives 64 * 1024 = 65536. Without digits the count is 1, so "k" is 1024.
int32_t extract_size(const char* text, int32_t first, int32_t last, const char* option_name) {
  extracted_integer v = extract_integer(text, first, last);
  int64_t size = v.found ? v.value : 1;
  // Number of characters left after the digits: 0 means bytes, 1 or 2 a unit, and more is an
  // error.
  int32_t rest = last - v.pos + 1;
  auto bad_unit = [&]() {
    error_c("bad memory unit for option ");
    error_e(option_name);
  };
  int64_t multiplier = 1;
  if (rest == 1 || rest == 2) {
    char m = text[v.pos];
    if (m == 'k' || m == 'K')
      multiplier = 1024;
    else if (m == 'm' || m == 'M')
      multiplier = 1048576;
    else
      bad_unit();
    if (rest == 2 && text[v.pos + 1] != 'b' && text[v.pos + 1] != 'o') bad_unit();
  } else if (rest != 0) {
    bad_unit();
  }
  // The text is the whole argument, so that it can be named.
  if (size > INT32_MAX / multiplier) error_quoting("bad value in '", text);
  return static_cast<int32_t>(size * multiplier);
}

// Replaces the whole unit table at once. The run sequence calls it with 'n' before decode when the
// design left the resolution open, so an option can still override that default.
void set_time_resolution(char unit) {
  for (const resolution_row& row : resolution_table) {
    if (row.letter == unit) {
      std::memcpy(time_units, row.units, sizeof time_units);
      return;
    }
  }
  error("bad time resolution");
}

bool decode() {
  bool stop = false;
  // Starts as the last argument and is cut back when a "--" is met.
  last_opt = argc - 1;
  for (int32_t i = 1; i <= last_opt; i++) {
    if (std::strcmp(argv[i], "--") == 0) {
      last_opt = i;
      break;
    }
    // The loop goes on after --help, so later options are still applied and a wrong one still ends
    // in an error; the caller learns of the stop only at the end.
    if (decode_one(argv[i])) stop = true;
  }
  return stop;
}

void help() {
  static constexpr const char* head[] = {
      "Options are:",
      " --help, -h        disp this help",
      " --assert-level=LEVEL   stop simulation if assert at LEVEL",
      "       LEVEL is note,warning,error,failure,none",
      " --stop-time=X     stop the simulation at time X",
      "       X is expressed as a time value, without spaces: 1ns, ps...",
      " --stop-delta=X    stop the simulation cycle after X delta",
      " --disp-tree[=KIND] disp the design hierarchy after elaboration",
      "       KIND is inst, proc, port (default)",
      " --expect-failure  invert exit status",
      " --stack-size=X    set the stack size of non-sensitized processes",
      " --stack-max-size=X  set the maximum stack size",
      " --no-run          do not simulate, only elaborate",
  };
  static constexpr const char* tail[] = {
      "trace options:",
      " --disp-time       disp time as simulation advances",
      " --trace-signals   disp signals after each cycle",
      " --trace-processes disp process name before each cycle",
      " --stats           display run-time statistics",
      "debug options:",
      " --disp-order      disp signals order",
      " --disp-sources    disp sources while displaying signals",
      " --disp-sig-types  disp signal types",
      " --disp-signals-map    disp map bw declared sigs and internal sigs",
      " --disp-signals-table  disp internal signals",
      " --checks          do internal checks after each process run",
      " --activity=LEVEL  watch activity of LEVEL signals",
      "       LEVEL is all, min (default) or none (unsafe)",
      "run and dump options:",
      " --progress        disp progress and speed on stderr while simulating",
      " --dump-signals=PATTERN[,PATTERN...]  dump only the matching signals",
      "       PATTERN is a name such as uut.data, with * (within a scope),",
      "       ** (across scopes) and ? (one character); !PATTERN excludes",
      " --dump-start=X    dump values from time X on (X as for --stop-time)",
  };
  using namespace orb::astdio;
  if (argc > 0) {
    put("Usage: ");
    put(argv[0]);
    put(" [OPTIONS]");
    new_line();
  }
  for (const char* line : head) {
    put(line);
    new_line();
  }
  // The modules print their lines here, between the general options and the trace and debug
  // options, in the order in which they were registered.
  hooks::call_help_hooks();
  for (const char* line : tail) {
    put(line);
    new_line();
  }
}

}  // namespace orb::options
