// A fixed map from signal records to numbers, built before the simulation
// by a reader of the change list: open addressing on the record's address,
// so that finding a changed signal's number costs a multiplication and a
// compare or two, with nothing allocated after it is built.
#pragma once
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

}  // namespace orb
