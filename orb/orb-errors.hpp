// Error, information and internal-error lines, the fatal path and the exit.
#pragma once
#include <cstdint>

// Bounds of a VHDL string passed between compiled code and the run-time.
struct std_string_bound {
  int32_t left;
  int32_t right;
  uint8_t dir;
  uint32_t length;
};

// A VHDL string value: its bytes and its bounds.
struct std_string {
  const char* base;
  const std_string_bound* bounds;
};

// Source location passed by compiled code with reports and checks.
struct tarn_location {
  const char* filename;
  int32_t line;
  int32_t col;
};

using tarn_exit_callback = void (*)(int32_t status);

extern "C" {
extern tarn_exit_callback tarn_exit_cb1;
extern tarn_exit_callback __tarn_exit_cb;
[[noreturn]] void __tarn_fatal();
[[noreturn]] void tarn_exit(int32_t status);
[[noreturn]] void orb_overflow_error();
}

namespace orb::errors {

extern bool expect_failure;

// Called before a line is written on the standard error, so that a status
// line standing there is taken down first; null when there is none.
extern void (*before_line)();
inline void start_line() {
  if (before_line != nullptr) before_line();
}

void error_h();
void error_c(const char* text);
void error_c(const char* text, int32_t first, int32_t last);
void error_c(int32_t value);
[[noreturn]] void error_e(const char* text = "");
[[noreturn]] void error_e_std(std_string text);
[[noreturn]] void error(const char* text);
void info(const char* text);
// PROG:warning: , the rest of the line to follow.
void warning_h();
[[noreturn]] void internal_error(const char* text);

// The name of the standard output in the lines of write errors.
inline constexpr char standard_output[] = "standard output";
// Records that the output named `name` could not be written in full; the
// name must outlive the run. The standard output is recorded once.
void write_error(const char* name);
// Prints "cannot write NAME" as an error line for each recorded output not
// printed yet; the run goes on (its status is then 1).
void put_write_errors();
bool write_failed();

void report_h(const char* text);
void report_c(const char* text);
void report_c(int32_t value);
void report_now_c();
void report_e(const char* text);
void report_e(std_string text);
void newline_err();

}  // namespace orb::errors
