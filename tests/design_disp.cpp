// A design of the display tests, laid down as its records and instance
// memory: the kinds of values and types the test bench does not have.
//
//   package work.p (signal ps : bit), reached through its body (constant pbc)
//   entity e, architecture a:
//     type rec is record x : integer; t : time; end record;
//     type ptr is access integer; type f is file of integer;
//     type big is range (64-bit); type dist (32-bit units mm, cm by address)
//     type matrix is array (natural range <>, natural range <>) of integer;
//     constants cr : rec, cm : matrix (0 to 1, 0 to 1), cb : big, cd : dist,
//       cs : string (1 to 3) held through a pointer; file fo : f;
//     an alias; signals sr : rec, sp : bit_vector (0 to 1) held through a
//     pointer; pr: process with variable v : real;
//     b: block with its guard signal; g1: for i in 0 to 0 (signal gsig);
//     gz: for i in 1 to 0, over a null range; gw: for i in 0 to 1, whose
//     iteration array is not allocated yet (both with signal gsig)
#include <cstddef>
#include <iterator>

#include "orb-main.hpp"
#include "orb-signals.hpp"
#include "std_standard.hpp"

namespace {
// Builds a small design by hand in two halves: constant records that describe names, types and
// locations, and writable storage that holds the values. An object record of depth 0 carries the
// address of a static variable, one of depth 1 an offset into top_mem, and one of depth 2 an
// offset into the area of its own process, block or iteration. The walk starts at __tarn_rti_top,
// whose parent is the architecture and whose children lead to the package. __tarn_ELABORATE has to
// run before a value is read, since it creates the signals, fills the memory and publishes the
// instance.
constexpr tarn_rti_common hdr(tarn_rtik kind, uint8_t depth = 0, uint8_t mode = 0) {
  return {.kind = kind, .depth = depth, .mode = mode, .max_depth = 0};
}

// Value layout of rec. The element records take their value offsets from this struct with
// offsetof, so padding between x and t is accounted for.
struct rec_value {
  int32_t x;
  int64_t t;
};

// One range per dimension, in index order and with no gap for other data; the bounds location of
// an array subtype points at the first.
struct matrix_bounds {
  tarn_range_i32 d1, d2;
};

// Memory of one iteration, used by the three for-generates alike. The iterator and gsig records
// hold offsets into this struct, and its size is the step from one iteration to the next.
struct g1_iter_mem {
  void* up;
  int32_t i;
  tarn_signal_ptr gsig;
};

// Instance memory of the entity and the architecture together. The link comes first and is the
// whole of the entity's part; the architecture's objects follow. Records find members through
// offsetof, so members after the link can move without touching the records.
struct top_mem {
  tarn_entity_link_type link;
  rec_value cr;
  int32_t cm[2][2];
  int64_t cb;
  int32_t cd;
  const char* cs;  // complex: the address of the value
  int32_t fo;
  // One signal pointer per element of rec, in element order: x in slot 0, t in slot 1.
  tarn_signal_ptr sr[2];
  tarn_signal_ptr* sp;
  struct {
    double v;
  } pr;
  struct {
    tarn_signal_ptr guard;
  } b;
  // Points at an array of iterations. The number of entries is not stored here but comes from the
  // length in the range beside it.
  g1_iter_mem* g1;
  tarn_range_i32 g1_range;
  g1_iter_mem* gz;
  tarn_range_i32 gz_range;
  g1_iter_mem* gw;
  tarn_range_i32 gw_range;
};

top_mem top;
g1_iter_mem g1_iters[1];
// What gz points at: a null range has no iteration, so none is read here.
g1_iter_mem gz_iters[1];
// Elaboration uses exactly eight: one for ps, two for sr, two for sp, one for the guard, and one
// each for the gsig of g1 and gz. A further signal in the design needs a larger array.
tarn_signal signals[8];
tarn_signal_ptr sp_elements[2];
// Package objects live outside top_mem, so this pointer has static storage and its record holds
// its address.
tarn_signal_ptr ps_signal;
int32_t pbc = 3;

// Each range reads left, right, direction, length; here both dimensions are 0 to 1 with length 2,
// giving 2 * 2 = 4 elements.
constexpr matrix_bounds cm_bounds{{0, 1, DIR_TO, 2}, {0, 1, DIR_TO, 2}};
constexpr tarn_range_i32 sp_bounds{0, 1, DIR_TO, 2};
constexpr tarn_range_i32 cs_bounds{1, 3, DIR_TO, 3};
constexpr tarn_range_i32 dist_range{0, 1000, DIR_TO, 1001};
// The shift is done in 64 bits because 1 << 50 does not fit an int. The upper bound leaves room
// for the value of cb, 1234567890123.
constexpr tarn_range_i64 big_range{0, int64_t{1} << 50, DIR_TO, 0};
// Unit values relative to the base unit mm. They are variables with addresses because the unit
// records point at them.
constexpr int32_t mm_value = 1, cm_value = 10;

// Package work.p and its body.
const tarn_rtin_library lib_work{.common = hdr(TARN_RTIK_LIBRARY), .name = "work"};
// The location is that of the pointer ps_signal, not of the signal, so a reader goes through one
// more indirection to reach the value.
const tarn_rtin_object ps_sig{.common = hdr(TARN_RTIK_SIGNAL),
                              .name = "ps",
                              .loc = TARN_RTI_STATIC_LOC(ps_signal),
                              .obj_type = &std__standard__bit__RTI.common};
// Child lists hold pointers to the common header; the kind in that header tells which record type
// it belongs to.
const tarn_rti_access p_children[] = {&ps_sig.common};
// Not listed among the children of the top record. It is found by following the parent of the
// package body.
const tarn_rtin_block pkg_p{.common = hdr(TARN_RTIK_PACKAGE, 1),
                            .name = "p",
                            .loc = 0,
                            .parent = &lib_work.common,
                            .size = 0,
                            .nbr_child = std::size(p_children),
                            .children = p_children};
const tarn_rtin_object pbc_const{.common = hdr(TARN_RTIK_CONSTANT),
                                 .name = "pbc",
                                 .loc = TARN_RTI_STATIC_LOC(pbc),
                                 .obj_type = &std__standard__integer__RTI.common};
const tarn_rti_access body_children[] = {&pbc_const.common};
const tarn_rtin_block pkg_p_body{.common = hdr(TARN_RTIK_PACKAGE_BODY, 1),
                                 .name = "p",
                                 .loc = 0,
                                 .parent = &pkg_p.common,
                                 .size = 0,
                                 .nbr_child = std::size(body_children),
                                 .children = body_children};

// Types of the architecture.
const tarn_rtin_element rec_x{.common = hdr(TARN_RTIK_ELEMENT),
                              .name = "x",
                              .eltype = &std__standard__integer__RTI.common,
                              .val_off = offsetof(rec_value, x),
                              .sig_off = 0};
// Values and signals are laid out differently, hence two offsets. In a constant, t lies where the
// struct puts it; in a signal, it lies one pointer further on, as x takes a single slot whatever
// its value size.
const tarn_rtin_element rec_t{.common = hdr(TARN_RTIK_ELEMENT),
                              .name = "t",
                              .eltype = &std__standard__time__RTI.common,
                              .val_off = offsetof(rec_value, t),
                              .sig_off = sizeof(tarn_signal_ptr)};
const tarn_rti_access rec_elements[] = {&rec_x.common, &rec_t.common};
const tarn_rtin_type_record rec_t_rti{.common = hdr(TARN_RTIK_TYPE_RECORD),
                                      .name = "rec",
                                      .nbrel = std::size(rec_elements),
                                      .elements = rec_elements};
// Access and file types share this record type and differ by kind alone. No object here has the
// access type; it appears just as a declaration of the architecture.
const tarn_rtin_type_fileacc ptr_t{.common = hdr(TARN_RTIK_TYPE_ACCESS),
                                   .name = "ptr",
                                   .base = &std__standard__integer__RTI.common};
const tarn_rtin_type_fileacc f_t{.common = hdr(TARN_RTIK_TYPE_FILE),
                                 .name = "f",
                                 .base = &std__standard__integer__RTI.common};
// Shared by the base type and its subtype, so both records hold the same pointer and not merely
// equal text. The same is done for dist.
constexpr char big_name[] = "big";
const tarn_rtin_type_scalar big_t{.common = hdr(TARN_RTIK_TYPE_I64), .name = big_name};
const tarn_rtin_subtype_scalar big_s{.common = hdr(TARN_RTIK_SUBTYPE_SCALAR),
                                     .name = big_name,
                                     .basetype = &big_t.common,
                                     .range_loc = TARN_RTI_STATIC_LOC(big_range)};
// Mode 1: the unit records hold the addresses of their values.
const tarn_rtin_unit mm_u{.common = hdr(TARN_RTIK_UNIT),
                          .name = "mm",
                          .value = {.unit_addr = &mm_value}};
const tarn_rtin_unit cm_u{.common = hdr(TARN_RTIK_UNIT),
                          .name = "cm",
                          .value = {.unit_addr = &cm_value}};
const tarn_rti_access dist_units[] = {&mm_u.common, &cm_u.common};
constexpr char dist_name[] = "dist";
// The last argument of hdr is the mode, set to 1 to match the way the unit records above store
// their values.
const tarn_rtin_type_physical dist_t{.common = hdr(TARN_RTIK_TYPE_P32, 0, 1),
                                     .name = dist_name,
                                     .nbr = std::size(dist_units),
                                     .units = dist_units};
const tarn_rtin_subtype_scalar dist_s{.common = hdr(TARN_RTIK_SUBTYPE_SCALAR),
                                      .name = dist_name,
                                      .basetype = &dist_t.common,
                                      .range_loc = TARN_RTI_STATIC_LOC(dist_range)};
const tarn_rti_access matrix_indexes[] = {&std__standard__natural__RTI.common,
                                          &std__standard__natural__RTI.common};
const tarn_rtin_type_array matrix_t{.common = hdr(TARN_RTIK_TYPE_ARRAY),
                                    .name = "matrix",
                                    .element = &std__standard__integer__RTI.common,
                                    .nbr_dim = 2,
                                    .indexes = matrix_indexes};
// An anonymous subtype, so it has no name and is not listed in the architecture; cm reaches it
// through its object type. The value takes four 32-bit integers, 16 bytes, while a signal of this
// type would take four pointers.
const tarn_rtin_subtype_array cm_st{.common = hdr(TARN_RTIK_SUBTYPE_ARRAY),
                                    .name = nullptr,
                                    .basetype = &matrix_t.common,
                                    .bounds = TARN_RTI_STATIC_LOC(cm_bounds),
                                    .valsize = sizeof top.cm,
                                    .sigsize = 4 * sizeof(void*)};
// The complex flag says that the object's location holds the address of the characters, not the
// characters themselves. The value size is 3, which leaves out the terminator of the C string.
const tarn_rtin_subtype_array cs_st{.common = hdr(TARN_RTIK_SUBTYPE_ARRAY, 0, tarn_rti_type_complex),
                                    .name = nullptr,
                                    .basetype = &std__standard__string__RTI.common,
                                    .bounds = TARN_RTI_STATIC_LOC(cs_bounds),
                                    .valsize = 3,
                                    .sigsize = 3 * sizeof(void*)};
// Here the kind, not a mode flag, says that the object is held through a pointer. The two bits
// take one byte each as values and one pointer each as signals.
const tarn_rtin_subtype_array sp_st{.common = hdr(TARN_RTIK_SUBTYPE_ARRAY_PTR),
                                    .name = nullptr,
                                    .basetype = &std__standard__bit_vector__RTI.common,
                                    .bounds = TARN_RTI_STATIC_LOC(sp_bounds),
                                    .valsize = 2,
                                    .sigsize = 2 * sizeof(void*)};

// Objects of the architecture.
const tarn_rtin_object cr_c{.common = hdr(TARN_RTIK_CONSTANT, 1),
                            .name = "cr",
                            .loc = offsetof(top_mem, cr),
                            .obj_type = &rec_t_rti.common};
const tarn_rtin_object cm_c{.common = hdr(TARN_RTIK_CONSTANT, 1),
                            .name = "cm",
                            .loc = offsetof(top_mem, cm),
                            .obj_type = &cm_st.common};
const tarn_rtin_object cb_c{.common = hdr(TARN_RTIK_CONSTANT, 1),
                            .name = "cb",
                            .loc = offsetof(top_mem, cb),
                            .obj_type = &big_s.common};
const tarn_rtin_object cd_c{.common = hdr(TARN_RTIK_CONSTANT, 1),
                            .name = "cd",
                            .loc = offsetof(top_mem, cd),
                            .obj_type = &dist_s.common};
const tarn_rtin_object cs_c{.common = hdr(TARN_RTIK_CONSTANT, 1),
                            .name = "cs",
                            .loc = offsetof(top_mem, cs),
                            .obj_type = &cs_st.common};
const tarn_rtin_object fo_f{.common = hdr(TARN_RTIK_FILE, 1),
                            .name = "fo",
                            .loc = offsetof(top_mem, fo),
                            .obj_type = &f_t.common};
// Has the same offset and type as cr, so it reads the very same storage and shows 7 and 5 ns.
const tarn_rtin_object al{.common = hdr(TARN_RTIK_ALIAS, 1),
                          .name = "al",
                          .loc = offsetof(top_mem, cr),
                          .obj_type = &rec_t_rti.common};
// Uses the same type record as the constant cr; the signal kind is what makes the signal offsets
// of the elements apply.
const tarn_rtin_object sr_s{.common = hdr(TARN_RTIK_SIGNAL, 1),
                            .name = "sr",
                            .loc = offsetof(top_mem, sr),
                            .obj_type = &rec_t_rti.common};
const tarn_rtin_object sp_s{.common = hdr(TARN_RTIK_SIGNAL, 1),
                            .name = "sp",
                            .loc = offsetof(top_mem, sp),
                            .obj_type = &sp_st.common};

// The architecture lists its blocks and each block names the architecture as parent, so one side
// must be declared first. Without extern, a const here would be a definition.
extern const tarn_rtin_block arch_a;
// Offset 0 counts from the start of the process area, not from top_mem, where offset 0 is the
// link.
const tarn_rtin_object v_var{.common = hdr(TARN_RTIK_VARIABLE, 2),
                             .name = "v",
                             .loc = 0,
                             .obj_type = &std__standard__real__RTI.common};
const tarn_rti_access pr_children[] = {&v_var.common};
const tarn_rtin_block pr{.common = hdr(TARN_RTIK_PROCESS, 2),
                         .name = "pr",
                         .loc = offsetof(top_mem, pr),
                         .parent = &arch_a.common,
                         .size = sizeof top.pr,
                         .nbr_child = std::size(pr_children),
                         .children = pr_children};
// The area holds a signal pointer, as for an ordinary signal, although the kind is a separate one.
const tarn_rtin_object guard_s{.common = hdr(TARN_RTIK_GUARD, 2),
                               .name = "guard",
                               .loc = 0,
                               .obj_type = &std__standard__boolean__RTI.common};
const tarn_rti_access b_children[] = {&guard_s.common};
const tarn_rtin_block b{.common = hdr(TARN_RTIK_BLOCK, 2),
                        .name = "b",
                        .loc = offsetof(top_mem, b),
                        .parent = &arch_a.common,
                        .size = sizeof top.b,
                        .nbr_child = std::size(b_children),
                        .children = b_children};

// Depth 1 makes the range location an offset into top_mem, as the range is written by the
// elaboration. The static ranges above have depth 0 and an address instead.
const tarn_rtin_subtype_scalar g1_range_s{.common = hdr(TARN_RTIK_SUBTYPE_SCALAR, 1),
                                          .name = nullptr,
                                          .basetype = &std__standard__integer__BT__RTI.common,
                                          .range_loc = offsetof(top_mem, g1_range)};
const tarn_rtin_object g1_i{.common = hdr(TARN_RTIK_ITERATOR, 2),
                            .name = "i",
                            .loc = offsetof(g1_iter_mem, i),
                            .obj_type = &g1_range_s.common};
const tarn_rtin_object gsig_s{.common = hdr(TARN_RTIK_SIGNAL, 2),
                              .name = "gsig",
                              .loc = offsetof(g1_iter_mem, gsig),
                              .obj_type = &std__standard__bit__RTI.common};
const tarn_rti_access g1_children[] = {&g1_i.common, &gsig_s.common};
// The location is the offset of the pointer to the iterations, so the array must be reached
// through it. The size is that of one iteration, not of the array: entry n starts n * size bytes
// into it.
const tarn_rtin_block g1{.common = hdr(TARN_RTIK_FOR_GENERATE, 2),
                         .name = "g1",
                         .loc = offsetof(top_mem, g1),
                         .parent = &arch_a.common,
                         .size = sizeof(g1_iter_mem),
                         .nbr_child = std::size(g1_children),
                         .children = g1_children};

// The generates without iterations share g1's children but not its range.
const tarn_rtin_subtype_scalar gz_range_s{.common = hdr(TARN_RTIK_SUBTYPE_SCALAR, 1),
                                          .name = nullptr,
                                          .basetype = &std__standard__integer__BT__RTI.common,
                                          .range_loc = offsetof(top_mem, gz_range)};
// A separate iterator record is needed because the range hangs on the iterator's type. With g1's
// iterator, this generate would appear to have one iteration. gsig carries no range and can be
// shared.
const tarn_rtin_object gz_i{.common = hdr(TARN_RTIK_ITERATOR, 2),
                            .name = "i",
                            .loc = offsetof(g1_iter_mem, i),
                            .obj_type = &gz_range_s.common};
const tarn_rti_access gz_children[] = {&gz_i.common, &gsig_s.common};
const tarn_rtin_block gz{.common = hdr(TARN_RTIK_FOR_GENERATE, 2),
                         .name = "gz",
                         .loc = offsetof(top_mem, gz),
                         .parent = &arch_a.common,
                         .size = sizeof(g1_iter_mem),
                         .nbr_child = std::size(gz_children),
                         .children = gz_children};
const tarn_rtin_subtype_scalar gw_range_s{.common = hdr(TARN_RTIK_SUBTYPE_SCALAR, 1),
                                          .name = nullptr,
                                          .basetype = &std__standard__integer__BT__RTI.common,
                                          .range_loc = offsetof(top_mem, gw_range)};
const tarn_rtin_object gw_i{.common = hdr(TARN_RTIK_ITERATOR, 2),
                            .name = "i",
                            .loc = offsetof(g1_iter_mem, i),
                            .obj_type = &gw_range_s.common};
const tarn_rti_access gw_children[] = {&gw_i.common, &gsig_s.common};
const tarn_rtin_block gw{.common = hdr(TARN_RTIK_FOR_GENERATE, 2),
                         .name = "gw",
                         .loc = offsetof(top_mem, gw),
                         .parent = &arch_a.common,
                         .size = sizeof(g1_iter_mem),
                         .nbr_child = std::size(gw_children),
                         .children = gw_children};

// Its size stops where the architecture's first object begins, so it covers the link alone.
const tarn_rtin_block entity_e{.common = hdr(TARN_RTIK_ENTITY, 1),
                               .name = "e",
                               .loc = 0,
                               .parent = &lib_work.common,
                               .size = offsetof(top_mem, cr),
                               .nbr_child = 0,
                               .children = nullptr};
// Named types come before the objects that use them. The anonymous subtypes of cm, cs, sp and the
// generate ranges are absent, being reachable from the objects.
const tarn_rti_access arch_children[] = {
    &rec_t_rti.common, &ptr_t.common, &f_t.common,  &big_t.common, &big_s.common,
    &dist_t.common,    &dist_s.common, &matrix_t.common, &cr_c.common, &cm_c.common,
    &cb_c.common,      &cd_c.common,  &cs_c.common, &fo_f.common,  &al.common,
    &sr_s.common,      &sp_s.common,  &pr.common,   &b.common,     &g1.common,
    &gz.common,        &gw.common,
};
const tarn_rtin_block arch_a{.common = hdr(TARN_RTIK_ARCHITECTURE, 1),
                             .name = "a",
                             .loc = 0,
                             .parent = &entity_e.common,
                             .size = sizeof(top_mem),
                             .nbr_child = std::size(arch_children),
                             .children = arch_children};

const tarn_rti_access top_children[] = {&pkg_p_body.common};

// One nanosecond counted in femtoseconds, so 5 * ns is stored as 5000000.
constexpr int64_t ns = 1000000;

// Hands out the signals in call order and never takes one back. The counter outlives the call, so
// the eight slots last for a single elaboration.
tarn_signal_ptr new_signal(value_union v) {
  static int n = 0;
  signals[n].value = v;
  return &signals[n++];
}
}  // namespace

extern "C" {
// The root of the walk: the parent leads down into the design hierarchy, while the children are
// the packages, here just the body of p.
const tarn_rtin_block __tarn_rti_top{
    .common = hdr(TARN_RTIK_TOP),
    .name = nullptr,
    .loc = 0,
    .parent = &arch_a.common,
    .size = 0,
    .nbr_child = std::size(top_children),
    .children = top_children,
};

const char __tarn_flag_string[] = "93iT-";

// The storage is zero until this runs, so signal pointers and generate arrays are null before it.
// The type given to each make_value has to match the width of the signal's type: one byte for bit
// and boolean, 32 bits for integer, 64 for time.
void __tarn_ELABORATE() {
  top.link = {&arch_a, nullptr};
  __tarn_rti_top_instance = &top;
  __tarn_rti_top_ptr = &__tarn_rti_top;
  ps_signal = new_signal(make_value<uint8_t>(1));
  top.cr = {7, 5 * ns};
  // The second index varies fastest in memory, so the four elements lie as 1, 2, 3, 4 and read as
  // ((1, 2), (3, 4)).
  top.cm[0][0] = 1;
  top.cm[0][1] = 2;
  top.cm[1][0] = 3;
  top.cm[1][1] = 4;
  // Too large for 32 bits, so a reader that takes the wrong width shows a different number.
  top.cb = 1234567890123;
  // Stored in the base unit: 25 mm, which is 2 cm and 5 mm.
  top.cd = 25;
  top.cs = "abc";
  top.fo = 2;
  top.sr[0] = new_signal(make_value<int32_t>(-8));
  top.sr[1] = new_signal(make_value<int64_t>(3 * ns));
  // The elements come first and the pointer to them is stored last; sp then reads as '0', '1'.
  sp_elements[0] = new_signal(make_value<uint8_t>(0));
  sp_elements[1] = new_signal(make_value<uint8_t>(1));
  top.sp = sp_elements;
  top.pr.v = 2.5;
  top.b.guard = new_signal(make_value<uint8_t>(1));
  // The length of 1 has to agree with the size of g1_iters, since it tells how many entries may be
  // read.
  top.g1_range = {0, 0, DIR_TO, 1};
  g1_iters[0] = {&top, 0, new_signal(make_value<uint8_t>(0))};
  top.g1 = g1_iters;
  top.gz_range = {1, 0, DIR_TO, 0};
  // The index 99 lies outside the range, and the signal is 1 where g1's is 0, so anything taken
  // from this entry by mistake stands out.
  gz_iters[0] = {&top, 99, new_signal(make_value<uint8_t>(1))};
  top.gz = gz_iters;
  // The range promises two iterations while the array pointer is null, so a reader has to test the
  // pointer as well as the length. In gz it is the other way round: a valid pointer with length 0.
  top.gw_range = {0, 1, DIR_TO, 2};
  top.gw = nullptr;
}
}
