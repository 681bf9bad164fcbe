// The secondary stack: a mark/release arena for results of run-time size.
#pragma once
#include <cstddef>
#include <cstdint>

#include "orb-unithread.hpp"

// A position in the one virtual space that the chunks cover consecutively;
// the first chunk starts at mark 1.
using stack2_mark = uint32_t;

struct chunk_type {
  stack2_mark first;  // mark of the first data byte
  stack2_mark last;   // mark of the last data byte
  chunk_type* next;
  // the data bytes follow
};

struct stack2_type {
  chunk_type* first;
  chunk_type* last;
  stack2_mark top;
};

namespace orb::stack2 {

// Data bytes of the chunk a new secondary stack starts with.
constexpr uint32_t initial_chunk_size = 8192;
// Chunk data is aligned like the allocations made from it.
constexpr size_t header_size = (sizeof(chunk_type) + 15) & ~size_t{15};

stack2_type* create();
void check_empty(stack2_type* s);
// The data bytes of a chunk (aligned on 16 bytes).
inline uint8_t* chunk_data(chunk_type* c) { return reinterpret_cast<uint8_t*>(c) + header_size; }

// Every allocation that the top's bump below does not serve: the top in a
// later chunk, or no room left in its own.
void* allocate_in_chunks(stack2_type* s, uint32_t size);

// The common allocation, a few bytes in the first chunk: the top bumped
// when it is in that chunk and the block ends before the chunk's last byte
// (the new top, the mark after the block, stays in the chunk, as
// `allocate_in_chunks` keeps it); null otherwise. The first chunk holds
// the marks 1 to initial_chunk_size whatever happens later: `create` makes
// it so and `allocate_in_chunks` drops only chunks after the top's. The
// test is in 32 bits without a sum that could wrap; larger sizes find no
// room here.
[[gnu::always_inline]] inline void* try_allocate(stack2_type* s, uint32_t size) {
  constexpr uint32_t largest = initial_chunk_size - 16;
  if (size > largest) return nullptr;
  const uint32_t rounded = (size + 15) & ~uint32_t{15};
  const uint32_t used = s->top - 1;  // wraps for a top below the chunk
  if (used > initial_chunk_size - 1 - rounded) return nullptr;
  s->top += rounded;
  return chunk_data(s->first) + used;
}

// A block of `size` bytes rounded up to 16 at the top, aligned on 16.
inline void* allocate(stack2_type* s, uint32_t size) {
  void* p = try_allocate(s, size);
  if (p == nullptr) [[unlikely]]
    p = allocate_in_chunks(s, size);
  return p;
}

// The simulation thread's secondary stack, created on first use.
stack2_type* create_for_thread();
inline stack2_type* thread_stack2() {
  stack2_type* s = unithread::get_stack2();
  if (s == nullptr) [[unlikely]]
    s = create_for_thread();
  return s;
}

}  // namespace orb::stack2

extern "C" {
stack2_mark __tarn_stack2_mark();
void* __tarn_stack2_allocate(uint32_t size);
void __tarn_stack2_release(stack2_mark mark);
}
