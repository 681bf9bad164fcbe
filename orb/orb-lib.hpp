// Entry points of compiled VHDL code: reports, assertions, checks,
// exponentiation and memory routines.
#pragma once
#include <cstddef>
#include <cstdint>

#include "orb-errors.hpp"

extern "C" {
// Default message, with bounds 1 to 19.
extern const std_string __tarn_assert_default_report;

// Returns to the caller unless severity reaches the --assert-level threshold; __tarn_assert_failed
// behaves the same.
void __tarn_report(std_string msg, uint8_t severity, const tarn_location* loc);
void __tarn_assert_failed(std_string msg, uint8_t severity, const tarn_location* loc);
[[noreturn]] void __tarn_bound_check_failed_l1(const char* filename, int32_t line);
[[noreturn]] void __tarn_bound_check_failed_l0(int32_t number);
[[noreturn]] void __tarn_program_error(const char* filename, int32_t line, int32_t code);
// A negative exponent or a result outside 32 bits ends in an error; exponent 0 gives 1.
int32_t __tarn_integer_exp(int32_t v, int32_t e);
double __tarn_real_exp(double x, int32_t e);
// May return null for size 0, whereas __tarn_malloc0 does not.
void* __tarn_malloc(size_t size);
void* __tarn_malloc0(size_t size);
void __tarn_deallocate(void* block);
void __tarn_memcpy(void* dest, const void* src, size_t length);
}
