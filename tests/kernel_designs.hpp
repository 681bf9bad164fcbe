// What the programs of small kernel-case designs share: a design chosen by
// name on the command line, and the lines their processes and cycle hook
// log ("NAME TIME +DELTA what", "cycle TIME"), on standard output unless
// the program sends them elsewhere.
//   PROGRAM DESIGN [simulation options...]
#pragma once
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "orb-astdio.hpp"
#include "orb-main.hpp"
#include "orb-processes.hpp"

struct named_design {
  const char* name;
  void (*elaborate)();
};

inline FILE* log_stream = stdout;

inline void log_line(const char* who, const char* what = nullptr) {
  std::fprintf(log_stream, "%s ", who);
  orb::astdio::put_time(log_stream, __tarn_now);
  std::fprintf(log_stream, " +%d", orb::processes::current_delta);
  if (what != nullptr) std::fprintf(log_stream, " %s", what);
  std::fprintf(log_stream, "\n");
}

inline void log_cycle() {
  std::fprintf(log_stream, "cycle ");
  orb::astdio::put_time(log_stream, orb::processes::cycle_time);
  std::fprintf(log_stream, "\n");
}

// Sets `selected` to the design named by argv[1] and runs the simulation
// with the rest of the arguments under the program name `progname`; 2 with
// a usage line when no design has that name.
template <size_t N>
int run_named_design(int argc, char** argv, const named_design (&designs)[N],
                     const named_design*& selected, const char* usage_name, char* progname) {
  for (const named_design& d : designs)
    if (argc >= 2 && std::strcmp(argv[1], d.name) == 0) selected = &d;
  if (selected == nullptr) {
    std::fprintf(stderr, "usage: %s DESIGN [options...]\n", usage_name);
    return 2;
  }
  alarm(20);  // a design that hangs fails its test instead of blocking the suite
  argv[1] = progname;
  return tarn_main(argc - 1, argv + 1);
}
