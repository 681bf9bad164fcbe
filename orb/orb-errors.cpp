/*
 * Writes error, warning, info and report lines on the standard error and ends the run on fatal
 * ones. A header call runs start_line and prints the prefix, pieces follow, and an ending call
 * adds the line feed. Fatal endings go through __tarn_fatal to tarn_exit, while failed outputs are
 * only collected, printed later and counted in the exit status.
 */
#include "orb-errors.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "orb-astdio.hpp"
#include "orb-main.hpp"
#include "orb-options.hpp"
#include "orb-processes.hpp"
#include "orb-stack.hpp"

extern "C" {
tarn_exit_callback tarn_exit_cb1 = nullptr;
tarn_exit_callback __tarn_exit_cb = nullptr;
}

namespace orb::errors {
namespace {
struct State {
  bool cont = false;  // a multi-piece error line is open
  // Outputs that could not be written: the VCD, the wave file and the
  // standard output, with room to spare.
  const char* write_errors[16] = {};
  int nbr_write_errors = 0, nbr_printed = 0;
} st;

using namespace orb::astdio;
}  // namespace

bool expect_failure = false;
void (*before_line)() = nullptr;

void error_h() {
  start_line();
  put(stderr, options::progname);
  put(stderr, ":error: ");
}

// Prints the prefix for the first piece only; later pieces continue the same line until error_e or
// error_e_std clears cont.
static void open_error() {
  if (!st.cont) {
    error_h();
    st.cont = true;
  }
}

void error_c(const char* text) {
  open_error();
  put(stderr, text);
}
void error_c(const char* text, int32_t first, int32_t last) {
  open_error();
  put(stderr, text, first, last);
}
void error_c(int32_t value) {
  open_error();
  put_i32(stderr, value);
}

// Prints no prefix itself, so error_h or error_c must have started the line.
void error_e(const char* text) {
  put(stderr, text);
  new_line(stderr);
  st.cont = false;
  __tarn_fatal();
}

void error_e_std(std_string text) {
  const std_string_bound* b = text.bounds;
  // The length comes from the bounds by direction: with dir 0, 1 to 5 gives 5, and the null range
  // 1 to 0 gives 0 and writes nothing.
  int32_t len = b->dir == 0 ? b->right - b->left + 1 : b->left - b->right + 1;
  if (len > 0) std::fwrite(text.base, 1, static_cast<size_t>(len), stderr);
  new_line(stderr);
  st.cont = false;
  __tarn_fatal();
}

void error(const char* text) {
  error_h();
  put(stderr, text);
  new_line(stderr);
  __tarn_fatal();
}

void info(const char* text) {
  start_line();
  put(stderr, options::progname);
  put(stderr, ":info: ");
  put(stderr, text);
  new_line(stderr);
}

void warning_h() {
  start_line();
  put(stderr, options::progname);
  put(stderr, ":warning: ");
}

void internal_error(const char* text) {
  start_line();
  put(stderr, options::progname);
  put(stderr, ":internal error: ");
  put(stderr, text);
  new_line(stderr);
  __tarn_fatal();
}

void write_error(const char* name) {
  // The standard output is one output, whichever writer wrote to it; two
  // files of the same name are two outputs.
  if (std::strcmp(name, standard_output) == 0)
    for (int i = 0; i < st.nbr_write_errors; i++)
      if (std::strcmp(st.write_errors[i], name) == 0) return;
  // Names past the sixteenth are dropped, but write_failed still holds.
  if (st.nbr_write_errors < static_cast<int>(std::size(st.write_errors)))
    st.write_errors[st.nbr_write_errors++] = name;
}

void put_write_errors() {
  // nbr_printed outlives the call, so a later call prints only names recorded since.
  for (; st.nbr_printed < st.nbr_write_errors; st.nbr_printed++) {
    error_h();
    put(stderr, "cannot write ");
    put(stderr, st.write_errors[st.nbr_printed]);
    new_line(stderr);
  }
}

bool write_failed() { return st.nbr_write_errors != 0; }

void report_h(const char* text) {
  start_line();
  put(stderr, text);
}
void report_c(const char* text) { put(stderr, text); }
void report_c(int32_t value) { put_i32(stderr, value); }
void report_now_c() { put_time(stderr, __tarn_now); }
void report_e(const char* text) {
  put(stderr, text);
  new_line(stderr);
}
void report_e(std_string text) {
  if (text.bounds->length > 0)
    std::fwrite(text.base, 1, text.bounds->length, stderr);
  new_line(stderr);
}
void newline_err() { new_line(stderr); }

}  // namespace orb::errors

extern "C" {

void __tarn_fatal() {
  orb_stack_leave();
  __tarn_maybe_return_via_longjump(-1);
  // Reached only if the call above returns; an expected failure then counts as success.
  tarn_exit(orb::errors::expect_failure ? 0 : 1);
}

void tarn_exit(int32_t status) {
  orb::main::finish_run();
  // Tested after finish_run so that a write error recorded there still counts; it overrides even
  // the 0 of an expected failure.
  if (orb::errors::write_failed()) status = 1;
  if (tarn_exit_cb1 != nullptr) tarn_exit_cb1(status);
  if (__tarn_exit_cb != nullptr) __tarn_exit_cb(status);
  std::exit(status);
}

void orb_overflow_error() { orb::errors::error("overflow detected"); }

}  // extern "C"
