// Growable strings: `vstring` grows at its end, `rstring` at its front
// (names built innermost element first); decimal images of integers.
#pragma once
#include <cstdint>
#include <cstdio>

struct vstring {
  char* str;    // positions 1 to len are in use
  int32_t max;  // capacity
  int32_t len;
};

struct rstring {
  char* str;
  int32_t max;
  int32_t first;  // the text occupies positions first to max
};

constexpr vstring empty_vstring{nullptr, 0, 0};
constexpr rstring empty_rstring{nullptr, 0, 1};

namespace orb::vstrings {

void append(vstring& v, char c);
void append(vstring& v, const char* s, int32_t len);
void append(vstring& v, const char* cstr);
int32_t length(const vstring& v);
void truncate(vstring& v, int32_t n);
void put(FILE* stream, const vstring& v);
void free(vstring& v);

void prepend(rstring& r, char c);
void prepend(rstring& r, const char* s, int32_t len);
void prepend(rstring& r, const char* cstr);
int32_t length(const rstring& r);
const char* get_address(const rstring& r);
// Copies at most `size` characters into `s`; returns the full length.
int32_t copy(const rstring& r, char* s, int32_t size);
void put(FILE* stream, const rstring& r);
void free(rstring& r);

// The decimal image of n, right-aligned in s[0..size-1]; returns the index
// of its first character.
int32_t to_string(char* s, int32_t size, int32_t n);
int32_t to_string(char* s, int32_t size, int64_t n);

}  // namespace orb::vstrings
