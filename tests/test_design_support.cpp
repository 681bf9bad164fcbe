// The helpers of the compiled transmitter (RTL/design_support.hpp): its own
// direct assignment must leave the signal record, the driver byte and the
// active chain exactly as the kernel's assign_direct_e8 does, and the edge
// test and vector values must mean what their VHDL says.
#include <gtest/gtest.h>

#include <cstring>

#include "design_support.hpp"
#include "orb-signals.hpp"
#include "std_logic_1164.hpp"

namespace {

// A signal record as the assignment sees it, and the chain it may join.
struct setup {
  bool has_active;
  uint8_t value;
  bool chained;  // already on the active chain (its link set)
};

struct world {
  tarn_signal other{};  // an earlier member of the chain
  tarn_signal sig{};
  uint8_t driver = SL_U;
  explicit world(const setup& s) {
    sig.has_active = s.has_active;
    sig.value.e8 = s.value;
    __tarn_signal_active_chain = &other;
    if (s.chained) sig.link = &other;
  }
};

// Restores the kernel's chain head around every case.
class DesignSupport : public testing::Test {
 protected:
  void SetUp() override { saved = __tarn_signal_active_chain; }
  void TearDown() override { __tarn_signal_active_chain = saved; }
  tarn_signal_ptr saved = nullptr;
};

TEST_F(DesignSupport, DirectAssignmentChainsAsTheKernelDoes) {
  struct Case {
    setup before;
    uint8_t assigned;
    bool joins_chain;  // derived by hand: (has_active or a new value) and not yet chained
  };
  const Case cases[] = {
      {{false, SL_0, false}, SL_0, false},  // same value, activity not watched
      {{false, SL_0, false}, SL_1, true},   // a new value
      {{true, SL_0, false}, SL_0, true},    // watched activity, same value
      {{true, SL_0, false}, SL_1, true},
      {{false, SL_0, true}, SL_1, false},  // already chained: never twice
      {{true, SL_1, true}, SL_1, false},
      {{false, SL_U, false}, SL_X, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "has_active " << c.before.has_active << " value "
                                    << int(c.before.value) << " chained " << c.before.chained
                                    << " assigned " << int(c.assigned));
    world mine(c.before);
    design::assign_direct(&mine.sig, mine.driver, c.assigned);
    const tarn_signal_ptr my_head = __tarn_signal_active_chain;

    world kernels(c.before);
    orb::signals::assign_direct_e8(&kernels.sig, &kernels.driver, c.assigned);
    const tarn_signal_ptr kernel_head = __tarn_signal_active_chain;

    EXPECT_EQ(mine.driver, c.assigned);
    EXPECT_EQ(my_head, c.joins_chain ? &mine.sig : &mine.other);
    EXPECT_EQ(mine.sig.link, c.before.chained || c.joins_chain ? &mine.other : nullptr);
    // The same effect as the kernel's, on the same records.
    EXPECT_EQ(kernels.driver, mine.driver);
    EXPECT_EQ(kernel_head == &kernels.sig, my_head == &mine.sig);
    EXPECT_EQ(kernels.sig.link == &kernels.other, mine.sig.link == &mine.other);
    EXPECT_EQ(std::memcmp(&kernels.sig.value, &mine.sig.value, sizeof mine.sig.value), 0);
  }
}

// A vector assignment chains its changed elements from the left one, so the
// update visits them in that order from the chain's far end.
TEST_F(DesignSupport, VectorAssignmentChainsFromTheLeftElement) {
  tarn_signal end{}, elems[4]{};
  tarn_signal_ptr sigs[4] = {&elems[0], &elems[1], &elems[2], &elems[3]};
  uint8_t drivers[4] = {};
  for (tarn_signal& e : elems) e.value.e8 = SL_0;
  __tarn_signal_active_chain = &end;
  const uint8_t values[4] = {SL_1, SL_0, SL_1, SL_1};  // element 1 keeps its value
  design::assign_direct(sigs, drivers, values);
  EXPECT_EQ(std::memcmp(drivers, values, 4), 0);
  EXPECT_EQ(__tarn_signal_active_chain, &elems[3]);
  EXPECT_EQ(elems[3].link, &elems[2]);
  EXPECT_EQ(elems[2].link, &elems[0]);
  EXPECT_EQ(elems[0].link, &end);
  EXPECT_EQ(elems[1].link, nullptr);
}

TEST_F(DesignSupport, RisingEdgeIsAnEventToOne) {
  struct Case {
    bool event;
    uint8_t value;
    bool rising;
  };
  const Case cases[] = {{true, SL_1, true},  {true, SL_0, false}, {false, SL_1, false},
                        {false, SL_0, false}, {true, SL_H, false}, {true, SL_X, false}};
  for (const Case& c : cases) {
    tarn_signal clk{};
    clk.event = c.event;
    clk.value.e8 = c.value;
    EXPECT_EQ(design::rising_edge_of(&clk), c.rising)
        << "event " << c.event << " value " << int(c.value);
  }
}

// A vector read from its signals, left element first, with (N-1 downto 0)
// bounds; a constant carries the same bounds with its elements.
TEST_F(DesignSupport, VectorValuesAreDescendingFromTheLeftElement) {
  tarn_signal elems[3]{};
  elems[0].value.e8 = SL_1;
  elems[1].value.e8 = SL_0;
  elems[2].value.e8 = SL_Z;
  tarn_signal_ptr sigs[3] = {&elems[0], &elems[1], &elems[2]};
  const auto v = design::vector_value<3>::of(sigs);
  const tarn_array p = v.pair();
  EXPECT_EQ(p.base[0], SL_1);
  EXPECT_EQ(p.base[1], SL_0);
  EXPECT_EQ(p.base[2], SL_Z);
  EXPECT_EQ(p.bounds->left, 2);
  EXPECT_EQ(p.bounds->right, 0);
  EXPECT_EQ(p.bounds->dir, DIR_DOWNTO);
  EXPECT_EQ(p.bounds->len, 3u);

  static constexpr design::vector_constant<3> c{{SL_0, SL_1, SL_0}};
  EXPECT_EQ(c.pair.base, c.elems);
  EXPECT_EQ(c.pair.bounds, p.bounds);
}

}  // namespace
