// Run-time information records: the static description of the design.
#pragma once
#include <cstdint>

struct tarn_rti_common;
struct tarn_rtin_block;
struct tarn_rtin_object;

// A design context: an instance memory and the block record describing it.
struct rti_context {
  void* base;
  const tarn_rtin_block* block;
};

constexpr rti_context null_context{nullptr, nullptr};
