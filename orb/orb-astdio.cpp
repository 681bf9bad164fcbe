/*
 * Prints text, numbers, addresses and simulation times to C stdio streams without allocating
 * memory. Integers are turned into digits from the right in a stack buffer and written in one
 * piece, and times reuse the 64-bit integer printer. The overloads without a stream argument
 * forward to standard output.
 */
#include "orb-astdio.hpp"

#include <cstring>

namespace orb::astdio {
namespace {
constexpr char hex_map[] = "0123456789ABCDEF";

// Digits of a non-positive value, produced from the least significant end,
// so that the most negative value needs no special case.
template <typename S, size_t N>
void put_signed(stream s, S v) {
  char buf[N];
  size_t pos = N;
  S n = v > 0 ? -v : v;
  do {
    // The remainder of a non-positive value is zero or negative, so subtracting it from '0' gives
    // the digit: for -47 it is -7, which yields '7'. The loop runs at least once, so 0 prints as
    // one digit.
    buf[--pos] = static_cast<char>('0' - n % 10);
    n /= 10;
  } while (n != 0);
  if (v < 0) buf[--pos] = '-';
  std::fwrite(buf + pos, 1, N - pos, s);
}

template <typename U, size_t N>
void put_unsigned(stream s, U v) {
  char buf[N];
  size_t pos = N;
  do {
    buf[--pos] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  std::fwrite(buf + pos, 1, N - pos, s);
}

// Negative multiples count too (the remainder of an exact one is 0).
bool is_multiple(tarn_time t, tarn_time unit) { return t % unit == 0; }
}  // namespace

void put(stream s, const char* text, int32_t first, int32_t last) {
  // Both bounds are inclusive and text points at the first character: bounds 1 and 3 write three
  // bytes. A null range writes nothing.
  if (last >= first) std::fwrite(text, 1, static_cast<size_t>(last - first + 1), s);
}
void put(stream s, const char* cstr) { std::fputs(cstr, s); }
void put(const char* cstr) { put(stdout, cstr); }
void put(const char* text, int32_t first, int32_t last) { put(stdout, text, first, last); }
void put(stream s, char c) { std::fputc(c, s); }
void put(char c) { put(stdout, c); }

void put(stream s, const void* address) {
  char buf[8];
  auto a = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(address));
  for (int i = 7; i >= 0; i--) {
    // Filling from the right keeps leading zeros, so 0x1A2B prints as 00001A2B.
    buf[i] = hex_map[a & 15];
    a >>= 4;
  }
  std::fwrite(buf, 1, 8, s);
}

void new_line(stream s) { std::fputc('\n', s); }
void new_line() { new_line(stdout); }
void put_line(const char* text, int32_t first, int32_t last) {
  put(stdout, text, first, last);
  new_line(stdout);
}

void put_i32(stream s, int32_t v) { put_signed<int32_t, 11>(s, v); }
void put_u32(stream s, uint32_t v) { put_unsigned<uint32_t, 11>(s, v); }
// Twenty characters hold the longest result, a sign and 19 digits.
void put_i64(stream s, int64_t v) { put_signed<int64_t, 20>(s, v); }
void put_u64(stream s, uint64_t v) { put_unsigned<uint64_t, 20>(s, v); }
void put_f64(stream s, double v) { __tarn_fprintf_g(s, v); }

void put_time(stream s, tarn_time t) {
  struct unit {
    tarn_time fs;
    const char* name;
  };
  static constexpr unit units[] = {
      {1000000000000LL, "ms"}, {1000000000LL, "us"}, {1000000LL, "ns"}, {1000LL, "ps"}};
  if (t == std_time_low) {
    put(s, "-Inf");
    return;
  }
  for (const unit& u : units) {
    // The units run from large to small, so the largest exact one wins: 1500000 fs prints as
    // 1500ps, 2000000 fs as 2ns, and 0 as 0ms.
    if (is_multiple(t, u.fs)) {
      put_i64(s, t / u.fs);
      put(s, u.name);
      return;
    }
  }
  put_i64(s, t);
  put(s, "fs");
}

void put_dir(stream s, uint8_t dir) { put(s, dir == 0 ? " to " : " downto "); }

void put_str_len(stream s, tarn_str_len_type v) {
  if (v.str == nullptr) {
    put(s, '\'');
    put(s, static_cast<char>(v.len));
    put(s, '\'');
  } else {
    std::fwrite(v.str, 1, static_cast<size_t>(v.len), s);
  }
}

}  // namespace orb::astdio

extern "C" {
FILE* __tarn_get_stdout() { return stdout; }
FILE* __tarn_get_stdin() { return stdin; }
FILE* __tarn_get_stderr() { return stderr; }
void __tarn_fprintf_g(FILE* stream, double v) { std::fprintf(stream, "%g", v); }
}
