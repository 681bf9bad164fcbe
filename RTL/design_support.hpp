// Helpers of the compiled design, named after what they do in VHDL terms.
#pragma once
#include <cstddef>
#include <cstdint>

#include "array_ops.hpp"
#include "orb-signals.hpp"
#include "std_logic_1164.hpp"

namespace design {

// Zero-delay assignment through the process's direct driver: the value goes
// into the driver byte, and the signal is chained for the next update when
// its activity is watched or the value changes. The effect on the signal
// record, the driver byte and the active chain is that of
// orb::signals::assign_direct_e8. The value is compared first, since few
// signals have their activity watched: a changed value chains the signal
// after one compare, an unchanged one costs the same two.
[[gnu::always_inline]] inline void assign_direct(tarn_signal_ptr sig, uint8_t& driver,
                                                 uint8_t value) {
  driver = value;
  if ((sig->value.e8 != value || sig->has_active) && sig->link == nullptr) {
    sig->link = __tarn_signal_active_chain;
    __tarn_signal_active_chain = sig;
  }
}

// A vector assignment, element by element from the left one. Unrolled: the
// element count is the vector's, and a constant value then folds into the
// compares.
template <size_t N>
[[gnu::always_inline]] inline void assign_direct(tarn_signal_ptr (&sigs)[N], uint8_t (&drivers)[N],
                                                 const uint8_t* values) {
#pragma GCC unroll 16
  for (size_t i = 0; i < N; i++) assign_direct(sigs[i], drivers[i], values[i]);
}

// clk'event and clk = '1', the value tested first: a falling edge, half of
// the clock's events, is rejected by one compare.
inline bool rising_edge_of(tarn_signal_ptr clk) { return clk->value.e8 == SL_1 && clk->event; }

inline bool is_one(tarn_signal_ptr s) { return s->value.e8 == SL_1; }

// A std_logic_vector (N-1 downto 0) value, such as the current value of a
// vector signal. Every value of a length shares one bounds record.
template <size_t N>
struct vector_value {
  static constexpr tarn_range_i32 bounds{static_cast<int32_t>(N) - 1, 0, DIR_DOWNTO,
                                         static_cast<uint32_t>(N)};
  uint8_t elems[N];

  [[gnu::always_inline]] static vector_value of(tarn_signal_ptr const (&sigs)[N]) {
    vector_value v;
#pragma GCC unroll 16
    for (size_t i = 0; i < N; i++) v.elems[i] = sigs[i]->value.e8;
    return v;
  }
  tarn_array pair() const { return {elems, &bounds}; }
};

// A constant std_logic_vector (N-1 downto 0) with its pair as the packages
// take it, built once: passing a pair read from constant memory is two
// loads, where a pair built at each call is assembled on the stack first.
template <size_t N>
struct vector_constant {
  uint8_t elems[N];
  tarn_array pair{elems, &vector_value<N>::bounds};
};

// An array result of run-time size, valid until the caller's mark is
// released; its length must be `expected` or the bound check of `line`
// fails.
inline const uint8_t* checked_result(const tarn_array& r, uint32_t expected, const char* file,
                                     int32_t line) {
  if (r.bounds->len != expected) __tarn_bound_check_failed_l1(file, line);
  return r.base;
}

}  // namespace design
