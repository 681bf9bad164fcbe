// The secondary stack: marks, chunks, reuse and release.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "orb-stack2.hpp"
#include "orb-unithread.hpp"

namespace {
using orb::stack2::chunk_data;

struct chunk_marks {
  stack2_mark first, last;
  bool operator==(const chunk_marks&) const = default;
};

std::vector<chunk_marks> chunks_of(const stack2_type* s) {
  std::vector<chunk_marks> v;
  for (const chunk_type* c = s->first; c != nullptr; c = c->next) v.push_back({c->first, c->last});
  return v;
}

bool aligned(const void* p) { return reinterpret_cast<uintptr_t>(p) % 16 == 0; }

TEST(SecondaryStack, FreshStackAndSmallAllocation) {
  stack2_type* s = orb::stack2::create();
  EXPECT_EQ(s->top, 1u);
  EXPECT_EQ(chunks_of(s), (std::vector<chunk_marks>{{1, 8192}}));
  void* p = orb::stack2::allocate(s, 20);
  EXPECT_EQ(p, chunk_data(s->first));
  EXPECT_EQ(s->top, 33u);  // 20 rounded to 32
  void* q = orb::stack2::allocate(s, 16);  // a multiple of 16 stays
  EXPECT_EQ(q, chunk_data(s->first) + 32);
  EXPECT_EQ(s->top, 49u);
  EXPECT_TRUE(aligned(p) && aligned(q));
}

TEST(SecondaryStack, LargeRequestsGetChunksOfTheirOwn) {
  stack2_type* s = orb::stack2::create();
  void* p = orb::stack2::allocate(s, 10000);
  EXPECT_EQ(chunks_of(s), (std::vector<chunk_marks>{{1, 8192}, {8193, 18192}}));
  EXPECT_EQ(p, chunk_data(s->last));
  EXPECT_EQ(s->top, 18193u);
  EXPECT_TRUE(aligned(p));

  // Back at the start, a request too large for the first chunk reuses the
  // next one when it fits...
  s->top = 1;
  EXPECT_EQ(orb::stack2::allocate(s, 9000), chunk_data(s->last));
  EXPECT_EQ(s->top, 8193u + 9008u);
  EXPECT_EQ(chunks_of(s).size(), 2u);

  // ...and drops it when it does not.
  s->top = 1;
  void* r = orb::stack2::allocate(s, 12000);
  EXPECT_EQ(chunks_of(s), (std::vector<chunk_marks>{{1, 8192}, {8193, 20192}}));
  EXPECT_EQ(r, chunk_data(s->last));
  EXPECT_EQ(s->top, 20193u);
}

// Where a block goes from a given top: the first chunk (marks 1 to 8192)
// serves it while the mark after the rounded block is still in the chunk,
// else the block gets a chunk of its own after it. A top in a later chunk
// never allocates from the first.
TEST(SecondaryStack, FirstChunkServesABlockWhileTheTopStaysInIt) {
  struct Case {
    stack2_mark top;
    uint32_t size;
    bool in_first;      // else at the start of a new second chunk
    stack2_mark after;  // the top after it
  };
  const Case cases[] = {
      {1, 0, true, 1},
      {1, 1, true, 17},
      {1, 8176, true, 8177},
      {1, 8177, false, 8193 + 8192},  // 8192 after rounding: the top would be 8193
      {8161, 16, true, 8177},
      {8161, 17, false, 8193 + 32},
      {8177, 15, false, 8193 + 16},
      {8177, 16, false, 8193 + 16},
      {8145, 32, true, 8177},
      {8192, 1, false, 8193 + 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.top) + " + " + std::to_string(c.size));
    stack2_type* s = orb::stack2::create();
    s->top = c.top;
    void* p = orb::stack2::allocate(s, c.size);
    EXPECT_EQ(s->top, c.after);
    if (c.in_first) {
      EXPECT_EQ(p, chunk_data(s->first) + (c.top - 1));
      EXPECT_EQ(s->first->next, nullptr);
    } else {
      ASSERT_NE(s->first->next, nullptr);
      EXPECT_EQ(p, chunk_data(s->first->next));
    }
  }
  // The top in a second chunk, with room in the first: the block follows
  // the top in its chunk.
  stack2_type* s = orb::stack2::create();
  orb::stack2::allocate(s, 9000);  // chunk 8193 to 17200
  s->top = 8193 + 16;
  EXPECT_EQ(orb::stack2::allocate(s, 16), chunk_data(s->last) + 16);
  EXPECT_EQ(s->top, 8193u + 32u);
}

TEST(SecondaryStack, EntryPointsMarkAllocateRelease) {
  // Releasing before any mark has nothing to release; allocating creates
  // the thread's secondary stack.
  orb::unithread::set_stack2(nullptr);
  __tarn_stack2_release(5);
  EXPECT_EQ(orb::unithread::get_stack2(), nullptr);
  void* first = __tarn_stack2_allocate(20);
  stack2_type* s = orb::unithread::get_stack2();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(first, chunk_data(s->first));
  EXPECT_EQ(s->top, 33u);

  stack2_mark m = __tarn_stack2_mark();
  EXPECT_EQ(m, 33u);
  __tarn_stack2_allocate(100);
  __tarn_stack2_allocate(9000);  // into a second chunk
  EXPECT_NE(s->top, m);
  __tarn_stack2_release(m);
  EXPECT_EQ(s->top, m);
  // Released space is handed out again.
  EXPECT_EQ(__tarn_stack2_allocate(1), chunk_data(s->first) + 32);
  __tarn_stack2_release(1);
  orb::stack2::check_empty(s);
  orb::stack2::check_empty(nullptr);  // no secondary stack yet: nothing to check
}

TEST(SecondaryStack, Failures) {
  // Sizes whose rounding or sum with the top would wrap in 32 bits.
  for (uint32_t size : {0xFFFFFFFFu, 0xFFFFFFF8u, 0xFFFFFFF0u, 0xFFFFE000u}) {
    SCOPED_TRACE(size);
    EXPECT_EXIT(
        {
          stack2_type* s = orb::stack2::create();
          orb::stack2::allocate(s, size);
          std::exit(0);
        },
        testing::ExitedWithCode(1), "^tarn_design:internal error: stack2.allocate: size too large\n$");
  }
  EXPECT_EXIT(
      {
        stack2_type* s = orb::stack2::create();
        orb::stack2::allocate(s, 1);
        orb::stack2::check_empty(s);
        std::exit(0);
      },
      testing::ExitedWithCode(1), "^tarn_design:internal error: stack2.check_empty: stack is not empty\n$");
}

}  // namespace
