// What the readers of the change list share. A fixed map from signal
// records to numbers, built before the simulation by a reader of the list: open addressing on the record's address,
// so that finding a changed signal's number costs a multiplication and a
// compare or two, with nothing allocated after it is built.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "orb-signals.hpp"

namespace orb {

struct signal_map {
  struct slot {
    const tarn_signal* sig;
    int32_t number;
  };
  slot* slots = nullptr;
  uintptr_t mask = 0;
  unsigned shift = 0;

  // Empty, with room for `n` signals at most half full.
  void init(int32_t n) {
    std::free(slots);
    unsigned bits = 3;
    while ((uintptr_t{1} << bits) < 2 * static_cast<uintptr_t>(n)) bits++;
    slots = static_cast<slot*>(std::calloc(uintptr_t{1} << bits, sizeof(slot)));
    if (slots == nullptr) out_of_memory();
    mask = (uintptr_t{1} << bits) - 1;
    shift = 8 * sizeof(uintptr_t) - bits;
  }

  uintptr_t home(const tarn_signal* sig) const {
    // Fibonacci hashing (the high bits of the product), after a shifted
    // copy of the address is folded in: records allocated one after the
    // other are an arithmetic sequence, and a step whose product with the
    // golden ratio is close to a whole number (144 is one) would otherwise
    // send them to neighbouring slots.
    constexpr uintptr_t golden =
        sizeof(uintptr_t) == 8 ? static_cast<uintptr_t>(0x9e3779b97f4a7c15ULL) : 0x9e3779b9U;
    const auto a = reinterpret_cast<uintptr_t>(sig);
    return ((a ^ (a >> 7)) * golden) >> shift;
  }

  // `number` is not 0; a signal already there keeps its first number.
  void insert(const tarn_signal* sig, int32_t number) {
    uintptr_t i = home(sig);
    while (slots[i].sig != nullptr) {
      if (slots[i].sig == sig) return;
      i = (i + 1) & mask;
    }
    slots[i] = {sig, number};
  }

  // The signal's number, 0 when it is not in the map.
  int32_t find(const tarn_signal* sig) const {
    for (uintptr_t i = home(sig);; i = (i + 1) & mask) {
      if (slots[i].sig == sig) return slots[i].number;
      if (slots[i].sig == nullptr) return 0;
    }
  }
};

// The sets of indexes the cycle outputs visit in increasing order (the
// variables or signals that changed): one bit per index, and the list of
// the words that hold one, each once, sorted before the visit.
using bit_word = uintptr_t;
constexpr uint32_t word_bits = 8 * sizeof(bit_word);

inline void sort_words(uint32_t* a, uint32_t n) {
  if (n > 16) {
    std::sort(a, a + n);
    return;
  }
  for (uint32_t i = 1; i < n; i++) {
    uint32_t v = a[i], j = i;
    for (; j > 0 && a[j - 1] > v; j--) a[j] = a[j - 1];
    a[j] = v;
  }
}

}  // namespace orb
