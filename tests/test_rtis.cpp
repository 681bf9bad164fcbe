// The run-time description of the packages and of the transmitter and its
// test bench: the tree, its links, locations, ranges and names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "numeric_std.hpp"
#include "std_logic_1164.hpp"
#include "std_logic_arith.hpp"
#include "std_logic_unsigned.hpp"
#include "std_standard.hpp"
#include "tx.hpp"
#include "tx_tb.hpp"

namespace {

// Views a record through its common header, which works because the header is the first member of
// each record type. Nothing is checked, so the caller must have settled the kind first.
template <class T>
const T* as(const tarn_rti_common* c) {
  return reinterpret_cast<const T*>(c);
}

// A std::string must not be built from a null pointer, so a missing name becomes a visible marker
// that also reads well in a failed comparison.
std::string name_of(tarn_rti_name n) { return n == nullptr ? "<null>" : n; }

// Types are compared by address throughout: two objects have the same type only if they point to
// the same record.
const tarn_rti_common* const std_logic = &ieee__std_logic_1164__std_logic__RTI.common;
const tarn_rti_common* const time_subtype = &std__standard__time__RTI.common;

// One expected child of a block: its kind, name, depth and mode; for an
// object its location and type, for a process its location and area size,
// for an instance its location and instantiated unit.
struct Child {
  // Compared for each child, and it tells which of the other columns have a meaning; those without
  // one hold 0 or null.
  tarn_rtik kind;
  const char* name;
  // Depth 0 goes with a location that is an absolute address; at a greater depth the location is
  // an offset into an instance or component area.
  uint8_t depth;
  uint8_t mode;
  // Not looked at for a component, which has no place in the instance memory.
  tarn_rti_loc loc;
  const tarn_rti_common* type;  // object type, or the instance's unit
  uint32_t size;                // process area
};

constexpr uint8_t in = tarn_rti_signal_mode_in;
constexpr uint8_t out = tarn_rti_signal_mode_out;

// Compares the children one by one and in order, so a reordered declaration fails too. The parent
// matters only for processes and instances; a list of ports may pass null. A failed ASSERT leaves
// this helper but not the test that called it.
void expect_children(uint32_t nbr, tarn_rti_array children, const tarn_rti_common* parent,
                     const std::vector<Child>& expected) {
  // Stops here on a different length, because the loop would otherwise index past the end of the
  // expected list.
  ASSERT_EQ(nbr, expected.size());
  for (uint32_t i = 0; i < nbr; i++) {
    const Child& e = expected[i];
    const tarn_rti_common* c = children[i];
    SCOPED_TRACE(std::to_string(i) + ": " + e.name);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->kind, e.kind);
    EXPECT_EQ(c->depth, e.depth);
    EXPECT_EQ(c->mode, e.mode);
    // No child in these lists may have a nonzero maximum depth, so it needs no column in the
    // table.
    EXPECT_EQ(c->max_depth, 0);
    // Switches on the actual kind, not the expected one. The check above does not stop on a
    // mismatch, and the cast must fit the record that is really there.
    switch (c->kind) {
      case TARN_RTIK_CONSTANT:
      case TARN_RTIK_SIGNAL:
      case TARN_RTIK_PORT: {
        auto* o = as<tarn_rtin_object>(c);
        EXPECT_EQ(name_of(o->name), e.name);
        EXPECT_EQ(o->loc, e.loc);
        EXPECT_EQ(o->obj_type, e.type);
        break;
      }
      case TARN_RTIK_PROCESS: {
        auto* b = as<tarn_rtin_block>(c);
        EXPECT_EQ(name_of(b->name), e.name);
        EXPECT_EQ(b->loc, e.loc);
        EXPECT_EQ(b->size, e.size);
        EXPECT_EQ(b->parent, parent);
        // A process is a block record as well, but without children of its own.
        EXPECT_EQ(b->nbr_child, 0u);
        break;
      }
      case TARN_RTIK_INSTANCE: {
        auto* n = as<tarn_rtin_instance>(c);
        EXPECT_EQ(name_of(n->name), e.name);
        EXPECT_EQ(n->loc, e.loc);
        EXPECT_EQ(n->parent, parent);
        // An instance points to the component it was declared with, not to the entity bound to it.
        EXPECT_EQ(n->instance, e.type);
        break;
      }
      // Only the name is compared here; the ports of the component have a test of their own.
      case TARN_RTIK_COMPONENT: EXPECT_EQ(name_of(as<tarn_rtin_component>(c)->name), e.name); break;
      default: ADD_FAILURE() << "unexpected kind " << int(c->kind);
    }
  }
}

TEST(Rtis, TopRecordHangsThePackagesAndTheTopArchitecture) {
  const tarn_rtin_block& top = __tarn_rti_top;
  EXPECT_EQ(top.common.kind, TARN_RTIK_TOP);
  EXPECT_EQ(top.name, nullptr);
  // The top architecture hangs on the parent link of the top record, while the children are the
  // packages alone.
  EXPECT_EQ(top.parent, &work__tx_tb__ARCH__behavior__RTI.common);

  struct Case {
    const tarn_rtin_block* package;
    const char* name;
    const tarn_rtin_library* library;
    const char* library_name;
  };
  // Listed in the order of the children, since entry i is compared with child i.
  const Case cases[] = {
      {&std__standard__RTI, "standard", &std__RTI, "std"},
      {&ieee__std_logic_1164__RTI, "std_logic_1164", &ieee__RTI, "ieee"},
      {&ieee__numeric_std__RTI, "numeric_std", &ieee__RTI, "ieee"},
      {&ieee__std_logic_arith__RTI, "std_logic_arith", &ieee__RTI, "ieee"},
      {&ieee__std_logic_unsigned__RTI, "std_logic_unsigned", &ieee__RTI, "ieee"},
  };
  // The counts must agree before the loop uses i on both arrays.
  ASSERT_EQ(top.nbr_child, std::size(cases));
  for (uint32_t i = 0; i < top.nbr_child; i++) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    // Identity with the known record comes first; the checks that follow then describe that
    // record.
    EXPECT_EQ(top.children[i], &c.package->common);
    EXPECT_EQ(c.package->common.kind, TARN_RTIK_PACKAGE);
    EXPECT_EQ(c.package->common.depth, 1);
    EXPECT_EQ(name_of(c.package->name), c.name);
    EXPECT_EQ(c.package->loc, 0u);
    EXPECT_EQ(c.package->size, 0u);
    EXPECT_EQ(c.package->parent, &c.library->common);
    EXPECT_EQ(c.library->common.kind, TARN_RTIK_LIBRARY);
    EXPECT_EQ(name_of(c.library->name), c.library_name);
  }
  // The work library is not the parent of one of these packages, so it is checked by itself.
  EXPECT_EQ(work__RTI.common.kind, TARN_RTIK_LIBRARY);
  EXPECT_EQ(name_of(work__RTI.name), "work");
}

TEST(Rtis, TestBenchDescription) {
  const tarn_rtin_block& ent = work__tx_tb__RTI;
  const tarn_rtin_block& arch = work__tx_tb__ARCH__behavior__RTI;
  EXPECT_EQ(ent.common.kind, TARN_RTIK_ENTITY);
  EXPECT_EQ(ent.common.depth, 1);
  EXPECT_EQ(name_of(ent.name), "tx_tb");
  EXPECT_EQ(ent.parent, &work__RTI.common);
  // The test bench has no ports, so its entity part is nothing but the link at the start of the
  // instance memory.
  EXPECT_EQ(ent.size, sizeof(tarn_entity_link_type));
  EXPECT_EQ(ent.nbr_child, 0u);

  EXPECT_EQ(arch.common.kind, TARN_RTIK_ARCHITECTURE);
  EXPECT_EQ(arch.common.depth, 1);
  EXPECT_EQ(name_of(arch.name), "behavior");
  EXPECT_EQ(arch.loc, 0u);
  EXPECT_EQ(arch.parent, &ent.common);
  // The size of the architecture covers the whole instance, including the entity part.
  EXPECT_EQ(arch.size, sizeof(tx_tb_instance));

  const tarn_rtin_object& d_in = work__tx_tb__ARCH__behavior__d_in__RTI;
  const tarn_rtin_object& dinp = work__tx_tb__ARCH__behavior__dinp__RTI;
  // This constant lives outside the instance memory, so its location is its own address and its
  // row has depth 0.
  auto mult = TARN_RTI_STATIC_LOC(work__tx_tb__ARCH__behavior__ck_period_mult);
  // The vector signals take their expected type from their own records, because those subtypes are
  // anonymous. What the subtypes contain is checked in AnonymousVectorSubtypes.
  const std::vector<Child> expected = {
      {TARN_RTIK_CONSTANT, "clk_period", 1, 0, offsetof(tx_tb_instance, clk_period), time_subtype,
       0},
      {TARN_RTIK_CONSTANT, "ck_period_mult", 0, 0, mult, &std__standard__integer__RTI.common, 0},
      {TARN_RTIK_CONSTANT, "ck_en_period", 1, 0, offsetof(tx_tb_instance, ck_en_period),
       time_subtype, 0},
      {TARN_RTIK_COMPONENT, "tx", 2, 0, 0, nullptr, 0},
      {TARN_RTIK_SIGNAL, "tx_out", 1, 0, offsetof(tx_tb_instance, tx_out), std_logic, 0},
      {TARN_RTIK_SIGNAL, "d_in", 1, 0, offsetof(tx_tb_instance, d_in), d_in.obj_type, 0},
      {TARN_RTIK_SIGNAL, "busy", 1, 0, offsetof(tx_tb_instance, busy), std_logic, 0},
      {TARN_RTIK_SIGNAL, "load", 1, 0, offsetof(tx_tb_instance, load), std_logic, 0},
      {TARN_RTIK_SIGNAL, "clk", 1, 0, offsetof(tx_tb_instance, clk), std_logic, 0},
      {TARN_RTIK_SIGNAL, "ck_en", 1, 0, offsetof(tx_tb_instance, ck_en), std_logic, 0},
      {TARN_RTIK_SIGNAL, "reset", 1, 0, offsetof(tx_tb_instance, reset), std_logic, 0},
      {TARN_RTIK_SIGNAL, "dinp", 1, 0, offsetof(tx_tb_instance, dinp), dinp.obj_type, 0},
      {TARN_RTIK_INSTANCE, "uut", 1, 0, offsetof(tx_tb_instance, uut),
       &work__tx_tb__ARCH__behavior__tx__RTI.common, 0},
      {TARN_RTIK_PROCESS, "clk_p", 2, 0, offsetof(tx_tb_instance, clk_p), nullptr, 1},
      {TARN_RTIK_PROCESS, "ck_en_p", 2, 0, offsetof(tx_tb_instance, ck_en_p), nullptr, 1},
      {TARN_RTIK_PROCESS, "reset_p", 2, 0, offsetof(tx_tb_instance, reset_p), nullptr, 1},
      {TARN_RTIK_PROCESS, "transmit_data", 2, 0, offsetof(tx_tb_instance, transmit_data), nullptr,
       17},
  };
  expect_children(arch.nbr_child, arch.children, &arch.common, expected);
  EXPECT_EQ(work__tx_tb__ARCH__behavior__ck_period_mult, 5);
  // Both are 7 downto 0, yet the records must be distinct, because an anonymous subtype belongs to
  // its declaration.
  EXPECT_NE(d_in.obj_type, dinp.obj_type) << "each declaration has its own subtype";
}

TEST(Rtis, ComponentPortsLiveInTheComponentAreaEntityPortsInTheInstance) {
  // The component is declared inside the architecture and so is one level deeper than the entity:
  // 2 against 1.
  const tarn_rtin_component& comp = work__tx_tb__ARCH__behavior__tx__RTI;
  EXPECT_EQ(comp.common.kind, TARN_RTIK_COMPONENT);
  EXPECT_EQ(comp.common.depth, 2);
  const tarn_rti_common* comp_d_in = work__tx_tb__ARCH__behavior__tx__d_in__RTI.obj_type;
  // These offsets count from the start of the component area, not from the instance that contains
  // it.
  const std::vector<Child> component_ports = {
      {TARN_RTIK_PORT, "d_in", 2, in, offsetof(tx_tb_uut_area, d_in), comp_d_in, 0},
      {TARN_RTIK_PORT, "load", 2, in, offsetof(tx_tb_uut_area, load), std_logic, 0},
      {TARN_RTIK_PORT, "clk", 2, in, offsetof(tx_tb_uut_area, clk), std_logic, 0},
      {TARN_RTIK_PORT, "ck_en", 2, in, offsetof(tx_tb_uut_area, ck_en), std_logic, 0},
      {TARN_RTIK_PORT, "reset", 2, in, offsetof(tx_tb_uut_area, reset), std_logic, 0},
      {TARN_RTIK_PORT, "tx_out", 2, out, offsetof(tx_tb_uut_area, tx_out), std_logic, 0},
      {TARN_RTIK_PORT, "busy", 2, out, offsetof(tx_tb_uut_area, busy), std_logic, 0},
  };
  // Ports have no parent link to compare, so null is enough here.
  expect_children(comp.nbr_child, comp.children, nullptr, component_ports);

  const tarn_rtin_block& ent = work__tx__RTI;
  EXPECT_EQ(ent.common.kind, TARN_RTIK_ENTITY);
  EXPECT_EQ(ent.common.depth, 1);
  EXPECT_EQ(name_of(ent.name), "tx");
  EXPECT_EQ(ent.parent, &work__RTI.common);
  // The entity part ends where the first signal of the architecture begins. The entity and its
  // architecture share one memory.
  EXPECT_EQ(ent.size, offsetof(tx_instance, data));
  const tarn_rti_common* ent_d_in = work__tx__d_in__RTI.obj_type;
  const std::vector<Child> entity_ports = {
      {TARN_RTIK_PORT, "clk", 1, in, offsetof(tx_instance, clk), std_logic, 0},
      {TARN_RTIK_PORT, "ck_en", 1, in, offsetof(tx_instance, ck_en), std_logic, 0},
      {TARN_RTIK_PORT, "reset", 1, in, offsetof(tx_instance, reset), std_logic, 0},
      {TARN_RTIK_PORT, "tx_out", 1, out, offsetof(tx_instance, tx_out), std_logic, 0},
      {TARN_RTIK_PORT, "d_in", 1, in, offsetof(tx_instance, d_in), ent_d_in, 0},
      {TARN_RTIK_PORT, "load", 1, in, offsetof(tx_instance, load), std_logic, 0},
      {TARN_RTIK_PORT, "busy", 1, out, offsetof(tx_instance, busy), std_logic, 0},
  };
  expect_children(ent.nbr_child, ent.children, &ent.common, entity_ports);

  // The same port, seen from both sides: different records, depths and
  // locations, the same kind of subtype.
  EXPECT_NE(&work__tx_tb__ARCH__behavior__tx__d_in__RTI, &work__tx__d_in__RTI);
  // The subtypes differ as records, but both must lead to the same unconstrained base type.
  EXPECT_NE(comp_d_in, ent_d_in);
  EXPECT_EQ(as<tarn_rtin_subtype_array>(comp_d_in)->basetype,
            as<tarn_rtin_subtype_array>(ent_d_in)->basetype);
}

TEST(Rtis, TransmitterDescription) {
  const tarn_rtin_block& arch = work__tx__ARCH__rtl__RTI;
  EXPECT_EQ(arch.common.kind, TARN_RTIK_ARCHITECTURE);
  EXPECT_EQ(arch.common.depth, 1);
  EXPECT_EQ(name_of(arch.name), "rtl");
  EXPECT_EQ(arch.parent, &work__tx__RTI.common);
  // Counts from the start of the memory, not from the end of the entity part.
  EXPECT_EQ(arch.size, sizeof(tx_instance));
  const std::vector<Child> expected = {
      {TARN_RTIK_SIGNAL, "data", 1, 0, offsetof(tx_instance, data),
       work__tx__ARCH__rtl__data__RTI.obj_type, 0},
      {TARN_RTIK_SIGNAL, "cnt_3", 1, 0, offsetof(tx_instance, cnt_3),
       work__tx__ARCH__rtl__cnt_3__RTI.obj_type, 0},
      {TARN_RTIK_SIGNAL, "ck3_en", 1, 0, offsetof(tx_instance, ck3_en), std_logic, 0},
      {TARN_RTIK_SIGNAL, "shift_en", 1, 0, offsetof(tx_instance, shift_en), std_logic, 0},
      {TARN_RTIK_SIGNAL, "byte_timer", 1, 0, offsetof(tx_instance, byte_timer),
       work__tx__ARCH__rtl__byte_timer__RTI.obj_type, 0},
      {TARN_RTIK_PROCESS, "bit_cnt_proc", 2, 0, offsetof(tx_instance, bit_cnt_proc), nullptr, 3},
      {TARN_RTIK_PROCESS, "shift_data", 2, 0, offsetof(tx_instance, shift_data), nullptr, 11},
      {TARN_RTIK_PROCESS, "byte_time", 2, 0, offsetof(tx_instance, byte_time), nullptr, 5},
      {TARN_RTIK_PROCESS, "P0", 2, 0, offsetof(tx_instance, P0), nullptr, 1},
  };
  expect_children(arch.nbr_child, arch.children, &arch.common, expected);
}

// Bytes an object occupies at its location.
uint32_t storage_size(const tarn_rti_common* obj) {
  // A signal is stored as pointers and a constant as its value, so the same type takes different
  // space: a vector of 8 needs 8 pointers as a signal but 8 bytes as a value. The object's type
  // must be a scalar or an array subtype, as the casts take it for one of the two.
  auto* o = as<tarn_rtin_object>(obj);
  bool is_signal = obj->kind == TARN_RTIK_SIGNAL || obj->kind == TARN_RTIK_PORT;
  if (o->obj_type->kind == TARN_RTIK_SUBTYPE_ARRAY) {
    auto* st = as<tarn_rtin_subtype_array>(o->obj_type);
    return static_cast<uint32_t>(is_signal ? st->sigsize : st->valsize);
  }
  if (is_signal) return sizeof(tarn_signal_ptr);
  const tarn_rti_common* base = as<tarn_rtin_subtype_scalar>(o->obj_type)->basetype;
  // A physical value such as a time takes 8 bytes. Other scalar constants that get here must be of
  // a 4-byte type.
  return base->kind == TARN_RTIK_TYPE_P64 ? 8 : 4;
}

// Every located child of an instance memory lies inside it, after the link,
// and no two of them overlap: the records locate distinct fields.
TEST(Rtis, ObjectsAndAreasTileTheInstanceMemories) {
  struct Case {
    const char* memory;
    // The entity and its architecture are taken together because their objects lie in one memory.
    std::vector<const tarn_rtin_block*> blocks;
    // The first byte that objects may use, just after the link, and the total size in bytes.
    uint32_t first, size;
  };
  const Case cases[] = {
      {"tx(rtl)",
       {&work__tx__RTI, &work__tx__ARCH__rtl__RTI},
       sizeof(tarn_entity_link_type),
       sizeof(tx_instance)},
      {"tx_tb(behavior)",
       {&work__tx_tb__RTI, &work__tx_tb__ARCH__behavior__RTI},
       sizeof(tarn_entity_link_type),
       sizeof(tx_tb_instance)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.memory);
    std::vector<std::pair<tarn_rti_loc, tarn_rti_loc>> spans;
    for (const tarn_rtin_block* b : c.blocks) {
      for (uint32_t i = 0; i < b->nbr_child; i++) {
        const tarn_rti_common* ch = b->children[i];
        // Depth 0 means an absolute address, which cannot be compared with offsets, and a
        // component has no storage here.
        if (ch->depth == 0 || ch->kind == TARN_RTIK_COMPONENT) continue;
        tarn_rti_loc loc;
        uint32_t size;
        if (ch->kind == TARN_RTIK_PROCESS) {
          loc = as<tarn_rtin_block>(ch)->loc;
          size = as<tarn_rtin_block>(ch)->size;
        } else if (ch->kind == TARN_RTIK_INSTANCE) {
          loc = as<tarn_rtin_instance>(ch)->loc;
          // The instance record holds no size, so the area with the component's link and ports is
          // taken as its extent.
          size = sizeof(tx_tb_uut_area);
        } else {
          loc = as<tarn_rtin_object>(ch)->loc;
          size = storage_size(ch);
        }
        // Half-open: the second value is the first byte after the object.
        spans.push_back({loc, loc + size});
      }
    }
    // Sorting by start lets a single pass find an overlap, because each span then needs comparing
    // only with the end of the one before.
    std::sort(spans.begin(), spans.end());
    tarn_rti_loc end = c.first;
    for (auto [from, to] : spans) {
      // Touching spans and gaps from alignment are accepted. After 16..24, a span from 24 or 32
      // passes and one from 20 is reported.
      EXPECT_GE(from, end) << "overlap at " << from;
      end = to;
    }
    EXPECT_LE(end, c.size);
  }
  // The component ports tile the component area after its link.
  const tarn_rtin_component& comp = work__tx_tb__ARCH__behavior__tx__RTI;
  // Stricter than the check above: the link and the ports must add up to the whole area, so
  // padding or a port without a record would fail.
  uint32_t total = sizeof(tarn_component_link_type);
  for (uint32_t i = 0; i < comp.nbr_child; i++) total += storage_size(comp.children[i]);
  EXPECT_EQ(total, sizeof(tx_tb_uut_area));
}

TEST(Rtis, AnonymousVectorSubtypes) {
  struct Case {
    const char* object;
    const tarn_rtin_object* rti;
    // The left bound and the length; the right bound is 0 in each row, so the length is left + 1,
    // as in 9 downto 0 with 10 elements.
    int32_t left;
    uint32_t len;
  };
  const Case cases[] = {
      {"tx_tb d_in", &work__tx_tb__ARCH__behavior__d_in__RTI, 7, 8},
      {"tx_tb dinp", &work__tx_tb__ARCH__behavior__dinp__RTI, 7, 8},
      {"component tx d_in", &work__tx_tb__ARCH__behavior__tx__d_in__RTI, 7, 8},
      {"tx d_in", &work__tx__d_in__RTI, 7, 8},
      {"rtl data", &work__tx__ARCH__rtl__data__RTI, 9, 10},
      {"rtl cnt_3", &work__tx__ARCH__rtl__cnt_3__RTI, 1, 2},
      {"rtl byte_timer", &work__tx__ARCH__rtl__byte_timer__RTI, 3, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.object);
    const tarn_rti_common* t = c.rti->obj_type;
    // The cast below is valid only for an array subtype, so another kind ends the test here.
    ASSERT_EQ(t->kind, TARN_RTIK_SUBTYPE_ARRAY);
    auto* st = as<tarn_rtin_subtype_array>(t);
    EXPECT_EQ(st->name, nullptr);
    // At depth 0 the bounds can be read straight through their address, without an instance.
    EXPECT_EQ(st->common.depth, 0);
    EXPECT_EQ(st->common.mode, 0);
    EXPECT_EQ(st->basetype, &ieee__std_logic_1164__std_logic_vector__RTI.common);
    EXPECT_EQ(name_of(ieee__std_logic_1164__std_logic_vector__RTI.name), "std_logic_vector");
    auto* r = reinterpret_cast<const tarn_range_i32*>(st->bounds);
    EXPECT_EQ(r->left, c.left);
    EXPECT_EQ(r->right, 0);
    EXPECT_EQ(r->dir, DIR_DOWNTO);
    EXPECT_EQ(r->len, c.len);
    // A std_logic value takes one byte and a signal one pointer per element: for the 10 elements
    // of data, 10 bytes as a value and 80 as signals with 8-byte pointers.
    EXPECT_EQ(st->valsize, c.len);
    EXPECT_EQ(st->sigsize, c.len * sizeof(tarn_signal_ptr));
  }
  // The vector type: std_logic elements indexed by natural.
  const tarn_rtin_type_array& slv = ieee__std_logic_1164__std_logic_vector__RTI;
  EXPECT_EQ(slv.common.kind, TARN_RTIK_TYPE_ARRAY);
  EXPECT_EQ(slv.element, std_logic);
  // Makes sure that there is an index type before the first one is read.
  ASSERT_EQ(slv.nbr_dim, 1u);
  EXPECT_EQ(slv.indexes[0], &std__standard__natural__RTI.common);
}

TEST(Rtis, ScalarSubtypeRanges) {
  // Tells which range layout the record points to, because the bounds have the width of the base
  // type.
  enum range_kind { R_E8, R_I32, R_I64 };
  struct Case {
    const char* name;
    const tarn_rtin_subtype_scalar* rti;
    const tarn_rti_common* base;
    range_kind kind;
    int64_t left, right;
    // The count in 32 bits. Natural has 2147483648 values, which still fits; integer has 2^32 and
    // the times have far more, and these rows expect 0.
    uint32_t len;
  };
  const tarn_rti_common* std_ulogic = &ieee__std_logic_1164__std_ulogic__RTI.common;
  // The BT records are the base types. The plain integer and time are subtypes of them with a
  // range, and the other integer and time rows must lead to the same bases.
  const tarn_rti_common* integer = &std__standard__integer__BT__RTI.common;
  const tarn_rti_common* time = &std__standard__time__BT__RTI.common;
  // Bounds of the std_ulogic subtypes are positions in 'U', 'X', '0', '1', 'Z' and so on: x01 runs
  // from 1 to 3, which makes 3 values.
  const Case cases[] = {
      {"integer", &std__standard__integer__RTI, integer, R_I32, INT32_MIN, INT32_MAX, 0},
      {"natural", &std__standard__natural__RTI, integer, R_I32, 0, INT32_MAX, 2147483648u},
      {"positive", &std__standard__positive__RTI, integer, R_I32, 1, INT32_MAX, 2147483647u},
      {"small_int", &ieee__std_logic_arith__small_int__RTI, integer, R_I32, 0, 1, 2},
      {"std_logic", &ieee__std_logic_1164__std_logic__RTI, std_ulogic, R_E8, 0, 8, 9},
      {"x01", &ieee__std_logic_1164__x01__RTI, std_ulogic, R_E8, 1, 3, 3},
      {"x01z", &ieee__std_logic_1164__x01z__RTI, std_ulogic, R_E8, 1, 4, 4},
      {"ux01", &ieee__std_logic_1164__ux01__RTI, std_ulogic, R_E8, 0, 3, 4},
      {"ux01z", &ieee__std_logic_1164__ux01z__RTI, std_ulogic, R_E8, 0, 4, 5},
      {"time", &std__standard__time__RTI, time, R_I64, INT64_MIN, INT64_MAX, 0},
      {"delay_length", &std__standard__delay_length__RTI, time, R_I64, 0, INT64_MAX, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.rti->common.kind, TARN_RTIK_SUBTYPE_SCALAR);
    EXPECT_EQ(c.rti->common.depth, 0);
    EXPECT_EQ(name_of(c.rti->name), c.name);
    EXPECT_EQ(c.rti->basetype, c.base);
    switch (c.kind) {
      case R_E8: {
        // The cast has to match the base type, since the record itself gives only an address.
        auto* r = reinterpret_cast<const tarn_range_e8*>(c.rti->range_loc);
        EXPECT_EQ(r->left, c.left);
        EXPECT_EQ(r->right, c.right);
        EXPECT_EQ(r->dir, DIR_TO);
        EXPECT_EQ(r->len, c.len);
        break;
      }
      case R_I32: {
        auto* r = reinterpret_cast<const tarn_range_i32*>(c.rti->range_loc);
        EXPECT_EQ(r->left, c.left);
        EXPECT_EQ(r->right, c.right);
        EXPECT_EQ(r->dir, DIR_TO);
        EXPECT_EQ(r->len, c.len);
        break;
      }
      case R_I64: {
        auto* r = reinterpret_cast<const tarn_range_i64*>(c.rti->range_loc);
        EXPECT_EQ(r->left, c.left);
        EXPECT_EQ(r->right, c.right);
        EXPECT_EQ(r->dir, DIR_TO);
        EXPECT_EQ(r->len, c.len);
        break;
      }
    }
  }
  // A type and its first subtype share the very same name string.
  EXPECT_EQ(std__standard__integer__RTI.name, std__standard__integer__BT__RTI.name);
  // Comparing two C strings with EXPECT_EQ compares their addresses, which is intended here.
  EXPECT_EQ(std__standard__time__RTI.name, std__standard__time__BT__RTI.name);
  EXPECT_EQ(std__standard__real__RTI.name, std__standard__real__BT__RTI.name);
  EXPECT_EQ(std__standard__integer__BT__RTI.common.kind, TARN_RTIK_TYPE_I32);
  EXPECT_EQ(std__standard__real__BT__RTI.common.kind, TARN_RTIK_TYPE_F64);
  auto* real = reinterpret_cast<const tarn_range_f64*>(std__standard__real__RTI.range_loc);
  // The bounds only have to lie beyond 1e308 in size, close to the largest double of about
  // 1.8e308, so no exact value is fixed.
  EXPECT_LT(real->left, -1e308);
  EXPECT_GT(real->right, 1e308);
}

TEST(Rtis, TimeUnitsInFemtoseconds) {
  const tarn_rtin_type_physical& time = std__standard__time__BT__RTI;
  EXPECT_EQ(time.common.kind, TARN_RTIK_TYPE_P64);
  // The mode decides how a unit's value is read: with 0 it is stored in the unit record, so the
  // loop may read unit_64 directly.
  EXPECT_EQ(time.common.mode, 0) << "units hold their values";
  EXPECT_EQ(name_of(time.name), "time");
  struct Case {
    const char* name;
    int64_t fs;
  };
  // Each value is the unit in femtoseconds: a minute is 60 times 10^15, and an hour 60 times that,
  // 3.6 * 10^18, which still fits in 64 signed bits.
  const Case cases[] = {{"fs", 1},
                        {"ps", 1000},
                        {"ns", 1000000},
                        {"us", 1000000000},
                        {"ms", 1000000000000},
                        {"sec", 1000000000000000},
                        {"min", 60000000000000000},
                        {"hr", 3600000000000000000}};
  // Both arrays are indexed with the same i, so their lengths must agree first.
  ASSERT_EQ(time.nbr, std::size(cases));
  for (uint32_t i = 0; i < time.nbr; i++) {
    SCOPED_TRACE(cases[i].name);
    auto* u = as<tarn_rtin_unit>(time.units[i]);
    EXPECT_EQ(u->common.kind, TARN_RTIK_UNIT);
    EXPECT_EQ(name_of(u->name), cases[i].name);
    EXPECT_EQ(u->value.unit_64, cases[i].fs);
  }
}

TEST(Rtis, EnumerationLiterals) {
  struct Case {
    const tarn_rtin_type_enum* rti;
    // The types with two literals use the B2 kind, the longer ones E8.
    tarn_rtik kind;
    const char* name;
    // The order matters: the place of a literal is the value that stands for it, so '1' of
    // std_ulogic is at position 3.
    std::vector<std::string> literals;
  };
  const Case cases[] = {
      {&ieee__std_logic_1164__std_ulogic__RTI,
       TARN_RTIK_TYPE_E8,
       "std_ulogic",
       {"'U'", "'X'", "'0'", "'1'", "'Z'", "'W'", "'L'", "'H'", "'-'"}},
      {&std__standard__boolean__RTI, TARN_RTIK_TYPE_B2, "boolean", {"false", "true"}},
      {&std__standard__bit__RTI, TARN_RTIK_TYPE_B2, "bit", {"'0'", "'1'"}},
      {&std__standard__severity_level__RTI,
       TARN_RTIK_TYPE_E8,
       "severity_level",
       {"note", "warning", "error", "failure"}},
      {&std__standard__file_open_kind__RTI,
       TARN_RTIK_TYPE_E8,
       "file_open_kind",
       {"read_mode", "write_mode", "append_mode"}},
      {&std__standard__file_open_status__RTI,
       TARN_RTIK_TYPE_E8,
       "file_open_status",
       {"open_ok", "status_error", "name_error", "mode_error"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.rti->common.kind, c.kind);
    EXPECT_EQ(name_of(c.rti->name), c.name);
    // A missing or extra literal ends the test before the loop can read past the shorter list.
    ASSERT_EQ(c.rti->nbr, c.literals.size());
    for (uint32_t i = 0; i < c.rti->nbr; i++) EXPECT_EQ(name_of(c.rti->names[i]), c.literals[i]);
  }

  const tarn_rtin_type_enum& ch = std__standard__character__RTI;
  ASSERT_EQ(ch.nbr, 256u);
  struct Char {
    int pos;
    const char* name;
  };
  // Samples taken where the naming changes: control characters have plain names, printable ones
  // stand in quotes, 128 to 159 are named c128 to c159, and from 160 on they are quoted again. The
  // last two are single Latin-1 bytes, not UTF-8.
  const Char chars[] = {{0, "nul"},    {10, "lf"},      {31, "usp"},    {32, "' '"},
                        {65, "'A'"},   {126, "'~'"},    {127, "del"},   {128, "c128"},
                        {159, "c159"}, {160, "'\xa0'"}, {255, "'\xff'"}};
  for (const Char& c : chars) EXPECT_EQ(name_of(ch.names[c.pos]), c.name) << c.pos;
}

TEST(Rtis, StdLogic1164BodyTables) {
  // The body is a block of its own whose parent is the package, and it carries the package's name.
  const tarn_rtin_block& body = ieee__std_logic_1164__BODY__RTI;
  EXPECT_EQ(body.common.kind, TARN_RTIK_PACKAGE_BODY);
  EXPECT_EQ(body.common.depth, 1);
  EXPECT_EQ(body.parent, &ieee__std_logic_1164__RTI.common);
  EXPECT_EQ(name_of(body.name), "std_logic_1164");
  struct Case {
    const char* name;
    const void* data;
    // The size is the number of elements at one byte each: 9 * 9 = 81 for two dimensions and 9 for
    // one.
    uint32_t size, dims;
  };
  const Case cases[] = {
      {"resolution_table", &ieee_1164::resolution_table, 81, 2},
      {"and_table", &ieee_1164::and_table, 81, 2},
      {"or_table", &ieee_1164::or_table, 81, 2},
      {"xor_table", &ieee_1164::xor_table, 81, 2},
      {"not_table", &ieee_1164::not_table, 9, 1},
      {"cvt_to_x01", &ieee_1164::cvt_to_x01, 9, 1},
      {"cvt_to_x01z", &ieee_1164::cvt_to_x01z, 9, 1},
      {"cvt_to_ux01", &ieee_1164::cvt_to_ux01, 9, 1},
  };
  // Counts the constants met so far and selects the expected entry, so the tables must come in the
  // order listed.
  size_t found = 0;
  for (uint32_t i = 0; i < body.nbr_child; i++) {
    const tarn_rti_common* ch = body.children[i];
    // The body may hold other records, such as types; they do not advance the counter.
    if (ch->kind != TARN_RTIK_CONSTANT) continue;
    auto* o = as<tarn_rtin_object>(ch);
    const Case& c = cases[found++];
    SCOPED_TRACE(c.name);
    EXPECT_EQ(name_of(o->name), c.name);
    EXPECT_EQ(o->common.depth, 0);
    // The depth of 0 makes the location the address of the table itself, so it can be compared
    // with the C++ object.
    EXPECT_EQ(reinterpret_cast<const void*>(o->loc), c.data);
    ASSERT_EQ(o->obj_type->kind, TARN_RTIK_SUBTYPE_ARRAY);
    auto* st = as<tarn_rtin_subtype_array>(o->obj_type);
    auto* type = as<tarn_rtin_type_array>(st->basetype);
    EXPECT_EQ(st->name, type->name) << "a constrained array type shares its name";
    EXPECT_EQ(st->valsize, c.size);
    ASSERT_EQ(type->nbr_dim, c.dims);
    // Each dimension: 'U' to '-', the next range on a 4-byte boundary.
    for (uint32_t d = 0; d < c.dims; d++) {
      auto* r = reinterpret_cast<const tarn_range_e8*>(st->bounds + d * sizeof(tarn_range_e8));
      EXPECT_EQ(r->left, SL_U);
      EXPECT_EQ(r->right, SL_DC);
      EXPECT_EQ(r->len, 9u);
    }
  }
  // Without this, a body that lacks the last tables would pass unnoticed.
  EXPECT_EQ(found, std::size(cases));
}

// Collects every record reachable from `r`, checking on the way that the
// processes and instances of a block point back to it.
void collect(const tarn_rti_common* r, std::set<const tarn_rti_common*>& seen) {
  // A record already seen ends the descent. The links form cycles, from a block to its processes
  // and back through their parent, so the recursion would not end without this.
  if (r == nullptr || !seen.insert(r).second) return;
  auto each = [&](uint32_t n, tarn_rti_array a) {
    for (uint32_t i = 0; i < n; i++) collect(a[i], seen);
  };
  switch (r->kind) {
    case TARN_RTIK_TOP:
    case TARN_RTIK_PACKAGE:
    case TARN_RTIK_PACKAGE_BODY:
    case TARN_RTIK_ENTITY:
    case TARN_RTIK_ARCHITECTURE:
    case TARN_RTIK_PROCESS: {
      auto* b = as<tarn_rtin_block>(r);
      // Following the parent matters as much as the children: the top record reaches its
      // architecture only this way, and a package its library.
      collect(b->parent, seen);
      each(b->nbr_child, b->children);
      for (uint32_t i = 0; i < b->nbr_child; i++) {
        const tarn_rti_common* c = b->children[i];
        if (c->kind == TARN_RTIK_PROCESS) {
          // Checked from the block's side, so a child that names another parent is found even if
          // that parent was visited before.
          EXPECT_EQ(as<tarn_rtin_block>(c)->parent, r) << name_of(b->name);
        } else if (c->kind == TARN_RTIK_INSTANCE) {
          EXPECT_EQ(as<tarn_rtin_instance>(c)->parent, r) << name_of(b->name);
        }
      }
      break;
    }
    // Leads to the component and not to the bound entity, so a walk from the top does not enter
    // the entity through its instance.
    case TARN_RTIK_INSTANCE: collect(as<tarn_rtin_instance>(r)->instance, seen); break;
    case TARN_RTIK_COMPONENT:
      each(as<tarn_rtin_component>(r)->nbr_child, as<tarn_rtin_component>(r)->children);
      break;
    case TARN_RTIK_CONSTANT:
    case TARN_RTIK_SIGNAL:
    case TARN_RTIK_PORT:
    case TARN_RTIK_ATTRIBUTE: collect(as<tarn_rtin_object>(r)->obj_type, seen); break;
    case TARN_RTIK_SUBTYPE_SCALAR: collect(as<tarn_rtin_subtype_scalar>(r)->basetype, seen); break;
    case TARN_RTIK_SUBTYPE_ARRAY: collect(as<tarn_rtin_subtype_array>(r)->basetype, seen); break;
    case TARN_RTIK_TYPE_ARRAY:
      collect(as<tarn_rtin_type_array>(r)->element, seen);
      // The index types count as reachable records too, one for each dimension.
      each(as<tarn_rtin_type_array>(r)->nbr_dim, as<tarn_rtin_type_array>(r)->indexes);
      break;
    case TARN_RTIK_TYPE_P64:
      each(as<tarn_rtin_type_physical>(r)->nbr, as<tarn_rtin_type_physical>(r)->units);
      break;
    // Records of the remaining kinds are leaves: they are in the set, and nothing is followed from
    // them.
    default: break;
  }
}

// Finds the name of any record in the set. The caller must expect null, which anonymous records
// return.
tarn_rti_name record_name(const tarn_rti_common* r) {
  switch (r->kind) {
    case TARN_RTIK_UNIT: return as<tarn_rtin_unit>(r)->name;
    case TARN_RTIK_LIBRARY: return as<tarn_rtin_library>(r)->name;
    default: return as<tarn_rtin_object>(r)->name;  // the name follows the header everywhere
  }
}

// Names are lower-case identifiers, character literals keep their quotes,
// and only the top record and anonymous subtypes have none.
TEST(Rtis, NamesAreLowerCaseAndOnlyAnonymousRecordsHaveNone) {
  std::set<const tarn_rti_common*> seen;
  collect(&__tarn_rti_top.common, seen);
  // The architecture of the transmitter and the package body are extra starting points, because no
  // link followed from the top record leads to them.
  collect(&work__tx__ARCH__rtl__RTI.common, seen);
  collect(&ieee__std_logic_1164__BODY__RTI.common, seen);
  // Guards against an empty success: if the walk broke off early, the loop below would have almost
  // nothing to check.
  EXPECT_GT(seen.size(), 100u);
  for (const tarn_rti_common* r : seen) {
    tarn_rti_name n = record_name(r);
    if (n == nullptr) {
      // Subtypes may be anonymous, but a missing name on a base type, an object, a unit or a block
      // is an error.
      EXPECT_TRUE(r->kind == TARN_RTIK_TOP || r->kind == TARN_RTIK_SUBTYPE_ARRAY ||
                  r->kind == TARN_RTIK_SUBTYPE_SCALAR)
          << "kind " << int(r->kind);
      continue;
    }
    std::string s = n;
    // It has a capital letter and would fail the check below.
    if (s == "P0") continue;  // the translator's name of an unlabelled process
    if (r->kind == TARN_RTIK_TYPE_E8 || r->kind == TARN_RTIK_TYPE_B2) {
      auto* e = as<tarn_rtin_type_enum>(r);
      for (uint32_t i = 0; i < e->nbr; i++) {
        std::string lit = e->names[i];
        // A character literal is exactly three bytes, such as 'A' with its quotes. The name nul is
        // also three long but has no quotes, so it is still checked.
        bool quoted = lit.size() == 3 && lit.front() == '\'' && lit.back() == '\'';
        if (!quoted) {
          // Only unquoted literals get here. This keeps the bytes above 127 of the character type
          // away from isupper, which is undefined for negative values.
          EXPECT_TRUE(std::none_of(lit.begin(), lit.end(), ::isupper)) << lit;
        }
      }
    }
    EXPECT_TRUE(std::none_of(s.begin(), s.end(), ::isupper)) << s;
    // An empty name would pass the check for capitals, so it is ruled out separately.
    EXPECT_FALSE(s.empty());
  }
}

}  // namespace
