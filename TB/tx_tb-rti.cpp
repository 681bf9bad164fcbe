// Entity tx_tb and architecture behavior: the run-time description of the
// test bench, laid over tx_tb_instance, and the top of the description tree.
#include "numeric_std.hpp"
#include "std_logic_1164.hpp"
#include "std_logic_unsigned.hpp"
#include "tx.hpp"
#include "tx_tb.hpp"

// Constant tables describe the test bench in the way those of tx describe the transmitter, with
// offsets into tx_tb_instance, and add the root from which the whole description is reached. The
// component has a table of its own, with ports placed relative to the uut area; the instance entry
// joins it to the test bench by giving the area's offset. From the root, one link leads to the
// test bench architecture, and the children are the packages. The multiplier defined here is the
// one constant kept in static storage instead of in the instance.
extern "C" const int32_t work__tx_tb__ARCH__behavior__ck_period_mult = 5;

namespace {
// The subtypes of the objects declared with an index constraint.
TARN_SLV_SUBTYPE_DOWNTO(tx_d_in_subtype, 7, 0)
TARN_SLV_SUBTYPE_DOWNTO(d_in_subtype, 7, 0)
TARN_SLV_SUBTYPE_DOWNTO(dinp_subtype, 7, 0)
}  // namespace

extern "C" {

// The test bench has no ports, hence no children. Its parent is the same library object that
// entity tx names, so both entities hang under one library.
const tarn_rtin_block work__tx_tb__RTI{
    .common = {.kind = TARN_RTIK_ENTITY, .depth = 1, .mode = 0, .max_depth = 0},
    .name = "tx_tb",
    .loc = 0,
    .parent = &work__RTI.common,
    .size = tx_tb_entity_size,
    .nbr_child = 0,
    .children = nullptr,
};

// Constants: the times in the instance memory, ck_period_mult static.
const tarn_rtin_object work__tx_tb__ARCH__behavior__clk_period__RTI{
    .common = {.kind = TARN_RTIK_CONSTANT, .depth = 1, .mode = 0, .max_depth = 0},
    .name = "clk_period",
    .loc = offsetof(tx_tb_instance, clk_period),
    .obj_type = &std__standard__time__RTI.common,
};
// This location is the address of the static constant above, not an offset into the instance, and
// the depth is 0 where the two time constants have 1. Depth and location belong together: if the
// constant moved into the instance, both would have to change.
const tarn_rtin_object work__tx_tb__ARCH__behavior__ck_period_mult__RTI{
    .common = {.kind = TARN_RTIK_CONSTANT, .depth = 0, .mode = 0, .max_depth = 0},
    .name = "ck_period_mult",
    .loc = TARN_RTI_STATIC_LOC(work__tx_tb__ARCH__behavior__ck_period_mult),
    .obj_type = &std__standard__integer__RTI.common,
};
// Back to an offset in the instance: this time has a slot in each tx_tb_instance, so its value is
// not found in this table.
const tarn_rtin_object work__tx_tb__ARCH__behavior__ck_en_period__RTI{
    .common = {.kind = TARN_RTIK_CONSTANT, .depth = 1, .mode = 0, .max_depth = 0},
    .name = "ck_en_period",
    .loc = offsetof(tx_tb_instance, ck_en_period),
    .obj_type = &std__standard__time__RTI.common,
};

// Ports of component tx, located in the component area of uut.
const tarn_rtin_object work__tx_tb__ARCH__behavior__tx__d_in__RTI{
    .common = {.kind = TARN_RTIK_PORT, .depth = 2, .mode = tarn_rti_signal_mode_in, .max_depth = 0},
    .name = "d_in",
    .loc = offsetof(tx_tb_uut_area, d_in),
    .obj_type = &tx_d_in_subtype.common,
};
// Depth 2 and an offset into tx_tb_uut_area go together for the component's ports. The offset
// alone does not place the port in the test bench; the offset of uut has to be added to it.
const tarn_rtin_object work__tx_tb__ARCH__behavior__tx__load__RTI{
    .common = {.kind = TARN_RTIK_PORT, .depth = 2, .mode = tarn_rti_signal_mode_in, .max_depth = 0},
    .name = "load",
    .loc = offsetof(tx_tb_uut_area, load),
    .obj_type = &ieee__std_logic_1164__std_logic__RTI.common,
};
// Component ports are listed in the component's own order, in which clk is third; in entity tx it
// is first. A port is therefore matched between the two by name, not by position.
const tarn_rtin_object work__tx_tb__ARCH__behavior__tx__clk__RTI{
    .common = {.kind = TARN_RTIK_PORT, .depth = 2, .mode = tarn_rti_signal_mode_in, .max_depth = 0},
    .name = "clk",
    .loc = offsetof(tx_tb_uut_area, clk),
    .obj_type = &ieee__std_logic_1164__std_logic__RTI.common,
};
// This is the component's view of the port. Entity tx describes its own ck_en separately, with an
// offset into tx_instance.
const tarn_rtin_object work__tx_tb__ARCH__behavior__tx__ck_en__RTI{
    .common = {.kind = TARN_RTIK_PORT, .depth = 2, .mode = tarn_rti_signal_mode_in, .max_depth = 0},
    .name = "ck_en",
    .loc = offsetof(tx_tb_uut_area, ck_en),
    .obj_type = &ieee__std_logic_1164__std_logic__RTI.common,
};
// As a scalar std_logic, the port uses the type description of the package and needs no subtype of
// its own.
const tarn_rtin_object work__tx_tb__ARCH__behavior__tx__reset__RTI{
    .common = {.kind = TARN_RTIK_PORT, .depth = 2, .mode = tarn_rti_signal_mode_in, .max_depth = 0},
    .name = "reset",
    .loc = offsetof(tx_tb_uut_area, reset),
    .obj_type = &ieee__std_logic_1164__std_logic__RTI.common,
};
// The mode is seen from the component: tx_out leaves tx, although the test bench signal of the
// same name has no mode.
const tarn_rtin_object work__tx_tb__ARCH__behavior__tx__tx_out__RTI{
    .common = {.kind = TARN_RTIK_PORT,
               .depth = 2,
               .mode = tarn_rti_signal_mode_out,
               .max_depth = 0},
    .name = "tx_out",
    .loc = offsetof(tx_tb_uut_area, tx_out),
    .obj_type = &ieee__std_logic_1164__std_logic__RTI.common,
};
// The name busy occurs twice in these tables, here as a port at depth 2 and below as a signal at
// depth 1. Their offsets count from different bases and cannot be compared.
const tarn_rtin_object work__tx_tb__ARCH__behavior__tx__busy__RTI{
    .common = {.kind = TARN_RTIK_PORT,
               .depth = 2,
               .mode = tarn_rti_signal_mode_out,
               .max_depth = 0},
    .name = "busy",
    .loc = offsetof(tx_tb_uut_area, busy),
    .obj_type = &ieee__std_logic_1164__std_logic__RTI.common,
};

}  // extern "C"

namespace {
// Seven ports, as in entity tx, but d_in and load come first here. An entry left out would still
// compile, since the count follows the array.
constexpr tarn_rti_access component_children[] = {
    &work__tx_tb__ARCH__behavior__tx__d_in__RTI.common,
    &work__tx_tb__ARCH__behavior__tx__load__RTI.common,
    &work__tx_tb__ARCH__behavior__tx__clk__RTI.common,
    &work__tx_tb__ARCH__behavior__tx__ck_en__RTI.common,
    &work__tx_tb__ARCH__behavior__tx__reset__RTI.common,
    &work__tx_tb__ARCH__behavior__tx__tx_out__RTI.common,
    &work__tx_tb__ARCH__behavior__tx__busy__RTI.common,
};
}  // namespace

extern "C" {

// Unlike a block, the component gives no location, parent or size: it describes a shape, not a
// place. The uut entry below supplies the place and points back to this table.
const tarn_rtin_component work__tx_tb__ARCH__behavior__tx__RTI{
    .common = {.kind = TARN_RTIK_COMPONENT, .depth = 2, .mode = 0, .max_depth = 0},
    .name = "tx",
    .nbr_child = static_cast<uint32_t>(std::size(component_children)),
    .children = component_children,
};

// Signals.
const tarn_rtin_object work__tx_tb__ARCH__behavior__tx_out__RTI{
    .common = {.kind = TARN_RTIK_SIGNAL,
               .depth = 1,
               .mode = tarn_rti_signal_mode_none,
               .max_depth = 0},
    .name = "tx_out",
    .loc = offsetof(tx_tb_instance, tx_out),
    .obj_type = &ieee__std_logic_1164__std_logic__RTI.common,
};
// The signal has its own subtype even though the component port d_in and the signal dinp have the
// same bounds, 7 downto 0: each declaration with an index constraint gets a separate one.
const tarn_rtin_object work__tx_tb__ARCH__behavior__d_in__RTI{
    .common = {.kind = TARN_RTIK_SIGNAL,
               .depth = 1,
               .mode = tarn_rti_signal_mode_none,
               .max_depth = 0},
    .name = "d_in",
    .loc = offsetof(tx_tb_instance, d_in),
    .obj_type = &d_in_subtype.common,
};
// A signal declared in an architecture has no direction, so the mode is none, while the component
// port of this name is an output.
const tarn_rtin_object work__tx_tb__ARCH__behavior__busy__RTI{
    .common = {.kind = TARN_RTIK_SIGNAL,
               .depth = 1,
               .mode = tarn_rti_signal_mode_none,
               .max_depth = 0},
    .name = "busy",
    .loc = offsetof(tx_tb_instance, busy),
    .obj_type = &ieee__std_logic_1164__std_logic__RTI.common,
};
// The offset counts from the start of tx_tb_instance, with no component area in between.
const tarn_rtin_object work__tx_tb__ARCH__behavior__load__RTI{
    .common = {.kind = TARN_RTIK_SIGNAL,
               .depth = 1,
               .mode = tarn_rti_signal_mode_none,
               .max_depth = 0},
    .name = "load",
    .loc = offsetof(tx_tb_instance, load),
    .obj_type = &ieee__std_logic_1164__std_logic__RTI.common,
};
// This clk belongs to the test bench; the clk port of the component is described apart, within the
// uut area.
const tarn_rtin_object work__tx_tb__ARCH__behavior__clk__RTI{
    .common = {.kind = TARN_RTIK_SIGNAL,
               .depth = 1,
               .mode = tarn_rti_signal_mode_none,
               .max_depth = 0},
    .name = "clk",
    .loc = offsetof(tx_tb_instance, clk),
    .obj_type = &ieee__std_logic_1164__std_logic__RTI.common,
};
// The names ck_en, ck_en_period and ck_en_p stand for a signal, a constant and a process, each
// with its own member in the instance. In an entry copied from a neighbour, the name, location and
// type must all be changed.
const tarn_rtin_object work__tx_tb__ARCH__behavior__ck_en__RTI{
    .common = {.kind = TARN_RTIK_SIGNAL,
               .depth = 1,
               .mode = tarn_rti_signal_mode_none,
               .max_depth = 0},
    .name = "ck_en",
    .loc = offsetof(tx_tb_instance, ck_en),
    .obj_type = &ieee__std_logic_1164__std_logic__RTI.common,
};
// Kept apart from the process reset_p, whose area is a different member of the instance.
const tarn_rtin_object work__tx_tb__ARCH__behavior__reset__RTI{
    .common = {.kind = TARN_RTIK_SIGNAL,
               .depth = 1,
               .mode = tarn_rti_signal_mode_none,
               .max_depth = 0},
    .name = "reset",
    .loc = offsetof(tx_tb_instance, reset),
    .obj_type = &ieee__std_logic_1164__std_logic__RTI.common,
};
// The last of the eight signals, and the second of them that is a vector.
const tarn_rtin_object work__tx_tb__ARCH__behavior__dinp__RTI{
    .common = {.kind = TARN_RTIK_SIGNAL,
               .depth = 1,
               .mode = tarn_rti_signal_mode_none,
               .max_depth = 0},
    .name = "dinp",
    .loc = offsetof(tx_tb_instance, dinp),
    .obj_type = &dinp_subtype.common,
};

// The instantiation of component tx; its component area is uut.
const tarn_rtin_instance work__tx_tb__ARCH__behavior__uut__RTI{
    .common = {.kind = TARN_RTIK_INSTANCE, .depth = 1, .mode = 0, .max_depth = 0},
    .name = "uut",
    .loc = offsetof(tx_tb_instance, uut),
    .parent = &work__tx_tb__ARCH__behavior__RTI.common,
    .instance = &work__tx_tb__ARCH__behavior__tx__RTI.common,
};

// Processes: each area holds the value bytes of its direct drivers.
const tarn_rtin_block work__tx_tb__ARCH__behavior__clk_p__RTI{
    .common = {.kind = TARN_RTIK_PROCESS, .depth = 2, .mode = 0, .max_depth = 0},
    .name = "clk_p",
    .loc = offsetof(tx_tb_instance, clk_p),
    .parent = &work__tx_tb__ARCH__behavior__RTI.common,
    .size = sizeof(tx_tb_instance::clk_p),
    .nbr_child = 0,
    .children = nullptr,
};
// The size is taken from the member itself, so it follows the area when a driver byte is added to
// it.
const tarn_rtin_block work__tx_tb__ARCH__behavior__ck_en_p__RTI{
    .common = {.kind = TARN_RTIK_PROCESS, .depth = 2, .mode = 0, .max_depth = 0},
    .name = "ck_en_p",
    .loc = offsetof(tx_tb_instance, ck_en_p),
    .parent = &work__tx_tb__ARCH__behavior__RTI.common,
    .size = sizeof(tx_tb_instance::ck_en_p),
    .nbr_child = 0,
    .children = nullptr,
};
// The parent is defined further down; its address can be used here because only a declaration is
// needed for that.
const tarn_rtin_block work__tx_tb__ARCH__behavior__reset_p__RTI{
    .common = {.kind = TARN_RTIK_PROCESS, .depth = 2, .mode = 0, .max_depth = 0},
    .name = "reset_p",
    .loc = offsetof(tx_tb_instance, reset_p),
    .parent = &work__tx_tb__ARCH__behavior__RTI.common,
    .size = sizeof(tx_tb_instance::reset_p),
    .nbr_child = 0,
    .children = nullptr,
};
// A process has no children in these tables; what it drives is described by the signals of the
// architecture.
const tarn_rtin_block work__tx_tb__ARCH__behavior__transmit_data__RTI{
    .common = {.kind = TARN_RTIK_PROCESS, .depth = 2, .mode = 0, .max_depth = 0},
    .name = "transmit_data",
    .loc = offsetof(tx_tb_instance, transmit_data),
    .parent = &work__tx_tb__ARCH__behavior__RTI.common,
    .size = sizeof(tx_tb_instance::transmit_data),
    .nbr_child = 0,
    .children = nullptr,
};

}  // extern "C"

namespace {
// Declarations, then concurrent statements.
constexpr tarn_rti_access architecture_children[] = {
    &work__tx_tb__ARCH__behavior__clk_period__RTI.common,
    &work__tx_tb__ARCH__behavior__ck_period_mult__RTI.common,
    &work__tx_tb__ARCH__behavior__ck_en_period__RTI.common,
    &work__tx_tb__ARCH__behavior__tx__RTI.common,
    &work__tx_tb__ARCH__behavior__tx_out__RTI.common,
    &work__tx_tb__ARCH__behavior__d_in__RTI.common,
    &work__tx_tb__ARCH__behavior__busy__RTI.common,
    &work__tx_tb__ARCH__behavior__load__RTI.common,
    &work__tx_tb__ARCH__behavior__clk__RTI.common,
    &work__tx_tb__ARCH__behavior__ck_en__RTI.common,
    &work__tx_tb__ARCH__behavior__reset__RTI.common,
    &work__tx_tb__ARCH__behavior__dinp__RTI.common,
    &work__tx_tb__ARCH__behavior__uut__RTI.common,
    &work__tx_tb__ARCH__behavior__clk_p__RTI.common,
    &work__tx_tb__ARCH__behavior__ck_en_p__RTI.common,
    &work__tx_tb__ARCH__behavior__reset_p__RTI.common,
    &work__tx_tb__ARCH__behavior__transmit_data__RTI.common,
};
// The sum is 3 constants, 1 component, 8 signals, 1 instance and 4 processes. Since the block's
// child count is taken from the array, this check is what stops the build when an entry is added
// or dropped by accident. It does not notice a wrong order or a repeated entry.
static_assert(std::size(architecture_children) == 17);

// The packages the design depends on, in elaboration order.
constexpr tarn_rti_access top_children[] = {
    &std__standard__RTI.common,
    &ieee__std_logic_1164__RTI.common,
    &ieee__numeric_std__RTI.common,
    &ieee__std_logic_arith__RTI.common,
    &ieee__std_logic_unsigned__RTI.common,
};
}  // namespace

extern "C" {

// Starts at offset 0 like its entity, but spans the whole instance. Its parent chain goes through
// the entity to the work library.
const tarn_rtin_block work__tx_tb__ARCH__behavior__RTI{
    .common = {.kind = TARN_RTIK_ARCHITECTURE, .depth = 1, .mode = 0, .max_depth = 0},
    .name = "behavior",
    .loc = 0,
    .parent = &work__tx_tb__RTI.common,
    .size = sizeof(tx_tb_instance),
    .nbr_child = static_cast<uint32_t>(std::size(architecture_children)),
    .children = architecture_children,
};

// The root has no name, no size and no place of its own. Its parent link points to the test bench
// architecture, so here it leads into the design instead of to an enclosing scope. The children
// hold only the packages, so the work library is not among them; it is reached through the
// architecture and then its entity.
const tarn_rtin_block __tarn_rti_top{
    .common = {.kind = TARN_RTIK_TOP, .depth = 0, .mode = 0, .max_depth = 0},
    .name = nullptr,
    .loc = 0,
    .parent = &work__tx_tb__ARCH__behavior__RTI.common,
    .size = 0,
    .nbr_child = static_cast<uint32_t>(std::size(top_children)),
    .children = top_children,
};

}  // extern "C"
