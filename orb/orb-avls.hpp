// A height-balanced search tree whose nodes live in an array the caller
// owns and appends to; used to keep sets of unique entries. Nodes are never
// deleted.
#pragma once
#include <cstdint>

#include "orb-tables.hpp"

// One slot of the tree; node ids name slots, 0 is no node, the root is 1.
struct avl_node {
  int32_t val;     // the caller's value, usually an index into its own table
  int32_t left;    // node id of the left subtree, 0 when empty
  int32_t right;   // node id of the right subtree, 0 when empty
  int32_t height;  // of the subtree rooted here; 1 for a leaf
};

// Negative when a orders before b, 0 when equal, positive otherwise.
using avl_compare_fn = int32_t (*)(int32_t a, int32_t b);

using avl_tree = orb::growable_table<avl_node, 1>;

namespace orb::avls {

// Inserts the node just appended in slot n (val set, no children, height
// 1) unless an equal value is in the tree. Returns the id of the node that
// holds the equal value, or n when the value was new; rotations move values
// between slots, so n only says "new", not where the value now lives.
int32_t get_node(avl_tree& tree, avl_compare_fn cmp, int32_t n);

// The id of the node whose value compares equal to `val` (which is passed
// first to the comparison), or 0.
int32_t find_node(const avl_tree& tree, avl_compare_fn cmp, int32_t val);

}  // namespace orb::avls
