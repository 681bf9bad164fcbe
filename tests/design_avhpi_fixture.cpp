// The design of the hierarchy tests: records, instance memories and the
// elaboration that fills them (see design_avhpi_fixture.hpp).
#include "design_avhpi_fixture.hpp"

#include <sys/mman.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "orb-main.hpp"
#include "orb-rtis_types.hpp"

#ifndef MAP_FIXED_NOREPLACE
// The Linux value, for C library headers that lack the name. A kernel that does not know the flag
// treats the address as a mere hint, which is why map_static_storage compares the address it gets
// with the one it asked for.
#define MAP_FIXED_NOREPLACE 0x100000
#endif

namespace fx {
namespace {
// Depth tells how a location is to be read. Objects and subtypes left at depth 0 here have static
// locations; those with an offset into an instance memory or an area carry depth 1 or more.
constexpr tarn_rti_common hdr(tarn_rtik kind, uint8_t depth = 0, uint8_t mode = 0) {
  return {.kind = kind, .depth = depth, .mode = mode, .max_depth = 0};
}
constexpr tarn_rti_loc sloc_std_ulogic = static_loc(offsetof(static_area, std_ulogic_range));
// A signal takes one pointer per scalar element, whatever the size of its value, so the sigsize
// fields below are element counts times this.
constexpr uint32_t ptr = sizeof(void*);
constexpr uint8_t mode_in = tarn_rti_signal_mode_in;
constexpr uint8_t mode_out = tarn_rti_signal_mode_out;

// The stored name that a constrained array type declaration shares with
// its anonymous base type.
constexpr char word_name[] = "word";
}  // namespace

// Libraries.
const tarn_rtin_library lib_std{.common = hdr(TARN_RTIK_LIBRARY), .name = "std"};
const tarn_rtin_library lib_ieee{.common = hdr(TARN_RTIK_LIBRARY), .name = "ieee"};
const tarn_rtin_library lib_work{.common = hdr(TARN_RTIK_LIBRARY), .name = "work"};

// std.standard
const tarn_rtin_type_scalar integer_t{.common = hdr(TARN_RTIK_TYPE_I32), .name = "integer"};
// The record stores the place of its range, not the range itself. The values are there once
// elab_static has run, so the bounds must not be read before __tarn_ELABORATE.
const tarn_rtin_subtype_scalar integer_s{
    .common = hdr(TARN_RTIK_SUBTYPE_SCALAR),
    .name = "integer",
    .basetype = &integer_t.common,
    .range_loc = static_loc(offsetof(static_area, integer_range)),
};
const tarn_rtin_subtype_scalar natural_s{
    .common = hdr(TARN_RTIK_SUBTYPE_SCALAR),
    .name = "natural",
    .basetype = &integer_t.common,
    .range_loc = static_loc(offsetof(static_area, natural_range)),
};
namespace {
// Unit values are multiples of the first unit, so 1 ns is 1000000 fs. The constant ns used by the
// elaboration has to agree with this scale.
const tarn_rtin_unit fs_u{.common = hdr(TARN_RTIK_UNIT), .name = "fs", .value = {.unit_64 = 1}};
const tarn_rtin_unit ps_u{.common = hdr(TARN_RTIK_UNIT), .name = "ps", .value = {.unit_64 = 1000}};
const tarn_rtin_unit ns_u{
    .common = hdr(TARN_RTIK_UNIT), .name = "ns", .value = {.unit_64 = 1000000}};
const tarn_rti_access time_units[] = {&fs_u.common, &ps_u.common, &ns_u.common};
// dist is a 32-bit physical type, so its unit fills unit_32, where the units of the 64-bit time
// fill unit_64. The member used must match the kind of the type that lists the unit.
const tarn_rtin_unit mm_u{.common = hdr(TARN_RTIK_UNIT), .name = "mm", .value = {.unit_32 = 1}};
const tarn_rti_access dist_units[] = {&mm_u.common};
}  // namespace
// The count is written out, so it must be changed by hand together with time_units.
const tarn_rtin_type_physical time_p{
    .common = hdr(TARN_RTIK_TYPE_P64), .name = "time", .nbr = 3, .units = time_units};
const tarn_rtin_subtype_scalar time_s{
    .common = hdr(TARN_RTIK_SUBTYPE_SCALAR),
    .name = "time",
    .basetype = &time_p.common,
    .range_loc = static_loc(offsetof(static_area, time_range)),
};
namespace {
// boolean and bit are the std__standard__ records, while integer, natural and time are the ones
// defined above. Code that compares record addresses must therefore use integer_s here, not
// std__standard__integer__RTI.
const tarn_rti_access standard_children[] = {
    &std__standard__boolean__RTI.common,
    &std__standard__bit__RTI.common,
    &integer_t.common,
    &integer_s.common,
    &natural_s.common,
    &time_p.common,
    &time_s.common,
};
}  // namespace
const tarn_rtin_block pkg_standard{
    .common = hdr(TARN_RTIK_PACKAGE, 1),
    .name = "standard",
    .loc = 0,
    .parent = &lib_std.common,
    .size = 0,
    .nbr_child = std::size(standard_children),
    .children = standard_children,
};

// ieee.std_logic_1164
namespace {
// The order is the encoding: an element value is the index of its literal, so '0' is stored as 2
// and '1' as 3. The range 0 to 8 and the count 9 depend on this list.
constexpr tarn_rti_name std_ulogic_names[] = {"'U'", "'X'", "'0'", "'1'", "'Z'",
                                              "'W'", "'L'", "'H'", "'-'"};
const tarn_rti_access natural_index[] = {&natural_s.common};
}  // namespace
const tarn_rtin_type_enum std_ulogic_t{
    .common = hdr(TARN_RTIK_TYPE_E8), .name = "std_ulogic", .nbr = 9, .names = std_ulogic_names};
const tarn_rtin_type_array std_ulogic_vector_t{
    .common = hdr(TARN_RTIK_TYPE_ARRAY),
    .name = "std_ulogic_vector",
    .element = &std_ulogic_t.common,
    .nbr_dim = 1,
    .indexes = natural_index,
};
// A subtype over the whole range of std_ulogic. std_logic_vector_t names this record as its
// element, whereas std_ulogic_vector_t names the enumeration directly, so the enumeration is one
// basetype step further away for the former.
const tarn_rtin_subtype_scalar std_logic_s{
    .common = hdr(TARN_RTIK_SUBTYPE_SCALAR),
    .name = "std_logic",
    .basetype = &std_ulogic_t.common,
    .range_loc = sloc_std_ulogic,
};
const tarn_rtin_type_array std_logic_vector_t{
    .common = hdr(TARN_RTIK_TYPE_ARRAY),
    .name = "std_logic_vector",
    .element = &std_logic_s.common,
    .nbr_dim = 1,
    .indexes = natural_index,
};
namespace {
const tarn_rti_access std_logic_1164_children[] = {&std_ulogic_t.common,
                                                   &std_ulogic_vector_t.common, &std_logic_s.common,
                                                   &std_logic_vector_t.common};
}  // namespace
const tarn_rtin_block pkg_1164{
    .common = hdr(TARN_RTIK_PACKAGE, 1),
    .name = "std_logic_1164",
    .loc = 0,
    .parent = &lib_ieee.common,
    .size = 0,
    .nbr_child = std::size(std_logic_1164_children),
    .children = std_logic_1164_children,
};

// work.pkg
namespace {
constexpr tarn_rti_name decoy_names[] = {"'0'", "'1'"};
const tarn_rti_access boolean_index[] = {&std__standard__boolean__RTI.common};
const tarn_rti_access matrix_index[] = {&natural_s.common, &natural_s.common};
// big_s is defined further down. Its address is enough here, because nothing reads the record
// while these tables are initialized.
const tarn_rti_access big_index[] = {&big_s.common, &natural_s.common};
}  // namespace
// Has the name of the ieee enumeration but two literals and another package. A lookup by type name
// alone would confuse the two: value 1 is '1' here and 'X' there.
const tarn_rtin_type_enum decoy_ulogic_t{
    .common = hdr(TARN_RTIK_TYPE_E8), .name = "std_ulogic", .nbr = 2, .names = decoy_names};
// The index type is boolean, an enumeration, so the positions 0 and 1 of flags_bounds stand for
// false and true and not for integers.
const tarn_rtin_type_array bool_vector_t{
    .common = hdr(TARN_RTIK_TYPE_ARRAY),
    .name = "bool_vector",
    .element = &std_logic_s.common,
    .nbr_dim = 1,
    .indexes = boolean_index,
};
const tarn_rtin_type_array time_vector_t{
    .common = hdr(TARN_RTIK_TYPE_ARRAY),
    .name = "time_vector",
    .element = &time_s.common,
    .nbr_dim = 1,
    .indexes = natural_index,
};
const tarn_rtin_type_array int_vector_t{
    .common = hdr(TARN_RTIK_TYPE_ARRAY),
    .name = "int_vector",
    .element = &integer_s.common,
    .nbr_dim = 1,
    .indexes = natural_index,
};
// Two dimensions in a single array type. nbr_dim has to equal the number of entries in
// matrix_index, which nothing checks at compile time.
const tarn_rtin_type_array time_matrix_t{
    .common = hdr(TARN_RTIK_TYPE_ARRAY),
    .name = "time_matrix",
    .element = &time_s.common,
    .nbr_dim = 2,
    .indexes = matrix_index,
};
// A constrained array that serves as the element of row_vector_t. Its fixed size, two 64-bit
// values or 16 bytes, is the stride between rows.
const tarn_rtin_subtype_array time_pair_s{
    .common = hdr(TARN_RTIK_SUBTYPE_ARRAY),
    .name = "time_pair",
    .basetype = &time_vector_t.common,
    .bounds = static_loc(offsetof(static_area, pair_bounds)),
    .valsize = 2 * sizeof(int64_t),
    .sigsize = 2 * ptr,
};
// An array of arrays: one dimension here, the second inside the element type. time_matrix_t covers
// a similar shape with two dimensions of its own, so the two need different walks to reach a
// scalar.
const tarn_rtin_type_array row_vector_t{
    .common = hdr(TARN_RTIK_TYPE_ARRAY),
    .name = "row_vector",
    .element = &time_pair_s.common,
    .nbr_dim = 1,
    .indexes = natural_index,
};
namespace {
const tarn_rtin_type_scalar big_t{.common = hdr(TARN_RTIK_TYPE_I64), .name = "big"};
}  // namespace
// The upper bound set by elab_static is 2 to the power 40, which does not fit in 32 bits; hence
// the I64 base type.
const tarn_rtin_subtype_scalar big_s{
    .common = hdr(TARN_RTIK_SUBTYPE_SCALAR),
    .name = "big",
    .basetype = &big_t.common,
    .range_loc = static_loc(offsetof(static_area, big_range)),
};
// The two index types differ in width: the first dimension is indexed by the 64-bit big, the
// second by the 32-bit natural.
const tarn_rtin_type_array big_matrix_t{
    .common = hdr(TARN_RTIK_TYPE_ARRAY),
    .name = "big_matrix",
    .element = &time_s.common,
    .nbr_dim = 2,
    .indexes = big_index,
};
// The static slot holds a pointer to the signal, put there by elab_static. The slot of pc_const
// just below holds the value itself, so a reader has to look at the kind before using the
// location.
const tarn_rtin_object ps_sig{
    .common = hdr(TARN_RTIK_SIGNAL),
    .name = "ps",
    .loc = static_loc(offsetof(static_area, ps)),
    .obj_type = &std_logic_s.common,
};
const tarn_rtin_object pc_const{
    .common = hdr(TARN_RTIK_CONSTANT),
    .name = "pc",
    .loc = static_loc(offsetof(static_area, pc)),
    .obj_type = &integer_s.common,
};
namespace {
const tarn_rti_access pkg_children[] = {
    &decoy_ulogic_t.common, &bool_vector_t.common, &time_vector_t.common, &int_vector_t.common,
    &time_matrix_t.common,  &time_pair_s.common,   &row_vector_t.common,  &big_t.common,
    &big_s.common,          &big_matrix_t.common,  &pc_const.common,      &ps_sig.common,
};
}  // namespace
// The list holds types, a constant and a signal. The signal of the package body is not in it; that
// one hangs off pkg_body.
const tarn_rtin_block pkg_work{
    .common = hdr(TARN_RTIK_PACKAGE, 1),
    .name = "pkg",
    .loc = 0,
    .parent = &lib_work.common,
    .size = 0,
    .nbr_child = std::size(pkg_children),
    .children = pkg_children,
};
const tarn_rtin_object pbs_sig{
    .common = hdr(TARN_RTIK_SIGNAL),
    .name = "pbs",
    .loc = static_loc(offsetof(static_area, pbs)),
    .obj_type = &std_logic_s.common,
};
namespace {
const tarn_rti_access body_children[] = {&pbs_sig.common};
}  // namespace
// Its parent is the package, not the library, so the way up is pkg_body, pkg_work, lib_work.
// __tarn_rti_top does not list it among its children, so a walk down from there does not meet it.
const tarn_rtin_block pkg_body{
    .common = hdr(TARN_RTIK_PACKAGE_BODY, 1),
    .name = "pkg",
    .loc = 0,
    .parent = &pkg_work.common,
    .size = 0,
    .nbr_child = std::size(body_children),
    .children = body_children,
};

// Entity top: its generics, of anonymous constrained subtypes.
const tarn_rtin_subtype_array delays_st{
    .common = hdr(TARN_RTIK_SUBTYPE_ARRAY),
    .name = nullptr,
    .basetype = &time_vector_t.common,
    .bounds = static_loc(offsetof(static_area, delays_bounds)),
    .valsize = 3 * sizeof(int64_t),
    .sigsize = 3 * ptr,
};
// Bounds 1 to 4, so the first stored element has index 1. Elements are 32-bit integers, giving 16
// bytes where four times would need 32.
const tarn_rtin_subtype_array counts_st{
    .common = hdr(TARN_RTIK_SUBTYPE_ARRAY),
    .name = nullptr,
    .basetype = &int_vector_t.common,
    .bounds = static_loc(offsetof(static_area, counts_bounds)),
    .valsize = 4 * sizeof(int32_t),
    .sigsize = 4 * ptr,
};
// Two rows of three make the 6 elements. The bounds slot holds one range per dimension, in the
// order of the dimensions.
const tarn_rtin_subtype_array tbl_st{
    .common = hdr(TARN_RTIK_SUBTYPE_ARRAY),
    .name = nullptr,
    .basetype = &time_matrix_t.common,
    .bounds = static_loc(offsetof(static_area, tbl_bounds)),
    .valsize = 6 * sizeof(int64_t),
    .sigsize = 6 * ptr,
};
// The bounds cover just the outer dimension, 0 to 1. The inner one comes from time_pair_s, and the
// size is 2 rows times 2 times, or 4 values.
const tarn_rtin_subtype_array rows_st{
    .common = hdr(TARN_RTIK_SUBTYPE_ARRAY),
    .name = nullptr,
    .basetype = &row_vector_t.common,
    .bounds = static_loc(offsetof(static_area, rows_bounds)),
    .valsize = 4 * sizeof(int64_t),
    .sigsize = 4 * ptr,
};
const tarn_rtin_subtype_array bigs_st{
    .common = hdr(TARN_RTIK_SUBTYPE_ARRAY),
    .name = nullptr,
    .basetype = &big_matrix_t.common,
    .bounds = static_loc(offsetof(static_area, bigs_bounds)),
    .valsize = 4 * sizeof(int64_t),
    .sigsize = 4 * ptr,
};
// The array lies inline in the top memory, so the offset leads straight to the first element, with
// no pointer in between. The same holds for the other generics of top.
const tarn_rtin_object delays_g{.common = hdr(TARN_RTIK_GENERIC, 1),
                                .name = "delays",
                                .loc = offsetof(top_mem, delays),
                                .obj_type = &delays_st.common};
const tarn_rtin_object counts_g{.common = hdr(TARN_RTIK_GENERIC, 1),
                                .name = "counts",
                                .loc = offsetof(top_mem, counts),
                                .obj_type = &counts_st.common};
const tarn_rtin_object tbl_g{.common = hdr(TARN_RTIK_GENERIC, 1),
                             .name = "tbl",
                             .loc = offsetof(top_mem, tbl),
                             .obj_type = &tbl_st.common};
const tarn_rtin_object rows_g{.common = hdr(TARN_RTIK_GENERIC, 1),
                              .name = "rows",
                              .loc = offsetof(top_mem, rows),
                              .obj_type = &rows_st.common};
const tarn_rtin_object bigs_g{.common = hdr(TARN_RTIK_GENERIC, 1),
                              .name = "bigs",
                              .loc = offsetof(top_mem, bigs),
                              .obj_type = &bigs_st.common};
namespace {
const tarn_rti_access entity_top_children[] = {&delays_g.common, &counts_g.common, &tbl_g.common,
                                               &rows_g.common, &bigs_g.common};
}  // namespace
// Entity and architecture share one memory that starts with the entity's part. The size is
// therefore the offset of c, the first declaration of the architecture; a generic placed after c
// in top_mem would fall outside it.
const tarn_rtin_block entity_top{
    .common = hdr(TARN_RTIK_ENTITY, 1),
    .name = "top",
    .loc = 0,
    .parent = &lib_work.common,
    .size = offsetof(top_mem, c),
    .nbr_child = std::size(entity_top_children),
    .children = entity_top_children,
};

// Entity ent and architecture rtl: the bound unit of u1 and u2.
const tarn_rtin_subtype_array b_st{
    .common = hdr(TARN_RTIK_SUBTYPE_ARRAY, 1),
    .name = nullptr,
    .basetype = &std_logic_vector_t.common,
    .bounds = offsetof(ent_mem, b_bounds),
    .valsize = 0,
    .sigsize = 0,
};
// Each instance has its own copy of this value, 4 in ent1 and 2 in ent2, and the length of port b
// follows from it.
const tarn_rtin_object w_g{.common = hdr(TARN_RTIK_GENERIC, 1),
                           .name = "w",
                           .loc = offsetof(ent_mem, w),
                           .obj_type = &integer_s.common};
const tarn_rtin_object a_p{.common = hdr(TARN_RTIK_PORT, 1, mode_in),
                           .name = "a",
                           .loc = offsetof(ent_mem, a),
                           .obj_type = &std_logic_s.common};
// The bounds of b differ between instances, so b_st finds them in the instance memory at depth 1:
// 3 downto 0 in ent1, 1 downto 0 in ent2. Its sizes are 0 because no single number would fit both.
const tarn_rtin_object b_p{.common = hdr(TARN_RTIK_PORT, 1, mode_out),
                           .name = "b",
                           .loc = offsetof(ent_mem, b),
                           .obj_type = &b_st.common};
// The ports a to e each have a different mode, from in to linkage, so that every mode named in
// this design's headers is met on one entity.
const tarn_rtin_object c_p{.common = hdr(TARN_RTIK_PORT, 1, tarn_rti_signal_mode_inout),
                           .name = "c",
                           .loc = offsetof(ent_mem, c),
                           .obj_type = &std_logic_s.common};
const tarn_rtin_object d_p{.common = hdr(TARN_RTIK_PORT, 1, tarn_rti_signal_mode_buffer),
                           .name = "d",
                           .loc = offsetof(ent_mem, d),
                           .obj_type = &std_logic_s.common};
const tarn_rtin_object e_p{.common = hdr(TARN_RTIK_PORT, 1, tarn_rti_signal_mode_linkage),
                           .name = "e",
                           .loc = offsetof(ent_mem, e),
                           .obj_type = &std_logic_s.common};
namespace {
const tarn_rti_access entity_ent_children[] = {&w_g.common, &a_p.common, &b_p.common,
                                               &c_p.common, &d_p.common, &e_p.common};
}  // namespace
// Ends where t begins, t being the first item of the architecture. The split follows the same rule
// as in entity_top.
const tarn_rtin_block entity_ent{
    .common = hdr(TARN_RTIK_ENTITY, 1),
    .name = "ent",
    .loc = 0,
    .parent = &lib_work.common,
    .size = offsetof(ent_mem, t),
    .nbr_child = std::size(entity_ent_children),
    .children = entity_ent_children,
};
const tarn_rtin_object t_sig{.common = hdr(TARN_RTIK_SIGNAL, 1),
                             .name = "t",
                             .loc = offsetof(ent_mem, t),
                             .obj_type = &std_logic_s.common};
// A process sits one level below its architecture. Its parent rtl is defined later and in turn
// lists p1, so the two records point at each other.
const tarn_rtin_block p1{
    .common = hdr(TARN_RTIK_PROCESS, 2),
    .name = "p1",
    .loc = offsetof(ent_mem, p1),
    .parent = &rtl.common,
    .size = sizeof(proc_area),
    .nbr_child = 0,
    .children = nullptr,
};
namespace {
const tarn_rti_access rtl_children[] = {&t_sig.common, &p1.common};
}  // namespace
// The link of an instance memory points at this record, not at the entity. The entity's generics
// and ports are reached through parent, and they use offsets into the same memory.
const tarn_rtin_block rtl{
    .common = hdr(TARN_RTIK_ARCHITECTURE, 1),
    .name = "rtl",
    .loc = 0,
    .parent = &entity_ent.common,
    .size = sizeof(ent_mem),
    .nbr_child = std::size(rtl_children),
    .children = rtl_children,
};

// Component comp: its generic and ports live in the component area, one
// level deeper than the instantiation.
const tarn_rtin_subtype_array cb_st{
    .common = hdr(TARN_RTIK_SUBTYPE_ARRAY),
    .name = nullptr,
    .basetype = &std_logic_vector_t.common,
    .bounds = static_loc(offsetof(static_area, nibble_bounds)),
    .valsize = 4,
    .sigsize = 4 * ptr,
};
// The offset counts from the start of the component area, not of top_mem. For u1 the value lies at
// offsetof(top_mem, u1) plus offsetof(comp_area, w).
const tarn_rtin_object cw_g{.common = hdr(TARN_RTIK_GENERIC, 2),
                            .name = "w",
                            .loc = offsetof(comp_area, w),
                            .obj_type = &integer_s.common};
const tarn_rtin_object ca_p{.common = hdr(TARN_RTIK_PORT, 2, mode_in),
                            .name = "a",
                            .loc = offsetof(comp_area, a),
                            .obj_type = &std_logic_s.common};
// Fixed at four elements with static bounds, unlike port b of the entity, whose length follows its
// generic.
const tarn_rtin_object cb_p{.common = hdr(TARN_RTIK_PORT, 2, mode_out),
                            .name = "b",
                            .loc = offsetof(comp_area, b),
                            .obj_type = &cb_st.common};
namespace {
const tarn_rti_access comp_children[] = {&cw_g.common, &ca_p.common, &cb_p.common};
}  // namespace
// A component has no location of its own, because u1 and u3 both use it. The place of its area
// comes from the instance record that refers to it.
const tarn_rtin_component comp{
    .common = hdr(TARN_RTIK_COMPONENT, 2),
    .name = "comp",
    .nbr_child = std::size(comp_children),
    .children = comp_children,
};

// Architecture arch of top: declarations.
namespace {
constexpr tarn_rti_name state_names[] = {"idle", "busy", "done"};
}  // namespace
const tarn_rtin_type_enum state_t{
    .common = hdr(TARN_RTIK_TYPE_E8), .name = "state", .nbr = 3, .names = state_names};
const tarn_rtin_type_array word_base_t{
    .common = hdr(TARN_RTIK_TYPE_ARRAY),
    .name = word_name,
    .element = &std_logic_s.common,
    .nbr_dim = 1,
    .indexes = natural_index,
};
// Type and base type carry the very same name pointer, not just equal text, so the pair can be
// recognized by comparing addresses. A literal written twice would not guarantee that.
const tarn_rtin_subtype_array word_s{
    .common = hdr(TARN_RTIK_SUBTYPE_ARRAY),
    .name = word_name,
    .basetype = &word_base_t.common,
    .bounds = static_loc(offsetof(static_area, word_bounds)),
    .valsize = 4,
    .sigsize = 4 * ptr,
};
// As long as word_s but running the other way, 3 downto 0 against 0 to 3, and built on the ieee
// vector instead of a base type of its own.
const tarn_rtin_subtype_array nibble_s{
    .common = hdr(TARN_RTIK_SUBTYPE_ARRAY),
    .name = "nibble",
    .basetype = &std_logic_vector_t.common,
    .bounds = static_loc(offsetof(static_area, nibble_bounds)),
    .valsize = 4,
    .sigsize = 4 * ptr,
};
const tarn_rtin_type_physical dist_t{
    .common = hdr(TARN_RTIK_TYPE_P32), .name = "dist", .nbr = 1, .units = dist_units};
namespace {
// A bare base type: no subtype named small goes with it, so this record gives no range.
const tarn_rtin_type_scalar small_t{.common = hdr(TARN_RTIK_TYPE_I32), .name = "small"};
}  // namespace
// Values take one byte per element, as std_ulogic is an 8-bit enumeration: 8 bytes as a value, 8
// pointers as a signal.
const tarn_rtin_subtype_array v_st{
    .common = hdr(TARN_RTIK_SUBTYPE_ARRAY),
    .name = nullptr,
    .basetype = &std_logic_vector_t.common,
    .bounds = static_loc(offsetof(static_area, v_bounds)),
    .valsize = 8,
    .sigsize = 8 * ptr,
};
const tarn_rtin_subtype_array flags_st{
    .common = hdr(TARN_RTIK_SUBTYPE_ARRAY),
    .name = nullptr,
    .basetype = &bool_vector_t.common,
    .bounds = static_loc(offsetof(static_area, flags_bounds)),
    .valsize = 2,
    .sigsize = 2 * ptr,
};
// Must stay the first architecture item in top_mem, since entity_top takes its size from this
// offset.
const tarn_rtin_object c_const{.common = hdr(TARN_RTIK_CONSTANT, 1),
                               .name = "c",
                               .loc = offsetof(top_mem, c),
                               .obj_type = &integer_s.common};
const tarn_rtin_object s_sig{.common = hdr(TARN_RTIK_SIGNAL, 1),
                             .name = "s",
                             .loc = offsetof(top_mem, s),
                             .obj_type = &std_logic_s.common};
const tarn_rtin_object v_sig{.common = hdr(TARN_RTIK_SIGNAL, 1),
                             .name = "v",
                             .loc = offsetof(top_mem, v),
                             .obj_type = &v_st.common};
const tarn_rtin_object flags_sig{.common = hdr(TARN_RTIK_SIGNAL, 1),
                                 .name = "flags",
                                 .loc = offsetof(top_mem, flags),
                                 .obj_type = &flags_st.common};
const tarn_rtin_object st_sig{.common = hdr(TARN_RTIK_SIGNAL, 1),
                              .name = "st",
                              .loc = offsetof(top_mem, st),
                              .obj_type = &state_t.common};
const tarn_rtin_object w_sig{.common = hdr(TARN_RTIK_SIGNAL, 1),
                             .name = "w",
                             .loc = offsetof(top_mem, w),
                             .obj_type = &word_s.common};

// Architecture arch: statements.
const tarn_rtin_instance u1{.common = hdr(TARN_RTIK_INSTANCE, 1),
                            .name = "u1",
                            .loc = offsetof(top_mem, u1),
                            .parent = &arch.common,
                            .instance = &comp.common};
// A direct instantiation: instance refers to the entity record instead of a component. The area in
// the top memory then has no generics or ports to offer, and those are found in ent2 alone.
const tarn_rtin_instance u2{.common = hdr(TARN_RTIK_INSTANCE, 1),
                            .name = "u2",
                            .loc = offsetof(top_mem, u2),
                            .parent = &arch.common,
                            .instance = &entity_ent.common};
// Uses the same component as u1, but its link gets a null instance in elab_arch. A walk has to
// stop at the component here.
const tarn_rtin_instance u3{.common = hdr(TARN_RTIK_INSTANCE, 1),
                            .name = "u3",
                            .loc = offsetof(top_mem, u3),
                            .parent = &arch.common,
                            .instance = &comp.common};
const tarn_rtin_block p0{
    .common = hdr(TARN_RTIK_PROCESS, 2),
    .name = "p0",
    .loc = offsetof(top_mem, p0),
    .parent = &arch.common,
    .size = sizeof(proc_area),
    .nbr_child = 0,
    .children = nullptr,
};

// Relative to the memory of the generate body, which is separate from the top memory and reached
// through the pointer stored in top.g_on.
const tarn_rtin_object gs_sig{.common = hdr(TARN_RTIK_SIGNAL, 2),
                              .name = "gs",
                              .loc = offsetof(gon_mem, gs),
                              .obj_type = &std_logic_s.common};
const tarn_rtin_block gp{
    .common = hdr(TARN_RTIK_PROCESS, 3),
    .name = "gp",
    .loc = offsetof(gon_mem, gp),
    .parent = &g_on.common,
    .size = sizeof(proc_area),
    .nbr_child = 0,
    .children = nullptr,
};
namespace {
const tarn_rti_access g_on_children[] = {&gs_sig.common, &gp.common};
}  // namespace
// The location is that of a pointer slot, not of the body: read the pointer in top_mem first, then
// apply the children's offsets to what it points at.
const tarn_rtin_block g_on{
    .common = hdr(TARN_RTIK_IF_GENERATE, 2),
    .name = "g_on",
    .loc = offsetof(top_mem, g_on),
    .parent = &arch.common,
    .size = sizeof(gon_mem),
    .nbr_child = std::size(g_on_children),
    .children = g_on_children,
};
const tarn_rtin_object offs_sig{.common = hdr(TARN_RTIK_SIGNAL, 2),
                                .name = "offs",
                                .loc = offsetof(goff_mem, offs),
                                .obj_type = &std_logic_s.common};
namespace {
const tarn_rti_access g_off_children[] = {&offs_sig.common};
}  // namespace
// Laid out like g_on, but its slot stays null. The record exists even though the body was not
// generated, so the pointer has to be tested before the children are visited.
const tarn_rtin_block g_off{
    .common = hdr(TARN_RTIK_IF_GENERATE, 2),
    .name = "g_off",
    .loc = offsetof(top_mem, g_off),
    .parent = &arch.common,
    .size = sizeof(goff_mem),
    .nbr_child = std::size(g_off_children),
    .children = g_off_children,
};

// gen: for i in 5 downto 3, its range computed into the top memory.
namespace {
// This range sits in the top memory at depth 1, so it needs the instance to be read. The ranges of
// the other generates below are static.
const tarn_rtin_subtype_scalar gen_range_s{
    .common = hdr(TARN_RTIK_SUBTYPE_SCALAR, 1),
    .name = nullptr,
    .basetype = &integer_t.common,
    .range_loc = offsetof(top_mem, gen_range),
};
const tarn_rtin_subtype_scalar gnull_range_s{
    .common = hdr(TARN_RTIK_SUBTYPE_SCALAR),
    .name = nullptr,
    .basetype = &integer_t.common,
    .range_loc = static_loc(offsetof(static_area, gnull_range)),
};
const tarn_rtin_subtype_scalar gpend_range_s{
    .common = hdr(TARN_RTIK_SUBTYPE_SCALAR),
    .name = nullptr,
    .basetype = &integer_t.common,
    .range_loc = static_loc(offsetof(static_area, gpend_range)),
};
// The iterator runs over an enumeration: positions 0 to 1 of state are idle and busy, and done is
// left out. Values of this base type are one byte wide.
const tarn_rtin_subtype_scalar ge_range_s{
    .common = hdr(TARN_RTIK_SUBTYPE_SCALAR),
    .name = nullptr,
    .basetype = &state_t.common,
    .range_loc = static_loc(offsetof(static_area, ge_range)),
};
}  // namespace
// The value is stored in each iteration's own memory, so the three bodies hold 5, 4 and 3 at the
// same offset.
const tarn_rtin_object gen_i{.common = hdr(TARN_RTIK_ITERATOR, 2),
                             .name = "i",
                             .loc = offsetof(gen_iter_mem, i),
                             .obj_type = &gen_range_s.common};
// Also listed by gnull and gpend. That works because all three generates share the layout
// gen_iter_mem, though fs has no parent field to tell which one it was reached through.
const tarn_rtin_object fs_sig{.common = hdr(TARN_RTIK_SIGNAL, 2),
                              .name = "fs",
                              .loc = offsetof(gen_iter_mem, fs),
                              .obj_type = &std_logic_s.common};
const tarn_rtin_block fp{
    .common = hdr(TARN_RTIK_PROCESS, 3),
    .name = "fp",
    .loc = offsetof(gen_iter_mem, fp),
    .parent = &gen.common,
    .size = sizeof(proc_area),
    .nbr_child = 0,
    .children = nullptr,
};
namespace {
const tarn_rti_access gen_children[] = {&gen_i.common, &fs_sig.common, &fp.common};
}  // namespace
// The slot in the top memory points at an array of iteration memories, and size is the stride
// within it. The number of entries is not stored here; it is the length of the iterator's range,
// 3.
const tarn_rtin_block gen{
    .common = hdr(TARN_RTIK_FOR_GENERATE, 2),
    .name = "gen",
    .loc = offsetof(top_mem, gen),
    .parent = &arch.common,
    .size = sizeof(gen_iter_mem),
    .nbr_child = std::size(gen_children),
    .children = gen_children,
};
const tarn_rtin_object gnull_i{.common = hdr(TARN_RTIK_ITERATOR, 2),
                               .name = "i",
                               .loc = offsetof(gen_iter_mem, i),
                               .obj_type = &gnull_range_s.common};
namespace {
const tarn_rti_access gnull_children[] = {&gnull_i.common, &fs_sig.common};
}  // namespace
// Its range, 1 to 0, has length 0 while its slot holds an address that faults when read. A walk
// must take the length first and leave the pointer alone.
const tarn_rtin_block gnull{
    .common = hdr(TARN_RTIK_FOR_GENERATE, 2),
    .name = "gnull",
    .loc = offsetof(top_mem, gnull),
    .parent = &arch.common,
    .size = sizeof(gen_iter_mem),
    .nbr_child = std::size(gnull_children),
    .children = gnull_children,
};
const tarn_rtin_object gpend_i{.common = hdr(TARN_RTIK_ITERATOR, 2),
                               .name = "i",
                               .loc = offsetof(gen_iter_mem, i),
                               .obj_type = &gpend_range_s.common};
namespace {
const tarn_rti_access gpend_children[] = {&gpend_i.common, &fs_sig.common};
}  // namespace
// The reverse of gnull: the range has two values but the slot is null. The length alone does not
// prove that the iterations exist.
const tarn_rtin_block gpend{
    .common = hdr(TARN_RTIK_FOR_GENERATE, 2),
    .name = "gpend",
    .loc = offsetof(top_mem, gpend),
    .parent = &arch.common,
    .size = sizeof(gen_iter_mem),
    .nbr_child = std::size(gpend_children),
    .children = gpend_children,
};
const tarn_rtin_object ge_x{.common = hdr(TARN_RTIK_ITERATOR, 2),
                            .name = "x",
                            .loc = offsetof(ge_iter_mem, x),
                            .obj_type = &ge_range_s.common};
namespace {
const tarn_rti_access ge_children[] = {&ge_x.common};
}  // namespace
// Has its own, different iteration layout, so the stride must come from this size and not from
// that of gen.
const tarn_rtin_block ge{
    .common = hdr(TARN_RTIK_FOR_GENERATE, 2),
    .name = "ge",
    .loc = offsetof(top_mem, ge),
    .parent = &arch.common,
    .size = sizeof(ge_iter_mem),
    .nbr_child = std::size(ge_children),
    .children = ge_children,
};

// b1: a block whose area lies inline in the top memory.
const tarn_rtin_object bs_sig{.common = hdr(TARN_RTIK_SIGNAL, 2),
                              .name = "bs",
                              .loc = offsetof(b1_area, bs),
                              .obj_type = &std_logic_s.common};
// Three levels deep, yet its offset still counts from b1_area, which is itself a part of top_mem.
const tarn_rtin_block bp{
    .common = hdr(TARN_RTIK_PROCESS, 3),
    .name = "bp",
    .loc = offsetof(b1_area, bp),
    .parent = &b1.common,
    .size = sizeof(proc_area),
    .nbr_child = 0,
    .children = nullptr,
};
// Belongs to the memory behind the bg pointer, so reaching it takes the offset of b1, the offset
// of bg, one pointer read and then this offset.
const tarn_rtin_object bgs_sig{.common = hdr(TARN_RTIK_SIGNAL, 3),
                               .name = "bgs",
                               .loc = offsetof(bg_mem, bgs),
                               .obj_type = &std_logic_s.common};
namespace {
const tarn_rti_access bg_children[] = {&bgs_sig.common};
}  // namespace
// The parent record is b1, while the up pointer of bg_mem_ leads to top. Going up therefore has to
// follow the records and the memories side by side.
const tarn_rtin_block bg{
    .common = hdr(TARN_RTIK_IF_GENERATE, 3),
    .name = "bg",
    .loc = offsetof(b1_area, bg),
    .parent = &b1.common,
    .size = sizeof(bg_mem),
    .nbr_child = std::size(bg_children),
    .children = bg_children,
};
namespace {
const tarn_rti_access b1_children[] = {&bs_sig.common, &bp.common, &bg.common};
}  // namespace
// Unlike a generate, a block is no pointer: loc is the start of the area itself. Reading a pointer
// there would take the first bytes of the block for an address.
const tarn_rtin_block b1{
    .common = hdr(TARN_RTIK_BLOCK, 2),
    .name = "b1",
    .loc = offsetof(top_mem, b1),
    .parent = &arch.common,
    .size = sizeof(b1_area),
    .nbr_child = std::size(b1_children),
    .children = b1_children,
};

namespace {
// Declarations come first, then statements. A new item needs an entry here to be found from arch;
// the count follows by std::size.
const tarn_rti_access arch_children[] = {
    &state_t.common, &word_s.common,  &nibble_s.common, &dist_t.common, &small_t.common,
    &comp.common,    &c_const.common, &s_sig.common,    &v_sig.common,  &flags_sig.common,
    &st_sig.common,  &w_sig.common,   &u1.common,       &u2.common,     &u3.common,
    &p0.common,      &g_on.common,    &g_off.common,    &gen.common,    &gnull.common,
    &gpend.common,   &ge.common,      &b1.common,
};
}  // namespace
// The size spans the whole memory, the entity's generics included, since both records start at
// location 0.
const tarn_rtin_block arch{
    .common = hdr(TARN_RTIK_ARCHITECTURE, 1),
    .name = "arch",
    .loc = 0,
    .parent = &entity_top.common,
    .size = sizeof(top_mem),
    .nbr_child = std::size(arch_children),
    .children = arch_children,
};

// Instance memories.
top_mem top;
ent_mem ent1;
ent_mem ent2;
// One entry per value of gen_range, whose length is set to 3. The array and the range have to
// change together, as do ge_iters and ge_range.
gen_iter_mem gen_iters[3];
ge_iter_mem ge_iters[2];
gon_mem g_on_mem;
bg_mem bg_mem_;
// Handed out in order and never given back. With array lengths as their records state them, one
// elaboration takes 45: 2 static, 16 for the declarations of arch, 5 for u1, 9 and 7 for the two
// entities, and 6 for generates and block. New signals must keep the total within 64.
tarn_signal signals[64];

namespace {
// The page right behind the area is made unreadable, so the area may not spill over into it.
static_assert(sizeof(static_area) <= page_size);

int32_t nbr_signals = 0;
// The slot depends on the call order: ps gets signals[0], pbs signals[1] and top.s signals[2].
// Moving a call during elaboration renumbers those that follow.
void* new_signal() { return &signals[nbr_signals++]; }

// The static storage page, and after it a page that cannot be read: the
// iteration array of gnull points there.
void map_static_storage() {
  // The locations in the constant records are computed at compile time, as the constexpr
  // sloc_std_ulogic shows. The storage must thus appear at exactly this address.
  void* want = reinterpret_cast<void*>(static_base);
  // With this flag the call fails when something is already mapped there, where plain MAP_FIXED
  // would silently replace it.
  void* got = mmap(want, 2 * page_size, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
  // Comparing with the wanted address catches both an outright failure and a mapping placed
  // elsewhere. Protection is changed only after that test has passed, so no other page can be hit.
  if (got != want || mprotect(unreadable(), page_size, PROT_NONE) != 0) {
    std::fprintf(stderr, "design_avhpi_fixture: cannot map the static storage\n");
    std::abort();
  }
}

constexpr int64_t ns = 1000000;

void elab_static() {
  static_area& sa = statics();
  sa.std_ulogic_range = {0, 8, DIR_TO, 9};
  // The fields are left, right, direction and length. This range has 2 to the power 32 values, one
  // more than a 32-bit length can hold, and 0 is stored; the counts of time and big do not fit
  // either. A length of 0 is thus no proof of an empty range for these.
  sa.integer_range = {INT32_MIN, INT32_MAX, DIR_TO, 0};
  // 0 to 2147483647 makes 2147483648 values, which still fits because the length is unsigned.
  sa.natural_range = {0, INT32_MAX, DIR_TO, 2147483648u};
  sa.time_range = {INT64_MIN, INT64_MAX, DIR_TO, 0};
  sa.big_range = {0, int64_t{1} << 40, DIR_TO, 0};
  sa.state_range = {0, 2, DIR_TO, 3};
  sa.word_bounds = {0, 3, DIR_TO, 4};
  sa.nibble_bounds = {3, 0, DIR_DOWNTO, 4};
  sa.v_bounds = {7, 0, DIR_DOWNTO, 8};
  sa.flags_bounds = {0, 1, DIR_TO, 2};
  sa.delays_bounds = {0, 2, DIR_TO, 3};
  sa.counts_bounds = {1, 4, DIR_TO, 4};
  sa.tbl_bounds = {{0, 1, DIR_TO, 2}, {0, 2, DIR_TO, 3}};
  sa.rows_bounds = {0, 1, DIR_TO, 2};
  sa.pair_bounds = {0, 1, DIR_TO, 2};
  sa.bigs_bounds = {{0, 1, DIR_TO, 2}, {0, 1, DIR_TO, 2}};
  // Left lies beyond right for an ascending range, so this one is truly empty and its length 0 is
  // exact.
  sa.gnull_range = {1, 0, DIR_TO, 0};
  sa.gpend_range = {0, 1, DIR_TO, 2};
  sa.ge_range = {0, 1, DIR_TO, 2};
  sa.ps = new_signal();
  sa.pc = 7;
  sa.pbs = new_signal();
}

// Fills one memory of the entity. One of the two links must be given: with comp_link null,
// direct_link is used without a further test. w must be at least 1 and no larger than the room in
// b.
void elab_ent(ent_mem& m, comp_area* comp_link, direct_area* direct_link, int32_t w) {
  m.link.rti = &rtl;
  // Points back at the link inside the top memory, whose own first field points here. From ent1
  // the way up leads to the area of u1, and its record says which statement that is.
  m.link.parent = comp_link != nullptr ? &comp_link->link : &direct_link->link;
  m.w = w;
  // For w = 2 this gives 1 downto 0 with length 2, and the loop below fills b[0] and b[1] alone.
  // Bounds and loop must use the same w.
  m.b_bounds = {w - 1, 0, DIR_DOWNTO, static_cast<uint32_t>(w)};
  m.a = new_signal();
  for (int32_t k = 0; k < w; k++) m.b[k] = new_signal();
  m.c = new_signal();
  m.d = new_signal();
  m.e = new_signal();
  m.t = new_signal();
}

void elab_arch() {
  top.link.rti = &arch;
  // Gives 10, 20 and 30 ns, stored in femtoseconds.
  for (int k = 0; k < 3; k++) top.delays[k] = (k + 1) * 10 * ns;
  for (int k = 0; k < 4; k++) top.counts[k] = k + 1;
  // Numbers the elements in storage order with the last dimension running fastest: tbl[1][0] is 3
  // ns and tbl[1][2] is 5 ns. A walk that swaps the dimensions shows up at once.
  for (int i = 0; i < 2; i++)
    for (int j = 0; j < 3; j++) top.tbl[i][j] = (i * 3 + j) * ns;
  // Gives 100 to 103 ns, values that tbl and delays do not contain.
  for (int i = 0; i < 2; i++)
    for (int j = 0; j < 2; j++) top.rows[i][j] = (100 + i * 2 + j) * ns;
  top.c = 42;
  top.gen_range = {5, 3, DIR_DOWNTO, 3};
  top.s = new_signal();
  for (void*& e : top.v) e = new_signal();
  for (void*& e : top.flags) e = new_signal();
  top.st = new_signal();
  for (void*& e : top.w) e = new_signal();

  // The first field leads down to the bound entity's memory, the second names the instance
  // statement.
  top.u1.link = {&ent1, &u1};
  top.u1.w = 4;
  // The component's ports get signals of their own. Port a of u1 and port a of ent1 are separate
  // objects, so their addresses differ although the names agree.
  top.u1.a = new_signal();
  for (void*& e : top.u1.b) e = new_signal();
  elab_ent(ent1, &top.u1, nullptr, 4);
  top.u2.link = {&ent2, &u2};
  // The width 2 sets this instance apart from ent1, which has 4, although both share the same
  // records.
  elab_ent(ent2, nullptr, &top.u2, 2);
  top.u3.link = {nullptr, &u3};

  g_on_mem.up = &top;
  g_on_mem.gs = new_signal();
  top.g_on = &g_on_mem;
  top.g_off = nullptr;
  for (int k = 0; k < 3; k++) {
    gen_iters[k].up = &top;
    // Array order follows the iteration order, which is descending: entry 0 holds 5 and entry 2
    // holds 3. An index value v is thus found at entry 5 - v.
    gen_iters[k].i = 5 - k;
    gen_iters[k].fs = new_signal();
  }
  top.gen = gen_iters;
  top.gnull = unreadable();  // a null range: the array is empty
  top.gpend = nullptr;
  for (int k = 0; k < 2; k++) {
    ge_iters[k].up = &top;
    ge_iters[k].x = static_cast<uint8_t>(k);
  }
  top.ge = ge_iters;
  top.b1.bs = new_signal();
  // b1 has no memory of its own to point at. Its area is found again from top by adding the offset
  // of b1.
  bg_mem_.up = &top;  // blocks in between lie inline
  bg_mem_.bgs = new_signal();
  top.b1.bg = &bg_mem_;
}
}  // namespace
}  // namespace fx

extern "C" {
namespace {
// Packages are listed, libraries are not; a library is reached through the parent of its package.
const tarn_rti_access top_children[] = {&fx::pkg_standard.common, &fx::pkg_1164.common,
                                        &fx::pkg_work.common};
}  // namespace
// The parent field is used for the way down here: it names the top architecture, whose memory is
// published separately through __tarn_rti_top_instance.
const tarn_rtin_block __tarn_rti_top{
    .common = {.kind = TARN_RTIK_TOP, .depth = 0, .mode = 0, .max_depth = 0},
    .name = nullptr,
    .loc = 0,
    .parent = &fx::arch.common,
    .size = 0,
    .nbr_child = std::size(top_children),
    .children = top_children,
};

const char __tarn_flag_string[] = "93iT-";

void __tarn_ELABORATE() {
  // A second run would try to map the same address again and abort, and it would also use up
  // further signals. Later calls therefore return at once.
  static bool done = false;
  if (done) return;
  done = true;
  // Has to come first, because elab_static writes into the page mapped here.
  fx::map_static_storage();
  fx::elab_static();
  // A null parent marks the root, where a walk upwards through the links ends.
  fx::top.link.parent = nullptr;
  __tarn_rti_top_instance = &fx::top;
  __tarn_rti_top_ptr = &__tarn_rti_top;
  fx::elab_arch();
}
}
