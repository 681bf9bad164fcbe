// A second compiled design of the tests, laid down as the transmitter is:
// real signal records, RTI records of the design and of its types,
// elaboration through the kernel, processes with waits and sensitized ones.
// It carries the types the transmitter lacks.
//
//   package types_pkg is
//     type state_t is (idle, run, done);
//     type pair is record n : integer; b : bit; end record;
//     type pair_arr is array (1 to 2) of pair;
//     type grid is array (0 to 1, 0 to 1) of bit;
//   end package;
//
//   entity unit is
//     generic (w : integer := 2);
//     port (clk : in std_logic; n : in integer; bt : in bit;
//           up : in std_logic_vector (2 to 5); io : inout std_logic;
//           m : out integer; f : out boolean; bv : out bit_vector (3 downto 0);
//           st : out state_t; dn : out std_logic_vector (10 downto 7);
//           r : out pair; ch : in character);
//   end entity;
//   architecture rtl of unit is
//   begin
//     g_for : for k in 0 to w - 1 generate
//       signal gf : integer := k;
//     begin end generate;
//     g_if : if w > 1 generate
//       signal gi : character := 'y';
//     begin end generate;
//     p : process (clk)
//     begin
//       io <= 'H';
//       if rising_edge (clk) then
//         m <= n + w;
//         f <= n > 0;
//         bv <= "10" & bt & not bt;
//         if n < 0 then st <= run; elsif n = 0 then st <= done; else st <= idle; end if;
//         dn <= up;
//         r <= (n, bt);
//       end if;
//     end process;
//   end architecture;
//
//   entity leaf is port (a : in bit; y : out bit); end entity;
//   architecture rtl of leaf is begin y <= not a; end architecture;
//
//   entity types_tb is end entity;
//   architecture sim of types_tb is
//     component unit is generic (w : integer := 2); port (...as the entity...); end component;
//     signal clk : std_logic := '0';
//     signal cnt : integer := -2;
//     signal flag : boolean := false;
//     signal b, nb : bit := '0';
//     signal bv : bit_vector (3 downto 0) := "0000";
//     signal ch : character := 'a';
//     signal st : state_t := idle;
//     signal up : std_logic_vector (2 to 5) := "U01-";
//     signal dn : std_logic_vector (10 downto 7) := "UUUU";
//     signal io : std_logic;
//     signal m : integer := 0;
//     signal r : pair := (0, '0');
//     signal pa : pair_arr := ((0, '0'), (0, '0'));
//     signal gr : grid := (('0', '1'), ('1', '0'));
//     signal bev : boolean := false;
//     signal nul : std_logic_vector (0 downto 1);  -- a null range
//   begin
//     u_c : unit generic map (w => 2)
//       port map (clk, cnt, b, up, io, m, flag, bv, st, dn, r, ch);
//     e0 : entity work.leaf port map (a => b, y => nb);
//     clk_p : process begin
//       clk <= '0'; wait for 5 ns; clk <= '1'; wait for 5 ns;
//     end process;
//     io_p : process begin
//       io <= 'Z'; wait for 20 ns; io <= '0'; wait;
//     end process;
//     count : process (clk) begin
//       if rising_edge (clk) then
//         cnt <= cnt + 1; b <= not b; ch <= character'succ (ch);
//         up <= up (3 to 5) & up (2);
//         pa (1) <= (cnt, b); pa (2) <= pa (1);
//         gr (0, 0) <= not gr (0, 0);
//       end if;
//     end process;
//     watch : process (clk) begin bev <= b'event; end process;
//   end architecture;
#include <cstddef>
#include <iterator>

#include "orb-lib.hpp"
#include "orb-main.hpp"
#include "orb-processes.hpp"
#include "orb-rtis_types.hpp"
#include "orb-signals.hpp"
#include "std_logic_1164.hpp"
#include "std_standard.hpp"

namespace {
constexpr tarn_time ns = 1000000;

constexpr tarn_rti_common hdr(tarn_rtik kind, uint8_t depth = 0, uint8_t mode = 0) {
  return {.kind = kind, .depth = depth, .mode = mode, .max_depth = 0};
}

enum state_t : uint8_t { IDLE, RUN, DONE };

// ---------------------------------------------------------------- memories

// unit(rtl): one iteration of g_for, the memory of g_if, the area of p.
struct unit_g_for_iter {
  void* up;
  int32_t k;
  tarn_signal_ptr gf;
};
struct unit_g_if_mem {
  void* up;
  tarn_signal_ptr gi;
};
struct unit_p_area {
  int32_t m;
  uint8_t f;
  uint8_t bv[4];
  uint8_t st;
  uint8_t dn[4];
  int32_t r_n;
  uint8_t r_b;
};
struct unit_instance {
  tarn_entity_link_type link;
  int32_t w;
  tarn_signal_ptr clk, n, bt;
  tarn_signal_ptr up[4];  // up(2) to up(5)
  tarn_signal_ptr io, m, f;
  tarn_signal_ptr bv[4];  // bv(3) downto bv(0)
  tarn_signal_ptr st;
  tarn_signal_ptr dn[4];  // dn(10) downto dn(7)
  tarn_signal_ptr r[2];   // r.n, r.b
  tarn_signal_ptr ch;
  // architecture rtl
  unit_g_for_iter* g_for;
  tarn_range_i32 g_for_range;
  unit_g_if_mem* g_if;
  unit_p_area p;
};
constexpr uint32_t unit_entity_size = offsetof(unit_instance, g_for);

struct leaf_instance {
  tarn_entity_link_type link;
  tarn_signal_ptr a, y;
  struct {
    uint8_t y;
  } P0;
};
constexpr uint32_t leaf_entity_size = offsetof(leaf_instance, P0);

// The component area of u_c: the link, the generic, the actuals.
struct tb_u_c_area {
  tarn_component_link_type link;
  int32_t w;
  tarn_signal_ptr clk, n, bt;
  tarn_signal_ptr up[4];
  tarn_signal_ptr io, m, f;
  tarn_signal_ptr bv[4];
  tarn_signal_ptr st;
  tarn_signal_ptr dn[4];
  tarn_signal_ptr r[2];
  tarn_signal_ptr ch;
};

struct tb_count_area {
  int32_t cnt;
  uint8_t b;
  uint8_t ch;
  uint8_t up[4];
  int32_t pa1_n;
  uint8_t pa1_b;
  int32_t pa2_n;
  uint8_t pa2_b;
  uint8_t gr00;
};

struct tb_instance {
  tarn_entity_link_type link;
  tarn_signal_ptr clk, cnt, flag, b, nb;
  tarn_signal_ptr bv[4];
  tarn_signal_ptr ch, st;
  tarn_signal_ptr up[4];
  tarn_signal_ptr dn[4];
  tarn_signal_ptr io, m;
  tarn_signal_ptr r[2];
  tarn_signal_ptr pa[4];  // pa(1).n, pa(1).b, pa(2).n, pa(2).b
  tarn_signal_ptr gr[4];  // gr(0,0), gr(0,1), gr(1,0), gr(1,1)
  tarn_signal_ptr bev;
  tb_u_c_area u_c;
  tarn_component_link_type e0;
  struct {
    uint8_t clk;
  } clk_p;
  struct {
    uint8_t unused;
  } io_p;
  tb_count_area count;
  struct {
    uint8_t bev;
  } watch;
};
static_assert(offsetof(tb_instance, link) == 0 && offsetof(tb_u_c_area, link) == 0);

// ---------------------------------------------------------------- types

const tarn_rtin_library lib_work{.common = hdr(TARN_RTIK_LIBRARY), .name = "work"};

constexpr tarn_rti_name state_names[] = {"idle", "run", "done"};
const tarn_rtin_type_enum state_t_rti{
    .common = hdr(TARN_RTIK_TYPE_E8), .name = "state_t", .nbr = 3, .names = state_names};

struct pair_value {
  int32_t n;
  uint8_t b;
};
const tarn_rtin_element pair_n{.common = hdr(TARN_RTIK_ELEMENT),
                               .name = "n",
                               .eltype = &std__standard__integer__RTI.common,
                               .val_off = offsetof(pair_value, n),
                               .sig_off = 0};
const tarn_rtin_element pair_b{.common = hdr(TARN_RTIK_ELEMENT),
                               .name = "b",
                               .eltype = &std__standard__bit__RTI.common,
                               .val_off = offsetof(pair_value, b),
                               .sig_off = sizeof(tarn_signal_ptr)};
const tarn_rti_access pair_elements[] = {&pair_n.common, &pair_b.common};
const tarn_rtin_type_record pair_rti{
    .common = hdr(TARN_RTIK_TYPE_RECORD), .name = "pair", .nbrel = 2, .elements = pair_elements};

const tarn_rti_access integer_index[] = {&std__standard__integer__RTI.common};
const tarn_rtin_type_array pair_arr_bt{.common = hdr(TARN_RTIK_TYPE_ARRAY),
                                       .name = "pair_arr",
                                       .element = &pair_rti.common,
                                       .nbr_dim = 1,
                                       .indexes = integer_index};
constexpr tarn_range_i32 pair_arr_bounds{1, 2, DIR_TO, 2};
const tarn_rtin_subtype_array pair_arr_rti{.common = hdr(TARN_RTIK_SUBTYPE_ARRAY),
                                           .name = "pair_arr",
                                           .basetype = &pair_arr_bt.common,
                                           .bounds = TARN_RTI_STATIC_LOC(pair_arr_bounds),
                                           .valsize = 2 * sizeof(pair_value),
                                           .sigsize = 4 * sizeof(tarn_signal_ptr)};

const tarn_rti_access grid_indexes[] = {&std__standard__integer__RTI.common,
                                        &std__standard__integer__RTI.common};
const tarn_rtin_type_array grid_bt{.common = hdr(TARN_RTIK_TYPE_ARRAY),
                                   .name = "grid",
                                   .element = &std__standard__bit__RTI.common,
                                   .nbr_dim = 2,
                                   .indexes = grid_indexes};
struct grid_bounds_t {
  tarn_range_i32 d1, d2;
};
constexpr grid_bounds_t grid_bounds{{0, 1, DIR_TO, 2}, {0, 1, DIR_TO, 2}};
const tarn_rtin_subtype_array grid_rti{.common = hdr(TARN_RTIK_SUBTYPE_ARRAY),
                                       .name = "grid",
                                       .basetype = &grid_bt.common,
                                       .bounds = TARN_RTI_STATIC_LOC(grid_bounds),
                                       .valsize = 4,
                                       .sigsize = 4 * sizeof(tarn_signal_ptr)};

const tarn_rti_access pkg_children[] = {&state_t_rti.common,  &pair_rti.common, &pair_arr_bt.common,
                                        &pair_arr_rti.common, &grid_bt.common,  &grid_rti.common};
const tarn_rtin_block pkg{.common = hdr(TARN_RTIK_PACKAGE, 1),
                          .name = "types_pkg",
                          .loc = 0,
                          .parent = &lib_work.common,
                          .size = 0,
                          .nbr_child = std::size(pkg_children),
                          .children = pkg_children};

// Anonymous subtypes of objects declared with an index constraint.
#define ARRAY_SUBTYPE(var, base, left, right, dir, len)                          \
  constexpr tarn_range_i32 var##_bounds{left, right, dir, len};                  \
  const tarn_rtin_subtype_array var{.common = hdr(TARN_RTIK_SUBTYPE_ARRAY),      \
                                    .name = nullptr,                             \
                                    .basetype = &(base).common,                  \
                                    .bounds = TARN_RTI_STATIC_LOC(var##_bounds), \
                                    .valsize = len,                              \
                                    .sigsize = (len) * sizeof(tarn_signal_ptr)};
ARRAY_SUBTYPE(slv_2_to_5, ieee__std_logic_1164__std_logic_vector__RTI, 2, 5, DIR_TO, 4)
ARRAY_SUBTYPE(slv_10_downto_7, ieee__std_logic_1164__std_logic_vector__RTI, 10, 7, DIR_DOWNTO, 4)
ARRAY_SUBTYPE(bv_3_downto_0, std__standard__bit_vector__RTI, 3, 0, DIR_DOWNTO, 4)
ARRAY_SUBTYPE(slv_0_downto_1, ieee__std_logic_1164__std_logic_vector__RTI, 0, 1, DIR_DOWNTO, 0)
#undef ARRAY_SUBTYPE

// ---------------------------------------------------------------- unit

// An object record; `mode` names its port mode (none for the others).
#define OBJ(var, kind, depth, mode, nm, where, type)                                              \
  const tarn_rtin_object var{.common = hdr(TARN_RTIK_##kind, depth, tarn_rti_signal_mode_##mode), \
                             .name = nm,                                                          \
                             .loc = where,                                                        \
                             .obj_type = &(type).common};

// The port list of unit, once for the entity (depth 1, in the instance
// memory) and once for the component (depth 2, in the component area).
#define UNIT_PORTS(P, D, S)                                                               \
  OBJ(P##w, GENERIC, D, none, "w", offsetof(S, w), std__standard__integer__RTI)           \
  OBJ(P##clk, PORT, D, in, "clk", offsetof(S, clk), ieee__std_logic_1164__std_logic__RTI) \
  OBJ(P##n, PORT, D, in, "n", offsetof(S, n), std__standard__integer__RTI)                \
  OBJ(P##bt, PORT, D, in, "bt", offsetof(S, bt), std__standard__bit__RTI)                 \
  OBJ(P##up, PORT, D, in, "up", offsetof(S, up), slv_2_to_5)                              \
  OBJ(P##io, PORT, D, inout, "io", offsetof(S, io), ieee__std_logic_1164__std_logic__RTI) \
  OBJ(P##m, PORT, D, out, "m", offsetof(S, m), std__standard__integer__RTI)               \
  OBJ(P##f, PORT, D, out, "f", offsetof(S, f), std__standard__boolean__RTI)               \
  OBJ(P##bv, PORT, D, out, "bv", offsetof(S, bv), bv_3_downto_0)                          \
  OBJ(P##st, PORT, D, out, "st", offsetof(S, st), state_t_rti)                            \
  OBJ(P##dn, PORT, D, out, "dn", offsetof(S, dn), slv_10_downto_7)                        \
  OBJ(P##r, PORT, D, out, "r", offsetof(S, r), pair_rti)                                  \
  OBJ(P##ch, PORT, D, in, "ch", offsetof(S, ch), std__standard__character__RTI)           \
  const tarn_rti_access P##children[] = {                                                 \
      &P##w.common,  &P##clk.common, &P##n.common, &P##bt.common, &P##up.common,          \
      &P##io.common, &P##m.common,   &P##f.common, &P##bv.common, &P##st.common,          \
      &P##dn.common, &P##r.common,   &P##ch.common};

UNIT_PORTS(unit_, 1, unit_instance)
UNIT_PORTS(comp_, 2, tb_u_c_area)

const tarn_rtin_block unit_entity{.common = hdr(TARN_RTIK_ENTITY, 1),
                                  .name = "unit",
                                  .loc = 0,
                                  .parent = &lib_work.common,
                                  .size = unit_entity_size,
                                  .nbr_child = std::size(unit_children),
                                  .children = unit_children};
extern const tarn_rtin_block unit_rtl;

const tarn_rtin_subtype_scalar g_for_range_rti{.common = hdr(TARN_RTIK_SUBTYPE_SCALAR, 1),
                                               .name = nullptr,
                                               .basetype = &std__standard__integer__BT__RTI.common,
                                               .range_loc = offsetof(unit_instance, g_for_range)};
OBJ(g_for_k, ITERATOR, 2, none, "k", offsetof(unit_g_for_iter, k), g_for_range_rti)
OBJ(g_for_gf, SIGNAL, 2, none, "gf", offsetof(unit_g_for_iter, gf), std__standard__integer__RTI)
const tarn_rti_access g_for_children[] = {&g_for_k.common, &g_for_gf.common};
const tarn_rtin_block g_for{.common = hdr(TARN_RTIK_FOR_GENERATE, 2),
                            .name = "g_for",
                            .loc = offsetof(unit_instance, g_for),
                            .parent = &unit_rtl.common,
                            .size = sizeof(unit_g_for_iter),
                            .nbr_child = std::size(g_for_children),
                            .children = g_for_children};
OBJ(g_if_gi, SIGNAL, 2, none, "gi", offsetof(unit_g_if_mem, gi), std__standard__character__RTI)
const tarn_rti_access g_if_children[] = {&g_if_gi.common};
const tarn_rtin_block g_if{.common = hdr(TARN_RTIK_IF_GENERATE, 2),
                           .name = "g_if",
                           .loc = offsetof(unit_instance, g_if),
                           .parent = &unit_rtl.common,
                           .size = sizeof(unit_g_if_mem),
                           .nbr_child = std::size(g_if_children),
                           .children = g_if_children};
const tarn_rtin_block unit_p{.common = hdr(TARN_RTIK_PROCESS, 2),
                             .name = "p",
                             .loc = offsetof(unit_instance, p),
                             .parent = &unit_rtl.common,
                             .size = sizeof(unit_p_area),
                             .nbr_child = 0,
                             .children = nullptr};
const tarn_rti_access unit_rtl_children[] = {&g_for.common, &g_if.common, &unit_p.common};
const tarn_rtin_block unit_rtl{.common = hdr(TARN_RTIK_ARCHITECTURE, 1),
                               .name = "rtl",
                               .loc = 0,
                               .parent = &unit_entity.common,
                               .size = sizeof(unit_instance),
                               .nbr_child = std::size(unit_rtl_children),
                               .children = unit_rtl_children};

// ---------------------------------------------------------------- leaf

OBJ(leaf_a, PORT, 1, in, "a", offsetof(leaf_instance, a), std__standard__bit__RTI)
OBJ(leaf_y, PORT, 1, out, "y", offsetof(leaf_instance, y), std__standard__bit__RTI)
const tarn_rti_access leaf_children[] = {&leaf_a.common, &leaf_y.common};
const tarn_rtin_block leaf_entity{.common = hdr(TARN_RTIK_ENTITY, 1),
                                  .name = "leaf",
                                  .loc = 0,
                                  .parent = &lib_work.common,
                                  .size = leaf_entity_size,
                                  .nbr_child = std::size(leaf_children),
                                  .children = leaf_children};
extern const tarn_rtin_block leaf_rtl;
const tarn_rtin_block leaf_P0{.common = hdr(TARN_RTIK_PROCESS, 2),
                              .name = "P0",
                              .loc = offsetof(leaf_instance, P0),
                              .parent = &leaf_rtl.common,
                              .size = 1,
                              .nbr_child = 0,
                              .children = nullptr};
const tarn_rti_access leaf_rtl_children[] = {&leaf_P0.common};
const tarn_rtin_block leaf_rtl{.common = hdr(TARN_RTIK_ARCHITECTURE, 1),
                               .name = "rtl",
                               .loc = 0,
                               .parent = &leaf_entity.common,
                               .size = sizeof(leaf_instance),
                               .nbr_child = std::size(leaf_rtl_children),
                               .children = leaf_rtl_children};

// ---------------------------------------------------------------- types_tb

const tarn_rtin_block tb_entity{.common = hdr(TARN_RTIK_ENTITY, 1),
                                .name = "types_tb",
                                .loc = 0,
                                .parent = &lib_work.common,
                                .size = sizeof(tarn_entity_link_type),
                                .nbr_child = 0,
                                .children = nullptr};
extern const tarn_rtin_block tb_sim;

const tarn_rtin_component unit_comp{.common = hdr(TARN_RTIK_COMPONENT, 2),
                                    .name = "unit",
                                    .nbr_child = std::size(comp_children),
                                    .children = comp_children};

#define TB_SIG(nm, type) OBJ(tb_##nm, SIGNAL, 1, none, #nm, offsetof(tb_instance, nm), type)
TB_SIG(clk, ieee__std_logic_1164__std_logic__RTI)
TB_SIG(cnt, std__standard__integer__RTI)
TB_SIG(flag, std__standard__boolean__RTI)
TB_SIG(b, std__standard__bit__RTI)
TB_SIG(nb, std__standard__bit__RTI)
TB_SIG(bv, bv_3_downto_0)
TB_SIG(ch, std__standard__character__RTI)
TB_SIG(st, state_t_rti)
TB_SIG(up, slv_2_to_5)
TB_SIG(dn, slv_10_downto_7)
TB_SIG(io, ieee__std_logic_1164__std_logic__RTI)
TB_SIG(m, std__standard__integer__RTI)
TB_SIG(r, pair_rti)
TB_SIG(pa, pair_arr_rti)
TB_SIG(gr, grid_rti)
TB_SIG(bev, std__standard__boolean__RTI)
// No element: its location holds no signal.
OBJ(tb_nul, SIGNAL, 1, none, "nul", offsetof(tb_instance, u_c), slv_0_downto_1)
#undef TB_SIG

const tarn_rtin_instance tb_u_c{.common = hdr(TARN_RTIK_INSTANCE, 1),
                                .name = "u_c",
                                .loc = offsetof(tb_instance, u_c),
                                .parent = &tb_sim.common,
                                .instance = &unit_comp.common};
const tarn_rtin_instance tb_e0{.common = hdr(TARN_RTIK_INSTANCE, 1),
                               .name = "e0",
                               .loc = offsetof(tb_instance, e0),
                               .parent = &tb_sim.common,
                               .instance = &leaf_entity.common};
#define TB_PROC(nm)                                                  \
  const tarn_rtin_block tb_##nm{.common = hdr(TARN_RTIK_PROCESS, 2), \
                                .name = #nm,                         \
                                .loc = offsetof(tb_instance, nm),    \
                                .parent = &tb_sim.common,            \
                                .size = sizeof(tb_instance::nm),     \
                                .nbr_child = 0,                      \
                                .children = nullptr};
TB_PROC(clk_p)
TB_PROC(io_p)
TB_PROC(count)
TB_PROC(watch)
#undef TB_PROC

const tarn_rti_access tb_sim_children[] = {
    &unit_comp.common, &tb_clk.common,  &tb_cnt.common,   &tb_flag.common, &tb_b.common,
    &tb_nb.common,     &tb_bv.common,   &tb_ch.common,    &tb_st.common,   &tb_up.common,
    &tb_dn.common,     &tb_io.common,   &tb_m.common,     &tb_r.common,    &tb_pa.common,
    &tb_gr.common,     &tb_bev.common,  &tb_nul.common,   &tb_u_c.common,  &tb_e0.common,
    &tb_clk_p.common,  &tb_io_p.common, &tb_count.common, &tb_watch.common};
const tarn_rtin_block tb_sim{.common = hdr(TARN_RTIK_ARCHITECTURE, 1),
                             .name = "sim",
                             .loc = 0,
                             .parent = &tb_entity.common,
                             .size = sizeof(tb_instance),
                             .nbr_child = std::size(tb_sim_children),
                             .children = tb_sim_children};

const tarn_rti_access top_children[] = {&std__standard__RTI.common,
                                        &ieee__std_logic_1164__RTI.common, &pkg.common};
#undef OBJ

// ---------------------------------------------------------------- processes

using orb::signals::assign_direct_b2;
using orb::signals::assign_direct_e8;
using orb::signals::assign_direct_i32;

bool rising_edge_of(tarn_signal_ptr clk) { return clk->event && clk->value.e8 == SL_1; }

void unit_p_proc(void* instance) {
  auto* u = static_cast<unit_instance*>(instance);
  unit_p_area& d = u->p;
  __tarn_signal_simple_assign_e8(u->io, SL_H);
  if (!rising_edge_of(u->clk)) return;
  int32_t n = u->n->value.i32;
  assign_direct_i32(u->m, &d.m, n + u->w);
  assign_direct_b2(u->f, &d.f, n > 0);
  uint8_t bt = u->bt->value.b2;
  const uint8_t bv[4] = {1, 0, bt, static_cast<uint8_t>(!bt)};
  for (int i = 0; i < 4; i++) assign_direct_b2(u->bv[i], &d.bv[i], bv[i]);
  assign_direct_e8(u->st, &d.st, n < 0 ? RUN : n == 0 ? DONE : IDLE);
  for (int i = 0; i < 4; i++) assign_direct_e8(u->dn[i], &d.dn[i], u->up[i]->value.e8);
  assign_direct_i32(u->r[0], &d.r_n, n);
  assign_direct_b2(u->r[1], &d.r_b, bt);
}

void leaf_P0_proc(void* instance) {
  auto* l = static_cast<leaf_instance*>(instance);
  assign_direct_b2(l->y, &l->P0.y, !l->a->value.b2);
}

void tb_clk_p_proc(void* instance) {
  auto* t = static_cast<tb_instance*>(instance);
  assign_direct_e8(t->clk, &t->clk_p.clk, SL_0);
  __tarn_process_wait_timeout(5 * ns);
  assign_direct_e8(t->clk, &t->clk_p.clk, SL_1);
  __tarn_process_wait_timeout(5 * ns);
}

void tb_io_p_proc(void* instance) {
  auto* t = static_cast<tb_instance*>(instance);
  __tarn_signal_simple_assign_e8(t->io, SL_Z);
  __tarn_process_wait_timeout(20 * ns);
  __tarn_signal_simple_assign_e8(t->io, SL_0);
  __tarn_process_wait_exit();
}

void tb_count_proc(void* instance) {
  auto* t = static_cast<tb_instance*>(instance);
  tb_count_area& d = t->count;
  if (!rising_edge_of(t->clk)) return;
  assign_direct_i32(t->cnt, &d.cnt, t->cnt->value.i32 + 1);
  assign_direct_b2(t->b, &d.b, !t->b->value.b2);
  assign_direct_e8(t->ch, &d.ch, static_cast<uint8_t>(t->ch->value.e8 + 1));
  uint8_t up[4];
  for (int i = 0; i < 4; i++) up[i] = t->up[(i + 1) % 4]->value.e8;
  for (int i = 0; i < 4; i++) assign_direct_e8(t->up[i], &d.up[i], up[i]);
  int32_t pa1_n = t->pa[0]->value.i32;
  uint8_t pa1_b = t->pa[1]->value.b2;
  assign_direct_i32(t->pa[0], &d.pa1_n, t->cnt->value.i32);
  assign_direct_b2(t->pa[1], &d.pa1_b, t->b->value.b2);
  assign_direct_i32(t->pa[2], &d.pa2_n, pa1_n);
  assign_direct_b2(t->pa[3], &d.pa2_b, pa1_b);
  assign_direct_b2(t->gr[0], &d.gr00, !t->gr[0]->value.b2);
}

// bev <= b'event: b changes one delta after the edges, never with them.
void tb_watch_proc(void* instance) {
  auto* t = static_cast<tb_instance*>(instance);
  assign_direct_b2(t->bev, &t->watch.bev, t->b->event);
}

// ---------------------------------------------------------------- elaboration

tarn_signal_ptr std_logic_sig(uint8_t init) {
  return __tarn_create_signal_e8(init, ieee__std_logic_1164__resolved_RESOLV, nullptr);
}
tarn_signal_ptr b2_sig(uint8_t init) { return __tarn_create_signal_b2(init, nullptr, nullptr); }
tarn_signal_ptr e8_sig(uint8_t init) { return __tarn_create_signal_e8(init, nullptr, nullptr); }
tarn_signal_ptr i32_sig(int32_t init) { return __tarn_create_signal_i32(init, nullptr, nullptr); }

void unit_elab(unit_instance* u) {
  u->link.rti = &unit_rtl;
  for (tarn_rti_access c : unit_children) {
    if (c->kind != TARN_RTIK_PORT) continue;
    const auto* port = reinterpret_cast<const tarn_rtin_object*>(c);
    auto* sigs = reinterpret_cast<tarn_signal_ptr*>(reinterpret_cast<char*>(u) + port->loc);
    size_t count = port == &unit_up || port == &unit_bv || port == &unit_dn ? 4
                   : port == &unit_r                                        ? 2
                                                                            : 1;
    for (size_t i = 0; i < count; i++) __tarn_signal_merge_rti(sigs[i], port);
  }
  // g_for : for k in 0 to w - 1
  u->g_for_range = {0, u->w - 1, DIR_TO, static_cast<uint32_t>(u->w)};
  u->g_for = static_cast<unit_g_for_iter*>(__tarn_malloc0(sizeof(unit_g_for_iter) * u->w));
  for (int32_t k = 0; k < u->w; k++) {
    unit_g_for_iter& it = u->g_for[k];
    it.up = u;
    it.k = k;
    __tarn_signal_name_rti(&g_for_gf, &g_for, &it);
    it.gf = i32_sig(k);
  }
  // g_if : if w > 1
  if (u->w > 1) {
    u->g_if = static_cast<unit_g_if_mem*>(__tarn_malloc0(sizeof(unit_g_if_mem)));
    u->g_if->up = u;
    __tarn_signal_name_rti(&g_if_gi, &g_if, u->g_if);
    u->g_if->gi = e8_sig('y');
  }
  __tarn_sensitized_process_register(u, unit_p_proc, &unit_p, &u->p);
  __tarn_process_add_driver(u->io);
  __tarn_signal_direct_driver(u->m, &u->p.m);
  __tarn_signal_direct_driver(u->f, &u->p.f);
  for (int i = 0; i < 4; i++) __tarn_signal_direct_driver(u->bv[i], &u->p.bv[i]);
  __tarn_signal_direct_driver(u->st, &u->p.st);
  for (int i = 0; i < 4; i++) __tarn_signal_direct_driver(u->dn[i], &u->p.dn[i]);
  __tarn_signal_direct_driver(u->r[0], &u->p.r_n);
  __tarn_signal_direct_driver(u->r[1], &u->p.r_b);
  __tarn_process_add_sensitivity(u->clk);
}

void leaf_elab(leaf_instance* l) {
  l->link.rti = &leaf_rtl;
  __tarn_signal_merge_rti(l->a, &leaf_a);
  __tarn_signal_merge_rti(l->y, &leaf_y);
  __tarn_sensitized_process_register(l, leaf_P0_proc, &leaf_P0, &l->P0);
  __tarn_signal_direct_driver(l->y, &l->P0.y);
  __tarn_process_add_sensitivity(l->a);
}

void name(const tarn_rtin_object& obj, tb_instance* t) { __tarn_signal_name_rti(&obj, &tb_sim, t); }

void tb_elab(tb_instance* t) {
  t->link.rti = &tb_sim;
  name(tb_clk, t);
  t->clk = std_logic_sig(SL_0);
  name(tb_cnt, t);
  t->cnt = i32_sig(-2);
  name(tb_flag, t);
  t->flag = b2_sig(0);
  name(tb_b, t);
  t->b = b2_sig(0);
  name(tb_nb, t);
  t->nb = b2_sig(0);
  name(tb_bv, t);
  for (tarn_signal_ptr& s : t->bv) s = b2_sig(0);
  name(tb_ch, t);
  t->ch = e8_sig('a');
  name(tb_st, t);
  t->st = e8_sig(IDLE);
  name(tb_up, t);
  const uint8_t up_init[4] = {SL_U, SL_0, SL_1, SL_DC};
  for (int i = 0; i < 4; i++) t->up[i] = std_logic_sig(up_init[i]);
  name(tb_dn, t);
  for (tarn_signal_ptr& s : t->dn) s = std_logic_sig(SL_U);
  name(tb_io, t);
  t->io = std_logic_sig(SL_U);
  name(tb_m, t);
  t->m = i32_sig(0);
  name(tb_r, t);
  t->r[0] = i32_sig(0);
  t->r[1] = b2_sig(0);
  name(tb_pa, t);
  for (int i = 0; i < 2; i++) {
    t->pa[2 * i] = i32_sig(0);
    t->pa[2 * i + 1] = b2_sig(0);
  }
  name(tb_gr, t);
  const uint8_t gr_init[4] = {0, 1, 1, 0};
  for (int i = 0; i < 4; i++) t->gr[i] = b2_sig(gr_init[i]);
  name(tb_bev, t);
  t->bev = b2_sig(0);
  name(tb_nul, t);

  // u_c : unit generic map (w => 2) port map (...)
  tb_u_c_area& c = t->u_c;
  c.link.stmt = &tb_u_c;
  c.w = 2;
  c.clk = t->clk;
  c.n = t->cnt;
  c.bt = t->b;
  for (int i = 0; i < 4; i++) c.up[i] = t->up[i];
  c.io = t->io;
  c.m = t->m;
  c.f = t->flag;
  for (int i = 0; i < 4; i++) c.bv[i] = t->bv[i];
  c.st = t->st;
  for (int i = 0; i < 4; i++) c.dn[i] = t->dn[i];
  c.r[0] = t->r[0];
  c.r[1] = t->r[1];
  c.ch = t->ch;
  t->e0.stmt = &tb_e0;

  __tarn_process_register(t, tb_clk_p_proc, &tb_clk_p, &t->clk_p);
  __tarn_signal_direct_driver(t->clk, &t->clk_p.clk);
  __tarn_process_register(t, tb_io_p_proc, &tb_io_p, &t->io_p);
  __tarn_process_add_driver(t->io);
  __tarn_sensitized_process_register(t, tb_count_proc, &tb_count, &t->count);
  tb_count_area& d = t->count;
  __tarn_signal_direct_driver(t->cnt, &d.cnt);
  __tarn_signal_direct_driver(t->b, &d.b);
  __tarn_signal_direct_driver(t->ch, &d.ch);
  for (int i = 0; i < 4; i++) __tarn_signal_direct_driver(t->up[i], &d.up[i]);
  __tarn_signal_direct_driver(t->pa[0], &d.pa1_n);
  __tarn_signal_direct_driver(t->pa[1], &d.pa1_b);
  __tarn_signal_direct_driver(t->pa[2], &d.pa2_n);
  __tarn_signal_direct_driver(t->pa[3], &d.pa2_b);
  __tarn_signal_direct_driver(t->gr[0], &d.gr00);
  __tarn_process_add_sensitivity(t->clk);
  __tarn_sensitized_process_register(t, tb_watch_proc, &tb_watch, &t->watch);
  __tarn_signal_direct_driver(t->bev, &t->watch.bev);
  __tarn_process_add_sensitivity(t->clk);
}

// The bindings: u_c to unit(rtl), whose ports and generic are the actuals
// of the component area; e0 to leaf(rtl).
void tb_config(tb_instance* t) {
  tb_u_c_area& c = t->u_c;
  auto* u = static_cast<unit_instance*>(__tarn_malloc0(sizeof(unit_instance)));
  c.link.instance = u;
  u->link.parent = &c.link;
  u->w = c.w;
  u->clk = c.clk;
  u->n = c.n;
  u->bt = c.bt;
  for (int i = 0; i < 4; i++) u->up[i] = c.up[i];
  u->io = c.io;
  u->m = c.m;
  u->f = c.f;
  for (int i = 0; i < 4; i++) u->bv[i] = c.bv[i];
  u->st = c.st;
  for (int i = 0; i < 4; i++) u->dn[i] = c.dn[i];
  u->r[0] = c.r[0];
  u->r[1] = c.r[1];
  u->ch = c.ch;
  unit_elab(u);

  auto* l = static_cast<leaf_instance*>(__tarn_malloc0(sizeof(leaf_instance)));
  t->e0.instance = l;
  l->link.parent = &t->e0;
  l->a = t->b;
  l->y = t->nb;
  leaf_elab(l);
}
}  // namespace

extern "C" {
const tarn_rtin_block __tarn_rti_top{.common = hdr(TARN_RTIK_TOP),
                                     .name = nullptr,
                                     .loc = 0,
                                     .parent = &tb_sim.common,
                                     .size = 0,
                                     .nbr_child = std::size(top_children),
                                     .children = top_children};

const char __tarn_flag_string[] = "93iT-";

void __tarn_ELABORATE() {
  ieee__std_logic_1164__ELAB_BODY();
  auto* top = static_cast<tb_instance*>(__tarn_malloc0(sizeof(tb_instance)));
  top->link.parent = nullptr;
  __tarn_rti_top_instance = top;
  __tarn_rti_top_ptr = &__tarn_rti_top;
  tb_elab(top);
  tb_config(top);
}
}
