// The RTI dump: its option, the whole dump of the test bench, and the
// values, types and generates of the display design and the hierarchy
// fixture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_program.hpp"

namespace {
const std::string golden = TEST_SOURCE_DIR "/golden/";

program_result run_tb(const std::vector<std::string>& args) {
  return run_program(TX_TB_EXE, args, {}, "tx_tb");
}

// No address is printed, so both builds give the same text.
TEST(DispRti, TestBenchDumpIsTheGoldenFile) {
  program_result r = run_tb({"--dump-rti", "--no-run"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, read_file(golden + "tx_tb-rti.txt"));
  EXPECT_EQ(r.err, "");
}

// The pieces are read in the dump the program prints, not in the golden
// file, so that a change of the dump's text fails here too.
TEST(DispRti, TestBenchDumpPieces) {
  std::string dump = run_tb({"--dump-rti", "--no-run"}).out;
  const char* pieces[] = {
      "DISP_RTI.Disp_All: tarn_rtik_top\ntarn_rtik_package, D=1: standard\n",
      // Kinds without a word are printed by number.
      " tarn_rtik_#27 ? \n",
      " tarn_rtik_subtype_scalar, D=0: time is -9223372036854775808 to 9223372036854775807\n"
      "  tarn_rtik_unit: fs = 1\n  tarn_rtik_unit: ps = 1000\n",
      "  tarn_rtik_unit: hr = 3600000000000000000\n"
      " tarn_rtik_subtype_scalar, D=0: delay_length is time range 0 to 9223372036854775807\n",
      " tarn_rtik_subtype_scalar, D=0: natural is integer range 0 to 2147483647\n",
      " tarn_rtik_attribute, D=0; foreign: string\n",
      " tarn_rtik_constant, D=1; clk_period: time := 20000000 fs\n",
      // Values after elaboration, before the first cycle.
      " tarn_rtik_signal, D=1; dinp: std_logic_vector (natural range 7 downto 0) := "
      "('0', '1', '0', '1', '0', '1', '0', '1')\n",
      // The component's ports, then the bound unit two levels deeper.
      "   tarn_rtik_port, D=2; busy: std_logic := 'U'\n"
      "    tarn_rtik_architecture, D=1: rtl\n     tarn_rtik_entity, D=1: tx\n",
  };
  for (const char* p : pieces) EXPECT_NE(dump.find(p), std::string::npos) << p;
}

// Printed in the start hooks: the same text when the simulation runs, and
// after the tree (first module) and the VCD definitions.
TEST(DispRti, DumpedOnceAtStart) {
  std::string dump = read_file(golden + "tx_tb-rti.txt");
  program_result run = run_tb({"--dump-rti", "--stop-time=1us"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, dump);
  program_result all =
      run_tb({"--dump-rti", "--vcd=-", "--vcd-nodate", "--disp-tree=inst", "--no-run"});
  EXPECT_EQ(all.status, 0);
  std::string tree = read_file(golden + "tx_tb-tree-inst.txt");
  size_t tree_at = all.out.find(tree), dump_at = all.out.find(dump);
  ASSERT_NE(tree_at, std::string::npos);
  ASSERT_NE(dump_at, std::string::npos);
  EXPECT_LT(tree_at, all.out.find("$enddefinitions"));
  EXPECT_LT(all.out.find("$enddefinitions"), dump_at);
  EXPECT_EQ(dump_at + dump.size(), all.out.size());
}

TEST(DispRti, OnlyTheExactOptionIsAccepted) {
  program_result none = run_tb({"--no-run"});
  EXPECT_EQ(none.out, "");
  const char* cases[] = {"--dump-rti=1", "--dump-rtix", "--dump-rt", "--dump-rti-all"};
  for (const char* option : cases) {
    SCOPED_TRACE(option);
    program_result r = run_tb({option, "--no-run"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, std::string("tx_tb:error: unknown option '") + option + "', try --help\n");
  }
}

// Records, two-dimensional arrays, files, 64-bit integers, physical units
// by address, values held through pointers, record signals, variables,
// guards, a for-generate of one iteration and a package body.
TEST(DispRti, DisplayDesignDumpIsTheGoldenFile) {
  program_result r = run_program(DISP_EXE, {"--dump-rti", "--no-run"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, read_file(golden + "disp-rti.txt"));
  EXPECT_EQ(r.err, "");
}

TEST(DispRti, FixtureGeneratesAndInstances) {
  program_result r = run_program(HIER_EXE, {"--dump-rti", "--no-run"});
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  const char* pieces[] = {
      // A false if-generate and for-generates without iterations: their
      // own line only.
      " tarn_rtik_if_generate, D=2: g_off\n tarn_rtik_for_generate, D=2: gen\n",
      " tarn_rtik_for_generate, D=2: gnull\n tarn_rtik_for_generate, D=2: gpend\n"
      " tarn_rtik_for_generate, D=2: ge\n",
      // Iterations follow one another without a header.
      "  tarn_rtik_process, D=3: fp\n  tarn_rtik_iterator, D=2; i: integer range 5 downto 3 := 4\n",
      "  tarn_rtik_iterator, D=2; x: state range ?Scal := idle\n"
      "  tarn_rtik_iterator, D=2; x: state range ?Scal := busy\n",
      // Nested parentheses per index, arrays of arrays.
      "; tbl: time_matrix (natural range 0 to 1, natural range 0 to 2) := "
      "((0 fs, 1000000 fs, 2000000 fs), (3000000 fs, 4000000 fs, 5000000 fs))\n",
      "; rows: row_vector (natural range 0 to 1) := "
      "((100000000 fs, 101000000 fs), (102000000 fs, 103000000 fs))\n",
      // Bounds that cannot be decoded are shown as markers.
      "; bigs: big_matrix (big range tarn_rtik_subtype_scalar, ?) := ?\n",
      "; flags: bool_vector (boolean range tarn_rtik_type_b2) := ",
      // A direct entity instance: the unit one level deeper; an unbound
      // one: the component alone, ports without signals shown as "?".
      " tarn_rtik_instance: u2\n  tarn_rtik_architecture, D=1: rtl\n   tarn_rtik_entity, D=1: ent\n",
      " tarn_rtik_instance: u3\n  tarn_rtik_component: comp\n   tarn_rtik_generic, D=2; w: integer := 0\n"
      "   tarn_rtik_port, D=2; a: std_logic := ?\n"
      "   tarn_rtik_port, D=2; b: std_logic_vector (natural range 3 downto 0) := (?, ?, ?, ?)\n"
      " tarn_rtik_process, D=2: p0\n",
      " tarn_rtik_block, D=2: b1\n  tarn_rtik_signal, D=2; bs: std_logic := ",
      "  tarn_rtik_if_generate, D=3: bg\n   tarn_rtik_signal, D=3; bgs: std_logic := ",
  };
  for (const char* p : pieces) EXPECT_NE(r.out.find(p), std::string::npos) << p;
}

}  // namespace
