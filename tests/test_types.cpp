// Every writer and display on the second test design, whose signals and
// ports are of each type the transmitter lacks: the VCD file, the wave file
// read back by a reader of the format, the hierarchy display, the RTI dump,
// the signal map and the VPI. The values expected are those of the design's
// source (see design_types.cpp), derived by hand.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "orb-rtis.hpp"
#include "orb-waves.hpp"
#include "run_program.hpp"
#include "wave_bytes.hpp"

namespace {
const std::string tmp = testing::TempDir();
const std::string stopped = std::string(TYPES_EXE) + ":info: simulation stopped by --stop-time\n";

program_result run_types(const std::vector<std::string>& args) {
  return run_program(TYPES_EXE, args);
}

// ---------------------------------------------------------------- VCD

// Identifier codes from "!" in declaration order; the top's own signals
// first, then u_c, its generates, then e0. ch, st (enumerations), r, pa
// (records), gr (two dimensions), gi (character) and nul (a null range)
// have no VCD form.
constexpr const char* expected_vcd = R"($version
  TARN v0
$end
$timescale
  1 fs
$end
$var reg 1 ! clk $end
$var integer 32 " cnt $end
$var reg 1 # flag $end
$var reg 1 $ b $end
$var reg 1 % nb $end
$var reg 4 & bv[3:0] $end
$comment ch is not handled $end
$comment st is not handled $end
$var reg 4 ' up[2:5] $end
$var reg 4 ( dn[10:7] $end
$var reg 1 ) io $end
$var integer 32 * m $end
$comment r is not handled $end
$comment pa is not handled $end
$comment gr is not handled $end
$var reg 1 + bev $end
$comment nul is not handled $end
$scope module u_c $end
$var reg 1 , clk $end
$var integer 32 - n $end
$var reg 1 . bt $end
$var reg 4 / up[2:5] $end
$var reg 1 0 io $end
$var integer 32 1 m $end
$var reg 1 2 f $end
$var reg 4 3 bv[3:0] $end
$comment st is not handled $end
$var reg 4 4 dn[10:7] $end
$comment r is not handled $end
$comment ch is not handled $end
$scope module g_for(0) $end
$var integer 32 5 gf $end
$upscope $end
$scope module g_for(1) $end
$var integer 32 6 gf $end
$upscope $end
$scope module g_if $end
$comment gi is not handled $end
$upscope $end
$upscope $end
$scope module e0 $end
$var reg 1 7 a $end
$var reg 1 8 y $end
$upscope $end
$enddefinitions $end
#0
0!
b11111111111111111111111111111110 "
0#
0$
1%
b0000 &
bU01- '
bUUUU (
H)
b0 *
0+
0,
b11111111111111111111111111111110 -
0.
bU01- /
H0
b0 1
02
b0000 3
bUUUU 4
b0 5
b1 6
07
18
#5000000
1!
b11111111111111111111111111111111 "
1$
0%
b1001 &
b01-U '
bU01- (
1,
b11111111111111111111111111111111 -
1.
b01-U /
b1001 3
bU01- 4
17
08
#10000000
0!
0,
#15000000
1!
b0 "
0$
1%
b1010 &
b1-U0 '
b01-U (
b1 *
1,
b0 -
0.
b1-U0 /
b1 1
b1010 3
b01-U 4
07
18
#20000000
0!
0)
0,
00
#25000000
1!
b1 "
1$
0%
b1001 &
b-U01 '
b1-U0 (
b10 *
1,
b1 -
1.
b-U01 /
b10 1
b1001 3
b1-U0 4
17
08
#30000000
0!
0,
#35000000
1!
b10 "
1#
0$
1%
b1010 &
bU01- '
b-U01 (
b11 *
1,
b10 -
0.
bU01- /
b11 1
12
b1010 3
b-U01 4
07
18
)";

// cnt counts from -2 on each rising edge (5, 15, 25, 35 ns); m and f follow
// it one edge late through u_c; bv is "10" & b & not b of the edge; up
// rotates left and dn takes its value of the edge before; io resolves 'H'
// with 'Z' until io_p drives '0' at 20 ns; out ports are dumped when their
// driver changes them, in ports when they change.
TEST(TypesVcd, EveryValueKindAndTheTypesWithoutForm) {
  const std::string file = tmp + "types.vcd";
  program_result r = run_types({"--stop-time=35ns", "--vcd=" + file, "--vcd-nodate"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, stopped);
  EXPECT_EQ(read_file(file), expected_vcd);
}

// The gzip writer gives the same text.
TEST(TypesVcd, GzipFileHoldsTheSameText) {
  const std::string file = tmp + "types.vcd.gz";
  program_result r = run_types({"--vcd-nodate", "--stop-time=35ns", "--vcdgz=" + file});
  EXPECT_EQ(r.status, 0);
  bool complete = false;
  EXPECT_EQ(gunzip(file, &complete), expected_vcd);
  EXPECT_TRUE(complete);
}

// ---------------------------------------------------------------- wave file

struct type_rec {
  int kind = 0;
  std::string name;
  std::vector<std::string> literals;         // enumerations; record element names
  int base = 0;                              // element type of an array, base of a subtype
  std::vector<int> members;                  // index types of an array, element types of a record
  std::vector<std::vector<int64_t>> ranges;  // per range: kind byte, left, right
};

struct element {
  int kind = 0;
  std::string name;
  int type = 0;
  int64_t iter = 0;  // the parameter of a for-generate
  std::vector<uint32_t> signals;
  std::vector<element> children;
};

// A reader of the whole file, from the format alone: values are decoded by
// the mode that the type of the signal gives (one byte for the enumerations,
// signed LEB128 for 32-bit integers).
struct wave_file : wave_bytes {
  std::vector<type_rec> types{1};
  std::vector<std::pair<int, int>> known;
  std::vector<element> hierarchy;
  int64_t nbr_scopes = 0, nbr_scope_signals = 0, nbr_signals = 0;
  std::vector<int> mode_of{0};  // per signal number: the scalar type's kind
  std::vector<int64_t> snapshot{0};
  struct cycle {
    int64_t time;
    std::vector<std::pair<uint32_t, int64_t>> changes;
  };
  std::vector<cycle> cycles;
  std::vector<std::string> directory;
  bool complete = false;

  // The kind of a type's scalar base, for ranges and values.
  int scalar_kind(int t) const {
    const type_rec& r = types.at(static_cast<size_t>(t));
    return r.kind == TARN_RTIK_SUBTYPE_SCALAR ? scalar_kind(r.base) : r.kind;
  }
  int64_t value(int kind) {
    switch (kind) {
      case TARN_RTIK_TYPE_B2:
      case TARN_RTIK_TYPE_E8: return byte();
      case TARN_RTIK_TYPE_E32: return static_cast<int64_t>(uleb());
      case TARN_RTIK_TYPE_I32:
      case TARN_RTIK_TYPE_I64:
      case TARN_RTIK_TYPE_P32:
      case TARN_RTIK_TYPE_P64: return sleb();
      case TARN_RTIK_TYPE_F64: return fixed(8);
      default: ok = false; return 0;
    }
  }
  std::vector<int64_t> range(int kind) {
    std::vector<int64_t> r{byte()};
    EXPECT_EQ(r[0] & 127, kind);
    r.push_back(value(kind));
    r.push_back(value(kind));
    return r;
  }

  void read_types() {
    expect_marker("TYP");
    EXPECT_EQ(fixed(4), 0);
    int64_t n = fixed(4);
    for (int64_t i = 0; i < n && ok; i++) {
      type_rec t;
      t.kind = byte();
      t.name = str_id();
      switch (t.kind) {
        case TARN_RTIK_TYPE_B2:
        case TARN_RTIK_TYPE_E8:
          for (uint64_t k = uleb(); k > 0 && ok; k--) t.literals.push_back(str_id());
          break;
        case TARN_RTIK_TYPE_I32:
        case TARN_RTIK_TYPE_I64:
        case TARN_RTIK_TYPE_F64: break;
        case TARN_RTIK_TYPE_P32:
        case TARN_RTIK_TYPE_P64:
          for (uint64_t k = uleb(); k > 0 && ok; k--) {
            t.literals.push_back(str_id());
            sleb();
          }
          break;
        case TARN_RTIK_TYPE_ARRAY:
          t.base = static_cast<int>(uleb());
          for (uint64_t k = uleb(); k > 0 && ok; k--) t.members.push_back(static_cast<int>(uleb()));
          break;
        case TARN_RTIK_TYPE_RECORD:
          for (uint64_t k = uleb(); k > 0 && ok; k--) {
            t.literals.push_back(str_id());
            t.members.push_back(static_cast<int>(uleb()));
          }
          break;
        case TARN_RTIK_SUBTYPE_SCALAR:
          t.base = static_cast<int>(uleb());
          t.ranges.push_back(range(scalar_kind(t.base)));
          break;
        case TARN_RTIK_SUBTYPE_ARRAY:
        case TARN_RTIK_SUBTYPE_ARRAY_PTR:
          t.base = static_cast<int>(uleb());
          for (int idx : types.at(static_cast<size_t>(t.base)).members)
            t.ranges.push_back(range(scalar_kind(idx)));
          break;
        default: ADD_FAILURE() << "type kind " << t.kind; ok = false;
      }
      EXPECT_LT(t.base, static_cast<int>(types.size()));  // components come first
      for (int m : t.members) EXPECT_LT(m, static_cast<int>(types.size()));
      types.push_back(t);
    }
    EXPECT_EQ(byte(), 0);
  }

  // The scalar kinds of an object of a type, in the order of its signals.
  void scalars(int t, std::vector<int>& out) const {
    const type_rec& r = types.at(static_cast<size_t>(t));
    switch (r.kind) {
      case TARN_RTIK_TYPE_RECORD:
        for (int m : r.members) scalars(m, out);
        return;
      case TARN_RTIK_SUBTYPE_ARRAY:
      case TARN_RTIK_SUBTYPE_ARRAY_PTR: {
        // The length of each range from its direction: 0 for a null range.
        int64_t count = 1;
        for (const std::vector<int64_t>& rg : r.ranges) {
          int64_t len = (rg[0] & 128) != 0 ? rg[1] - rg[2] + 1 : rg[2] - rg[1] + 1;
          count *= len > 0 ? len : 0;
        }
        std::vector<int> one;
        scalars(types.at(static_cast<size_t>(r.base)).base, one);
        for (int64_t i = 0; i < count; i++) out.insert(out.end(), one.begin(), one.end());
        return;
      }
      default: out.push_back(scalar_kind(t));
    }
  }

  void read_elements(std::vector<element>& into, bool top) {
    for (;;) {
      uint8_t k = byte();
      if (!ok || (top ? k == 0 : k == 15)) return;
      element e;
      e.kind = k;
      e.name = str_id();
      if (k >= 16 && k <= 21) {
        e.type = static_cast<int>(uleb());
        std::vector<int> kinds;
        scalars(e.type, kinds);
        for (int sk : kinds) {
          uint32_t n = static_cast<uint32_t>(uleb());
          e.signals.push_back(n);
          if (n == mode_of.size()) mode_of.push_back(sk);  // numbered in order of appearance
          EXPECT_LT(n, mode_of.size());
          if (n < mode_of.size()) {
            EXPECT_EQ(mode_of[n], sk);
          }
        }
      } else if (k == 5) {
        e.type = static_cast<int>(uleb());
        e.iter = value(scalar_kind(e.type));
        read_elements(e.children, false);
      } else if (k >= 3 && k <= 7) {
        read_elements(e.children, false);
      } else if (k != 13) {
        ADD_FAILURE() << "element kind " << int(k);
        ok = false;
      }
      into.push_back(e);
    }
  }

  void read_changes(cycle& c) {
    uint32_t n = 0;
    while (uint64_t step = uleb()) {
      if (!ok) return;
      n += static_cast<uint32_t>(step);
      if (n >= mode_of.size()) {
        ok = false;
        return;
      }
      c.changes.emplace_back(n, value(mode_of[n]));
    }
  }

  explicit wave_file(std::string bytes) {
    f = std::move(bytes);
    EXPECT_EQ(f.substr(0, 16), std::string("TARNwave\n\x10\x00\x01\x01\x04\x01\x00", 16));
    p = 16;
    expect_marker("STR");
    read_strings();
    read_types();
    expect_marker("WKT");
    EXPECT_EQ(fixed(4), 0);
    while (uint8_t code = byte()) {
      if (!ok) break;
      known.emplace_back(code, static_cast<int>(uleb()));
    }
    expect_marker("HIE");
    EXPECT_EQ(fixed(4), 0);
    nbr_scopes = fixed(4);
    nbr_scope_signals = fixed(4);
    nbr_signals = fixed(4);
    read_elements(hierarchy, true);
    expect_marker("EOH");
    expect_marker("SNP");
    EXPECT_EQ(fixed(4), 0);
    EXPECT_EQ(fixed(8), 0);
    for (size_t i = 1; i < mode_of.size(); i++) snapshot.push_back(value(mode_of[i]));
    expect_marker("ESN");
    expect_marker("CYC");
    cycle first{fixed(8), {}};
    read_changes(first);
    cycles.push_back(first);
    while (ok && p < f.size()) {
      int64_t step = sleb();
      if (step == -1) break;
      cycle c{cycles.back().time + step, {}};
      read_changes(c);
      cycles.push_back(c);
    }
    expect_marker("ECY");
    size_t dir = p;
    expect_marker("DIR");
    for (int b : {1, 4, 1, 0}) EXPECT_EQ(byte(), b);
    for (int64_t k = fixed(4); k > 0 && ok; k--) {
      directory.push_back(marker());
      fixed(4);
    }
    expect_marker("EOD");
    expect_marker("TAI");
    for (int b : {1, 4, 1, 0}) EXPECT_EQ(byte(), b);
    EXPECT_EQ(fixed(4), static_cast<int64_t>(dir));
    complete = ok && p == f.size();
  }

  int type_named(const std::string& name, int kind) const {
    for (size_t i = 1; i < types.size(); i++)
      if (types[i].name == name && types[i].kind == kind) return static_cast<int>(i);
    return 0;
  }
  const element* find(const std::vector<std::string>& path) const {
    const std::vector<element>* level = &hierarchy;
    const element* e = nullptr;
    for (const std::string& name : path) {
      e = nullptr;
      for (const element& c : *level)
        if (c.name == name && e == nullptr) e = &c;
      if (e == nullptr) return nullptr;
      level = &e->children;
    }
    return e;
  }
  std::vector<int64_t> values_at(int64_t t) const {
    std::vector<int64_t> v = snapshot;
    for (const cycle& c : cycles) {
      if (c.time > t) break;
      for (auto [n, val] : c.changes) v[n] = val;
    }
    return v;
  }
};

// Each test its own file: the tests of a tree run at once.
wave_file run_wave() {
  const std::string file =
      tmp + testing::UnitTest::GetInstance()->current_test_info()->name() + ".wave";
  program_result r = run_types({"--stop-time=35ns", "--wave=" + file});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, stopped);
  return wave_file(read_file(file));
}

// A type whose range lies in an instance memory (depth 1) while its
// max_depth says 0, as the design's for-generate range does: keyed by the
// instance at its depth, reached from a context one level deeper; a type
// of static storage stays shared.
TEST(TypesWave, TypeInAnInstanceIsKeyedByThatInstance) {
  constexpr tarn_rtin_subtype_scalar in_instance{.common = {TARN_RTIK_SUBTYPE_SCALAR, 1, 0, 0},
                                                 .name = nullptr,
                                                 .basetype = nullptr,
                                                 .range_loc = 0};
  constexpr tarn_rtin_subtype_scalar static_range{.common = {TARN_RTIK_SUBTYPE_SCALAR, 0, 0, 0},
                                                  .name = nullptr,
                                                  .basetype = nullptr,
                                                  .range_loc = 0};
  static const tarn_rtin_block arch{.common = {TARN_RTIK_ARCHITECTURE, 1, 0, 0},
                                    .name = "a",
                                    .loc = 0,
                                    .parent = nullptr,
                                    .size = 32,
                                    .nbr_child = 0,
                                    .children = nullptr};
  static const tarn_rtin_block proc{.common = {TARN_RTIK_PROCESS, 2, 0, 0},
                                    .name = "p",
                                    .loc = 8,
                                    .parent = &arch.common,
                                    .size = 4,
                                    .nbr_child = 0,
                                    .children = nullptr};
  char mem[32];
  rti_context inst{mem, &arch}, in_proc{mem + 8, &proc};
  for (rti_context from : {inst, in_proc}) {
    rti_context k = orb::waves::type_context(&in_instance.common, from);
    EXPECT_EQ(k.base, static_cast<void*>(mem));
    EXPECT_EQ(k.block, &arch);
    k = orb::waves::type_context(&static_range.common, from);
    EXPECT_EQ(k.base, nullptr);
    EXPECT_EQ(k.block, nullptr);
  }
  // Another instance of the same architecture: another key.
  char other[32];
  rti_context k = orb::waves::type_context(&in_instance.common, {other + 8, &proc});
  EXPECT_EQ(k.base, static_cast<void*>(other));
}

TEST(TypesWave, TypeTableHoldsEveryKindWithItsRanges) {
  wave_file w = run_wave();
  ASSERT_TRUE(w.complete);
  using R = std::vector<std::vector<int64_t>>;
  const int to = 0, downto = 128;
  struct Case {
    std::string name;
    int kind;
    std::vector<std::string> literals;
    R ranges;
  };
  const Case cases[] = {
      {"boolean", TARN_RTIK_TYPE_B2, {"false", "true"}, {}},
      {"bit", TARN_RTIK_TYPE_B2, {"'0'", "'1'"}, {}},
      {"state_t", TARN_RTIK_TYPE_E8, {"idle", "run", "done"}, {}},
      {"integer", TARN_RTIK_TYPE_I32, {}, {}},
      {"integer", TARN_RTIK_SUBTYPE_SCALAR, {}, {{25 + to, INT32_MIN, INT32_MAX}}},
      {"std_logic", TARN_RTIK_SUBTYPE_SCALAR, {}, {{23, 0, 8}}},
      {"pair", TARN_RTIK_TYPE_RECORD, {"n", "b"}, {}},
      {"pair_arr", TARN_RTIK_SUBTYPE_ARRAY, {}, {{25, 1, 2}}},
      {"grid", TARN_RTIK_SUBTYPE_ARRAY, {}, {{25, 0, 1}, {25, 0, 1}}},
  };
  for (const Case& c : cases) {
    int id = w.type_named(c.name, c.kind);
    ASSERT_NE(id, 0) << c.name;
    EXPECT_EQ(w.types[id].literals, c.literals) << c.name;
    EXPECT_EQ(w.types[id].ranges, c.ranges) << c.name;
  }
  EXPECT_EQ(w.types[w.type_named("character", TARN_RTIK_TYPE_E8)].literals.size(), 256u);
  // The record's elements are integer and bit; the array of records has
  // the record as element, the 2-D array two integer indexes.
  const type_rec& pair = w.types[w.type_named("pair", TARN_RTIK_TYPE_RECORD)];
  EXPECT_EQ(pair.members, (std::vector<int>{w.type_named("integer", TARN_RTIK_SUBTYPE_SCALAR),
                                            w.type_named("bit", TARN_RTIK_TYPE_B2)}));
  EXPECT_EQ(w.types[w.type_named("pair_arr", TARN_RTIK_TYPE_ARRAY)].base,
            w.type_named("pair", TARN_RTIK_TYPE_RECORD));
  EXPECT_EQ(w.types[w.type_named("grid", TARN_RTIK_TYPE_ARRAY)].members.size(), 2u);
  // Known types: boolean, bit, std_ulogic, in that order.
  EXPECT_EQ(w.known,
            (std::vector<std::pair<int, int>>{{1, w.type_named("boolean", TARN_RTIK_TYPE_B2)},
                                              {2, w.type_named("bit", TARN_RTIK_TYPE_B2)},
                                              {3, w.type_named("std_ulogic", TARN_RTIK_TYPE_E8)}}));
  // The anonymous subtypes of the vectors: offset bounds in both directions.
  struct Sub {
    std::vector<std::string> path;
    R ranges;
  };
  const Sub subs[] = {
      {{"types_tb", "up"}, {{25 + to, 2, 5}}},
      {{"types_tb", "dn"}, {{25 + downto, 10, 7}}},
      {{"types_tb", "bv"}, {{25 + downto, 3, 0}}},
      {{"types_tb", "nul"}, {{25 + downto, 0, 1}}},
      {{"types_tb", "u_c", "up"}, {{25 + to, 2, 5}}},
      {{"types_tb", "u_c", "dn"}, {{25 + downto, 10, 7}}},
  };
  for (const Sub& s : subs) {
    const element* e = w.find(s.path);
    ASSERT_NE(e, nullptr) << s.path.back();
    EXPECT_EQ(w.types[e->type].kind, TARN_RTIK_SUBTYPE_ARRAY) << s.path.back();
    EXPECT_EQ(w.types[e->type].ranges, s.ranges) << s.path.back();
  }
  EXPECT_EQ(w.directory,
            (std::vector<std::string>{"STR", "TYP", "WKT", "HIE", "EOH", "SNP", "CYC", "DIR"}));
}

// The hierarchy fixture lays its signal records down by hand, outside the
// kernel's table: the wave writer stops with a consistency error naming
// the dump table instead of writing from an empty entry.
TEST(TypesWave, SignalsOutsideTheKernelTableStopTheWriter) {
  const std::string file = tmp + "hier.wave";
  program_result r = run_program(HIER_EXE, {"--stop-time=10ns", "--wave=" + file}, {}, "hier");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "hier:internal error: wave.write_hierarchy(3)\n");
}

// Element kinds: 16 signal, 17 in, 18 out, 19 inout, 13 process, 6 the
// instances, 5 for-generate with its parameter, 4 if-generate, 7 package.
TEST(TypesWave, HierarchyGivesEachPortItsModeAndEachGenerateItsKind) {
  wave_file w = run_wave();
  ASSERT_TRUE(w.complete);
  struct Case {
    std::vector<std::string> path;
    int kind;
    size_t nbr_signals;
  };
  const Case cases[] = {
      {{"types_pkg"}, 7, 0},
      {{"types_tb"}, 6, 0},
      {{"types_tb", "clk"}, 16, 1},
      {{"types_tb", "cnt"}, 16, 1},
      {{"types_tb", "r"}, 16, 2},
      {{"types_tb", "pa"}, 16, 4},
      {{"types_tb", "gr"}, 16, 4},
      {{"types_tb", "bv"}, 16, 4},
      {{"types_tb", "nul"}, 16, 0},
      {{"types_tb", "u_c"}, 6, 0},
      {{"types_tb", "u_c", "clk"}, 17, 1},
      {{"types_tb", "u_c", "n"}, 17, 1},
      {{"types_tb", "u_c", "io"}, 19, 1},
      {{"types_tb", "u_c", "m"}, 18, 1},
      {{"types_tb", "u_c", "f"}, 18, 1},
      {{"types_tb", "u_c", "r"}, 18, 2},
      {{"types_tb", "u_c", "ch"}, 17, 1},
      {{"types_tb", "u_c", "g_if"}, 4, 0},
      {{"types_tb", "u_c", "g_if", "gi"}, 16, 1},
      {{"types_tb", "u_c", "p"}, 13, 0},
      {{"types_tb", "e0"}, 6, 0},
      {{"types_tb", "e0", "a"}, 17, 1},
      {{"types_tb", "e0", "y"}, 18, 1},
      {{"types_tb", "count"}, 13, 0},
  };
  for (const Case& c : cases) {
    const element* e = w.find(c.path);
    ASSERT_NE(e, nullptr) << c.path.back();
    EXPECT_EQ(e->kind, c.kind) << c.path.back();
    EXPECT_EQ(e->signals.size(), c.nbr_signals) << c.path.back();
  }
  // Regions: u_c, e0 and the four processes of the top, the two
  // iterations, g_if and p of u_c, P0 of e0. Declarations: the top's 17
  // signals, u_c's 12 ports, gf twice and gi, e0's 2 ports. 35 scalars.
  EXPECT_EQ(w.nbr_scopes, 11);
  EXPECT_EQ(w.nbr_scope_signals, 34);
  EXPECT_EQ(w.nbr_signals, 35);
  // The two iterations of g_for, each with its parameter and its signal.
  const element* u_c = w.find({"types_tb", "u_c"});
  std::vector<int64_t> iters;
  for (const element& e : u_c->children)
    if (e.name == "g_for") {
      EXPECT_EQ(e.kind, 5);
      EXPECT_EQ(w.types[e.type].ranges, (std::vector<std::vector<int64_t>>{{25, 0, 1}}));
      ASSERT_EQ(e.children.size(), 1u);
      EXPECT_EQ(e.children[0].name, "gf");
      iters.push_back(e.iter);
    }
  EXPECT_EQ(iters, (std::vector<int64_t>{0, 1}));
  // A port is the actual's signal: it keeps the actual's number.
  EXPECT_EQ(w.find({"types_tb", "u_c", "n"})->signals, w.find({"types_tb", "cnt"})->signals);
  EXPECT_EQ(w.find({"types_tb", "u_c", "r"})->signals, w.find({"types_tb", "r"})->signals);
  EXPECT_EQ(w.find({"types_tb", "u_c", "ch"})->signals, w.find({"types_tb", "ch"})->signals);
  EXPECT_EQ(w.find({"types_tb", "e0", "y"})->signals, w.find({"types_tb", "nb"})->signals);
}

TEST(TypesWave, ValuesOfEveryModeAtEachTime) {
  wave_file w = run_wave();
  ASSERT_TRUE(w.complete);
  std::vector<int64_t> times;
  for (const wave_file::cycle& c : w.cycles) times.push_back(c.time);
  EXPECT_EQ(times, (std::vector<int64_t>{0, 5000000, 10000000, 15000000, 20000000, 25000000,
                                         30000000, 35000000}));
  const int64_t U = 0, X = 1, L0 = 2, H1 = 3, Z = 4, H = 7, D = 8;
  (void)X;
  struct Case {
    const char* name;
    int64_t ns;
    std::vector<int64_t> values;
  };
  const Case cases[] = {
      {"cnt", 0, {-2}},
      {"cnt", 5, {-1}},
      {"cnt", 15, {0}},
      {"cnt", 25, {1}},
      {"cnt", 35, {2}},
      {"m", 5, {0}},
      {"m", 15, {1}},
      {"m", 25, {2}},
      {"m", 35, {3}},
      {"flag", 25, {0}},
      {"flag", 35, {1}},
      {"b", 0, {0}},
      {"b", 5, {1}},
      {"nb", 0, {1}},
      {"nb", 5, {0}},
      {"ch", 0, {'a'}},
      {"ch", 35, {'e'}},
      {"st", 0, {0}},
      {"st", 5, {1}},
      {"st", 25, {2}},
      {"st", 35, {0}},
      {"bv", 5, {1, 0, 0, 1}},
      {"bv", 15, {1, 0, 1, 0}},
      {"up", 0, {U, L0, H1, D}},
      {"up", 5, {L0, H1, D, U}},
      {"dn", 0, {U, U, U, U}},
      {"dn", 15, {L0, H1, D, U}},
      {"io", 0, {H}},
      {"io", 15, {H}},
      {"io", 20, {L0}},
      {"r", 5, {-2, 0}},
      {"r", 15, {-1, 1}},
      {"pa", 5, {-2, 0, 0, 0}},
      {"pa", 15, {-1, 1, -2, 0}},
      {"pa", 25, {0, 0, -1, 1}},
      {"gr", 0, {0, 1, 1, 0}},
      {"gr", 5, {1, 1, 1, 0}},
      {"gr", 15, {0, 1, 1, 0}},
      {"bev", 35, {0}},
  };
  for (const Case& c : cases) {
    const element* e = w.find({"types_tb", c.name});
    ASSERT_NE(e, nullptr) << c.name;
    std::vector<int64_t> all = w.values_at(c.ns * 1000000);
    std::vector<int64_t> got;
    for (uint32_t n : e->signals) got.push_back(all.at(n));
    EXPECT_EQ(got, c.values) << c.name << " at " << c.ns << " ns";
  }
  const element* u_c = w.find({"types_tb", "u_c"});
  std::vector<int64_t> gf;
  for (const element& e : u_c->children)
    if (e.name == "g_for") gf.push_back(w.snapshot.at(e.children[0].signals[0]));
  EXPECT_EQ(gf, (std::vector<int64_t>{0, 1}));
  EXPECT_EQ(w.snapshot.at(w.find({"types_tb", "u_c", "g_if", "gi"})->signals[0]), 'y');
  (void)Z;
}

// ---------------------------------------------------------------- displays

TEST(TypesDisplays, TreeWithPortsGenericsAndGenerates) {
  program_result r = run_types({"--no-run", "--disp-tree=port"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, R"(types_tb [entity]
`-sim [arch]
  +-clk [signal]
  +-cnt [signal]
  +-flag [signal]
  +-b [signal]
  +-nb [signal]
  +-bv [signal]
  +-ch [signal]
  +-st [signal]
  +-up [signal]
  +-dn [signal]
  +-io [signal]
  +-m [signal]
  +-r [signal]
  +-pa [signal]
  +-gr [signal]
  +-bev [signal]
  +-nul [signal]
  +-u_c [instance]
  | +-clk [port in]
  | +-n [port in]
  | +-bt [port in]
  | +-up [port in]
  | +-io [port inout]
  | +-m [port out]
  | +-f [port out]
  | +-bv [port out]
  | +-st [port out]
  | +-dn [port out]
  | +-r [port out]
  | +-ch [port in]
  | `-unit [entity]
  |   +-clk [port in]
  |   +-n [port in]
  |   +-bt [port in]
  |   +-up [port in]
  |   +-io [port inout]
  |   +-m [port out]
  |   +-f [port out]
  |   +-bv [port out]
  |   +-st [port out]
  |   +-dn [port out]
  |   +-r [port out]
  |   +-ch [port in]
  |   `-rtl [arch]
  |     +-g_for(0) [for-generate]
  |     | `-gf [signal]
  |     +-g_for(1) [for-generate]
  |     | `-gf [signal]
  |     +-g_if [if-generate true]
  |     | `-gi [signal]
  |     `-p [process]
  +-e0 [instance]
  | `-leaf [entity]
  |   +-a [port in]
  |   +-y [port out]
  |   `-rtl [arch]
  |     `-P0 [process]
  +-clk_p [process]
  +-io_p [process]
  +-count [process]
  `-watch [process]
std.standard [package]
ieee.std_logic_1164 [package]
work.types_pkg [package]
)");
}

// The lower levels keep the instances and generates (and the processes at
// =proc) in the order of the full tree.
TEST(TypesDisplays, TreeOfProcessesAndOfInstances) {
  const std::string proc = R"(types_tb [entity]
`-sim [arch]
  +-u_c [instance]
  | `-unit [entity]
  |   `-rtl [arch]
  |     +-g_for(0) [for-generate]
  |     +-g_for(1) [for-generate]
  |     +-g_if [if-generate true]
  |     `-p [process]
  +-e0 [instance]
  | `-leaf [entity]
  |   `-rtl [arch]
  |     `-P0 [process]
  +-clk_p [process]
  +-io_p [process]
  +-count [process]
  `-watch [process]
std.standard [package]
ieee.std_logic_1164 [package]
work.types_pkg [package]
)";
  const std::string inst = R"(types_tb [entity]
`-sim [arch]
  +-u_c [instance]
  | `-unit [entity]
  |   `-rtl [arch]
  |     +-g_for(0) [for-generate]
  |     +-g_for(1) [for-generate]
  |     `-g_if [if-generate true]
  `-e0 [instance]
    `-leaf [entity]
      `-rtl [arch]
std.standard [package]
ieee.std_logic_1164 [package]
work.types_pkg [package]
)";
  EXPECT_EQ(run_types({"--no-run", "--disp-tree=proc"}).out, proc);
  EXPECT_EQ(run_types({"--no-run", "--disp-tree=inst"}).out, inst);
}

// The dump of the design's own records, after the packages of the library.
TEST(TypesDisplays, RtiDumpOfEveryTypeAndValue) {
  program_result r = run_types({"--no-run", "--dump-rti"});
  EXPECT_EQ(r.status, 0);
  size_t from = r.out.find("tarn_rtik_package, D=1: types_pkg");
  ASSERT_NE(from, std::string::npos);
  EXPECT_EQ(r.out.substr(from), R"(tarn_rtik_package, D=1: types_pkg
 tarn_rtik_type_e8: state_t is (idle, run, done)
 tarn_rtik_type_record: pair is record
  tarn_rtik_element: n: integer
  tarn_rtik_element: b: bit
 tarn_rtik_type_array: pair_arr is array (integer range <>) of pair
 tarn_rtik_subtype_array: pair_arr is pair_arr (integer range 1 to 2)
 tarn_rtik_type_array: grid is array (integer range <>, integer range <>) of bit
 tarn_rtik_subtype_array: grid is grid (integer range 0 to 1, integer range 0 to 1)
tarn_rtik_architecture, D=1: sim
 tarn_rtik_entity, D=1: types_tb
 tarn_rtik_component, D=2: unit
 tarn_rtik_signal, D=1; clk: std_logic := '0'
 tarn_rtik_signal, D=1; cnt: integer := -2
 tarn_rtik_signal, D=1; flag: boolean := false
 tarn_rtik_signal, D=1; b: bit := '0'
 tarn_rtik_signal, D=1; nb: bit := '0'
 tarn_rtik_signal, D=1; bv: bit_vector (natural range 3 downto 0) := ('0', '0', '0', '0')
 tarn_rtik_signal, D=1; ch: character := 'a'
 tarn_rtik_signal, D=1; st: state_t := idle
 tarn_rtik_signal, D=1; up: std_logic_vector (natural range 2 to 5) := ('U', '0', '1', '-')
 tarn_rtik_signal, D=1; dn: std_logic_vector (natural range 10 downto 7) := ('U', 'U', 'U', 'U')
 tarn_rtik_signal, D=1; io: std_logic := 'U'
 tarn_rtik_signal, D=1; m: integer := 0
 tarn_rtik_signal, D=1; r: pair := (n => 0, b => '0')
 tarn_rtik_signal, D=1; pa: pair_arr := ((n => 0, b => '0'), (n => 0, b => '0'))
 tarn_rtik_signal, D=1; gr: grid := (('0', '1'), ('1', '0'))
 tarn_rtik_signal, D=1; bev: boolean := false
 tarn_rtik_signal, D=1; nul: std_logic_vector (natural range 0 downto 1) := ()
 tarn_rtik_instance: u_c
  tarn_rtik_component: unit
   tarn_rtik_generic, D=2; w: integer := 2
   tarn_rtik_port, D=2; clk: std_logic := '0'
   tarn_rtik_port, D=2; n: integer := -2
   tarn_rtik_port, D=2; bt: bit := '0'
   tarn_rtik_port, D=2; up: std_logic_vector (natural range 2 to 5) := ('U', '0', '1', '-')
   tarn_rtik_port, D=2; io: std_logic := 'U'
   tarn_rtik_port, D=2; m: integer := 0
   tarn_rtik_port, D=2; f: boolean := false
   tarn_rtik_port, D=2; bv: bit_vector (natural range 3 downto 0) := ('0', '0', '0', '0')
   tarn_rtik_port, D=2; st: state_t := idle
   tarn_rtik_port, D=2; dn: std_logic_vector (natural range 10 downto 7) := ('U', 'U', 'U', 'U')
   tarn_rtik_port, D=2; r: pair := (n => 0, b => '0')
   tarn_rtik_port, D=2; ch: character := 'a'
    tarn_rtik_architecture, D=1: rtl
     tarn_rtik_entity, D=1: unit
      tarn_rtik_generic, D=1; w: integer := 2
      tarn_rtik_port, D=1; clk: std_logic := '0'
      tarn_rtik_port, D=1; n: integer := -2
      tarn_rtik_port, D=1; bt: bit := '0'
      tarn_rtik_port, D=1; up: std_logic_vector (natural range 2 to 5) := ('U', '0', '1', '-')
      tarn_rtik_port, D=1; io: std_logic := 'U'
      tarn_rtik_port, D=1; m: integer := 0
      tarn_rtik_port, D=1; f: boolean := false
      tarn_rtik_port, D=1; bv: bit_vector (natural range 3 downto 0) := ('0', '0', '0', '0')
      tarn_rtik_port, D=1; st: state_t := idle
      tarn_rtik_port, D=1; dn: std_logic_vector (natural range 10 downto 7) := ('U', 'U', 'U', 'U')
      tarn_rtik_port, D=1; r: pair := (n => 0, b => '0')
      tarn_rtik_port, D=1; ch: character := 'a'
     tarn_rtik_for_generate, D=2: g_for
      tarn_rtik_iterator, D=2; k: integer range 0 to 1 := 0
      tarn_rtik_signal, D=2; gf: integer := 0
      tarn_rtik_iterator, D=2; k: integer range 0 to 1 := 1
      tarn_rtik_signal, D=2; gf: integer := 1
     tarn_rtik_if_generate, D=2: g_if
      tarn_rtik_signal, D=2; gi: character := 'y'
     tarn_rtik_process, D=2: p
 tarn_rtik_instance: e0
  tarn_rtik_architecture, D=1: rtl
   tarn_rtik_entity, D=1: leaf
    tarn_rtik_port, D=1; a: bit := '0'
    tarn_rtik_port, D=1; y: bit := '0'
   tarn_rtik_process, D=2: P0
 tarn_rtik_process, D=2: clk_p
 tarn_rtik_process, D=2: io_p
 tarn_rtik_process, D=2: count
 tarn_rtik_process, D=2: watch
)");
}

// The signal map names every scalar of every composite, with the indexes
// of offset and descending bounds and the elements of records.
TEST(TypesDisplays, SignalMapNamesEveryScalar) {
  program_result r = run_types({"--stop-time=5ns", "--disp-signals-map"});
  EXPECT_EQ(r.status, 0);
  std::vector<std::string> names;
  std::istringstream lines(r.out);
  for (std::string l; std::getline(lines, l);)
    if (size_t c = l.find(": "); c != std::string::npos && l[0] == '.')
      names.push_back(l.substr(0, c));
  const std::string top = ".types_tb(sim).", u = ".types_tb(sim).u_c@unit(rtl).";
  std::vector<std::string> expected;
  for (const char* n :
       {"clk",     "cnt",     "flag",    "b",       "nb",      "bv(3)",   "bv(2)",   "bv(1)",
        "bv(0)",   "ch",      "st",      "up(2)",   "up(3)",   "up(4)",   "up(5)",   "dn(10)",
        "dn(9)",   "dn(8)",   "dn(7)",   "io",      "m",       "r.n",     "r.b",     "pa(1).n",
        "pa(1).b", "pa(2).n", "pa(2).b", "gr(0,0)", "gr(0,1)", "gr(1,0)", "gr(1,1)", "bev"})
    expected.push_back(top + n);
  for (const char* n : {"clk", "n",           "bt",          "up(2)",  "up(3)", "up(4)", "up(5)",
                        "io",  "m",           "f",           "bv(3)",  "bv(2)", "bv(1)", "bv(0)",
                        "st",  "dn(10)",      "dn(9)",       "dn(8)",  "dn(7)", "r.n",   "r.b",
                        "ch",  "g_for(0).gf", "g_for(1).gf", "g_if.gi"})
    expected.push_back(u + n);
  expected.push_back(".types_tb(sim).e0@leaf(rtl).a");
  expected.push_back(".types_tb(sim).e0@leaf(rtl).y");
  EXPECT_EQ(names, expected);
}

// The signal table in creation order: the top's scalars (clk, cnt, flag,
// b, nb, bv x4, ch, st, up x4, dn x4, io, m, r x2, pa x4, gr x4, bev), then
// the generates' gf x2 and gi. io has the two drivers of u_c.p and io_p and
// is resolved; gr's last three elements, gf and gi have no driver.
TEST(TypesDisplays, SignalTableCountsDriversOfEachSignal) {
  program_result r = run_types({"--stop-time=5ns", "--disp-signals-table"});
  EXPECT_EQ(r.status, 0);
  std::string expected;
  for (int i = 0; i <= 34; i++) {
    bool undriven = (i >= 28 && i <= 30) || i >= 32;
    std::string tail = i == 19    ? "-3 smode: signal #prt: 0 #drv: 2 resolved"
                       : undriven ? "0 smode: signal #prt: 0 #drv: 0"
                                  : "-2 smode: signal #prt: 0 #drv: 1";
    expected += std::to_string(i) + ": net: " + tail + "\n";
  }
  // Addresses differ from run to run.
  std::string got;
  std::istringstream lines(r.out);
  for (std::string l; std::getline(lines, l);) {
    size_t a = l.find(": "), b = l.find(" net:");
    if (a != std::string::npos && b != std::string::npos) l.erase(a + 1, b - a - 1);
    got += l + "\n";
  }
  EXPECT_EQ(got, expected);
}

// The trace after the last cycle at 5 ns: one line per scalar, the path
// and name once per object, the value images of each mode. The null-range
// nul has no scalar and no line.
TEST(TypesDisplays, TraceOfEverySignalAfterTheFirstEdge) {
  program_result r = run_types({"--stop-time=5ns", "--trace-signals"});
  EXPECT_EQ(r.status, 0);
  std::vector<std::string> last;  // first word and values of the last dump
  std::istringstream lines(r.out);
  for (std::string l; std::getline(lines, l);) {
    if (l.rfind("Now is ", 0) == 0) {
      last.clear();
      continue;
    }
    EXPECT_TRUE(l[0] == '.' || l[0] == '(') << l;
    EXPECT_EQ(l.find("nul"), std::string::npos) << l;
    size_t v = l.find(" val=");
    ASSERT_NE(v, std::string::npos) << l;
    last.push_back(l.substr(0, l.find(' ')) + l.substr(v));
  }
  const std::vector<std::string> expected = {
      ".types_tb(sim).clk val='1'; drv='1'",
      ".types_tb(sim).cnt val=-1; drv=-1",
      ".types_tb(sim).flag val=false; drv=false",
      ".types_tb(sim).b val='1'; drv='1'",
      ".types_tb(sim).nb val='0'; drv='0'",
      ".types_tb(sim).bv(3) val='1'; drv='1'",
      "(2) val='0'; drv='0'",
      "(1) val='0'; drv='0'",
      "(0) val='1'; drv='1'",
      ".types_tb(sim).ch val='b'; drv='b'",
      ".types_tb(sim).st val=run; drv=run",
      ".types_tb(sim).up(2) val='0'; drv='0'",
      "(3) val='1'; drv='1'",
      "(4) val='-'; drv='-'",
      "(5) val='U'; drv='U'",
      ".types_tb(sim).dn(10) val='U'; drv='U'",
      "(9) val='0'; drv='0'",
      "(8) val='1'; drv='1'",
      "(7) val='-'; drv='-'",
      ".types_tb(sim).io val='H'; drv='H'",
      ".types_tb(sim).m val=0; drv=0",
      ".types_tb(sim).r.n val=-2; drv=-2",
      ".b val='0'; drv='0'",
      ".types_tb(sim).pa(1).n val=-2; drv=-2",
      "(1).b val='0'; drv='0'",
      "(2).n val=0; drv=0",
      "(2).b val='0'; drv='0'",
      ".types_tb(sim).gr(0,0) val='1'; drv='1'",
      "(0,1) val='1'; drv='1'",
      "(1,0) val='1'; drv='1'",
      "(1,1) val='0'; drv='0'",
      ".types_tb(sim).bev val=false; drv=false",
  };
  ASSERT_GE(last.size(), expected.size());
  EXPECT_EQ(
      std::vector<std::string>(last.begin(), last.begin() + static_cast<long>(expected.size())),
      expected);
}

// The counts of --stats: 35 scalars (32 at the top, gf twice and gi);
// gr's last three, gf and gi have no driver; io alone has two drivers (not
// direct) and keeps its resolution; 28 direct drivers. Modes: 15 booleans
// and bits, 13 enumerations, 7 integers. Six processes, four sensitized.
TEST(TypesDisplays, StatisticsCountEachKind) {
  program_result r = run_types({"--stop-time=20ns", "--stats"});
  EXPECT_EQ(r.status, 0);
  const char* lines[] = {
      "Number of simple signals: 35\n",
      "Number of non-driven simple signals: 6\n",
      "Number of resolved simple signals: 1\n",
      "Number of multi-sourced signals: 1\n",
      "Number of drivers: 30\n",
      "Number of direct drivers: 28\n",
      "  B2:   15\n  E8:   13\n  E32:  0\n  I32:  7\n  I64:  0\n  F64:  0\n",
      "Number of processes: 6\n",
      "Number of sensitized processes: 4\n",
  };
  for (const char* l : lines) EXPECT_NE(r.out.find(l), std::string::npos) << l;
}

// ---------------------------------------------------------------- VPI

// At 10 ns the library writes one net of each kind from a read-write
// callback; an integer reads and writes as its 32 bits, two's complement.
// A write is a deposit: it holds until the design's next transaction on
// the signal, and the design sees it. At 15 ns the design has overwritten
// what it drives: b by its toggle, io by its resolution, cnt counted on from
// the written 1, so f (n > 0 at the edge, n = 1) made flag true; bv took the
// written b of the edge ("10" & '0' & '1'), up rotated the written value, dn
// copied it. bev stays false: watch runs on clk events only, and the written
// b's event falls in a delta cycle of its own.
TEST(TypesVpi, ReadsAndWritesOnEachNetKind) {
  program_result r = run_types({"--stop-time=25ns", std::string("--vpi=") + VPI_TYPES_LIB});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, R"(module types_tb
  net clk [0:0] = 0
  net cnt [0:0] = 11111111111111111111111111111110
  net flag [0:0] = 0
  net b [0:0] = 0
  net nb [0:0] = 0
  net bv [3:0] = 0000
  net up [2:5] = U01-
  net dn [10:7] = UUUU
  net io [0:0] = U
  net m [0:0] = 00000000000000000000000000000000
  net bev [0:0] = 0
module types_tb.u_c
  net clk [0:0] = 0
  net n [0:0] = 11111111111111111111111111111110
  net bt [0:0] = 0
  net up [2:5] = U01-
  net io [0:0] = U
  net m [0:0] = 00000000000000000000000000000000
  net f [0:0] = 0
  net bv [3:0] = 0000
  net dn [10:7] = UUUU
module types_tb.u_c.g_for(0)
  net gf [0:0] = 00000000000000000000000000000000
module types_tb.u_c.g_for(1)
  net gf [0:0] = 00000000000000000000000000000001
module types_tb.u_c.g_if
module types_tb.e0
  net a [0:0] = 0
  net y [0:0] = 0
10 ns: flag = 1
10 ns: b = 0
10 ns: bv = 0110
10 ns: io = W
10 ns: up = HLWZ
10 ns: dn = X0-1
10 ns: cnt = 00000000000000000000000000000001
10 ns: bev = 0
15 ns: flag = 1
15 ns: b = 1
15 ns: bv = 1001
15 ns: io = H
15 ns: up = LWZH
15 ns: dn = HLWZ
15 ns: cnt = 00000000000000000000000000000010
15 ns: bev = 0
20 ns: flag = 1
20 ns: b = 1
20 ns: bv = 1001
20 ns: io = 0
20 ns: up = LWZH
20 ns: dn = HLWZ
20 ns: cnt = 00000000000000000000000000000010
20 ns: bev = 0
end of simulation at 25 ns
)");
}
}  // namespace
