#include "orb-main.hpp"

#include "orb-disp.hpp"
#include "orb-disp_signals.hpp"
#include "orb-errors.hpp"
#include "orb-files.hpp"
#include "orb-hooks.hpp"
#include "orb-modules.hpp"
#include "orb-options.hpp"
#include "orb-processes.hpp"
#include "orb-signals.hpp"
#include "orb-stack.hpp"
#include "orb-stats.hpp"
#include "orb-vpi.hpp"
#include "orb-vital_annotate.hpp"

namespace orb::main {
namespace opt = orb::options;

void run() {
  modules::register_modules();
  if (__tarn_flag_string[4] == '?') opt::set_time_resolution('n');
  bool stop = opt::decode();
  if (__tarn_flag_string[2] != 'i' || __tarn_flag_string[3] != 'T')
    errors::error("ORB is not consistent with the flags used for your design");
  if (stop) return;
  orb_stack_init();
  hooks::call_init_hooks();
  processes::init();
  signals::init();
  if (opt::flag_stats) stats::start_elaboration();
  __tarn_ELABORATE();
  if (opt::flag_stats) stats::start_order();
  processes::allocate_resume_tables();
  hooks::call_start_hooks();
  int32_t status = 0;
  if (!opt::flag_no_run) {
    signals::order_all_signals();
    if (opt::disp_signals_map) disp_signals::disp_signals_map();
    if (opt::disp_signals_table) disp_signals::disp_signals_table();
    if (opt::disp_signals_order) disp::disp_signals_order();
    status = processes::simulation();
  }
  if (opt::flag_stats) {
    stats::end_simulation();
    stats::disp_stats();
  }
  if (errors::expect_failure) {
    if (status >= 0) {
      errors::expect_failure = false;
      errors::error("error expected, but none occured");
    }
  } else if (status < 0) {
    errors::error("simulation failed");
  }
}

}  // namespace orb::main

extern "C" {

int32_t tarn_main(int32_t argc, char** argv) {
  orb::options::progname = argc < 1 ? "tarn_design" : argv[0];
  orb::options::argc = argc;
  orb::options::argv = argv;
  orb_init();
  orb::main::run();
  return 0;
}

// Every unit keeps its own elaboration flag, so a second call does nothing.
void orb_init() {
  orb::files::unit_init();
  orb::signals::unit_init();
  orb::stats::unit_init();
  orb::vital_annotate::unit_init();
  orb::vpi::unit_init();
  orb::processes::unit_init();
}

void orb_final() {}

}  // extern "C"
