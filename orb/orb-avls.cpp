/*
 * Keeps a set of distinct values as a balanced search tree inside the caller's array, with links
 * held as slot numbers. get_node descends from slot 1, hangs the new slot on an empty side and, on
 * the way back up, refreshes heights or rotates. Rotations exchange values rather than slots, so
 * the root stays in slot 1 and find_node can start there. Both need the same ordering function.
 */
#include "orb-avls.hpp"

#include "orb-errors.hpp"

namespace orb::avls {
namespace {

int32_t get_height(const avl_tree& t, int32_t n) { return n == 0 ? 0 : t[n].height; }

void compute_height(avl_tree& t, int32_t n) {
  int32_t l = get_height(t, t[n].left), r = get_height(t, t[n].right);
  t[n].height = 1 + (l > r ? l : r);
}

void swap_values(avl_tree& t, int32_t a, int32_t b) {
  int32_t v = t[a].val;
  t[a].val = t[b].val;
  t[b].val = v;
}

// Rotations keep the subtree root in its slot, so the parent's link stays
// valid; the values of the two slots are exchanged instead.

// Lifts the left child of n.
void simple_rotate_left(avl_tree& t, int32_t n) {
  int32_t l = t[n].left;
  t[n].left = t[l].left;
  t[l].left = t[l].right;
  t[l].right = t[n].right;
  t[n].right = l;
  swap_values(t, n, l);
  // Slot l now hangs below n, so its height must be settled before n's is derived from it.
  compute_height(t, l);
  compute_height(t, n);
}

// Lifts the right child of n.
void simple_rotate_right(avl_tree& t, int32_t n) {
  int32_t r = t[n].right;
  t[n].right = t[r].right;
  t[r].right = t[r].left;
  t[r].left = t[n].left;
  t[n].left = r;
  swap_values(t, n, r);
  compute_height(t, r);
  compute_height(t, n);
}

// A result of n tells the callers up the recursion that the subtree may have grown; an equal value
// returns another id, leaving links and heights alone.
int32_t insert(avl_tree& t, avl_compare_fn cmp, int32_t r, int32_t n) {
  int32_t c = cmp(t[n].val, t[r].val);
  if (c == 0) return r;
  if (c < 0) {
    if (t[r].left == 0) {
      t[r].left = n;
      compute_height(t, r);
      return n;
    }
    int32_t res = insert(t, cmp, t[r].left, n);
    if (res == n) {
      if (get_height(t, t[r].left) - get_height(t, t[r].right) == 2) {
        int32_t l = t[r].left;
        if (get_height(t, t[l].right) < get_height(t, t[l].left)) {
          simple_rotate_left(t, r);
        } else {
          // The inner grandchild is the taller one, so it is lifted twice. Inserting 3, 1, 2 ends
          // with 2 in slot 1, 1 in slot 3 and 3 in slot 2.
          simple_rotate_right(t, l);
          simple_rotate_left(t, r);
        }
      } else {
        compute_height(t, r);
      }
    }
    return res;
  }
  if (t[r].right == 0) {
    t[r].right = n;
    compute_height(t, r);
    return n;
  }
  int32_t res = insert(t, cmp, t[r].right, n);
  if (res == n) {
    if (get_height(t, t[r].right) - get_height(t, t[r].left) == 2) {
      int32_t rr = t[r].right;
      if (get_height(t, t[rr].left) < get_height(t, t[rr].right)) {
        simple_rotate_right(t, r);
      } else {
        simple_rotate_left(t, rr);
        simple_rotate_right(t, r);
      }
    } else {
      compute_height(t, r);
    }
  }
  return res;
}

void check_avl(const avl_tree& t, int32_t n) {
  if (n == 0) return;
  const avl_node& node = t[n];
  if (node.left == 0 && node.right == 0) {
    if (node.height != 1) errors::internal_error("check_AVL(1)");
  } else if (node.left == 0) {
    check_avl(t, node.right);
    // With one side empty, balance allows the other a height of at most 1, hence 2 here.
    if (get_height(t, node.right) + 1 != node.height || node.height > 2)
      errors::internal_error("check_AVL(2)");
  } else if (node.right == 0) {
    check_avl(t, node.left);
    if (get_height(t, node.left) + 1 != node.height || node.height > 2)
      errors::internal_error("check_AVL(3)");
  } else {
    check_avl(t, node.left);
    check_avl(t, node.right);
    int32_t l = get_height(t, node.left), r = get_height(t, node.right);
    if ((l > r ? l : r) + 1 != node.height) errors::internal_error("check_AVL(4)");
    if (l - r > 1 || r - l > 1) errors::internal_error("check_AVL(5)");
  }
}

}  // namespace

// The first node, n = 1, is compared with itself and returned as new. For a duplicate, slot n
// stays in the array but is linked nowhere.
int32_t get_node(avl_tree& tree, avl_compare_fn cmp, int32_t n) {
  if (tree.first() != 1 || tree.last() != n) errors::internal_error("avls.get_node");
  int32_t res = insert(tree, cmp, 1, n);
  // Building a tree costs n squared this way; trees are built once, at start.
  check_avl(tree, 1);
  return res;
}

int32_t find_node(const avl_tree& tree, avl_compare_fn cmp, int32_t val) {
  if (tree.last() < 1) return 0;
  int32_t n = 1;
  while (n != 0) {
    int32_t c = cmp(val, tree[n].val);
    if (c == 0) return n;
    n = c < 0 ? tree[n].left : tree[n].right;
  }
  return 0;
}

}  // namespace orb::avls
