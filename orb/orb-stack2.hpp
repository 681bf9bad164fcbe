// The secondary stack: a mark/release arena for results of run-time size.
#pragma once
#include <cstddef>
#include <cstdint>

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

stack2_type* create();
void* allocate(stack2_type* s, uint32_t size);
void check_empty(stack2_type* s);
// The data bytes of a chunk (aligned on 16 bytes).
uint8_t* chunk_data(chunk_type* c);

}  // namespace orb::stack2

extern "C" {
stack2_mark __tarn_stack2_mark();
void* __tarn_stack2_allocate(uint32_t size);
void __tarn_stack2_release(stack2_mark mark);
}
