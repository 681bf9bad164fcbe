// A small design of the hierarchy tests, laid down as its run-time
// information records and instance memories:
//
//   package std.standard: boolean, bit, integer, natural, time
//   package ieee.std_logic_1164: std_ulogic, std_ulogic_vector, std_logic,
//     std_logic_vector
//   package work.pkg: a decoy type named std_ulogic, the array types of
//     the generics, signal ps, constant pc (and a body with signal pbs)
//   entity top (generics delays, counts, tbl, rows, bigs)
//   architecture arch of top:
//     types state, word, nibble, dist, small; component comp; constant c;
//     signals s, v (7 downto 0), flags (false to true), st, w;
//     u1: comp (bound to ent(rtl)); u2: entity ent(rtl); u3: comp (unbound);
//     p0: process; g_on: if true; g_off: if false;
//     gen: for i in 5 downto 3; gnull: for i in 1 to 0;
//     gpend: for i in 0 to 1 (iterations not allocated);
//     ge: for x in idle to busy (an enumeration iterator);
//     b1: block with signal bs, process bp and bg: if true (signal bgs)
//   entity ent (generic w; ports a in, b out (w-1 downto 0), c inout,
//     d buffer, e linkage), architecture rtl (signal t, process p1)
//
// Static storage (depth-0 locations are 32-bit absolute addresses) is a
// page mapped at a fixed low address by the elaboration; the iteration
// array of gnull is the page after it, which cannot be read.
#pragma once
#include <cstddef>
#include <cstdint>

#include "orb-rtis.hpp"
#include "orb-signals.hpp"

namespace fx {

constexpr uintptr_t static_base = 0x10000000;
constexpr tarn_rti_loc static_loc(size_t off) {
  return static_cast<tarn_rti_loc>(static_base + off);
}


struct big_bounds {
  tarn_range_i64 d1;
  tarn_range_i32 d2;
};
struct matrix_bounds {
  tarn_range_i32 d1;
  tarn_range_i32 d2;
};

struct static_area {
  tarn_range_e8 std_ulogic_range;  // 'U' to '-'
  tarn_range_i32 integer_range;    // the full 32-bit range: length wraps to 0
  tarn_range_i32 natural_range;
  tarn_range_i64 time_range;
  tarn_range_i64 big_range;
  tarn_range_e8 state_range;
  tarn_range_i32 word_bounds;    // 0 to 3
  tarn_range_i32 nibble_bounds;  // 3 downto 0
  tarn_range_i32 v_bounds;       // 7 downto 0
  tarn_range_e8 flags_bounds;    // false to true
  tarn_range_i32 delays_bounds;  // 0 to 2
  tarn_range_i32 counts_bounds;  // 1 to 4
  matrix_bounds tbl_bounds;      // 0 to 1, 0 to 2
  tarn_range_i32 rows_bounds;    // 0 to 1
  tarn_range_i32 pair_bounds;    // 0 to 1
  big_bounds bigs_bounds;        // (0 to 1, 0 to 1) over a 64-bit index
  tarn_range_i32 gnull_range;    // 1 to 0
  tarn_range_i32 gpend_range;    // 0 to 1
  tarn_range_e8 ge_range;        // idle to busy
  void* ps;                      // signal pkg.ps
  int32_t pc;                    // constant pkg.pc
  void* pbs;                     // signal of the body of pkg
};

inline static_area& statics() { return *reinterpret_cast<static_area*>(static_base); }

// Any access to the page after the static storage faults.
constexpr uintptr_t page_size = 4096;
inline void* unreadable() { return reinterpret_cast<void*>(static_base + page_size); }

struct proc_area {
  int32_t state;
};

struct gen_iter_mem {  // one iteration of gen (and of gnull)
  void* up;            // the enclosing architecture's memory
  int32_t i;
  void* fs;
  proc_area fp;
};

struct ge_iter_mem {
  void* up;
  uint8_t x;
};

struct gon_mem {
  void* up;
  void* gs;
  proc_area gp;
};

struct goff_mem {
  void* up;
  void* offs;
};

struct bg_mem {
  void* up;
  void* bgs;
};

struct b1_area {
  void* bs;
  proc_area bp;
  void* bg;
};

struct ent_mem {
  tarn_entity_link_type link;
  // entity ent
  int32_t w;
  tarn_range_i32 b_bounds;  // w-1 downto 0
  void* a;
  void* b[4];
  void* c;
  void* d;
  void* e;
  // architecture rtl
  void* t;
  proc_area p1;
};

struct comp_area {
  tarn_component_link_type link;
  int32_t w;
  void* a;
  void* b[4];
};

struct direct_area {
  tarn_component_link_type link;
};

struct top_mem {
  tarn_entity_link_type link;
  // entity top
  int64_t delays[3];
  int32_t counts[4];
  int64_t tbl[2][3];
  int64_t rows[2][2];
  int64_t bigs[2][2];
  // architecture arch
  int32_t c;
  tarn_range_i32 gen_range;  // 5 downto 3
  void* s;
  void* v[8];
  void* flags[2];
  void* st;
  void* w[4];
  comp_area u1;
  direct_area u2;
  comp_area u3;
  proc_area p0;
  void* g_on;
  void* g_off;
  void* gen;
  void* gnull;
  void* gpend;
  void* ge;
  b1_area b1;
};

// Instance memories, filled by the elaboration.
extern top_mem top;
extern ent_mem ent1;  // u1
extern ent_mem ent2;  // u2
extern gen_iter_mem gen_iters[3];
extern ge_iter_mem ge_iters[2];
extern gon_mem g_on_mem;
extern bg_mem bg_mem_;
// Signal records of the design; only their addresses matter, but a reader
// of a record finds a real, aligned one.
extern tarn_signal signals[64];

// Records.
extern const tarn_rtin_library lib_std, lib_ieee, lib_work;
extern const tarn_rtin_type_scalar integer_t;
extern const tarn_rtin_subtype_scalar integer_s, natural_s, time_s, big_s, std_logic_s;
extern const tarn_rtin_type_physical time_p, dist_t;
extern const tarn_rtin_type_enum std_ulogic_t, decoy_ulogic_t, state_t;
extern const tarn_rtin_type_array std_ulogic_vector_t, std_logic_vector_t, bool_vector_t,
    time_vector_t, int_vector_t, time_matrix_t, row_vector_t, big_matrix_t, word_base_t;
extern const tarn_rtin_subtype_array time_pair_s, word_s, nibble_s, v_st, flags_st, delays_st,
    counts_st, tbl_st, rows_st, bigs_st, b_st, cb_st;
extern const tarn_rtin_block pkg_standard, pkg_1164, pkg_work, pkg_body;
extern const tarn_rtin_object ps_sig, pc_const, pbs_sig;
extern const tarn_rtin_object delays_g, counts_g, tbl_g, rows_g, bigs_g;
extern const tarn_rtin_block entity_top, arch;
extern const tarn_rtin_object c_const, s_sig, v_sig, flags_sig, st_sig, w_sig;
extern const tarn_rtin_component comp;
extern const tarn_rtin_object cw_g, ca_p, cb_p;
extern const tarn_rtin_instance u1, u2, u3;
extern const tarn_rtin_block p0, g_on, g_off, gen, gnull, gpend, ge, b1, bp, bg, gp, fp;
extern const tarn_rtin_object gs_sig, offs_sig, gen_i, fs_sig, gnull_i, gpend_i, ge_x, bs_sig,
    bgs_sig;
extern const tarn_rtin_block entity_ent, rtl, p1;
extern const tarn_rtin_object w_g, a_p, b_p, c_p, d_p, e_p, t_sig;

}  // namespace fx
