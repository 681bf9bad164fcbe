// VPI interface: loads a VPI library named by --vpi= and serves the
// Verilog Procedural Interface (IEEE 1364) calls a test framework makes:
// modules, nets and ports of the design found by walking or by name, their
// values in the standard formats, writes that reach the design, the time,
// callbacks at the standard's points of the run, and the control of the run.
//
// The declarations a library links against are in orb-vpi.h (C and C++).
#pragma once
#include <cstdint>

#include "orb-hooks.hpp"
#include "orb-vpi.h"

// The table handed to a library's registration routine: the layout mark,
// then 25 entry points (null where the interface has none).
constexpr uintptr_t vpi_table_magic = 0x87836BA5;
constexpr int vpi_table_words = 26;

static_assert(sizeof(void*) != 4 || sizeof(s_cb_data) == 28, "the 32-bit layout of the callback data");
static_assert(sizeof(void*) != 8 || sizeof(s_cb_data) == 56, "the 64-bit layout of the callback data");
static_assert(sizeof(void*) != 4 || sizeof(s_vpi_time) == 20, "the 32-bit layout of the time");
static_assert(sizeof(void*) != 8 || sizeof(s_vpi_time) == 24, "the 64-bit layout of the time");
static_assert(sizeof(void*) != 4 || sizeof(s_vpi_value) == 12, "the 32-bit layout of a value");
static_assert(sizeof(void*) != 8 || sizeof(s_vpi_value) == 16, "the 64-bit layout of a value");
static_assert(sizeof(s_vpi_vecval) == 8);
static_assert(sizeof(void*) != 4 || sizeof(s_vpi_error_info) == 28, "the 32-bit error record");
static_assert(sizeof(void*) != 8 || sizeof(s_vpi_error_info) == 48, "the 64-bit error record");

namespace orb::vpi {

extern const hooks_type vpi_hooks;

void unit_init();  // once, from orb_init

// Loads the library and runs its start-up routines: 0, or -1 after the
// reason was written on the standard error.
int32_t loadVpiModule(const char* path);

}  // namespace orb::vpi
