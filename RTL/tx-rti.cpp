// Entity tx and architecture rtl: the run-time description of the
// transmitter, laid over tx_instance.
#include "std_logic_1164.hpp"
#include "tx.hpp"

// Constant tables describe a tx instance so that its objects can be found by name, type and place
// without the C++ struct. A leaf gives the offset of one port, signal or process area in
// tx_instance; the child arrays gather the leaves, and the entity and architecture blocks point at
// those arrays. Parent pointers run the other way, from process to architecture to entity to this
// library. Elaboration in tx.cpp passes the same tables on when it names signals and registers
// processes, so a new struct member needs both a table and a child entry here.
extern "C" const tarn_rtin_library work__RTI{
    .common = {.kind = TARN_RTIK_LIBRARY, .depth = 0, .mode = 0, .max_depth = 0},
    .name = "work",
};

namespace {
// The subtypes of the objects declared with an index constraint.
TARN_SLV_SUBTYPE_DOWNTO(d_in_subtype, 7, 0)
TARN_SLV_SUBTYPE_DOWNTO(data_subtype, 9, 0)
TARN_SLV_SUBTYPE_DOWNTO(cnt_3_subtype, 1, 0)
TARN_SLV_SUBTYPE_DOWNTO(byte_timer_subtype, 3, 0)
}  // namespace

extern "C" {

// Ports, in the order of the port clause.
const tarn_rtin_object work__tx__clk__RTI{
    .common = {.kind = TARN_RTIK_PORT, .depth = 1, .mode = tarn_rti_signal_mode_in, .max_depth = 0},
    .name = "clk",
    .loc = offsetof(tx_instance, clk),
    .obj_type = &ieee__std_logic_1164__std_logic__RTI.common,
};
// The offset leads to a signal pointer in the instance, not to a value byte, so the value is
// reached through one more load.
const tarn_rtin_object work__tx__ck_en__RTI{
    .common = {.kind = TARN_RTIK_PORT, .depth = 1, .mode = tarn_rti_signal_mode_in, .max_depth = 0},
    .name = "ck_en",
    .loc = offsetof(tx_instance, ck_en),
    .obj_type = &ieee__std_logic_1164__std_logic__RTI.common,
};
// For an input port, elaboration only merges this description into a signal that the instance
// already holds.
const tarn_rtin_object work__tx__reset__RTI{
    .common = {.kind = TARN_RTIK_PORT, .depth = 1, .mode = tarn_rti_signal_mode_in, .max_depth = 0},
    .name = "reset",
    .loc = offsetof(tx_instance, reset),
    .obj_type = &ieee__std_logic_1164__std_logic__RTI.common,
};
// Output ports differ from inputs in elaboration too: tx_out is set to SL_U before this
// description is merged.
const tarn_rtin_object work__tx__tx_out__RTI{
    .common = {.kind = TARN_RTIK_PORT,
               .depth = 1,
               .mode = tarn_rti_signal_mode_out,
               .max_depth = 0},
    .name = "tx_out",
    .loc = offsetof(tx_instance, tx_out),
    .obj_type = &ieee__std_logic_1164__std_logic__RTI.common,
};
// One description covers all eight elements. The offset is that of d_in(7), the leftmost, and
// elaboration merges this same object into each element's signal.
const tarn_rtin_object work__tx__d_in__RTI{
    .common = {.kind = TARN_RTIK_PORT, .depth = 1, .mode = tarn_rti_signal_mode_in, .max_depth = 0},
    .name = "d_in",
    .loc = offsetof(tx_instance, d_in),
    .obj_type = &d_in_subtype.common,
};
const tarn_rtin_object work__tx__load__RTI{
    .common = {.kind = TARN_RTIK_PORT, .depth = 1, .mode = tarn_rti_signal_mode_in, .max_depth = 0},
    .name = "load",
    .loc = offsetof(tx_instance, load),
    .obj_type = &ieee__std_logic_1164__std_logic__RTI.common,
};
// P0 drives this port with a copy of shift_en, so the two have separate descriptions and separate
// signals.
const tarn_rtin_object work__tx__busy__RTI{
    .common = {.kind = TARN_RTIK_PORT,
               .depth = 1,
               .mode = tarn_rti_signal_mode_out,
               .max_depth = 0},
    .name = "busy",
    .loc = offsetof(tx_instance, busy),
    .obj_type = &ieee__std_logic_1164__std_logic__RTI.common,
};

}  // extern "C"

namespace {
// The order is that of the port clause and of the members in tx_instance. The count below comes
// from std::size, so a port added here needs no other number changed.
constexpr tarn_rti_access entity_children[] = {
    &work__tx__clk__RTI.common,    &work__tx__ck_en__RTI.common, &work__tx__reset__RTI.common,
    &work__tx__tx_out__RTI.common, &work__tx__d_in__RTI.common,  &work__tx__load__RTI.common,
    &work__tx__busy__RTI.common,
};
}  // namespace

extern "C" {

// The size stops at the data member, so the block covers the link and the ports but none of the
// architecture's signals.
const tarn_rtin_block work__tx__RTI{
    .common = {.kind = TARN_RTIK_ENTITY, .depth = 1, .mode = 0, .max_depth = 0},
    .name = "tx",
    .loc = 0,
    .parent = &work__RTI.common,
    .size = tx_entity_size,
    .nbr_child = static_cast<uint32_t>(std::size(entity_children)),
    .children = entity_children,
};

// Signals of the architecture.
const tarn_rtin_object work__tx__ARCH__rtl__data__RTI{
    .common = {.kind = TARN_RTIK_SIGNAL,
               .depth = 1,
               .mode = tarn_rti_signal_mode_none,
               .max_depth = 0},
    .name = "data",
    .loc = offsetof(tx_instance, data),
    .obj_type = &data_subtype.common,
};
// Two elements, cnt_3(1) first. bit_cnt_proc steps them 00, 01, 10 and back to 00 on clock edges
// with ck_en at '1'.
const tarn_rtin_object work__tx__ARCH__rtl__cnt_3__RTI{
    .common = {.kind = TARN_RTIK_SIGNAL,
               .depth = 1,
               .mode = tarn_rti_signal_mode_none,
               .max_depth = 0},
    .name = "cnt_3",
    .loc = offsetof(tx_instance, cnt_3),
    .obj_type = &cnt_3_subtype.common,
};
// Driven by bit_cnt_proc, which sets it to '1' as cnt_3 wraps from 10 to 00; shift_data and
// byte_time read it.
const tarn_rtin_object work__tx__ARCH__rtl__ck3_en__RTI{
    .common = {.kind = TARN_RTIK_SIGNAL,
               .depth = 1,
               .mode = tarn_rti_signal_mode_none,
               .max_depth = 0},
    .name = "ck3_en",
    .loc = offsetof(tx_instance, ck3_en),
    .obj_type = &ieee__std_logic_1164__std_logic__RTI.common,
};
// Driven by byte_time. shift_data takes a load only while this is '0'.
const tarn_rtin_object work__tx__ARCH__rtl__shift_en__RTI{
    .common = {.kind = TARN_RTIK_SIGNAL,
               .depth = 1,
               .mode = tarn_rti_signal_mode_none,
               .max_depth = 0},
    .name = "shift_en",
    .loc = offsetof(tx_instance, shift_en),
    .obj_type = &ieee__std_logic_1164__std_logic__RTI.common,
};
// Four elements, byte_timer(3) first. The count goes from 0000 up to 1010 and stays there until a
// load or reset clears it.
const tarn_rtin_object work__tx__ARCH__rtl__byte_timer__RTI{
    .common = {.kind = TARN_RTIK_SIGNAL,
               .depth = 1,
               .mode = tarn_rti_signal_mode_none,
               .max_depth = 0},
    .name = "byte_timer",
    .loc = offsetof(tx_instance, byte_timer),
    .obj_type = &byte_timer_subtype.common,
};

// Processes: each area holds the value bytes of its direct drivers.
const tarn_rtin_block work__tx__ARCH__rtl__bit_cnt_proc__RTI{
    .common = {.kind = TARN_RTIK_PROCESS, .depth = 2, .mode = 0, .max_depth = 0},
    .name = "bit_cnt_proc",
    .loc = offsetof(tx_instance, bit_cnt_proc),
    .parent = &work__tx__ARCH__rtl__RTI.common,
    .size = sizeof(tx_instance::bit_cnt_proc),
    .nbr_child = 0,
    .children = nullptr,
};
// The area is 11 bytes, ten for data and one for tx_out; an assertion in tx.hpp holds it to that.
const tarn_rtin_block work__tx__ARCH__rtl__shift_data__RTI{
    .common = {.kind = TARN_RTIK_PROCESS, .depth = 2, .mode = 0, .max_depth = 0},
    .name = "shift_data",
    .loc = offsetof(tx_instance, shift_data),
    .parent = &work__tx__ARCH__rtl__RTI.common,
    .size = sizeof(tx_instance::shift_data),
    .nbr_child = 0,
    .children = nullptr,
};
// Five bytes: four for byte_timer, then one for shift_en.
const tarn_rtin_block work__tx__ARCH__rtl__byte_time__RTI{
    .common = {.kind = TARN_RTIK_PROCESS, .depth = 2, .mode = 0, .max_depth = 0},
    .name = "byte_time",
    .loc = offsetof(tx_instance, byte_time),
    .parent = &work__tx__ARCH__rtl__RTI.common,
    .size = sizeof(tx_instance::byte_time),
    .nbr_child = 0,
    .children = nullptr,
};
// A single byte, the driver of busy.
const tarn_rtin_block work__tx__ARCH__rtl__P0__RTI{
    .common = {.kind = TARN_RTIK_PROCESS, .depth = 2, .mode = 0, .max_depth = 0},
    .name = "P0",
    .loc = offsetof(tx_instance, P0),
    .parent = &work__tx__ARCH__rtl__RTI.common,
    .size = sizeof(tx_instance::P0),
    .nbr_child = 0,
    .children = nullptr,
};

}  // extern "C"

namespace {
// Declarations, then concurrent statements.
constexpr tarn_rti_access architecture_children[] = {
    &work__tx__ARCH__rtl__data__RTI.common,       &work__tx__ARCH__rtl__cnt_3__RTI.common,
    &work__tx__ARCH__rtl__ck3_en__RTI.common,     &work__tx__ARCH__rtl__shift_en__RTI.common,
    &work__tx__ARCH__rtl__byte_timer__RTI.common, &work__tx__ARCH__rtl__bit_cnt_proc__RTI.common,
    &work__tx__ARCH__rtl__shift_data__RTI.common, &work__tx__ARCH__rtl__byte_time__RTI.common,
    &work__tx__ARCH__rtl__P0__RTI.common,
};
}  // namespace

// It comes last because it needs the child array, while the processes above already name it as
// parent through the declaration in tx.hpp. Its size is the whole instance, so it overlaps the
// entity block, which starts at the same offset 0. Elaboration also stores its address in the
// instance's link.
extern "C" const tarn_rtin_block work__tx__ARCH__rtl__RTI{
    .common = {.kind = TARN_RTIK_ARCHITECTURE, .depth = 1, .mode = 0, .max_depth = 0},
    .name = "rtl",
    .loc = 0,
    .parent = &work__tx__RTI.common,
    .size = sizeof(tx_instance),
    .nbr_child = static_cast<uint32_t>(std::size(architecture_children)),
    .children = architecture_children,
};
