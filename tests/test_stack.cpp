// Coroutine stacks in this process: sizes, the layout of a region, the
// switch and the restart loop.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "orb-options.hpp"
#include "orb-stack.hpp"
#include "orb-unithread.hpp"

namespace {
namespace opt = orb::options;

void init_stacks(int32_t size, int32_t max) {
  opt::stack_size = size;
  opt::stack_max_size = max;
  orb_stack_init();
}

TEST(Stacks, InitRoundsAndRaisesSizes) {
  ASSERT_EQ(getpagesize(), 4096);
  struct Case {
    int32_t size, max;
    int32_t want_size, want_max;
  };
  const Case cases[] = {
      {8192, 131072, 8192, 131072},    // defaults stay
      {1, 131072, 8192, 131072},       // one byte: two pages
      {0, 0, 8192, 16384},             // nothing: the minimum
      {10000, 12000, 12288, 20480},    // rounded up, then max raised to size + 2 pages
      {12288, 16384, 12288, 20480},    // multiples stay; max raised
      {5000, 200000, 8192, 200704},
      {8192, 16384, 8192, 16384},      // exactly size + 2 pages
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.size) + " " + std::to_string(c.max));
    init_stacks(c.size, c.max);
    EXPECT_EQ(opt::stack_size, c.want_size);
    EXPECT_EQ(opt::stack_max_size, c.want_max);
  }
  init_stacks(8192, 131072);
  EXPECT_EQ(orb::unithread::get_main_stack() != nullptr, true);
  // The fault handler: extended information, alternate stack, restart once.
  struct sigaction sa;
  sigaction(SIGSEGV, nullptr, &sa);
  EXPECT_EQ(sa.sa_flags & (SA_SIGINFO | SA_ONSTACK | SA_RESETHAND),
            SA_SIGINFO | SA_ONSTACK | SA_RESETHAND);
  stack_t alt;
  sigaltstack(nullptr, &alt);
  EXPECT_EQ(alt.ss_size, 8192u);
}

// The protection of the mapping that holds `addr` in /proc/self/maps, and
// where that mapping starts.
struct mapping {
  std::string perms;
  uintptr_t start = 0;
};
mapping mapping_at(uintptr_t addr) {
  mapping m;
  FILE* f = std::fopen("/proc/self/maps", "r");
  char line[512];
  while (f != nullptr && std::fgets(line, sizeof line, f) != nullptr) {
    unsigned long lo, hi;
    char perms[8];
    if (std::sscanf(line, "%lx-%lx %7s", &lo, &hi, perms) == 3 && lo <= addr && addr < hi) {
      m.perms = perms;
      m.start = lo;
    }
  }
  if (f != nullptr) std::fclose(f);
  return m;
}

TEST(Stacks, RegionLayout) {
  init_stacks(12288, 65536);
  const uintptr_t page = 4096;
  orb_stack_handle h = orb_stack_allocate();
  ASSERT_NE(h, nullptr);
  const uintptr_t end = reinterpret_cast<uintptr_t>(h) + 2 * sizeof(void*);
  EXPECT_EQ(end % page, 0u);  // the descriptor ends the region
  EXPECT_EQ(h[0], static_cast<void*>(h));
  EXPECT_EQ(reinterpret_cast<uintptr_t>(h[1]), 12288u);
  const uintptr_t start = end - 65536;
  EXPECT_EQ(mapping_at(end - 1).perms, "rw-p");
  EXPECT_EQ(mapping_at(end - 12288).perms, "rw-p");
  EXPECT_EQ(mapping_at(end - 12288 - 1).perms, "---p");
  EXPECT_EQ(mapping_at(start).perms, "---p");
  // One page below the region is reserved and never committed.
  mapping guard = mapping_at(start - page);
  EXPECT_EQ(guard.perms, "---p");
  EXPECT_EQ(guard.start, start - page);
  init_stacks(8192, 131072);
}

// A coroutine that counts its runs and hands control back after each; its
// body returns every time, so the loop must call it again.
struct coroutine {
  orb_stack_handle self;
  void* main[2];
  int runs;
  bool aligned;
};

void clobber_callee_saved() {
#if defined(__x86_64__)
  asm volatile("movq $-1, %%rbx\n\tmovq $-1, %%r12\n\tmovq $-1, %%r13\n\t"
               "movq $-1, %%r14\n\tmovq $-1, %%r15" ::: "rbx", "r12", "r13", "r14", "r15");
#elif defined(__i386__)
  asm volatile("movl $-1, %%ebx\n\tmovl $-1, %%esi\n\tmovl $-1, %%edi" ::: "ebx", "esi", "edi");
#endif
}

void coroutine_body(void* arg) {
  auto* c = static_cast<coroutine*>(arg);
  alignas(16) volatile char probe[16];
  c->aligned = reinterpret_cast<uintptr_t>(&probe[0]) % 16 == 0;
  c->runs++;
  clobber_callee_saved();
  orb_stack_switch(reinterpret_cast<orb_stack_handle>(c->main), c->self);
}

TEST(Stacks, SwitchPreservesTheCallerAndRestartsTheBody) {
  init_stacks(8192, 131072);
  coroutine c{nullptr, {nullptr, nullptr}, 0, false};
  c.self = orb_stack_create(coroutine_body, &c);
  ASSERT_NE(c.self, nullptr);
  // Values that live across the switches, so the compiler keeps them in
  // callee-saved registers or in this frame.
  volatile int seed = 7;
  int a = seed, b = seed * 3, d = seed * 5, e = seed * 11, f = seed * 13, g = seed * 17;
  for (int i = 1; i <= 50; i++) {
    orb_stack_switch(c.self, reinterpret_cast<orb_stack_handle>(c.main));
    ASSERT_EQ(c.runs, i);
    a += 1, b += 2, d += 3, e += 4, f += 5, g += 6;
  }
  EXPECT_TRUE(c.aligned);
  EXPECT_EQ(a, 7 + 50);
  EXPECT_EQ(b, 21 + 100);
  EXPECT_EQ(d, 35 + 150);
  EXPECT_EQ(e, 77 + 200);
  EXPECT_EQ(f, 91 + 250);
  EXPECT_EQ(g, 119 + 300);
}

}  // namespace
