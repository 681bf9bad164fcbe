// Hierarchy display: the elaborated design as an indented tree of its
// instances, processes and signals (--disp-tree[=KIND]).
#pragma once
#include "orb-hooks.hpp"

namespace orb::disp_tree {

extern const hooks_type disp_tree_hooks;

}  // namespace orb::disp_tree
