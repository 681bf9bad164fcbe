// The wave file of the test bench, read back by a small reader of the
// format: sections and directory, string and type tables, hierarchy,
// snapshot, cycle records and tail; the options and every ending.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "orb-rtis.hpp"
#include "orb-waves.hpp"
#include "run_program.hpp"
#include "wave_bytes.hpp"

namespace {
const std::string tmp = testing::TempDir();

struct type_rec {
  int kind = 0;
  std::string name;
  std::vector<std::string> literals;  // enumerations
  int base = 0;                       // element type (arrays) or base type
  std::vector<int> indexes;           // index types of arrays
  std::vector<int> range;             // kind byte then bounds (integers only)
};

struct element {
  int kind = 0;
  std::string name;
  int type = 0;
  std::vector<uint32_t> signals;
  std::vector<element> children;
};

struct cycle_rec {
  int64_t time;
  std::vector<std::pair<uint32_t, uint8_t>> changes;  // signal number, value
};

// Reads a whole file; every check of the format's shape is an EXPECT, and
// `ok` turns false at the first byte the reader cannot make sense of.
struct wave_reader : wave_bytes {
  std::map<std::string, size_t> found;  // section marker -> position read
  std::vector<type_rec> types;  // from index 1
  std::vector<std::pair<int, int>> known;
  int32_t nbr_scopes = 0, nbr_scope_signals = 0, nbr_signals = 0;
  std::vector<element> hierarchy;
  uint32_t nbr_dumped = 0;
  int64_t snapshot_time = -1;
  std::vector<uint8_t> snapshot;  // from index 1
  std::vector<cycle_rec> cycles;
  bool complete = false;  // directory and tail present
  std::vector<std::pair<std::string, int32_t>> directory;
  int32_t tail_dir = -1;

  bool more() const { return ok && p < f.size(); }
  void section(const char* name) {
    found[name] = p;
    expect_marker(name);
  }
  void size_order() {
    for (int b : {1, 4, 1, 0}) EXPECT_EQ(byte(), b);
  }
  void zeros4() { EXPECT_EQ(fixed(4), 0); }

  void read_strings() {
    section("STR");
    wave_bytes::read_strings();
  }

  std::vector<int> range() {
    std::vector<int> r{byte()};
    switch (r[0] & 127) {
      case TARN_RTIK_TYPE_B2:
      case TARN_RTIK_TYPE_E8:
        r.push_back(byte());
        r.push_back(byte());
        break;
      case TARN_RTIK_TYPE_I32:
      case TARN_RTIK_TYPE_I64:
        r.push_back(static_cast<int>(sleb()));
        r.push_back(static_cast<int>(sleb()));
        break;
      default: ok = false;
    }
    return r;
  }

  void read_types() {
    section("TYP");
    zeros4();
    auto n = fixed(4);
    types.assign(1, {});
    for (int64_t i = 0; i < n && ok; i++) {
      type_rec t;
      t.kind = byte();
      t.name = str_id();
      switch (t.kind) {
        case TARN_RTIK_TYPE_B2:
        case TARN_RTIK_TYPE_E8:
          for (uint32_t k = uleb(); k > 0 && ok; k--) t.literals.push_back(str_id());
          break;
        case TARN_RTIK_TYPE_I32:
        case TARN_RTIK_TYPE_I64:
        case TARN_RTIK_TYPE_F64: break;
        case TARN_RTIK_TYPE_ARRAY:
          t.base = static_cast<int>(uleb());
          for (uint32_t k = uleb(); k > 0 && ok; k--) t.indexes.push_back(static_cast<int>(uleb()));
          break;
        case TARN_RTIK_SUBTYPE_SCALAR:
          t.base = static_cast<int>(uleb());
          t.range = range();
          break;
        case TARN_RTIK_SUBTYPE_ARRAY:
          t.base = static_cast<int>(uleb());
          for (int idx : types[static_cast<size_t>(t.base)].indexes) {
            (void)idx;
            std::vector<int> r = range();
            t.range.insert(t.range.end(), r.begin(), r.end());
          }
          break;
        default: ok = false;
      }
      // Components come first.
      EXPECT_LT(t.base, static_cast<int>(types.size()));
      types.push_back(t);
    }
    EXPECT_EQ(byte(), 0);
  }

  void read_known() {
    section("WKT");
    zeros4();
    while (uint8_t code = byte()) {
      if (!ok) return;
      known.emplace_back(code, static_cast<int>(uleb()));
    }
  }

  void read_elements(std::vector<element>& into, bool top) {
    for (;;) {
      uint8_t k = byte();
      if (!ok) return;
      if (top ? k == 0 : k == 15) return;
      element e;
      e.kind = k;
      e.name = str_id();
      if (k >= 16 && k <= 21) {
        e.type = static_cast<int>(uleb());
        uint32_t count = scalar_count(e.type);
        for (uint32_t i = 0; i < count; i++) {
          e.signals.push_back(uleb());
          if (e.signals.back() > nbr_dumped) {
            EXPECT_EQ(e.signals.back(), nbr_dumped + 1);  // numbered in order of appearance
            nbr_dumped = e.signals.back();
          }
        }
      } else if (k >= 3 && k <= 7) {
        read_elements(e.children, false);
      } else if (k != 13) {
        ADD_FAILURE() << "element kind " << int(k);
        ok = false;
        return;
      }
      into.push_back(e);
    }
  }

  // Scalar subelements of a type: scalars and one-dimensional arrays.
  uint32_t scalar_count(int type) {
    const type_rec& t = types.at(static_cast<size_t>(type));
    if (t.kind != TARN_RTIK_SUBTYPE_ARRAY) return 1;
    int lo = t.range[1], hi = t.range[2];
    return static_cast<uint32_t>((hi > lo ? hi - lo : lo - hi) + 1);
  }

  void read_hierarchy() {
    section("HIE");
    zeros4();
    nbr_scopes = static_cast<int32_t>(fixed(4));
    nbr_scope_signals = static_cast<int32_t>(fixed(4));
    nbr_signals = static_cast<int32_t>(fixed(4));
    read_elements(hierarchy, true);
    section("EOH");
  }

  // Every signal of the test bench is a std_logic: one byte per value.
  void read_snapshot() {
    section("SNP");
    zeros4();
    snapshot_time = fixed(8);
    snapshot.assign(1, 0);
    for (uint32_t i = 0; i < nbr_dumped; i++) snapshot.push_back(byte());
    expect_marker("ESN");
  }

  void read_changes(cycle_rec& c) {
    uint32_t n = 0;
    while (uint32_t step = uleb()) {
      if (!ok) return;
      n += step;
      EXPECT_LE(n, nbr_dumped);
      c.changes.emplace_back(n, byte());
    }
  }

  void read_cycles() {
    if (f.compare(p, 4, std::string("CYC\0", 4)) != 0) return;
    section("CYC");
    cycle_rec first{fixed(8), {}};
    read_changes(first);
    cycles.push_back(first);
    while (more()) {
      int64_t step = sleb();
      if (step == -1) {
        expect_marker("ECY");
        return;
      }
      cycle_rec c{cycles.back().time + step, {}};
      read_changes(c);
      cycles.push_back(c);
    }
  }

  void read_end() {
    if (!more()) return;
    section("DIR");
    size_order();
    for (int64_t n = fixed(4); n > 0 && ok; n--) {
      std::string m = marker();
      directory.emplace_back(m, static_cast<int32_t>(fixed(4)));
    }
    expect_marker("EOD");
    section("TAI");
    size_order();
    tail_dir = static_cast<int32_t>(fixed(4));
    complete = ok;
    EXPECT_EQ(p, f.size());
  }

  explicit wave_reader(std::string bytes) {
    f = std::move(bytes);
    EXPECT_EQ(f.substr(0, 12), std::string("TARNwave\n\x10\x00\x01", 12));
    p = 12;
    size_order();
    read_strings();
    read_types();
    read_known();
    read_hierarchy();
    read_snapshot();
    read_cycles();
    read_end();
  }

  int type_named(const std::string& name) const {
    for (size_t i = 1; i < types.size(); i++)
      if (types[i].name == name) return static_cast<int>(i);
    return 0;
  }
  const element* find(const std::vector<std::string>& path) const {
    const std::vector<element>* level = &hierarchy;
    const element* e = nullptr;
    for (const std::string& name : path) {
      e = nullptr;
      for (const element& c : *level)
        if (c.name == name) e = &c;
      if (e == nullptr) return nullptr;
      level = &e->children;
    }
    return e;
  }
  // The values of every signal after each record, replayed from the snapshot.
  std::vector<uint8_t> values_at(int64_t t) const {
    std::vector<uint8_t> v = snapshot;
    for (const cycle_rec& c : cycles) {
      if (c.time > t) break;
      for (auto [n, val] : c.changes) v[n] = val;
    }
    return v;
  }
};

// One line per element, indented by nesting: kind, name, type and signals.
void render(const std::vector<element>& els, const wave_reader& w, int depth, std::string& out) {
  for (const element& e : els) {
    out += std::string(static_cast<size_t>(depth) * 2, ' ') + std::to_string(e.kind) + " " + e.name;
    if (e.type != 0) {
      const type_rec& t = w.types[static_cast<size_t>(e.type)];
      out += " : " + (t.name.empty() ? w.types[static_cast<size_t>(t.base)].name + "(..)" : t.name);
      for (uint32_t s : e.signals) out += " " + std::to_string(s);
    }
    out += "\n";
    render(e.children, w, depth + 1, out);
  }
}

wave_reader run_wave(const std::string& stop, program_result* res = nullptr) {
  // Tests run in parallel: one file per test.
  std::string file = tmp + testing::UnitTest::GetInstance()->current_test_info()->name() + ".wave";
  std::remove(file.c_str());
  program_result r = run_program(TX_TB_EXE, {"--stop-time=" + stop, "--wave=" + file});
  EXPECT_EQ(r.status, 0);
  if (res != nullptr) *res = r;
  return wave_reader(read_file(file));
}

constexpr uint8_t SL_U = 0, SL_0 = 2, SL_1 = 3;

TEST(Waves, SectionsDirectoryAndTail) {
  for (const char* stop : {"0ns", "100ns", "4us"}) {
    SCOPED_TRACE(stop);
    wave_reader w = run_wave(stop);
    ASSERT_TRUE(w.ok) << "unreadable at byte " << w.p;
    ASSERT_TRUE(w.complete);
    EXPECT_EQ(w.found.at("STR"), 16u);
    const std::vector<std::string> order = {"STR", "TYP", "WKT", "HIE", "EOH", "SNP", "CYC", "DIR"};
    ASSERT_EQ(w.directory.size(), order.size());
    for (size_t i = 0; i < order.size(); i++) {
      EXPECT_EQ(w.directory[i].first, order[i]);
      EXPECT_EQ(static_cast<size_t>(w.directory[i].second), w.found.at(order[i])) << order[i];
      if (i > 0) {
        EXPECT_LT(w.directory[i - 1].second, w.directory[i].second);
      }
    }
    EXPECT_EQ(static_cast<size_t>(w.tail_dir), w.found.at("DIR"));
    // The last 12 bytes locate the directory.
    std::string tail = w.f.substr(w.f.size() - 12);
    EXPECT_EQ(tail.substr(0, 8), std::string("TAI\0\x01\x04\x01\0", 8));
    EXPECT_EQ(w.f.substr(static_cast<size_t>(w.tail_dir), 4), std::string("DIR\0", 4));
    // A quiet end: "ECY" just before the directory.
    EXPECT_EQ(w.f.substr(w.found.at("DIR") - 5, 5), std::string("\x7f" "ECY\0", 5));
  }
}

TEST(Waves, StringTableIsSortedDistinctAndComplete) {
  wave_reader w = run_wave("100ns");
  ASSERT_TRUE(w.ok);
  uint32_t len = 0;
  for (size_t i = 0; i < w.strings.size(); i++) {
    len += static_cast<uint32_t>(w.strings[i].size());
    if (i > 0) {
      EXPECT_LT(w.strings[i - 1], w.strings[i]);
    }
  }
  EXPECT_EQ(len, w.strings_len);
  for (const char* s : {"tx_tb", "uut", "clk", "clk_p", "d_in", "dinp", "data", "std_logic", "std_ulogic",
                        "std_logic_vector", "natural", "integer", "'U'", "'-'", "std_logic_1164",
                        "shift_data"})
    EXPECT_NE(std::find(w.strings.begin(), w.strings.end(), s), w.strings.end()) << s;
}

TEST(Waves, TypeTableAndKnownTypes) {
  wave_reader w = run_wave("100ns");
  ASSERT_TRUE(w.ok);
  int ulogic = w.type_named("std_ulogic"), logic = w.type_named("std_logic");
  int slv = w.type_named("std_logic_vector"), natural = w.type_named("natural");
  ASSERT_NE(ulogic, 0);
  ASSERT_NE(logic, 0);
  ASSERT_NE(slv, 0);
  ASSERT_NE(natural, 0);
  const type_rec& u = w.types[static_cast<size_t>(ulogic)];
  EXPECT_EQ(u.kind, 23);
  EXPECT_EQ(u.literals,
            (std::vector<std::string>{"'U'", "'X'", "'0'", "'1'", "'Z'", "'W'", "'L'", "'H'", "'-'"}));
  const type_rec& l = w.types[static_cast<size_t>(logic)];
  EXPECT_EQ(l.kind, 34);
  EXPECT_EQ(l.base, ulogic);
  EXPECT_EQ(l.range, (std::vector<int>{23, 0, 8}));
  EXPECT_LT(ulogic, logic);
  const type_rec& n = w.types[static_cast<size_t>(natural)];
  EXPECT_EQ(n.range, (std::vector<int>{25, 0, 2147483647}));
  EXPECT_EQ(w.types[static_cast<size_t>(n.base)].name, "integer");
  const type_rec& v = w.types[static_cast<size_t>(slv)];
  EXPECT_EQ(v.kind, 31);
  EXPECT_EQ(v.base, logic);
  EXPECT_EQ(v.indexes, std::vector<int>{natural});
  // Each constrained object has its own anonymous subtype; ranges of
  // integer-indexed downto vectors read 25 + 128, then the bounds.
  std::vector<std::vector<int>> subtypes;
  for (size_t i = 1; i < w.types.size(); i++) {
    if (w.types[i].kind == 35) {
      EXPECT_EQ(w.types[i].name, "");
      EXPECT_EQ(w.types[i].base, slv);
      subtypes.push_back(w.types[i].range);
    }
  }
  EXPECT_EQ(subtypes, (std::vector<std::vector<int>>{{153, 7, 0}, {153, 7, 0}, {153, 7, 0},
                                                     {153, 9, 0}, {153, 1, 0}, {153, 3, 0}}));
  // Neither boolean nor bit is the type of a dumped object.
  EXPECT_EQ(w.known, (std::vector<std::pair<int, int>>{{3, ulogic}}));
}

TEST(Waves, HierarchyOfTheTestBench) {
  wave_reader w = run_wave("100ns");
  ASSERT_TRUE(w.ok);
  std::string text;
  render(w.hierarchy, w, 0, text);
  EXPECT_EQ(text,
            "7 standard\n"
            "7 std_logic_1164\n"
            "7 numeric_std\n"
            "7 std_logic_arith\n"
            "7 std_logic_unsigned\n"
            "6 tx_tb\n"
            "  16 tx_out : std_logic 1\n"
            "  16 d_in : std_logic_vector(..) 2 3 4 5 6 7 8 9\n"
            "  16 busy : std_logic 10\n"
            "  16 load : std_logic 11\n"
            "  16 clk : std_logic 12\n"
            "  16 ck_en : std_logic 13\n"
            "  16 reset : std_logic 14\n"
            "  16 dinp : std_logic_vector(..) 15 16 17 18 19 20 21 22\n"
            "  6 uut\n"
            // The ports of uut are the bench's signal records: their first numbers.
            "    17 clk : std_logic 12\n"
            "    17 ck_en : std_logic 13\n"
            "    17 reset : std_logic 14\n"
            "    18 tx_out : std_logic 1\n"
            "    17 d_in : std_logic_vector(..) 2 3 4 5 6 7 8 9\n"
            "    17 load : std_logic 11\n"
            "    18 busy : std_logic 10\n"
            "    16 data : std_logic_vector(..) 23 24 25 26 27 28 29 30 31 32\n"
            "    16 cnt_3 : std_logic_vector(..) 33 34\n"
            "    16 ck3_en : std_logic 35\n"
            "    16 shift_en : std_logic 36\n"
            "    16 byte_timer : std_logic_vector(..) 37 38 39 40\n"
            "    13 bit_cnt_proc\n"
            "    13 shift_data\n"
            "    13 byte_time\n"
            "    13 P0\n"
            "  13 clk_p\n"
            "  13 ck_en_p\n"
            "  13 reset_p\n"
            "  13 transmit_data\n");
  EXPECT_EQ(w.nbr_scopes, 9);
  EXPECT_EQ(w.nbr_scope_signals, 20);
  EXPECT_EQ(w.nbr_signals, 40);
}

TEST(Waves, SnapshotAndCycleRecords) {
  wave_reader w = run_wave("100ns");
  ASSERT_TRUE(w.ok);
  EXPECT_EQ(w.snapshot_time, 0);
  ASSERT_EQ(w.snapshot.size(), w.nbr_dumped + 1);
  const element* dinp = w.find({"tx_tb", "dinp"});
  const element* clk = w.find({"tx_tb", "clk"});
  const element* reset = w.find({"tx_tb", "reset"});
  const element* uut_clk = w.find({"tx_tb", "uut", "clk"});
  ASSERT_TRUE(dinp && clk && reset && uut_clk);
  // After elaboration: dinp holds its initial "01010101", the rest 'U'.
  for (size_t i = 0; i < 8; i++) EXPECT_EQ(w.snapshot[dinp->signals[i]], i % 2 == 0 ? SL_0 : SL_1);
  EXPECT_EQ(w.snapshot[clk->signals[0]], SL_U);

  // One record per simulated time, the first at 0, times increasing.
  ASSERT_FALSE(w.cycles.empty());
  EXPECT_EQ(w.cycles[0].time, 0);
  std::vector<int64_t> times;
  for (const cycle_rec& c : w.cycles) times.push_back(c.time);
  const int64_t ns = 1000000;
  for (size_t i = 1; i < times.size(); i++) EXPECT_LT(times[i - 1], times[i]);
  EXPECT_EQ(times.back(), 100 * ns);
  // The clock edges every 10 ns, ck_en and load at 5 ns and 25 ns, reset at 45 ns.
  for (int64_t t : {int64_t{5}, int64_t{25}, int64_t{45}, int64_t{10}, int64_t{50}, int64_t{90}})
    EXPECT_NE(std::find(times.begin(), times.end(), t * ns), times.end()) << t;
  // The clock toggles every 10 ns, the port of uut follows it, reset falls at 45 ns.
  for (int64_t t = 0; t <= 100 * ns; t += 10 * ns) {
    std::vector<uint8_t> v = w.values_at(t);
    uint8_t level = (t / (10 * ns)) % 2 == 0 ? SL_0 : SL_1;
    EXPECT_EQ(v[clk->signals[0]], level) << t;
    EXPECT_EQ(v[uut_clk->signals[0]], level) << t;
    EXPECT_EQ(v[reset->signals[0]], t < 45 * ns ? SL_1 : SL_0) << t;
  }
  // Each signal at most once per record, in increasing number order.
  for (const cycle_rec& c : w.cycles)
    for (size_t i = 1; i < c.changes.size(); i++) EXPECT_LT(c.changes[i - 1].first, c.changes[i].first);
  // The record at 10 ns holds exactly the rising clock (uut's port is
  // the same record).
  EXPECT_EQ(uut_clk->signals[0], clk->signals[0]);
  const cycle_rec& at10 = w.cycles[2];
  ASSERT_EQ(at10.time, 10 * ns);
  EXPECT_EQ(at10.changes, (std::vector<std::pair<uint32_t, uint8_t>>{{clk->signals[0], SL_1}}));
}

// The bytes of a short run; the same in both builds.
TEST(Waves, ShortRunIsExactlyTheGoldenFile) {
  std::string file = tmp + "golden.wave";
  program_result r = run_program(TX_TB_EXE, {"--stop-time=200ns", "--wave=" + file});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(read_file(file), read_file(TEST_SOURCE_DIR "/golden/tx_tb-200ns.wave"));
}

// Byte count and CRC-32 of the 1 ms wave file of the test bench, taken from
// the writer as it was before its cycle records were gathered in blocks and
// their signals found from the kernel's list. The file holds events only, so
// every activity level gives the same bytes.
TEST(Waves, OneMillisecondFileKeepsItsBytes) {
  constexpr digest wave_1ms{923231, 0xfce1b9f2};
  const std::string file = tmp + "1ms.wave";
  for (const char* activity : {"all", "min", "none"}) {
    SCOPED_TRACE(activity);
    const std::string act = std::string("--activity=") + activity;
    program_result r = run_program(TX_TB_EXE, {"--stop-time=1ms", act, "--wave=" + file});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(digest_of(read_file(file)), wave_1ms);
    r = run_program(TX_TB_EXE, {"--stop-time=1ms", act, "--wave=-"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(digest_of(r.out), wave_1ms);
  }
  // Through a pipe with the time display, the records stay between the
  // lines of their times. (The same bytes as before, but for the directory
  // and tail: a pipe has no position to ask, and the positions there are
  // the bytes counted, where they were -1.)
  program_result r = run_program_piped(TX_TB_EXE, {"--stop-time=1us", "--wave=-", "--disp-time"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(digest_of(r.out), (digest{5915, 0x613d78d3}));
}

TEST(Waves, OptionsAndTheirMessages) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;
  };
  const Case cases[] = {
      {{"--wave="}, 1, "tx_tb:error: cannot open \n"},
      {{"--wave=" + tmp + "no/such/dir"}, 1, "tx_tb:error: cannot open " + tmp + "no/such/dir\n"},
      {{"--wave"}, 1, "tx_tb:error: unknown option '--wave', try --help\n"},
      {{"--wavex=f"}, 1, "tx_tb:error: unknown option '--wavex=f', try --help\n"},
      {{"--wav=f"}, 1, "tx_tb:error: unknown option '--wav=f', try --help\n"},
      {{"--stop-time=1us", "--wave=/dev/full"}, 1,
       "tx_tb:info: simulation stopped by --stop-time\ntx_tb:error: cannot write /dev/full\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    program_result r = run_program(TX_TB_EXE, c.args, {}, "tx_tb");
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, c.err);
  }
}

TEST(Waves, LastFileWinsAndDashIsStandardOutput) {
  std::string a = tmp + "first.wave", b = tmp + "second.wave";
  std::remove(a.c_str());
  std::remove(b.c_str());
  program_result r = run_program(TX_TB_EXE, {"--stop-time=50ns", "--wave=" + a, "--wave=" + b});
  EXPECT_EQ(r.status, 0);
  EXPECT_FALSE(std::ifstream(a).good());
  std::string second = read_file(b);
  EXPECT_TRUE(wave_reader(second).complete);
  r = run_program(TX_TB_EXE, {"--stop-time=50ns", "--wave=-"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, second);
  // Without the option nothing is written.
  r = run_program(TX_TB_EXE, {"--stop-time=50ns"});
  EXPECT_EQ(r.out, "");
}

// The endings that used to skip the finish hooks finish the file too: every
// record written, then the directory and the tail.
TEST(Waves, EndingsWithoutASimulationEndFinishTheFile) {
  struct Case {
    std::vector<std::string> args;
    int status;
    bool cycles;
    int64_t last_time;  // of the last cycle record
  };
  // Three delta cycles come first at 205 ns.
  const Case cases[] = {
      {{"--no-run"}, 0, false, -1},
      {{"--stop-delta=1"}, 1, false, -1},
      {{"--stop-delta=3"}, 1, true, 205000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    std::string file = tmp + "end.wave";
    std::remove(file.c_str());
    std::vector<std::string> args = c.args;
    args.push_back("--wave=" + file);
    program_result r = run_program(TX_TB_EXE, args);
    EXPECT_EQ(r.status, c.status);
    wave_reader w(read_file(file));
    EXPECT_TRUE(w.ok);
    EXPECT_TRUE(w.complete);
    EXPECT_EQ(w.found.count("CYC") == 1, c.cycles);
    EXPECT_EQ(w.nbr_dumped, 40u);
    EXPECT_EQ(w.snapshot.size(), 41u);
    EXPECT_EQ(!w.cycles.empty(), c.cycles);
    EXPECT_EQ(w.cycles.empty() ? -1 : w.cycles.back().time, c.last_time);
    EXPECT_EQ(w.p, w.f.size());
  }
}

// Types whose bounds live in an instance are kept per instance; the others
// once for the whole design.
TEST(Waves, TypeContexts) {
  constexpr tarn_rtin_type_enum e8{.common = {TARN_RTIK_TYPE_E8, 0, 0, 0}, .name = "e", .nbr = 0, .names = nullptr};
  constexpr tarn_rtin_subtype_array plain{.common = {TARN_RTIK_SUBTYPE_ARRAY, 0, 0, 0},
                                          .name = nullptr,
                                          .basetype = nullptr,
                                          .bounds = 0,
                                          .valsize = 0,
                                          .sigsize = 0};
  // Bounds computed at elaboration: keyed by the object's instance even
  // though no depth says so.
  constexpr tarn_rtin_subtype_array complex{
      .common = {TARN_RTIK_SUBTYPE_ARRAY, 0, tarn_rti_type_complex, 0},
      .name = nullptr,
      .basetype = nullptr,
      .bounds = 0,
      .valsize = 0,
      .sigsize = 0};
  constexpr tarn_rtin_block arch{.common = {TARN_RTIK_ARCHITECTURE, 1, 0, 0},
                                 .name = nullptr,
                                 .loc = 0,
                                 .parent = nullptr,
                                 .size = 0,
                                 .nbr_child = 0,
                                 .children = nullptr};
  char mem[16];
  rti_context inst{mem, &arch};
  struct Case {
    tarn_rti_access rti;
    rti_context expected;
  };
  const Case cases[] = {
      {&e8.common, null_context},
      {&plain.common, null_context},
      {&complex.common, inst},
  };
  for (const Case& c : cases) {
    rti_context k = orb::waves::type_context(c.rti, inst);
    EXPECT_EQ(k.base, c.expected.base);
    EXPECT_EQ(k.block, c.expected.block);
  }
}

// --dump-signals and --dump-start.

wave_reader run_wave_with(std::vector<std::string> args, const std::string& tag) {
  std::string file = tmp + testing::UnitTest::GetInstance()->current_test_info()->name() + tag + ".wave";
  std::remove(file.c_str());
  args.push_back("--wave=" + file);
  program_result r = run_program(TX_TB_EXE, args);
  EXPECT_EQ(r.status, 0) << r.err;
  return wave_reader(read_file(file));
}

// Every signal element of `sel` against the element of the same path in
// `full`: the value of each of its signals after every record of `full`.
void expect_same_values(const std::vector<element>& sel, const wave_reader& ws, const wave_reader& wf,
                        std::vector<std::string>& path) {
  for (const element& e : sel) {
    path.push_back(e.name);
    const element* f = wf.find(path);
    if (f == nullptr) {
      ADD_FAILURE() << "no " << e.name << " in the full file";
    } else if (e.signals.size() != f->signals.size()) {
      ADD_FAILURE() << e.name << ": " << e.signals.size() << " signals, not " << f->signals.size();
    } else {
      for (const cycle_rec& c : wf.cycles) {
        std::vector<uint8_t> vs = ws.values_at(c.time), vf = wf.values_at(c.time);
        for (size_t i = 0; i < e.signals.size(); i++)
          EXPECT_EQ(vs[e.signals[i]], vf[f->signals[i]]) << e.name << " at " << c.time;
      }
    }
    expect_same_values(e.children, ws, wf, path);
    path.pop_back();
  }
}

std::vector<int64_t> record_times(const wave_reader& w) {
  std::vector<int64_t> t;
  for (const cycle_rec& c : w.cycles) t.push_back(c.time);
  return t;
}

// Only the selected signals and the scopes that hold them, with their
// processes: no package without a selected signal; the values are those
// of the full file.
TEST(Waves, SelectionKeepsScopesWithSelectedSignals) {
  struct Case {
    std::string patterns;
    std::string hierarchy;
    int32_t scopes, scope_signals;
  };
  const Case cases[] = {
      {"uut.*",
       "6 tx_tb\n"
       "  6 uut\n"
       "    17 clk : std_logic 1\n"
       "    17 ck_en : std_logic 2\n"
       "    17 reset : std_logic 3\n"
       "    18 tx_out : std_logic 4\n"
       "    17 d_in : std_logic_vector(..) 5 6 7 8 9 10 11 12\n"
       "    17 load : std_logic 13\n"
       "    18 busy : std_logic 14\n"
       "    16 data : std_logic_vector(..) 15 16 17 18 19 20 21 22 23 24\n"
       "    16 cnt_3 : std_logic_vector(..) 25 26\n"
       "    16 ck3_en : std_logic 27\n"
       "    16 shift_en : std_logic 28\n"
       "    16 byte_timer : std_logic_vector(..) 29 30 31 32\n"
       "    13 bit_cnt_proc\n"
       "    13 shift_data\n"
       "    13 byte_time\n"
       "    13 P0\n"
       "  13 clk_p\n"
       "  13 ck_en_p\n"
       "  13 reset_p\n"
       "  13 transmit_data\n",
       9, 12},
      {"!uut.*,!d*",
       "6 tx_tb\n"
       "  16 tx_out : std_logic 1\n"
       "  16 busy : std_logic 2\n"
       "  16 load : std_logic 3\n"
       "  16 clk : std_logic 4\n"
       "  16 ck_en : std_logic 5\n"
       "  16 reset : std_logic 6\n"
       "  13 clk_p\n"
       "  13 ck_en_p\n"
       "  13 reset_p\n"
       "  13 transmit_data\n",
       4, 6},
      // The port of uut is the bench's signal record: it keeps one number.
      {"tx_out,uut.tx_out",
       "6 tx_tb\n"
       "  16 tx_out : std_logic 1\n"
       "  6 uut\n"
       "    18 tx_out : std_logic 1\n"
       "    13 bit_cnt_proc\n"
       "    13 shift_data\n"
       "    13 byte_time\n"
       "    13 P0\n"
       "  13 clk_p\n"
       "  13 ck_en_p\n"
       "  13 reset_p\n"
       "  13 transmit_data\n",
       9, 2},
  };
  wave_reader full = run_wave_with({"--stop-time=2us"}, "full");
  ASSERT_TRUE(full.complete);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.patterns);
    wave_reader w = run_wave_with({"--stop-time=2us", "--dump-signals=" + c.patterns}, "sel");
    ASSERT_TRUE(w.ok && w.complete) << "unreadable at byte " << w.p;
    std::string text;
    render(w.hierarchy, w, 0, text);
    EXPECT_EQ(text, c.hierarchy);
    EXPECT_EQ(w.nbr_scopes, c.scopes);
    EXPECT_EQ(w.nbr_scope_signals, c.scope_signals);
    EXPECT_EQ(w.nbr_signals, 40);
    EXPECT_EQ(w.snapshot.size(), w.nbr_dumped + 1);
    EXPECT_EQ(record_times(w), record_times(full));
    std::vector<std::string> path;
    expect_same_values(w.hierarchy, w, full, path);
  }
}

// From the first time step at or after the start: the snapshot holds the
// values of the full file at that time, the records those that follow it.
TEST(Waves, WindowIsTheFullFileCutAtItsStart) {
  const int64_t ns = 1000000;
  // A VCD file too: it reads the same change list.
  for (const char* options : {"", "--dump-signals=uut.*", "--vcd=/dev/null"}) {
    SCOPED_TRACE(options);
    std::vector<std::string> args = {"--stop-time=12us"};
    if (*options != 0) args.push_back(options);
    wave_reader full = run_wave_with(args, "full");
    args.push_back("--dump-start=5012ns");
    wave_reader w = run_wave_with(args, "window");
    ASSERT_TRUE(w.ok && w.complete) << "unreadable at byte " << w.p;
    std::string a, b;
    render(w.hierarchy, w, 0, a);
    render(full.hierarchy, full, 0, b);
    EXPECT_EQ(a, b);
    size_t first = 0;
    while (full.cycles[first].time < 5012 * ns) first++;
    EXPECT_EQ(w.snapshot_time, full.cycles[first].time);
    EXPECT_EQ(w.snapshot, full.values_at(full.cycles[first].time));
    ASSERT_EQ(w.cycles.size(), full.cycles.size() - first - 1);
    for (size_t i = 0; i < w.cycles.size(); i++) {
      EXPECT_EQ(w.cycles[i].time, full.cycles[first + 1 + i].time);
      EXPECT_EQ(w.cycles[i].changes, full.cycles[first + 1 + i].changes) << w.cycles[i].time;
    }
  }
}

// A window that never opens: the definitions and the directory only.
TEST(Waves, WindowAfterTheEndHasNoSnapshot) {
  std::string file = tmp + "late.wave";
  program_result r = run_program(TX_TB_EXE, {"--stop-time=1us", "--dump-start=2us", "--wave=" + file});
  EXPECT_EQ(r.status, 0);
  std::string f = read_file(file);
  EXPECT_EQ(f.find(std::string("SNP\0", 4)), std::string::npos);
  size_t eoh = f.find(std::string("EOH\0", 4));
  ASSERT_NE(eoh, std::string::npos);
  EXPECT_EQ(f.substr(eoh + 4, 4), std::string("DIR\0", 4));
}
}  // namespace
