// A small design for the VPI libraries, laid down as its run-time
// information records and instance memory:
//
//   entity top (pin : in std_logic) -- its actual is clk, as if top were
//                                      -- instantiated with pin => clk
//   architecture arch of top:
//     signal clk, follow : std_logic;            -- clk has no driver
//     signal b : bit; signal flag : boolean;
//     signal n, rises, falls : integer;
//     signal slv : std_logic_vector(7 downto 0);
//     signal bv : bit_vector(0 to 3);
//     signal wide : std_logic_vector(69 downto 0);
//     signal huge : bit_vector(1499 downto 0);
//     edge_p:   process (clk) begin
//                 if clk'event and clk = '1' then rises <= rises + 1; end if;
//                 if clk'event and clk = '0' then falls <= falls + 1; end if;
//               end process;
//     follow_p: follow <= clk;
//     post_p:   postponed process (clk) begin end process;
//     pin_p:    process (pin) begin
//                 if pin'event and pin = '1' then pin_rises <= pin_rises + 1; end if;
//               end process;
//
// Nothing drives clk: a VPI library does, and the counts tell whether the
// processes saw each edge as an event.
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "orb-main.hpp"
#include "orb-processes.hpp"
#include "orb-rtis.hpp"
#include "orb-rtis_types.hpp"
#include "orb-signals.hpp"
#include "std_logic_1164.hpp"
#include "std_standard.hpp"

namespace {
constexpr tarn_rti_common hdr(tarn_rtik kind, uint8_t depth = 0) {
  return {.kind = kind, .depth = depth, .mode = 0, .max_depth = 0};
}


struct top_mem {
  tarn_entity_link_type link;
  tarn_signal_ptr pin;
  tarn_signal_ptr clk, follow, b, flag, n, rises, falls, pin_rises;
  tarn_signal_ptr slv[8];
  tarn_signal_ptr bv[4];
  tarn_signal_ptr wide[70];
  tarn_signal_ptr huge[1500];
  uint8_t follow_drv;
};
top_mem top;

struct static_area {
  tarn_range_i32 r7_0, r0_3, r69_0, r1499_0;
} sa;

const tarn_rtin_library lib_work{.common = hdr(TARN_RTIK_LIBRARY), .name = "work"};

constexpr tarn_rtin_subtype_array array_subtype(tarn_rti_access base, tarn_rti_loc bounds) {
  return {.common = hdr(TARN_RTIK_SUBTYPE_ARRAY),
          .name = nullptr,
          .basetype = base,
          .bounds = bounds,
          .valsize = 0,
          .sigsize = 0};
}
const tarn_rtin_subtype_array slv_7_0 =
    array_subtype(&ieee__std_logic_1164__std_logic_vector__RTI.common, TARN_RTI_STATIC_LOC(sa.r7_0));
const tarn_rtin_subtype_array bv_0_3 =
    array_subtype(&std__standard__bit_vector__RTI.common, TARN_RTI_STATIC_LOC(sa.r0_3));
const tarn_rtin_subtype_array slv_69_0 =
    array_subtype(&ieee__std_logic_1164__std_logic_vector__RTI.common, TARN_RTI_STATIC_LOC(sa.r69_0));
const tarn_rtin_subtype_array bv_1499_0 =
    array_subtype(&std__standard__bit_vector__RTI.common, TARN_RTI_STATIC_LOC(sa.r1499_0));

constexpr tarn_rtin_object signal(const char* name, size_t loc, tarn_rti_access type) {
  return {.common = hdr(TARN_RTIK_SIGNAL, 1), .name = name, .loc = loc, .obj_type = type};
}
const tarn_rtin_object rti_clk = signal("clk", offsetof(top_mem, clk), &ieee__std_logic_1164__std_logic__RTI.common);
const tarn_rtin_object rti_follow =
    signal("follow", offsetof(top_mem, follow), &ieee__std_logic_1164__std_logic__RTI.common);
const tarn_rtin_object rti_b = signal("b", offsetof(top_mem, b), &std__standard__bit__RTI.common);
const tarn_rtin_object rti_flag = signal("flag", offsetof(top_mem, flag), &std__standard__boolean__RTI.common);
const tarn_rtin_object rti_n = signal("n", offsetof(top_mem, n), &std__standard__integer__RTI.common);
const tarn_rtin_object rti_rises = signal("rises", offsetof(top_mem, rises), &std__standard__integer__RTI.common);
const tarn_rtin_object rti_falls = signal("falls", offsetof(top_mem, falls), &std__standard__integer__RTI.common);
const tarn_rtin_object rti_pin_rises =
    signal("pin_rises", offsetof(top_mem, pin_rises), &std__standard__integer__RTI.common);
const tarn_rtin_object rti_pin{.common = {.kind = TARN_RTIK_PORT, .depth = 1, .mode = tarn_rti_signal_mode_in, .max_depth = 0},
                               .name = "pin",
                               .loc = offsetof(top_mem, pin),
                               .obj_type = &ieee__std_logic_1164__std_logic__RTI.common};
const tarn_rti_access entity_children[] = {&rti_pin.common};
const tarn_rtin_object rti_slv = signal("slv", offsetof(top_mem, slv), &slv_7_0.common);
const tarn_rtin_object rti_bv = signal("bv", offsetof(top_mem, bv), &bv_0_3.common);
const tarn_rtin_object rti_wide = signal("wide", offsetof(top_mem, wide), &slv_69_0.common);
const tarn_rtin_object rti_huge = signal("huge", offsetof(top_mem, huge), &bv_1499_0.common);

const tarn_rtin_block entity{.common = hdr(TARN_RTIK_ENTITY, 1),
                             .name = "top",
                             .loc = 0,
                             .parent = &lib_work.common,
                             .size = 0,
                             .nbr_child = std::size(entity_children),
                             .children = entity_children};
const tarn_rti_access arch_children[] = {&rti_clk.common,   &rti_follow.common, &rti_b.common,
                                         &rti_flag.common,  &rti_n.common,      &rti_rises.common,
                                         &rti_falls.common, &rti_slv.common,    &rti_bv.common,
                                         &rti_wide.common,  &rti_huge.common,   &rti_pin_rises.common};
const tarn_rtin_block arch{.common = hdr(TARN_RTIK_ARCHITECTURE, 1),
                           .name = "arch",
                           .loc = 0,
                           .parent = &entity.common,
                           .size = sizeof(top_mem),
                           .nbr_child = std::size(arch_children),
                           .children = arch_children};

void edge_p(void* p) {
  auto* t = static_cast<top_mem*>(p);
  // if clk'event and clk = '1' then rises <= rises + 1; end if;
  if (t->clk->event && t->clk->value.e8 == SL_1) __tarn_signal_simple_assign_i32(t->rises, t->rises->value.i32 + 1);
  // if clk'event and clk = '0' then falls <= falls + 1; end if;
  if (t->clk->event && t->clk->value.e8 == SL_0) __tarn_signal_simple_assign_i32(t->falls, t->falls->value.i32 + 1);
}

void follow_p(void* p) {
  auto* t = static_cast<top_mem*>(p);
  orb::signals::assign_direct_e8(t->follow, &t->follow_drv, t->clk->value.e8);
}

// Its presence makes each time step end through the postponed phase.
void post_p(void*) {}

void pin_p(void* p) {
  auto* t = static_cast<top_mem*>(p);
  // if pin'event and pin = '1' then pin_rises <= pin_rises + 1; end if;
  if (t->pin->event && t->pin->value.e8 == SL_1)
    __tarn_signal_simple_assign_i32(t->pin_rises, t->pin_rises->value.i32 + 1);
}

tarn_signal_ptr create(const tarn_rtin_object& rti, tarn_signal_ptr (*make)()) {
  __tarn_signal_name_rti(&rti, &arch, &top);
  return make();
}
tarn_signal_ptr std_logic() { return __tarn_create_signal_e8(SL_U, nullptr, nullptr); }
tarn_signal_ptr bit() { return __tarn_create_signal_b2(0, nullptr, nullptr); }
tarn_signal_ptr integer() { return __tarn_create_signal_i32(0, nullptr, nullptr); }
}  // namespace

extern "C" {
namespace {
const tarn_rti_access top_packages[] = {&std__standard__RTI.common, &ieee__std_logic_1164__RTI.common};
}  // namespace
const tarn_rtin_block __tarn_rti_top{.common = hdr(TARN_RTIK_TOP),
                                     .name = nullptr,
                                     .loc = 0,
                                     .parent = &arch.common,
                                     .size = 0,
                                     .nbr_child = std::size(top_packages),
                                     .children = top_packages};

const char __tarn_flag_string[] = "93iT-";

void __tarn_ELABORATE() {
  sa.r7_0 = {7, 0, DIR_DOWNTO, 8};
  sa.r0_3 = {0, 3, DIR_TO, 4};
  sa.r69_0 = {69, 0, DIR_DOWNTO, 70};
  sa.r1499_0 = {1499, 0, DIR_DOWNTO, 1500};
  __tarn_rti_top_ptr = &__tarn_rti_top;
  __tarn_rti_top_instance = &top;
  top.link = {&arch, nullptr};
  top.clk = create(rti_clk, std_logic);
  top.pin = create(rti_pin, std_logic);
  __tarn_signal_effective_value(top.pin, top.clk);
  top.pin_rises = create(rti_pin_rises, integer);
  top.follow = create(rti_follow, std_logic);
  top.b = create(rti_b, bit);
  top.flag = create(rti_flag, bit);
  top.n = create(rti_n, integer);
  top.rises = create(rti_rises, integer);
  top.falls = create(rti_falls, integer);
  __tarn_signal_name_rti(&rti_slv, &arch, &top);
  for (tarn_signal_ptr& s : top.slv) s = std_logic();
  __tarn_signal_name_rti(&rti_bv, &arch, &top);
  for (tarn_signal_ptr& s : top.bv) s = bit();
  __tarn_signal_name_rti(&rti_wide, &arch, &top);
  for (tarn_signal_ptr& s : top.wide) s = std_logic();
  __tarn_signal_name_rti(&rti_huge, &arch, &top);
  for (tarn_signal_ptr& s : top.huge) s = bit();
  top.follow_drv = SL_U;

  __tarn_sensitized_process_register(&top, edge_p, nullptr, nullptr);
  __tarn_process_add_sensitivity(top.clk);
  __tarn_process_add_driver(top.rises);
  __tarn_process_add_driver(top.falls);
  __tarn_sensitized_process_register(&top, follow_p, nullptr, nullptr);
  __tarn_process_add_sensitivity(top.clk);
  __tarn_signal_direct_driver(top.follow, &top.follow_drv);
  __tarn_postponed_sensitized_process_register(&top, post_p, nullptr, nullptr);
  __tarn_process_add_sensitivity(top.clk);
  __tarn_sensitized_process_register(&top, pin_p, nullptr, nullptr);
  __tarn_process_add_sensitivity(top.pin);
  __tarn_process_add_driver(top.pin_rises);
}
}
