#include "orb-main.hpp"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <initializer_list>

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

volatile std::sig_atomic_t stop_requested = 0;

namespace {
struct State {
  // SIGINT or SIGTERM when one stopped the run, else 0.
  volatile std::sig_atomic_t interrupt = 0;
} st;

// The first SIGINT or SIGTERM stops the run at the end of the time step; the
// handler is then back to the default, so a second one ends the program at
// once (a process that never waits never reaches the end of a cycle).
void on_interrupt(int sig) {
  st.interrupt = sig;
  request_stop();
}

void install_signal_handlers() {
  struct sigaction action {};
  action.sa_handler = on_interrupt;
  action.sa_flags = SA_RESETHAND | SA_RESTART;
  sigemptyset(&action.sa_mask);
  // A signal ignored by whoever started us (a background job, nohup) stays
  // ignored.
  for (int sig : {SIGINT, SIGTERM}) {
    struct sigaction previous {};
    if (sigaction(sig, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
    sigaction(sig, &action, nullptr);
  }
  // A pipe reader gone or a file size limit reached: the failing write is
  // then reported as a write error, with every other output finished.
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
}

// A standard descriptor closed at start would be taken by the first file
// opened, and text meant for the console would go into it.
void open_standard_descriptors() {
  for (int fd = 0; fd <= 2; fd++) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lower ones are open, so this takes `fd`.
    if (open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY) != fd) break;
  }
}
}  // namespace

void request_stop() {
  stop_requested = 1;
  processes::stop_at_next_step();
}

void finish_run() {
  hooks::call_finish_hooks();
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0)
    errors::write_error(errors::standard_output);
  errors::put_write_errors();
  if (st.interrupt != 0) {
    const int sig = st.interrupt;
    st.interrupt = 0;
    errors::info("simulation interrupted");
    std::fflush(stderr);
    signal(sig, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(sig);
  }
}

void run() {
  install_signal_handlers();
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
  // The endings that leave the loop without finishing the outputs
  // (--no-run, a failure of the initialisation phase) finish them here.
  hooks::call_finish_hooks();
  if (opt::flag_stats) {
    stats::end_simulation();
    stats::disp_stats();
  }
  finish_run();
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
  orb::main::open_standard_descriptors();
  orb::options::progname = argc < 1 ? "tarn_design" : argv[0];
  orb::options::argc = argc;
  orb::options::argv = argv;
  orb_init();
  orb::main::run();
  // --help, and the standard output of a normal end.
  orb::main::finish_run();
  if (orb::errors::write_failed()) tarn_exit(1);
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
