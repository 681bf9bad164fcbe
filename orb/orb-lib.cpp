/*
 * Runtime services called by compiled code: reports and assertions, fatal checks, exponentiation
 * and heap access. Reports and assertions share do_report, which prints the message first and only
 * then decides whether the severity ends the run. The checks assemble one line with error_c calls
 * and finish it with error_e, which does not come back. Failed allocations all end in
 * out_of_memory.
 */
#include "orb-lib.hpp"

#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "orb-astdio.hpp"
#include "orb-tables.hpp"
#include "orb-options.hpp"
#include "orb-processes.hpp"

namespace {
using namespace orb::astdio;
using orb::errors::error_c;
using orb::errors::error_e;

// "Assertion violation" has 19 characters; the bounds and the text must change together.
constexpr std_string_bound default_report_bounds{1, 19, 0, 19};

const char* severity_word(uint8_t severity) {
  static constexpr const char* words[] = {"note", "warning", "error", "failure"};
  return severity < 4 ? words[severity] : "???";
}

// FILE:LINE:COL:@TIME:(KIND SEVERITY): MESSAGE, then the stop check.
void do_report(const char* kind, std_string msg, uint8_t severity, const tarn_location* loc) {
  orb::errors::start_line();
  put(stderr, loc->filename);
  put(stderr, ':');
  put_i32(stderr, loc->line);
  put(stderr, ':');
  put_i32(stderr, loc->col);
  put(stderr, ":@");
  put_time(stderr, __tarn_now);
  put(stderr, ":(");
  put(stderr, kind);
  put(stderr, ' ');
  put(stderr, severity_word(severity));
  put(stderr, "): ");
  orb::errors::report_e(msg);
  // Severities run from 0 to 3, so the default level 3 stops on failure only, and level 4 ("none")
  // never stops.
  if (severity >= orb::options::severity_level) {
    error_c(kind);
    error_e(" failed");
  }
}

bool fits_i32(int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }
}  // namespace

extern "C" {

const std_string __tarn_assert_default_report{"Assertion violation", &default_report_bounds};

void __tarn_report(std_string msg, uint8_t severity, const tarn_location* loc) {
  do_report("report", msg, severity, loc);
}

void __tarn_assert_failed(std_string msg, uint8_t severity, const tarn_location* loc) {
  do_report("assertion", msg, severity, loc);
}

void __tarn_bound_check_failed_l1(const char* filename, int32_t line) {
  error_c("bound check failure at ");
  error_c(filename);
  error_c(":");
  error_c(line);
  error_e();
}

void __tarn_bound_check_failed_l0(int32_t number) {
  error_c("bound check failed (#");
  error_c(number);
  error_e(")");
}

void __tarn_program_error(const char* filename, int32_t line, int32_t code) {
  switch (code) {
    case 1: error_c("missing return in function"); break;
    case 2: error_c("block already configured"); break;
    case 3: error_c("bad configuration"); break;
    default:
      error_c("unknown error code ");
      error_c(code);
  }
  error_c(" at ");
  // The file name may be null here, unlike in the bound check above, which prints it as given.
  error_c(filename != nullptr ? filename : "*unknown*");
  error_c(":");
  error_c(line);
  error_e();
}

// Square and multiply, one bit of e per turn: 3 ** 5 takes result 3, squares base to 9 and 81,
// then gives 3 * 81 = 243. Both factors fit 32 bits before each product, so the 64-bit product
// cannot wrap before fits_i32 tests it.
int32_t __tarn_integer_exp(int32_t v, int32_t e) {
  if (e < 0) orb::errors::error("negative exponent");
  int64_t result = 1;
  int64_t base = v;
  for (;;) {
    if (e % 2 == 1) {
      result *= base;
      if (!fits_i32(result)) orb::errors::error("overflow in exponentiation");
    }
    e /= 2;
    // Leaving before the squaring matters: 46341 ** 1 is valid, although 46341 squared no longer
    // fits 32 bits.
    if (e == 0) break;
    base *= base;
    if (!fits_i32(base)) orb::errors::error("overflow in exponentiation");
  }
  return static_cast<int32_t>(result);
}

// Computes the power of the magnitude, then inverts it for a negative exponent: 2.0 ** -3 gives
// 8.0, then 0.125.
double __tarn_real_exp(double x, int32_t e) {
  // Magnitude as unsigned so that the most negative exponent works too.
  uint32_t n = e < 0 ? 0u - static_cast<uint32_t>(e) : static_cast<uint32_t>(e);
  double result = 1.0;
  double base = x;
  while (n != 0) {
    if (n & 1) result *= base;
    n >>= 1;
    if (n != 0) base *= base;
  }
  if (e >= 0) return result;
  if (result == 0.0) orb::errors::error("division per 0.0");
  return 1.0 / result;
}

void* __tarn_malloc(size_t size) {
  // No object is larger than PTRDIFF_MAX bytes: such a request is refused
  // without asking the allocator (which may complain about it on its own).
  void* p = size <= static_cast<size_t>(PTRDIFF_MAX) ? std::malloc(size) : nullptr;
  // malloc may return null for size 0, which is not a failure, so callers can get null for an
  // empty object.
  if (p == nullptr && size != 0) orb::out_of_memory();
  return p;
}

void* __tarn_malloc0(size_t size) {
  // Size 0 becomes one byte, so here null can only mean a failed allocation.
  void* p = std::calloc(size != 0 ? size : 1, 1);
  if (p == nullptr) orb::out_of_memory();
  return p;
}

void __tarn_deallocate(void* block) { std::free(block); }

// memmove rather than memcpy, so source and destination may overlap.
void __tarn_memcpy(void* dest, const void* src, size_t length) { std::memmove(dest, src, length); }

}  // extern "C"

namespace orb {
void out_of_memory() { errors::error("memory exhausted"); }
}  // namespace orb
