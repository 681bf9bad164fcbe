#include "orb-disp_tree.hpp"

#include <cstdint>
#include <cstring>
#include <iterator>

#include "orb-astdio.hpp"
#include "orb-disp_rti.hpp"
#include "orb-errors.hpp"
#include "orb-rtis_addr.hpp"
#include "orb-rtis_utils.hpp"
#include "orb-vstrings.hpp"

namespace orb::disp_tree {
namespace {
using astdio::put;
using rtis_utils::detail::as;

// What the tree shows; each level shows everything of the levels below.
enum disp_tree_level : uint8_t {
  DISP_TREE_NONE = 0,
  DISP_TREE_INST = 1,  // instances
  DISP_TREE_PROC = 2,  // and processes
  DISP_TREE_PORT = 3,  // and signals and ports
};

struct State {
  uint8_t disp_tree_flag = DISP_TREE_NONE;
  // The text in front of the lines of the block being listed; two
  // characters per nesting level.
  vstring prefix = empty_vstring;
} st;

// The accepted endings of "--disp-tree".
struct kind_word {
  const char* suffix;
  disp_tree_level level;
};
constexpr kind_word kind_words[] = {
    {"", DISP_TREE_PORT},
    {"=port", DISP_TREE_PORT},
    {"=proc", DISP_TREE_PROC},
    {"=inst", DISP_TREE_INST},
    {"=none", DISP_TREE_NONE},
};

// Port modes by the low bits of the record's mode.
constexpr const char* port_mode_names[] = {"?", "linkage", "buffer", "out", "inout", "in"};

constexpr const char branch[] = "+-";
constexpr const char last_branch[] = "`-";  // grave accent, hyphen

void out(const char* s) { put(stdout, s); }
void out(char c) { put(stdout, c); }
void new_line() { astdio::new_line(stdout); }

tarn_rti_name name_of(tarn_rti_access rti) { return as<tarn_rtin_library>(rti)->name; }
void disp_name(tarn_rti_name name) { out(name != nullptr ? name : "<anonymous>"); }
const tarn_rtin_block* as_block(tarn_rti_access rti) { return as<tarn_rtin_block>(rti); }

void* slot_at(void* base, tarn_rti_loc loc) { return static_cast<char*>(base) + loc; }
void* word_at(void* base, tarn_rti_loc loc) { return *static_cast<void**>(slot_at(base, loc)); }

// Iterations of a for-generate of the block whose context is `ctxt`: none
// over a null range, and none while the iteration array is not allocated
// (its range may already say more).
uint32_t for_generate_iterations(const tarn_rtin_block* gen, rti_context ctxt) {
  if (word_at(ctxt.base, gen->loc) == nullptr) return 0;
  return rtis_addr::get_for_generate_length(gen, ctxt);
}

// Whether a child of the block whose context is `ctxt` has a line.
bool is_shown(tarn_rti_access rti, rti_context ctxt) {
  switch (rti->kind) {
    case TARN_RTIK_PROCESS:
      return st.disp_tree_flag >= DISP_TREE_PROC;
    case TARN_RTIK_SIGNAL:
    case TARN_RTIK_PORT:
    case TARN_RTIK_GUARD:
      return st.disp_tree_flag >= DISP_TREE_PORT;
    case TARN_RTIK_PACKAGE:
    case TARN_RTIK_ENTITY:
    case TARN_RTIK_ARCHITECTURE:
    case TARN_RTIK_BLOCK:
    case TARN_RTIK_IF_GENERATE:
    case TARN_RTIK_INSTANCE:
      return true;
    case TARN_RTIK_FOR_GENERATE:
      // No iteration, no header: there is no iterator value to show.
      return for_generate_iterations(as_block(rti), ctxt) != 0;
    default:
      return false;
  }
}

// The index of the first shown child at or after `i`, or nbr_child.
uint32_t get_tree_child(rti_context ctxt, uint32_t i) {
  const tarn_rtin_block* blk = ctxt.block;
  while (i < blk->nbr_child && !is_shown(blk->children[i], ctxt)) i++;
  return i;
}

void disp_library_unit(tarn_rti_access library, tarn_rti_name unit) {
  disp_name(name_of(library));
  out('.');
  disp_name(unit);
}

// The line of one record, without line end; a for-generate's context is
// that of one of its iterations.
void disp_tree_child(tarn_rti_access rti, rti_context ctxt) {
  switch (rti->kind) {
    case TARN_RTIK_PACKAGE:
      disp_library_unit(as_block(rti)->parent, name_of(rti));
      out(" [package]");
      return;
    case TARN_RTIK_PACKAGE_BODY: {
      const tarn_rtin_block* pkg = as_block(as_block(rti)->parent);
      disp_library_unit(pkg->parent, pkg->name);
      out(" [package]");
      return;
    }
    case TARN_RTIK_FOR_GENERATE: {
      const tarn_rtin_block* blk = as_block(rti);
      const auto* iter = as<tarn_rtin_object>(blk->children[0]);
      disp_name(blk->name);
      out('(');
      disp_rti::disp_value(iter->obj_type, ctxt,
                           rtis_addr::loc_to_addr(iter->common.depth, iter->loc, ctxt), false);
      out(')');
      out(" [for-generate]");
      return;
    }
    default:
      break;
  }
  disp_name(name_of(rti));
  switch (rti->kind) {
    case TARN_RTIK_ENTITY: out(" [entity]"); break;
    case TARN_RTIK_ARCHITECTURE: out(" [arch]"); break;
    case TARN_RTIK_PROCESS: out(" [process]"); break;
    case TARN_RTIK_BLOCK: out(" [block]"); break;
    case TARN_RTIK_IF_GENERATE:
      out(" [if-generate ");
      out(ctxt.base != nullptr ? "true]" : "false]");
      break;
    case TARN_RTIK_INSTANCE: out(" [instance]"); break;
    case TARN_RTIK_SIGNAL: out(" [signal]"); break;
    case TARN_RTIK_PORT: {
      uint8_t mode = rti->mode & tarn_rti_signal_mode_mask;
      out(" [port ");
      out(mode < std::size(port_mode_names) ? port_mode_names[mode] : "?");
      out(']');
      break;
    }
    case TARN_RTIK_GUARD: out(" [guard]"); break;
    case TARN_RTIK_ITERATOR: out(" [iterator]"); break;
    default: break;
  }
}

void put_prefix() { vstrings::put(stdout, st.prefix); }

void disp_header(bool more, tarn_rti_access rti, rti_context ctxt) {
  put_prefix();
  out(more ? branch : last_branch);
  disp_tree_child(rti, ctxt);
  new_line();
}

void disp_tree_block(rti_context ctxt);
void disp_tree_block1(rti_context ctxt);

// Runs `disp` on a block with the prefix extended by `ext`.
void with_prefix(const char* ext, void (*disp)(rti_context), rti_context ctxt) {
  int32_t p = vstrings::length(st.prefix);
  vstrings::append(st.prefix, ext);
  disp(ctxt);
  vstrings::truncate(st.prefix, p);
}

void disp_sub_block(rti_context ctxt, bool more) {
  with_prefix(more ? "| " : "  ", disp_tree_block, ctxt);
}

// One header per iteration, each carrying its iterator value, as if the
// iterations were siblings. A generate without iterations is not shown.
void disp_for_generate(const tarn_rtin_block* gen, rti_context ctxt, bool more, bool is_entity) {
  uint32_t n = for_generate_iterations(gen, ctxt);
  if (n == 0) return;
  auto* mem = static_cast<char*>(word_at(ctxt.base, gen->loc));
  bool cur = n > 1 ? true : more;
  disp_header(n > 1 || more || is_entity, &gen->common, {mem, gen});
  for (uint32_t i = 1; i <= n; i++) {
    disp_sub_block({mem, gen}, cur);
    if (i < n) {
      mem += gen->size;
      if (i == n - 1) cur = more;
      disp_header(cur || is_entity, &gen->common, {mem, gen});
    }
  }
}

void disp_instance(const tarn_rtin_instance* inst, rti_context ctxt, bool more, bool is_entity) {
  disp_header(more || is_entity, &inst->common, ctxt);
  rti_context unit = rtis_addr::get_instance_context(inst, ctxt);
  bool bound = !rtis_addr::is_null(unit);
  tarn_rti_access target = inst->instance;
  if (target != nullptr && target->kind == TARN_RTIK_COMPONENT &&
      st.disp_tree_flag >= DISP_TREE_PORT) {
    const auto* comp = as<tarn_rtin_component>(target);
    // The last port closes the branch when no entity line follows.
    uint32_t last_port = comp->nbr_child;
    for (uint32_t j = 0; j < comp->nbr_child; j++)
      if (comp->children[j]->kind == TARN_RTIK_PORT) last_port = j;
    for (uint32_t j = 0; j < comp->nbr_child; j++) {
      tarn_rti_access port = comp->children[j];
      if (port->kind != TARN_RTIK_PORT) continue;
      put_prefix();
      out(more ? "| " : "  ");
      out(j == last_port && !bound ? last_branch : branch);
      disp_tree_child(port, ctxt);
      new_line();
    }
  }
  if (!bound) return;
  const tarn_rtin_block* entity = as_block(unit.block->parent);
  put_prefix();
  out(more ? '|' : ' ');
  out(' ');
  out(last_branch);
  disp_tree_child(&entity->common, {unit.base, entity});
  new_line();
  with_prefix(more ? "|   " : "    ", disp_tree_block, unit);
}

// Lists the shown children of a block under the current prefix.
void disp_tree_block1(rti_context ctxt) {
  const tarn_rtin_block* blk = ctxt.block;
  // An entity's last child is followed by its architecture's line.
  bool is_entity = blk->common.kind == TARN_RTIK_ENTITY;
  for (uint32_t i = get_tree_child(ctxt, 0); i < blk->nbr_child;) {
    tarn_rti_access child = blk->children[i];
    uint32_t next = get_tree_child(ctxt, i + 1);
    bool more = next < blk->nbr_child;
    const tarn_rtin_block* cblk = as_block(child);
    switch (child->kind) {
      case TARN_RTIK_PROCESS:
      case TARN_RTIK_BLOCK: {
        rti_context sub{slot_at(ctxt.base, cblk->loc), cblk};
        disp_header(more || is_entity, child, sub);
        disp_sub_block(sub, more);
        break;
      }
      case TARN_RTIK_IF_GENERATE: {
        rti_context sub{word_at(ctxt.base, cblk->loc), cblk};
        disp_header(more || is_entity, child, sub);
        if (sub.base != nullptr) disp_sub_block(sub, more);
        break;
      }
      case TARN_RTIK_FOR_GENERATE:
        disp_for_generate(cblk, ctxt, more, is_entity);
        break;
      case TARN_RTIK_INSTANCE:
        disp_instance(as<tarn_rtin_instance>(child), ctxt, more, is_entity);
        break;
      default:
        disp_header(more || is_entity, child, ctxt);
    }
    i = next;
  }
}

void disp_tree_block(rti_context ctxt) {
  const tarn_rtin_block* blk = ctxt.block;
  switch (blk->common.kind) {
    case TARN_RTIK_ARCHITECTURE:
      disp_tree_block1({ctxt.base, as_block(blk->parent)});
      put_prefix();
      out(last_branch);
      disp_tree_child(&blk->common, ctxt);
      new_line();
      with_prefix("  ", disp_tree_block1, ctxt);
      break;
    case TARN_RTIK_PACKAGE_BODY:
      disp_tree_block1({ctxt.base, as_block(blk->parent)});
      break;
    default:
      disp_tree_block1(ctxt);
  }
}

bool disp_tree_option(const char* option) {
  constexpr char word[] = "--disp-tree";
  constexpr size_t len = sizeof word - 1;
  if (std::strncmp(option, word, len) != 0) return false;
  for (const kind_word& k : kind_words) {
    if (std::strcmp(option + len, k.suffix) == 0) {
      st.disp_tree_flag = k.level;
      return true;
    }
  }
  errors::error("bad argument for --disp-tree option, try --help");
}

void disp_tree_help() {
  out(" --disp-tree[=KIND] disp the design hierarchy after elaboration");
  new_line();
  out("       KIND is inst, proc, port (default)");
  new_line();
}

void disp_hierarchy() {
  // A design without a description tree has nothing to show.
  if (st.disp_tree_flag == DISP_TREE_NONE || __tarn_rti_top_ptr == nullptr) return;
  rti_context ctxt = rtis_addr::get_top_context();
  const tarn_rtin_block* entity = as_block(ctxt.block->parent);
  disp_tree_child(&entity->common, {ctxt.base, entity});
  new_line();
  disp_tree_block(ctxt);
  // The packages the design depends on.
  const tarn_rtin_block* top = __tarn_rti_top_ptr;
  for (uint32_t i = 0; i < top->nbr_child; i++) {
    rti_context pkg{nullptr, as_block(top->children[i])};
    disp_tree_child(top->children[i], pkg);
    new_line();
    disp_tree_block(pkg);
  }
}
}  // namespace

const hooks_type disp_tree_hooks{disp_tree_option, disp_tree_help, nullptr, disp_hierarchy, nullptr};

}  // namespace orb::disp_tree
