#include "orb-stack2.hpp"

#include <cstdlib>

#include "orb-errors.hpp"
#include "orb-tables.hpp"
#include "orb-unithread.hpp"

namespace orb::stack2 {
namespace {
// Every size and mark sum is computed in 64 bits: a 32-bit request near 2^32
// would otherwise wrap in the rounding or in `top` + size and hand out a
// block smaller than asked for.
chunk_type* new_chunk(uint64_t first, uint64_t size) {
  // The mark after the chunk's last byte must still be a mark, since `top`
  // moves there when the chunk is filled.
  if (first + size > UINT32_MAX) errors::internal_error("stack2.allocate: size too large");
  uint64_t bytes = (header_size + size + 15) & ~uint64_t{15};
  if (bytes > SIZE_MAX) out_of_memory();
  void* p = std::aligned_alloc(16, static_cast<size_t>(bytes));
  if (p == nullptr) out_of_memory();
  auto* c = static_cast<chunk_type*>(p);
  *c = {static_cast<stack2_mark>(first), static_cast<stack2_mark>(first + size - 1), nullptr};
  return c;
}

uint64_t chunk_size(const chunk_type* c) { return uint64_t{c->last} - c->first + 1; }
}  // namespace

stack2_type* create() {
  auto* s = static_cast<stack2_type*>(std::malloc(sizeof(stack2_type)));
  if (s == nullptr) out_of_memory();
  chunk_type* c = new_chunk(1, initial_chunk_size);
  *s = {c, c, 1};
  return s;
}

stack2_type* create_for_thread() {
  stack2_type* s = create();
  unithread::set_stack2(s);
  return s;
}

void* allocate_in_chunks(stack2_type* s, uint32_t request) {
  const uint64_t size = (uint64_t{request} + 15) & ~uint64_t{15};
  const uint64_t top = s->top;
  chunk_type* c = s->first;
  while (c != nullptr && !(c->first <= top && top <= c->last)) c = c->next;
  if (c != nullptr) {
    if (top + size <= c->last) {
      void* result = chunk_data(c) + (top - c->first);
      s->top = static_cast<stack2_mark>(top + size);
      return result;
    }
    // Reuse the next chunk when it is large enough, drop it otherwise.
    while (c->next != nullptr) {
      chunk_type* next = c->next;
      if (size <= chunk_size(next)) {
        s->top = static_cast<stack2_mark>(next->first + size);
        return chunk_data(next);
      }
      c->next = next->next;
      std::free(next);
    }
    s->last = c;
  }
  chunk_type* fresh = new_chunk(uint64_t{s->last->last} + 1, size);
  s->last->next = fresh;
  s->last = fresh;
  s->top = fresh->last + 1;
  return chunk_data(fresh);
}

void check_empty(stack2_type* s) {
  if (s != nullptr && s->top != s->first->first)
    errors::internal_error("stack2.check_empty: stack is not empty");
}

}  // namespace orb::stack2

extern "C" {

stack2_mark __tarn_stack2_mark() { return orb::stack2::thread_stack2()->top; }

// Compiled code may allocate before it ever took a mark (a result that it
// never releases): the secondary stack is created on first use either way.
void* __tarn_stack2_allocate(uint32_t size) {
  return orb::stack2::allocate(orb::stack2::thread_stack2(), size);
}

// A mark comes from __tarn_stack2_mark, which made the stack: without one
// there is nothing to release.
void __tarn_stack2_release(stack2_mark mark) {
  if (stack2_type* s = orb::unithread::get_stack2()) s->top = mark;
}

}  // extern "C"
