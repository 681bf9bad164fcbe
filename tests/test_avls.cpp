// The AVL tree over a caller-owned array: insertion results, the shapes
// left by the rotations, lookups, and balance after long runs.
#include <gtest/gtest.h>

#include <vector>

#include "orb-avls.hpp"

namespace {
std::vector<int32_t> values;  // what node values index, for the comparison

int32_t compare(int32_t a, int32_t b) { return values[a] < values[b] ? -1 : values[a] > values[b] ? 1 : 0; }

struct Tree {
  avl_tree t{4};
  Tree() {
    t.init();
    values.assign(1, 0);
  }
  ~Tree() { t.free(); }
  // The user's pattern: append the candidate, keep it only when new.
  int32_t insert(int32_t v) {
    values.push_back(v);
    int32_t idx = static_cast<int32_t>(values.size()) - 1;
    t.append({idx, 0, 0, 1});
    int32_t n = t.last();
    int32_t r = orb::avls::get_node(t, compare, n);
    if (r != n) {
      t.set_last(n - 1);
      values.pop_back();
    }
    return r;
  }
  int32_t find(int32_t v) {
    values.push_back(v);
    int32_t r = orb::avls::find_node(t, compare, static_cast<int32_t>(values.size()) - 1);
    values.pop_back();
    return r;
  }
  int32_t val(int32_t slot) const { return values[t[slot].val]; }
};

TEST(Avls, InsertionsReturnsAndShapes) {
  struct Slot {
    int32_t value, left, right, height;
  };
  struct Case {
    std::vector<int32_t> inserts;
    std::vector<int32_t> results;
    std::vector<Slot> slots;  // slot 1 first
  };
  const Case cases[] = {
      {{7}, {1}, {{7, 0, 0, 1}}},
      {{1, 2, 3}, {1, 2, 3}, {{2, 2, 3, 2}, {1, 0, 0, 1}, {3, 0, 0, 1}}},
      // The value 2 appended in slot 3 moves to the root slot.
      {{1, 3, 2}, {1, 2, 3}, {{2, 2, 3, 2}, {1, 0, 0, 1}, {3, 0, 0, 1}}},
      {{3, 2, 1}, {1, 2, 3}, {{2, 3, 2, 2}, {3, 0, 0, 1}, {1, 0, 0, 1}}},
      {{3, 1, 2}, {1, 2, 3}, {{2, 3, 2, 2}, {3, 0, 0, 1}, {1, 0, 0, 1}}},
      // A duplicate returns the node holding it and changes nothing.
      {{5, 3, 8, 3, 8, 5}, {1, 2, 3, 2, 3, 1}, {{5, 2, 3, 2}, {3, 0, 0, 1}, {8, 0, 0, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.inserts));
    Tree tree;
    std::vector<int32_t> results;
    for (int32_t v : c.inserts) results.push_back(tree.insert(v));
    EXPECT_EQ(results, c.results);
    ASSERT_EQ(tree.t.last(), static_cast<int32_t>(c.slots.size()));
    for (int32_t i = 1; i <= tree.t.last(); i++) {
      const Slot& s = c.slots[static_cast<size_t>(i - 1)];
      EXPECT_EQ(tree.val(i), s.value) << "slot " << i;
      EXPECT_EQ(tree.t[i].left, s.left) << "slot " << i;
      EXPECT_EQ(tree.t[i].right, s.right) << "slot " << i;
      EXPECT_EQ(tree.t[i].height, s.height) << "slot " << i;
    }
  }
}

TEST(Avls, FindNode) {
  Tree tree;
  EXPECT_EQ(tree.find(1), 0);  // empty array
  for (int32_t v : {40, 20, 60, 10, 30, 50, 70}) tree.insert(v);
  for (int32_t v : {40, 20, 60, 10, 30, 50, 70}) {
    int32_t n = tree.find(v);
    ASSERT_NE(n, 0) << v;
    EXPECT_EQ(tree.val(n), v);
  }
  for (int32_t v : {0, 15, 45, 80}) EXPECT_EQ(tree.find(v), 0) << v;
}

int32_t height_of(const avl_tree& t, int32_t n) { return n == 0 ? 0 : t[n].height; }

// Ascending, descending and zig-zag runs stay within the AVL height bound
// and keep every value findable in order.
TEST(Avls, BalanceAfterLongRuns) {
  struct Case {
    const char* name;
    int32_t (*value)(int32_t i);
  };
  const Case cases[] = {
      {"ascending", [](int32_t i) { return i; }},
      {"descending", [](int32_t i) { return 1000 - i; }},
      {"zig-zag", [](int32_t i) { return i % 2 == 0 ? i : 2000 - i; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Tree tree;
    const int32_t n = 255;
    for (int32_t i = 0; i < n; i++) EXPECT_EQ(tree.insert(c.value(i)), i + 1);
    // 255 nodes: a perfect tree has height 8, AVL allows at most 11.
    EXPECT_LE(tree.t[1].height, 11);
    EXPECT_GE(tree.t[1].height, 8);
    for (int32_t s = 1; s <= tree.t.last(); s++) {
      int32_t d = height_of(tree.t, tree.t[s].left) - height_of(tree.t, tree.t[s].right);
      EXPECT_LE(d < 0 ? -d : d, 1) << "slot " << s;
    }
    for (int32_t i = 0; i < n; i++) EXPECT_EQ(tree.val(tree.find(c.value(i))), c.value(i));
  }
}

TEST(AvlsDeathTest, GetNodeWantsTheLastSlot) {
  EXPECT_EXIT(
      {
        Tree tree;
        tree.insert(1);
        values.push_back(2);
        tree.t.append({2, 0, 0, 1});
        orb::avls::get_node(tree.t, compare, 1);
      },
      testing::ExitedWithCode(1), "internal error: avls.get_node\n");
}
}  // namespace
