// A VITAL-style test design for the SDF annotation, laid down as its
// run-time information records and instance memories:
//
//   package std.standard: integer, natural, time
//   package ieee.std_logic_1164: std_ulogic, std_logic, std_logic_vector
//   package ieee.vital_timing: VitalTransitionType, VitalDelayType,
//     VitalDelayType01, VitalDelayArrayType, VitalDelayArrayType01
//   entity top (generic tpd_x_z : VitalDelayType01; ports x in, z out)
//   architecture arch of top:
//     component inv, component vec;
//     u1: inv; u2: entity inv(vital); u3: vec; b1: block with u4: inv
//   entity inv (generics tpd_a_y, tipd_a : VitalDelayType01,
//     tpw_a_posedge : VitalDelayType; ports a in, y out)
//   entity vec (generics tpd_a_y : VitalDelayArrayType01(0 to 7),
//     tpd_a_q : VitalDelayArrayType01(0 to 3),
//     tpd_n_q : VitalDelayArrayType01(0 to 0),
//     tsetup_d_clk_noedge_posedge, thold_d_clk_noedge_posedge :
//     VitalDelayArrayType(0 to 0);
//     ports a in (0 to 3), y out (1 downto 0), d, clk in, q out,
//     n in (1 to 0))
//
// Every delay generic starts at 7 fs. The start hook of the design, run
// after the annotation, prints every generic in femtoseconds.
//
// The environment variable TARN_VITAL_VARIANT=no01, noarray01 or nodelay
// elaborates the design with a vital_timing package that lacks
// VitalDelayType01, VitalDelayArrayType01 or VitalDelayType.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "orb-hooks.hpp"
#include "orb-main.hpp"
#include "orb-rtis.hpp"
#include "orb-signals.hpp"

namespace {
// Builds the common header that opens each record. Depth and mode default to zero, so a call
// passes only what differs: packages, entities and instances in the top architecture give depth 1,
// while block b1 and the instance inside it give 2.
constexpr tarn_rti_common hdr(tarn_rtik kind, uint8_t depth = 0, uint8_t mode = 0) {
  return {.kind = kind, .depth = depth, .mode = mode, .max_depth = 0};
}
constexpr uint8_t mode_in = tarn_rti_signal_mode_in;
constexpr uint8_t mode_out = tarn_rti_signal_mode_out;

// Memory of one inv instance. The object records find the generics and ports through offsetof on
// this struct, so members can move freely, but changing the type of one also means changing its
// type record. A two-element array holds one tr01/tr10 pair; tplain is the single delay that the
// records call tpw_a_posedge.
struct inv_mem {
  tarn_entity_link_type link;
  int64_t tpd_a_y[2];
  int64_t tipd_a[2];
  int64_t tplain;
  void* a;
  void* y;
};

// Memory of the vec instance, with delay pairs laid out as [element][edge]. The array lengths
// match the port sizes: tpd_a_y needs 4 inputs times 2 outputs, so 8 pairs, and tpd_a_q needs 4
// times 1. Each length is repeated in the range and in the byte size of the matching subtype
// record, so all three change together.
struct vec_mem {
  tarn_entity_link_type link;
  int64_t tpd_a_y[8][2];
  int64_t tpd_a_q[4][2];
  int64_t tpd_n_q[1][2];
  int64_t tsetup[1];
  int64_t thold[1];
  void* a[4];
  void* y[2];
  void* d;
  void* clk;
  void* q;
  // The port has the null range 1 to 0 and so no elements. This member only gives its record an
  // offset, and elaboration gives it no signal.
  void* n;
};

// The slot an instantiation statement occupies in its parent's memory. Its link points down to the
// memory of the instance and to the instance record, while the entity link in that memory points
// back up to this slot.
struct comp_area {
  tarn_component_link_type link;
};

// The block has its own struct because the location of u4 is counted from the start of the block,
// not from the start of top_mem.
struct b1_area {
  comp_area u4;
};

// Memory of the root instance. What belongs to the entity comes first and what belongs to the
// architecture starts at u1; the size in the entity record relies on that split.
struct top_mem {
  tarn_entity_link_type link;
  int64_t tpd_x_z[2];
  void* x;
  void* z;
  comp_area u1;
  comp_area u2;
  comp_area u3;
  b1_area b1;
};

// Static storage: range records of the types and anonymous subtypes.
struct static_area {
  // These can be filled at run time because the type records store only their addresses. The
  // elaboration procedure must set them before anything reads a bound or a length.
  tarn_range_i32 natural_range;
  tarn_range_i64 time_range;
  tarn_range_e8 std_ulogic_range;
  tarn_range_e8 tr01_tr10;  // index of VitalDelayType01
  tarn_range_i32 r0_7, r0_3, r0_0, r1_downto_0, r1_to_0;
} sa;

// Static storage starts zeroed, so any pointer that elaboration does not set stays null. The
// instances are separate objects, joined to top only through the links.
top_mem top;
inv_mem inv1, inv2, inv4;
vec_mem vec3;
// Real, aligned signal records: the walks read them.
tarn_signal signal_records[32];

// std.standard
const tarn_rtin_library lib_std{.common = hdr(TARN_RTIK_LIBRARY), .name = "std"};
const tarn_rtin_library lib_ieee{.common = hdr(TARN_RTIK_LIBRARY), .name = "ieee"};
const tarn_rtin_library lib_work{.common = hdr(TARN_RTIK_LIBRARY), .name = "work"};
const tarn_rtin_type_scalar integer_t{.common = hdr(TARN_RTIK_TYPE_I32), .name = "integer"};
// The range is given as a static address, not as an offset into an instance, since it is the same
// for the whole design.
const tarn_rtin_subtype_scalar natural_s{.common = hdr(TARN_RTIK_SUBTYPE_SCALAR),
                                         .name = "natural",
                                         .basetype = &integer_t.common,
                                         .range_loc = TARN_RTI_STATIC_LOC(sa.natural_range)};
// The femtosecond is the base unit with value 1 and the picosecond counts 1000 of them, so a
// stored delay of 7 means 7 fs and 2 ps would be stored as 2000.
const tarn_rtin_unit fs_u{.common = hdr(TARN_RTIK_UNIT), .name = "fs", .value = {.unit_64 = 1}};
const tarn_rtin_unit ps_u{.common = hdr(TARN_RTIK_UNIT), .name = "ps", .value = {.unit_64 = 1000}};
const tarn_rti_access time_units[] = {&fs_u.common, &ps_u.common};
const tarn_rtin_type_physical time_p{
    .common = hdr(TARN_RTIK_TYPE_P64), .name = "time", .nbr = 2, .units = time_units};
// The physical type and this subtype are both called time, and the package lists both. Objects and
// elements of type time refer to the subtype, which adds the range.
const tarn_rtin_subtype_scalar time_s{.common = hdr(TARN_RTIK_SUBTYPE_SCALAR),
                                      .name = "time",
                                      .basetype = &time_p.common,
                                      .range_loc = TARN_RTI_STATIC_LOC(sa.time_range)};
const tarn_rti_access standard_children[] = {&integer_t.common, &natural_s.common, &time_p.common,
                                             &time_s.common};
const tarn_rtin_block pkg_standard{.common = hdr(TARN_RTIK_PACKAGE, 1),
                                   .name = "standard",
                                   .loc = 0,
                                   .parent = &lib_std.common,
                                   .size = 0,
                                   .nbr_child = std::size(standard_children),
                                   .children = standard_children};

// ieee.std_logic_1164
constexpr tarn_rti_name std_ulogic_names[] = {"'U'", "'X'", "'0'", "'1'", "'Z'",
                                              "'W'", "'L'", "'H'", "'-'"};
// The position of a literal in the name table is its value, so '0' is 2 and '1' is 3. The nine
// literals agree with the range 0 to 8 set during elaboration.
const tarn_rtin_type_enum std_ulogic_t{
    .common = hdr(TARN_RTIK_TYPE_E8), .name = "std_ulogic", .nbr = 9, .names = std_ulogic_names};
const tarn_rtin_subtype_scalar std_logic_s{.common = hdr(TARN_RTIK_SUBTYPE_SCALAR),
                                           .name = "std_logic",
                                           .basetype = &std_ulogic_t.common,
                                           .range_loc = TARN_RTI_STATIC_LOC(sa.std_ulogic_range)};
// Shared by every unconstrained array here that is indexed by natural: std_logic_vector and both
// delay array types.
const tarn_rti_access natural_index[] = {&natural_s.common};
const tarn_rtin_type_array std_logic_vector_t{.common = hdr(TARN_RTIK_TYPE_ARRAY),
                                              .name = "std_logic_vector",
                                              .element = &std_logic_s.common,
                                              .nbr_dim = 1,
                                              .indexes = natural_index};
const tarn_rti_access std_logic_1164_children[] = {&std_ulogic_t.common, &std_logic_s.common,
                                                   &std_logic_vector_t.common};
const tarn_rtin_block pkg_1164{.common = hdr(TARN_RTIK_PACKAGE, 1),
                               .name = "std_logic_1164",
                               .loc = 0,
                               .parent = &lib_ieee.common,
                               .size = 0,
                               .nbr_child = std::size(std_logic_1164_children),
                               .children = std_logic_1164_children};

// ieee.vital_timing
constexpr tarn_rti_name transition_names[] = {"tr01", "tr10", "tr0z", "trz1", "tr1z", "trz0"};
// The order of the names matters: tr01 is 0 and tr10 is 1, which is why the range 0 to 1 selects
// these two edges for the delay pair.
const tarn_rtin_type_enum transition_t{.common = hdr(TARN_RTIK_TYPE_E8),
                                       .name = "vitaltransitiontype",
                                       .nbr = 6,
                                       .names = transition_names};
// It has the same kind, base type and range as the subtype time, so only its name and its own
// record tell the two apart.
const tarn_rtin_subtype_scalar delay_s{.common = hdr(TARN_RTIK_SUBTYPE_SCALAR),
                                       .name = "vitaldelaytype",
                                       .basetype = &time_p.common,
                                       .range_loc = TARN_RTI_STATIC_LOC(sa.time_range)};
// A constrained array type declaration: the subtype and its anonymous base
// type share the stored name.
constexpr char delay01_name[] = "vitaldelaytype01";
const tarn_rti_access transition_index[] = {&transition_t.common};
// Both records take the name from one array because two equal string literals need not have the
// same address.
const tarn_rtin_type_array delay01_base{.common = hdr(TARN_RTIK_TYPE_ARRAY),
                                        .name = delay01_name,
                                        .element = &time_s.common,
                                        .nbr_dim = 1,
                                        .indexes = transition_index};
// The constrained form: two 64-bit delays, 16 bytes in all, at index 0 for tr01 and 1 for tr10.
const tarn_rtin_subtype_array delay01_s{.common = hdr(TARN_RTIK_SUBTYPE_ARRAY),
                                        .name = delay01_name,
                                        .basetype = &delay01_base.common,
                                        .bounds = TARN_RTI_STATIC_LOC(sa.tr01_tr10),
                                        .valsize = 2 * sizeof(int64_t),
                                        .sigsize = 0};
const tarn_rtin_type_array delay_array_t{.common = hdr(TARN_RTIK_TYPE_ARRAY),
                                         .name = "vitaldelayarraytype",
                                         .element = &delay_s.common,
                                         .nbr_dim = 1,
                                         .indexes = natural_index};
// The element is itself a constrained array, so one element takes 16 bytes, against 8 for an
// element of the plain delay array.
const tarn_rtin_type_array delay_array01_t{.common = hdr(TARN_RTIK_TYPE_ARRAY),
                                           .name = "vitaldelayarraytype01",
                                           .element = &delay01_s.common,
                                           .nbr_dim = 1,
                                           .indexes = natural_index};

const tarn_rti_access vital_children[] = {&transition_t.common, &delay_s.common, &delay01_s.common,
                                          &delay_array_t.common, &delay_array01_t.common};
// A variant drops types from the list of the package but not the records themselves. The generics
// and the array type still point at the pair type, so it can be reached from an object yet not
// found among the children of the package.
const tarn_rti_access vital_no01_children[] = {&transition_t.common, &delay_s.common,
                                               &delay_array_t.common, &delay_array01_t.common};
const tarn_rti_access vital_noarray01_children[] = {&transition_t.common, &delay_s.common,
                                                    &delay01_s.common, &delay_array_t.common};
// This variant leaves out the plain delay array along with its element type, so two entries are
// gone, where the other variants lose one.
const tarn_rti_access vital_nodelay_children[] = {&transition_t.common, &delay01_s.common,
                                                  &delay_array01_t.common};
// The variants differ only in their children. Each keeps the same name and library parent, so a
// search by name finds whichever package the chosen top record lists.
constexpr tarn_rtin_block vital_package(uint32_t n, tarn_rti_array children) {
  return {.common = hdr(TARN_RTIK_PACKAGE, 1),
          .name = "vital_timing",
          .loc = 0,
          .parent = &lib_ieee.common,
          .size = 0,
          .nbr_child = n,
          .children = children};
}
const tarn_rtin_block pkg_vital = vital_package(std::size(vital_children), vital_children);
const tarn_rtin_block pkg_vital_no01 =
    vital_package(std::size(vital_no01_children), vital_no01_children);
const tarn_rtin_block pkg_vital_noarray01 =
    vital_package(std::size(vital_noarray01_children), vital_noarray01_children);
const tarn_rtin_block pkg_vital_nodelay =
    vital_package(std::size(vital_nodelay_children), vital_nodelay_children);

// Anonymous constrained subtypes of the generics and ports.
constexpr tarn_rtin_subtype_array array_subtype(tarn_rti_access base, tarn_rti_loc bounds,
                                                uint32_t valsize) {
  // A null name marks the subtype as anonymous. The bounds are a static address, and valsize is
  // the size of the whole array in bytes, which must equal element count times element size.
  return {.common = hdr(TARN_RTIK_SUBTYPE_ARRAY),
          .name = nullptr,
          .basetype = base,
          .bounds = bounds,
          .valsize = valsize,
          .sigsize = 0};
}
// Eight pairs of 16 bytes make 128 bytes, the same as the tpd_a_y member of vec_mem.
const tarn_rtin_subtype_array d01_0_7 =
    array_subtype(&delay_array01_t.common, TARN_RTI_STATIC_LOC(sa.r0_7), 8 * 16);
const tarn_rtin_subtype_array d01_0_3 =
    array_subtype(&delay_array01_t.common, TARN_RTI_STATIC_LOC(sa.r0_3), 4 * 16);
const tarn_rtin_subtype_array d01_0_0 =
    array_subtype(&delay_array01_t.common, TARN_RTI_STATIC_LOC(sa.r0_0), 16);
// One plain delay of 8 bytes. The setup and hold generics share this subtype, as both have the
// range 0 to 0.
const tarn_rtin_subtype_array d_0_0 =
    array_subtype(&delay_array_t.common, TARN_RTI_STATIC_LOC(sa.r0_0), 8);
const tarn_rtin_subtype_array slv_0_3 =
    array_subtype(&std_logic_vector_t.common, TARN_RTI_STATIC_LOC(sa.r0_3), 4);
// The only descending range: the leftmost element has index 1, so y[0] in memory stands for y(1)
// if elements are stored from left to right.
const tarn_rtin_subtype_array slv_1_0 =
    array_subtype(&std_logic_vector_t.common, TARN_RTI_STATIC_LOC(sa.r1_downto_0), 2);
// An ascending range from 1 to 0 is empty, hence the value size of 0. It gives the design a port
// with no elements at all.
const tarn_rtin_subtype_array slv_null =
    array_subtype(&std_logic_vector_t.common, TARN_RTI_STATIC_LOC(sa.r1_to_0), 0);

constexpr tarn_rtin_object object(tarn_rtik kind, uint8_t mode, const char* name, size_t loc,
                                  tarn_rti_access type) {
  // The location is an offset from the start of the instance memory, so one record serves every
  // instance of the entity. The three inv instances share theirs and differ only in the base
  // address.
  return {.common = hdr(kind, 1, mode), .name = name, .loc = loc, .obj_type = type};
}
constexpr tarn_rtin_object generic(const char* name, size_t loc, tarn_rti_access type) {
  return object(TARN_RTIK_GENERIC, 0, name, loc, type);
}
constexpr tarn_rtin_object port(const char* name, uint8_t mode, size_t loc, tarn_rti_access type) {
  return object(TARN_RTIK_PORT, mode, name, loc, type);
}

// Entity inv and architecture vital.
const tarn_rtin_object inv_tpd = generic("tpd_a_y", offsetof(inv_mem, tpd_a_y), &delay01_s.common);
const tarn_rtin_object inv_tipd = generic("tipd_a", offsetof(inv_mem, tipd_a), &delay01_s.common);
// The record name and the member name differ here; a lookup goes by the record name, and the
// offset leads to tplain.
const tarn_rtin_object inv_tplain = generic("tpw_a_posedge", offsetof(inv_mem, tplain), &delay_s.common);
const tarn_rtin_object inv_a = port("a", mode_in, offsetof(inv_mem, a), &std_logic_s.common);
const tarn_rtin_object inv_y = port("y", mode_out, offsetof(inv_mem, y), &std_logic_s.common);
const tarn_rti_access inv_children[] = {&inv_tpd.common, &inv_tipd.common, &inv_tplain.common,
                                        &inv_a.common, &inv_y.common};
const tarn_rtin_block inv_entity{.common = hdr(TARN_RTIK_ENTITY, 1),
                                 .name = "inv",
                                 .loc = 0,
                                 .parent = &lib_work.common,
                                 .size = sizeof(inv_mem),
                                 .nbr_child = std::size(inv_children),
                                 .children = inv_children};
// The architecture declares nothing of its own, so it has no children and its size equals that of
// the entity. Ports and generics are reached through the parent.
const tarn_rtin_block inv_arch{.common = hdr(TARN_RTIK_ARCHITECTURE, 1),
                               .name = "vital",
                               .loc = 0,
                               .parent = &inv_entity.common,
                               .size = sizeof(inv_mem),
                               .nbr_child = 0,
                               .children = nullptr};

// Entity vec and architecture vital.
const tarn_rtin_object vec_tpd_a_y =
    generic("tpd_a_y", offsetof(vec_mem, tpd_a_y), &d01_0_7.common);
const tarn_rtin_object vec_tpd_a_q =
    generic("tpd_a_q", offsetof(vec_mem, tpd_a_q), &d01_0_3.common);
// The generic holds one delay pair although its input port n has no elements, so the number of
// delays and the number of port pairs disagree on purpose of the range 0 to 0.
const tarn_rtin_object vec_tpd_n_q =
    generic("tpd_n_q", offsetof(vec_mem, tpd_n_q), &d01_0_0.common);
const tarn_rtin_object vec_tsetup =
    generic("tsetup_d_clk_noedge_posedge", offsetof(vec_mem, tsetup), &d_0_0.common);
const tarn_rtin_object vec_thold =
    generic("thold_d_clk_noedge_posedge", offsetof(vec_mem, thold), &d_0_0.common);
const tarn_rtin_object vec_a = port("a", mode_in, offsetof(vec_mem, a), &slv_0_3.common);
const tarn_rtin_object vec_y = port("y", mode_out, offsetof(vec_mem, y), &slv_1_0.common);
const tarn_rtin_object vec_d = port("d", mode_in, offsetof(vec_mem, d), &std_logic_s.common);
const tarn_rtin_object vec_clk = port("clk", mode_in, offsetof(vec_mem, clk), &std_logic_s.common);
const tarn_rtin_object vec_q = port("q", mode_out, offsetof(vec_mem, q), &std_logic_s.common);
const tarn_rtin_object vec_n = port("n", mode_in, offsetof(vec_mem, n), &slv_null.common);
// The count in the entity record is taken from this array with std::size, so a new port or generic
// needs only an entry here besides its record and its member.
const tarn_rti_access vec_children[] = {
    &vec_tpd_a_y.common, &vec_tpd_a_q.common, &vec_tpd_n_q.common, &vec_tsetup.common,
    &vec_thold.common,   &vec_a.common,       &vec_y.common,       &vec_d.common,
    &vec_clk.common,     &vec_q.common,       &vec_n.common};
const tarn_rtin_block vec_entity{.common = hdr(TARN_RTIK_ENTITY, 1),
                                 .name = "vec",
                                 .loc = 0,
                                 .parent = &lib_work.common,
                                 .size = sizeof(vec_mem),
                                 .nbr_child = std::size(vec_children),
                                 .children = vec_children};
const tarn_rtin_block vec_arch{.common = hdr(TARN_RTIK_ARCHITECTURE, 1),
                               .name = "vital",
                               .loc = 0,
                               .parent = &vec_entity.common,
                               .size = sizeof(vec_mem),
                               .nbr_child = 0,
                               .children = nullptr};

// Entity top and architecture arch.
const tarn_rtin_object top_tpd = generic("tpd_x_z", offsetof(top_mem, tpd_x_z), &delay01_s.common);
const tarn_rtin_object top_x = port("x", mode_in, offsetof(top_mem, x), &std_logic_s.common);
const tarn_rtin_object top_z = port("z", mode_out, offsetof(top_mem, z), &std_logic_s.common);
const tarn_rti_access top_entity_children[] = {&top_tpd.common, &top_x.common, &top_z.common};
// The size stops at the first member of the architecture: the entity covers the link, the generic
// and the two ports, while the record of arch covers all of top_mem.
const tarn_rtin_block top_entity{.common = hdr(TARN_RTIK_ENTITY, 1),
                                 .name = "top",
                                 .loc = 0,
                                 .parent = &lib_work.common,
                                 .size = offsetof(top_mem, u1),
                                 .nbr_child = std::size(top_entity_children),
                                 .children = top_entity_children};
const tarn_rtin_component inv_comp{
    .common = hdr(TARN_RTIK_COMPONENT, 1), .name = "inv", .nbr_child = 0, .children = nullptr};
const tarn_rtin_component vec_comp{
    .common = hdr(TARN_RTIK_COMPONENT, 1), .name = "vec", .nbr_child = 0, .children = nullptr};
// The records form cycles: arch lists u1 as a child and u1 names arch as its parent. A const
// object cannot be declared without an initializer unless it is extern, hence this forward
// declaration.
extern const tarn_rtin_block arch, b1;
const tarn_rtin_instance u1{.common = hdr(TARN_RTIK_INSTANCE, 1),
                            .name = "u1",
                            .loc = offsetof(top_mem, u1),
                            .parent = &arch.common,
                            .instance = &inv_comp.common};
// A direct entity instantiation, so this record points at the entity where u1 points at a
// component. Its slot in memory has the same form as the others.
const tarn_rtin_instance u2{.common = hdr(TARN_RTIK_INSTANCE, 1),
                            .name = "u2",
                            .loc = offsetof(top_mem, u2),
                            .parent = &arch.common,
                            .instance = &inv_entity.common};
const tarn_rtin_instance u3{.common = hdr(TARN_RTIK_INSTANCE, 1),
                            .name = "u3",
                            .loc = offsetof(top_mem, u3),
                            .parent = &arch.common,
                            .instance = &vec_comp.common};
// Two offsets add up to the slot of u4: that of b1 within top_mem, then that of u4 within b1_area.
// A walk has to apply the first before it descends into the block.
const tarn_rtin_instance u4{.common = hdr(TARN_RTIK_INSTANCE, 2),
                            .name = "u4",
                            .loc = offsetof(b1_area, u4),
                            .parent = &b1.common,
                            .instance = &inv_comp.common};
const tarn_rti_access b1_children[] = {&u4.common};
const tarn_rtin_block b1{.common = hdr(TARN_RTIK_BLOCK, 2),
                         .name = "b1",
                         .loc = offsetof(top_mem, b1),
                         .parent = &arch.common,
                         .size = sizeof(b1_area),
                         .nbr_child = std::size(b1_children),
                         .children = b1_children};
// The component declarations are children beside the instances, so a walk over the architecture
// meets entries that have no memory of their own.
const tarn_rti_access arch_children[] = {&inv_comp.common, &vec_comp.common, &u1.common,
                                         &u2.common,       &u3.common,       &b1.common};
const tarn_rtin_block arch{.common = hdr(TARN_RTIK_ARCHITECTURE, 1),
                           .name = "arch",
                           .loc = 0,
                           .parent = &top_entity.common,
                           .size = sizeof(top_mem),
                           .nbr_child = std::size(arch_children),
                           .children = arch_children};

// The top records of the variants.
constexpr tarn_rtin_block top_record(tarn_rti_array children) {
  // The child count is fixed at 3, so each package list passed in must hold exactly three entries:
  // standard, std_logic_1164 and one form of vital_timing. The parent is the root architecture.
  return {.common = hdr(TARN_RTIK_TOP),
          .name = nullptr,
          .loc = 0,
          .parent = &arch.common,
          .size = 0,
          .nbr_child = 3,
          .children = children};
}
const tarn_rti_access no01_packages[] = {&pkg_standard.common, &pkg_1164.common,
                                         &pkg_vital_no01.common};
const tarn_rti_access noarray01_packages[] = {&pkg_standard.common, &pkg_1164.common,
                                              &pkg_vital_noarray01.common};
const tarn_rti_access nodelay_packages[] = {&pkg_standard.common, &pkg_1164.common,
                                            &pkg_vital_nodelay.common};
const tarn_rtin_block top_no01 = top_record(no01_packages);
const tarn_rtin_block top_noarray01 = top_record(noarray01_packages);
const tarn_rtin_block top_nodelay = top_record(nodelay_packages);

int32_t nbr_signals = 0;
// Hands out the next record and never takes one back. Elaboration uses 17 of the 32: 2 for top, 2
// for each of the three inv instances and 9 for vec. A larger design has to raise the array size
// with it.
void* new_signal() { return &signal_records[nbr_signals++]; }

// A nonzero start value that is easy to recognise: a generic still printed as 7 was either left
// alone by the annotation or set to that same value.
constexpr int64_t initial = 7;

// Sets the upward link, the start values and the signals of one instance. Only the address of the
// parent slot is stored, and the caller fills that slot with the downward link, so both halves are
// needed before a walk can go either way.
void elab_inv(inv_mem& m, comp_area& link) {
  m.link = {&inv_arch, &link.link};
  m.tpd_a_y[0] = m.tpd_a_y[1] = initial;
  m.tipd_a[0] = m.tipd_a[1] = initial;
  m.tplain = initial;
  m.a = new_signal();
  m.y = new_signal();
}

// Does for vec what elab_inv does for inv. The signals are taken in the order a, y, d, clk, q, so
// the elements of a port get consecutive records; n takes none.
void elab_vec(vec_mem& m, comp_area& link) {
  m.link = {&vec_arch, &link.link};
  for (auto& e : m.tpd_a_y) e[0] = e[1] = initial;
  for (auto& e : m.tpd_a_q) e[0] = e[1] = initial;
  m.tpd_n_q[0][0] = m.tpd_n_q[0][1] = initial;
  m.tsetup[0] = m.thold[0] = initial;
  for (void*& s : m.a) s = new_signal();
  for (void*& s : m.y) s = new_signal();
  m.d = new_signal();
  m.clk = new_signal();
  m.q = new_signal();
}

// Prints one line per generic, the name followed by its values, such as "tpd_x_z 7 7" for an
// untouched pair. The cast is there because int64_t need not be long long, which the format
// expects.
void put_values(const char* name, const int64_t* v, int n) {
  std::printf("%s", name);
  for (int i = 0; i < n; i++) std::printf(" %lld", static_cast<long long>(v[i]));
  std::printf("\n");
}

// Prefixes each generic with the path of its instance. The longest name, b1.u4.tpw_a_posedge, is
// far below the 64 characters of the buffer; snprintf would cut a longer one short.
void put_inv(const char* path, const inv_mem& m) {
  char name[64];
  std::snprintf(name, sizeof name, "%s.tpd_a_y", path);
  put_values(name, m.tpd_a_y, 2);
  std::snprintf(name, sizeof name, "%s.tipd_a", path);
  put_values(name, m.tipd_a, 2);
  std::snprintf(name, sizeof name, "%s.tpw_a_posedge", path);
  put_values(name, &m.tplain, 1);
}

// Every generic after the annotation.
void print_generics() {
  std::printf("generics:\n");
  put_values("tpd_x_z", top.tpd_x_z, 2);
  put_inv("u1", inv1);
  put_inv("u2", inv2);
  // The nested arrays are contiguous, so they print flat: element i, edge j comes out at place
  // 2*i+j. Element 3 of tpd_a_y is thus the seventh and eighth number of its line.
  put_values("u3.tpd_a_y", &vec3.tpd_a_y[0][0], 16);
  put_values("u3.tpd_a_q", &vec3.tpd_a_q[0][0], 8);
  put_values("u3.tpd_n_q", &vec3.tpd_n_q[0][0], 2);
  put_values("u3.tsetup_d_clk_noedge_posedge", vec3.tsetup, 1);
  put_values("u3.thold_d_clk_noedge_posedge", vec3.thold, 1);
  put_inv("b1.u4", inv4);
}

// The place in the initializer decides when the function is called, so print_generics has to stay
// in the fourth slot; the other four hooks are unused.
const hooks_type print_hooks{nullptr, nullptr, nullptr, print_generics, nullptr};
}  // namespace

extern "C" {
namespace {
const tarn_rti_access top_packages[] = {&pkg_standard.common, &pkg_1164.common, &pkg_vital.common};
}  // namespace
// The default design with the complete vital_timing package. Elaboration makes it the active
// record unless a variant is chosen.
const tarn_rtin_block __tarn_rti_top = top_record(top_packages);

const char __tarn_flag_string[] = "93iT-";

void __tarn_ELABORATE() {
  // Each range gives left, right, direction and length. The length is written out and must agree
  // with the bounds: 0 to 7 has 8 elements and 1 to 0 ascending has 0. The full 64-bit time range
  // has 2^64 values, a count that wraps to 0.
  sa.natural_range = {0, INT32_MAX, DIR_TO, 2147483648u};
  sa.time_range = {INT64_MIN, INT64_MAX, DIR_TO, 0};
  sa.std_ulogic_range = {0, 8, DIR_TO, 9};
  sa.tr01_tr10 = {0, 1, DIR_TO, 2};
  sa.r0_7 = {0, 7, DIR_TO, 8};
  sa.r0_3 = {0, 3, DIR_TO, 4};
  sa.r0_0 = {0, 0, DIR_TO, 1};
  sa.r1_downto_0 = {1, 0, DIR_DOWNTO, 2};
  sa.r1_to_0 = {1, 0, DIR_TO, 0};

  // The complete package is set first, so an unset variable or an unknown variant name leaves it
  // in force.
  __tarn_rti_top_ptr = &__tarn_rti_top;
  if (const char* v = std::getenv("TARN_VITAL_VARIANT")) {
    if (std::strcmp(v, "no01") == 0) __tarn_rti_top_ptr = &top_no01;
    if (std::strcmp(v, "noarray01") == 0) __tarn_rti_top_ptr = &top_noarray01;
    if (std::strcmp(v, "nodelay") == 0) __tarn_rti_top_ptr = &top_nodelay;
  }
  __tarn_rti_top_instance = &top;
  // The root has no enclosing instance, so its parent link is null and a walk upwards ends here.
  top.link = {&arch, nullptr};
  top.tpd_x_z[0] = top.tpd_x_z[1] = initial;
  top.x = new_signal();
  top.z = new_signal();
  // The same two steps serve each instance: the slot gets the memory and the instance record, then
  // the elaboration helper links the memory back to the slot. The order between them is free,
  // since the helper uses only the address of the slot.
  top.u1.link = {&inv1, &u1};
  elab_inv(inv1, top.u1);
  top.u2.link = {&inv2, &u2};
  elab_inv(inv2, top.u2);
  top.u3.link = {&vec3, &u3};
  elab_vec(vec3, top.u3);
  top.b1.u4.link = {&inv4, &u4};
  elab_inv(inv4, top.b1.u4);
  // Registration only stores the hook for later. Printing here would show the start values, as the
  // annotation has not yet run.
  orb::hooks::register_hooks(&print_hooks);
}
}
