// Console text output: allocation-free printers over C stdio streams.
#pragma once
#include <cstdint>
#include <cstdio>

using tarn_time = int64_t;  // femtoseconds

constexpr tarn_time std_time_high = INT64_MAX;  // "never"
constexpr tarn_time std_time_low = INT64_MIN;   // "no time-out"

// A text with an optional character code: when `str` is null, `len` is the
// code of a character literal.
struct tarn_str_len_type {
  int32_t len;
  const char* str;
};

namespace orb::astdio {

using stream = FILE*;

void put(stream s, const char* text, int32_t first, int32_t last);
void put(stream s, const char* cstr);
void put(const char* cstr);
void put(const char* text, int32_t first, int32_t last);
void put(stream s, char c);
void put(char c);
void put(stream s, const void* address);
void new_line(stream s);
void new_line();
void put_line(const char* text, int32_t first, int32_t last);
void put_i32(stream s, int32_t v);
void put_u32(stream s, uint32_t v);
void put_i64(stream s, int64_t v);
void put_u64(stream s, uint64_t v);
void put_f64(stream s, double v);
void put_time(stream s, tarn_time t);
void put_dir(stream s, uint8_t dir);
void put_str_len(stream s, tarn_str_len_type v);

}  // namespace orb::astdio

extern "C" {
FILE* __tarn_get_stdout();
FILE* __tarn_get_stdin();
FILE* __tarn_get_stderr();
void __tarn_fprintf_g(FILE* stream, double v);
}
