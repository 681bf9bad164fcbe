#include "orb-stack2.hpp"

#include <cstdlib>

#include "orb-errors.hpp"
#include "orb-tables.hpp"
#include "orb-unithread.hpp"

namespace orb::stack2 {
namespace {
constexpr uint32_t initial_chunk_size = 8192;

// Chunk data is aligned like the allocations made from it.
constexpr size_t header_size = (sizeof(chunk_type) + 15) & ~size_t{15};

uint8_t* data_of(chunk_type* c) { return reinterpret_cast<uint8_t*>(c) + header_size; }

chunk_type* new_chunk(stack2_mark first, uint32_t size) {
  void* p = std::aligned_alloc(16, (header_size + size + 15) & ~size_t{15});
  if (p == nullptr) out_of_memory();
  auto* c = static_cast<chunk_type*>(p);
  *c = {first, first + size - 1, nullptr};
  return c;
}
}  // namespace

stack2_type* create() {
  auto* s = static_cast<stack2_type*>(std::malloc(sizeof(stack2_type)));
  if (s == nullptr) out_of_memory();
  chunk_type* c = new_chunk(1, initial_chunk_size);
  *s = {c, c, 1};
  return s;
}

void* allocate(stack2_type* s, uint32_t size) {
  size = (size + 15) & ~uint32_t{15};
  chunk_type* c = s->first;
  while (c != nullptr && !(c->first <= s->top && s->top <= c->last)) c = c->next;
  if (c != nullptr) {
    if (s->top + size <= c->last) {
      void* result = data_of(c) + (s->top - c->first);
      s->top += size;
      return result;
    }
    // Reuse the next chunk when it is large enough, drop it otherwise.
    while (c->next != nullptr) {
      chunk_type* next = c->next;
      if (size <= next->last - next->first + 1) {
        s->top = next->first + size;
        return data_of(next);
      }
      c->next = next->next;
      std::free(next);
    }
    s->last = c;
  }
  chunk_type* fresh = new_chunk(s->last->last + 1, size);
  s->last->next = fresh;
  s->last = fresh;
  s->top = fresh->last + 1;
  return data_of(fresh);
}

void check_empty(stack2_type* s) {
  if (s != nullptr && s->top != s->first->first)
    errors::internal_error("stack2.check_empty: stack is not empty");
}

}  // namespace orb::stack2

extern "C" {

stack2_mark __tarn_stack2_mark() {
  stack2_type* s = orb::unithread::get_stack2();
  if (s == nullptr) {
    s = orb::stack2::create();
    orb::unithread::set_stack2(s);
  }
  return s->top;
}

void* __tarn_stack2_allocate(uint32_t size) {
  return orb::stack2::allocate(orb::unithread::get_stack2(), size);
}

void __tarn_stack2_release(stack2_mark mark) { orb::unithread::get_stack2()->top = mark; }

}  // extern "C"
