// Arithmetic on binary vectors, the one core of every arithmetic operator of
// numeric_std and std_logic_arith. A binary vector is n elements '0' or '1'
// (the std_ulogic positions SL_0 and SL_1), the most significant first, as
// a (n-1 downto 0) vector is stored. The packages bring their operands to
// this form (each with its own metavalue rules) before calling here.
#pragma once
#include <cstdint>

namespace binary_arith {

// out := a + b, or a - b when `subtract` (a + not b + 1), modulo 2^n.
// `out` may be `a` or `b`.
void add(uint8_t* out, const uint8_t* a, const uint8_t* b, uint32_t n, bool subtract);

// out := 0 - a modulo 2^n (two's complement); `out` may be `a`.
void negate(uint8_t* out, const uint8_t* a, uint32_t n);

// out := a * b modulo 2^n, all three n elements long. Operands extended to
// n with zeros or with their sign give the unsigned or the signed product.
void multiply(uint8_t* out, const uint8_t* a, const uint8_t* b, uint32_t n);

// quot (nn elements) := num / den, rem (nd elements) := num rem den, both
// unsigned; den must not be zero. The scratch space comes from the
// secondary stack.
void divide(uint8_t* quot, uint8_t* rem, const uint8_t* num, uint32_t nn, const uint8_t* den,
            uint32_t nd);

// Numeric order of two binary vectors of any lengths: -1, 0 or 1. A
// signed vector of no element is zero.
int compare_unsigned(const uint8_t* a, uint32_t na, const uint8_t* b, uint32_t nb);
int compare_signed(const uint8_t* a, uint32_t na, const uint8_t* b, uint32_t nb);

bool is_zero(const uint8_t* a, uint32_t n);

// out (n elements) := a (na elements) with its upper bits dropped or
// filled with `fill`.
void extend(uint8_t* out, uint32_t n, const uint8_t* a, uint32_t na, uint8_t fill);

}  // namespace binary_arith
