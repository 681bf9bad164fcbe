// The secondary stack: marks, chunks, reuse and release.
#include <gtest/gtest.h>

#include <cstdint>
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

TEST(SecondaryStack, EntryPointsMarkAllocateRelease) {
  // Allocating before any mark creates the thread's secondary stack.
  orb::unithread::set_stack2(nullptr);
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
