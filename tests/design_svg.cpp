// A design of the picture tests: every kind of row the picture draws, with
// values the test bench never takes.
//
//   entity top, architecture a:
//     signals sl : std_ulogic, v8 : std_logic_vector (7 downto 0),
//       v5 : std_logic_vector (4 downto 0), bv : bit_vector (0 to 3),
//       b : bit, f : boolean, n : integer;
//     blk: block with signal inner : bit;
//     drive: process, one assignment list per time:
//        0 ns  sl 'U', v8 A5, v5 "10110", bv "1010", b '0', f false, n -5, inner '0'
//       10 ns  sl 'X', v8 3C, b '1', n 12, inner '1'
//       20 ns  sl '0'            30 ns  sl '1', v8 "0101X010"
//       40 ns  sl 'Z', v8 FF     40 ns + 1 ps  v8 00
//       50 ns  sl 'W', f true, bv "0110"
//       60 ns  sl 'L'            70 ns  sl 'H'
//       80 ns  sl '-'            90 ns  sl '0', b '0'; then the process ends
//     With SVG_FAIL set in the environment, an assertion of severity
//     failure ends the run at 55 ns instead.
#include <cstddef>
#include <cstdlib>
#include <iterator>

#include "orb-lib.hpp"
#include "orb-main.hpp"
#include "orb-processes.hpp"
#include "orb-signals.hpp"
#include "std_logic_1164.hpp"
#include "std_standard.hpp"

namespace {
// Builds by hand a small elaborated design: signals, the type information tree that describes
// them, and one process that drives them. Elaboration publishes the tree and the instance, creates
// the signals, registers the process and ties each scalar signal to a driver field in the same
// instance. The process then steps through its waits and writes each new value through that field.
// The tree finds signals by their offsets in the instance structs, so struct layout, tree and
// creation code must change together. Times count femtoseconds, so 1 ps is 1000.
constexpr tarn_time ps = 1000, ns = 1000000;

struct blk_mem {
  tarn_signal_ptr inner;
};

// Storage for the direct drivers, shaped like the signal fields: v8[i] here belongs to signal
// v8[i] in top_mem. It lives in the static top, so the addresses registered at elaboration stay
// valid for the whole run.
struct drivers {
  uint8_t sl, v8[8], v5[5], bv[4], b, f, inner;
  int32_t n;
};

// The instance that the tree's offsets refer to. A signal added here also needs a driver field, an
// object entry in arch_children, a create call and a direct driver call.
struct top_mem {
  tarn_entity_link_type link;
  tarn_signal_ptr sl, v8[8], v5[5], bv[4], b, f, n;
  blk_mem blk;
  drivers d;
};
top_mem top;

constexpr tarn_rti_common hdr(tarn_rtik kind, uint8_t depth = 0) {
  return {.kind = kind, .depth = depth, .mode = 0, .max_depth = 0};
}

// Index 0 of the C++ arrays holds the leftmost element, so for these descending ranges v8[0] is
// v8(7) and v8[7] is v8(0).
TARN_SLV_SUBTYPE_DOWNTO(v8_subtype, 7, 0)
TARN_SLV_SUBTYPE_DOWNTO(v5_subtype, 4, 0)
constexpr tarn_range_i32 bv_bounds{0, 3, DIR_TO, 4};
// The bounds are a constant outside the instance, hence the static location. A value takes 4
// bytes, one per bit, while the signal form takes 4 pointers.
const tarn_rtin_subtype_array bv_subtype{.common = hdr(TARN_RTIK_SUBTYPE_ARRAY),
                                         .name = nullptr,
                                         .basetype = &std__standard__bit_vector__RTI.common,
                                         .bounds = TARN_RTI_STATIC_LOC(bv_bounds),
                                         .valsize = 4,
                                         .sigsize = 4 * sizeof(tarn_signal_ptr)};

// loc is an offset within the struct of the enclosing block, not an address. The default depth 1
// suits signals of the architecture; inner, one level further down, passes 2.
constexpr tarn_rtin_object signal(const char* name, size_t loc, tarn_rti_access type, uint8_t depth = 1) {
  return {.common = hdr(TARN_RTIK_SIGNAL, depth), .name = name, .loc = loc, .obj_type = type};
}
const tarn_rtin_object sl_rti = signal("sl", offsetof(top_mem, sl), &ieee__std_logic_1164__std_ulogic__RTI.common);
const tarn_rtin_object v8_rti = signal("v8", offsetof(top_mem, v8), &v8_subtype.common);
const tarn_rtin_object v5_rti = signal("v5", offsetof(top_mem, v5), &v5_subtype.common);
const tarn_rtin_object bv_rti = signal("bv", offsetof(top_mem, bv), &bv_subtype.common);
const tarn_rtin_object b_rti = signal("b", offsetof(top_mem, b), &std__standard__bit__RTI.common);
const tarn_rtin_object f_rti = signal("f", offsetof(top_mem, f), &std__standard__boolean__RTI.common);
const tarn_rtin_object n_rti = signal("n", offsetof(top_mem, n), &std__standard__integer__RTI.common);
// The offset is relative to blk_mem; blk_rti supplies the offset of blk_mem within top_mem, and
// the two add up to the place of inner.
const tarn_rtin_object inner_rti = signal("inner", offsetof(blk_mem, inner), &std__standard__bit__RTI.common, 2);

// Declared ahead because the block and the process point to the architecture as their parent,
// while the architecture lists both as children.
extern const tarn_rtin_block arch_a;
const tarn_rti_access blk_children[] = {&inner_rti.common};
const tarn_rtin_block blk_rti{.common = hdr(TARN_RTIK_BLOCK, 2),
                              .name = "blk",
                              .loc = offsetof(top_mem, blk),
                              .parent = &arch_a.common,
                              .size = sizeof(blk_mem),
                              .nbr_child = std::size(blk_children),
                              .children = blk_children};
// The process has no storage or children of its own: its driver values live in top_mem.
const tarn_rtin_block drive_rti{.common = hdr(TARN_RTIK_PROCESS, 2),
                                .name = "drive",
                                .loc = 0,
                                .parent = &arch_a.common,
                                .size = 0,
                                .nbr_child = 0,
                                .children = nullptr};

const tarn_rtin_library lib_work{.common = hdr(TARN_RTIK_LIBRARY), .name = "work"};
// The entity has no ports, so it has no children; the signals hang below the architecture, whose
// parent it is.
const tarn_rtin_block entity_top{.common = hdr(TARN_RTIK_ENTITY, 1),
                                 .name = "top",
                                 .loc = 0,
                                 .parent = &lib_work.common,
                                 .size = sizeof(tarn_entity_link_type),
                                 .nbr_child = 0,
                                 .children = nullptr};
const tarn_rti_access arch_children[] = {&sl_rti.common, &v8_rti.common, &v5_rti.common,
                                         &bv_rti.common, &b_rti.common,  &f_rti.common,
                                         &n_rti.common,  &blk_rti.common, &drive_rti.common};
const tarn_rtin_block arch_a{.common = hdr(TARN_RTIK_ARCHITECTURE, 1),
                             .name = "a",
                             .loc = 0,
                             .parent = &entity_top.common,
                             .size = sizeof(top_mem),
                             .nbr_child = std::size(arch_children),
                             .children = arch_children};
// Only the packages that supply the types are listed here. The architecture is reached through the
// parent field of __tarn_rti_top instead.
const tarn_rti_access top_children[] = {&std__standard__RTI.common, &ieee__std_logic_1164__RTI.common};

// std_logic positions: 'U' 0, 'X' 1, '0' 2, '1' 3, 'Z' 4, 'W' 5, 'L' 6, 'H' 7, '-' 8.
template <size_t N>
void assign_logic(tarn_signal_ptr (&sigs)[N], uint8_t (&drv)[N], const char* image) {
  // The image needs at least N characters, each one of the nine in the search string, since the
  // search stops only at a match. In "0101X010" the character at index 4 is 'X', so v8[4], which
  // is v8(3), gets position 1.
  for (size_t i = 0; i < N; i++) {
    uint8_t pos = 0;
    while ("UX01ZWLH-"[pos] != image[i]) pos++;
    orb::signals::assign_direct_e8(sigs[i], &drv[i], pos);
  }
}

// Only '1' gives 1; every other character gives 0. "0110" sets bv(0) to bv(3) to 0, 1, 1, 0.
template <size_t N>
void assign_bits(tarn_signal_ptr (&sigs)[N], uint8_t (&drv)[N], const char* image) {
  for (size_t i = 0; i < N; i++) orb::signals::assign_direct_b2(sigs[i], &drv[i], image[i] == '1');
}

void set_sl(uint8_t pos) { orb::signals::assign_direct_e8(top.sl, &top.d.sl, pos); }

// The first step leaves out sl, b, f and inner, which keep the 0 they were created with: 'U', '0',
// false and '0'. Each wait suspends the process, so the assignments between two waits belong to
// the same time.
void drive(void*) {
  drivers& d = top.d;
  assign_logic(top.v8, d.v8, "10100101");
  assign_logic(top.v5, d.v5, "10110");
  assign_bits(top.bv, d.bv, "1010");
  orb::signals::assign_direct_i32(top.n, &d.n, -5);
  __tarn_process_wait_timeout(10 * ns);
  set_sl(1);
  assign_logic(top.v8, d.v8, "00111100");
  orb::signals::assign_direct_b2(top.b, &d.b, 1);
  orb::signals::assign_direct_i32(top.n, &d.n, 12);
  orb::signals::assign_direct_b2(top.blk.inner, &d.inner, 1);
  __tarn_process_wait_timeout(10 * ns);
  set_sl(2);
  __tarn_process_wait_timeout(10 * ns);
  set_sl(3);
  assign_logic(top.v8, d.v8, "0101X010");
  __tarn_process_wait_timeout(10 * ns);
  set_sl(4);
  assign_logic(top.v8, d.v8, "11111111");
  // FF lasts just 1 ps, a pulse far narrower than the 10 ns steps around it.
  __tarn_process_wait_timeout(1 * ps);
  assign_logic(top.v8, d.v8, "00000000");
  // Takes off the picosecond already spent, so the next step falls on 50 ns exactly and later
  // steps stay on multiples of 10 ns.
  __tarn_process_wait_timeout(10 * ns - 1 * ps);
  set_sl(5);
  orb::signals::assign_direct_b2(top.f, &d.f, 1);
  assign_bits(top.bv, d.bv, "0110");
  // Tested at 50 ns, after that step's assignments, so both variants share the same values up to
  // the failure at 50 + 5 = 55 ns. The steps from 60 ns on then do not happen.
  if (std::getenv("SVG_FAIL") != nullptr) {
    __tarn_process_wait_timeout(5 * ns);
    // Bounds 1 to 6, ascending, length 6, matching "broken"; they must change with the text.
    static const std_string_bound bounds{1, 6, 0, 6};
    static const tarn_location loc{"svg.vhdl", 40, 5};
    __tarn_assert_failed(std_string{"broken", &bounds}, 3, &loc);
  }
  __tarn_process_wait_timeout(10 * ns);
  set_sl(6);
  __tarn_process_wait_timeout(10 * ns);
  set_sl(7);
  __tarn_process_wait_timeout(10 * ns);
  set_sl(8);
  __tarn_process_wait_timeout(10 * ns);
  set_sl(2);
  orb::signals::assign_direct_b2(top.b, &d.b, 0);
  // Ends the process for good; without it the body would start again with the assignments of 0 ns.
  __tarn_process_wait_exit();
}

// Gives driver and signal the same start value. The null resolver makes the elements unresolved,
// which fits the single driver each of them gets.
template <size_t N>
void create(tarn_signal_ptr (&sigs)[N], uint8_t (&drv)[N], uint8_t init) {
  for (size_t i = 0; i < N; i++) {
    drv[i] = init;
    sigs[i] = __tarn_create_signal_e8(init, nullptr, nullptr);
  }
}
}  // namespace

extern "C" {
// Root of the tree: it leads down to the packages as children and up through the architecture and
// entity to the library.
const tarn_rtin_block __tarn_rti_top{.common = hdr(TARN_RTIK_TOP),
                                     .name = nullptr,
                                     .loc = 0,
                                     .parent = &arch_a.common,
                                     .size = 0,
                                     .nbr_child = std::size(top_children),
                                     .children = top_children};

const char __tarn_flag_string[] = "93iT-";

void __tarn_ELABORATE() {
  // Ties the instance to its architecture; the null parent marks it as having no enclosing
  // instance.
  top.link = {&arch_a, nullptr};
  __tarn_rti_top_instance = &top;
  __tarn_rti_top_ptr = &__tarn_rti_top;
  drivers& d = top.d;
  d.sl = 0;
  top.sl = __tarn_create_signal_e8(0, nullptr, nullptr);
  create(top.v8, d.v8, 0);
  create(top.v5, d.v5, 0);
  // The driver fields of these signals are not set here because top is static and so already zero,
  // the same as the start values.
  for (int i = 0; i < 4; i++) top.bv[i] = __tarn_create_signal_b2(0, nullptr, nullptr);
  top.b = __tarn_create_signal_b2(0, nullptr, nullptr);
  top.f = __tarn_create_signal_b2(0, nullptr, nullptr);
  // n starts at 0 and takes -5 only through the first assignment of the process.
  top.n = __tarn_create_signal_i32(0, nullptr, nullptr);
  top.blk.inner = __tarn_create_signal_b2(0, nullptr, nullptr);

  // The direct driver calls name no process, so they must follow the registration of the process
  // they belong to.
  __tarn_process_register(&top, drive, &drive_rti, nullptr);
  __tarn_signal_direct_driver(top.sl, &d.sl);
  // A vector is an array of scalar signals, so each element is tied to its own driver byte.
  for (int i = 0; i < 8; i++) __tarn_signal_direct_driver(top.v8[i], &d.v8[i]);
  for (int i = 0; i < 5; i++) __tarn_signal_direct_driver(top.v5[i], &d.v5[i]);
  for (int i = 0; i < 4; i++) __tarn_signal_direct_driver(top.bv[i], &d.bv[i]);
  __tarn_signal_direct_driver(top.b, &d.b);
  __tarn_signal_direct_driver(top.f, &d.f);
  __tarn_signal_direct_driver(top.n, &d.n);
  __tarn_signal_direct_driver(top.blk.inner, &d.inner);
}
}
