// The VPI interface on the test bench: libraries loaded with --vpi= walk the
// design, read and force values, read the time and get callbacks; and the
// ways loading fails.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_program.hpp"

namespace {

const std::string loaded(const std::string& lib) {
  return "loading VPI module '" + lib + "'\nVPI module loaded!\n";
}
const std::string stopped = std::string(TX_TB_EXE) + ":info: simulation stopped by --stop-time\n";
// What the probe library prints from its start-up routine.
const std::string startup = "startup: root (nil)\nend of compile handle type 200\n";

program_result probe(const std::string& scenario, std::vector<std::string> args) {
  args.insert(args.begin(), std::string("--vpi=") + VPI_PROBE_LIB);
  return run_program(TX_TB_EXE, args, {"VPI_PROBE=" + scenario});
}

TEST(Vpi, WalkGivesModulesAndDumpableNetsWithValuesAndRanges) {
  program_result r = probe("walk", {"--stop-time=10ns"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, loaded(VPI_PROBE_LIB) + stopped);
  EXPECT_EQ(r.out, startup +
                       "second scan of the root: (nil)\n"
                       "precision -9\n"
                       "scope type 84, name tx_tb\n"
                       "module tx_tb (tx_tb) type 32\n"
                       "  net tx_tb.tx_out type 36 [0:0] = U\n"
                       "  net tx_tb.d_in type 36 [7:0] = UUUUUUUU\n"
                       "  net tx_tb.busy type 36 [0:0] = U\n"
                       "  net tx_tb.load type 36 [0:0] = U\n"
                       "  net tx_tb.clk type 36 [0:0] = U\n"
                       "  net tx_tb.ck_en type 36 [0:0] = U\n"
                       "  net tx_tb.reset type 36 [0:0] = U\n"
                       "  net tx_tb.dinp type 36 [7:0] = 01010101\n"
                       "  module uut (uut) type 32\n"
                       "    net tx_tb.uut.clk type 36 [0:0] = U\n"
                       "    net tx_tb.uut.ck_en type 36 [0:0] = U\n"
                       "    net tx_tb.uut.reset type 36 [0:0] = U\n"
                       "    net tx_tb.uut.tx_out type 36 [0:0] = U\n"
                       "    net tx_tb.uut.d_in type 36 [7:0] = UUUUUUUU\n"
                       "    net tx_tb.uut.load type 36 [0:0] = U\n"
                       "    net tx_tb.uut.busy type 36 [0:0] = U\n"
                       "    net tx_tb.uut.data type 36 [9:0] = UUUUUUUUUU\n"
                       "    net tx_tb.uut.cnt_3 type 36 [1:0] = UU\n"
                       "    net tx_tb.uut.ck3_en type 36 [0:0] = U\n"
                       "    net tx_tb.uut.shift_en type 36 [0:0] = U\n"
                       "    net tx_tb.uut.byte_timer type 36 [3:0] = UUUU\n"
                       "end of simulation at 20 ns, reason 12\n");
}

// Value changes of clk (an effective value) and of the out port busy (a
// driving value) at the time of the step just ended; the read-only
// callback once the reported time passes its own, kept from the
// registration; a watch on a module never fires.
TEST(Vpi, CallbacksReportEachTimeStepWithItsTime) {
  program_result r = probe("clock", {"--stop-time=50ns"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, loaded(VPI_PROBE_LIB) + stopped);
  EXPECT_EQ(r.out, startup +
                       "watch clk: (nil)\n"
                       "watch uut.busy: (nil)\n"
                       "Vcd.Avhpi_Error!\n"
                       "watch module: (nil)\n"
                       "0 ns: clk = 0\n"
                       "0 ns: uut.busy = 0\n"
                       "10 ns: clk = 1\n"
                       "20 ns: clk = 0\n"
                       "sync 25 ns (after 20)\n"
                       "sync 30 ns (after 20)\n"
                       "30 ns: clk = 1\n"
                       "sync 40 ns (after 20)\n"
                       "40 ns: clk = 0\n"
                       "sync 45 ns (after 20)\n"
                       "sync 50 ns (after 20)\n"
                       "50 ns: clk = 1\n"
                       "end of simulation at 60 ns, reason 12\n");
}

// Without a simulation the end-of-compile callback runs, and the
// end-of-simulation one, as on every ending.
TEST(Vpi, NoRunCallsTheEndOfCompileAndTheEnd) {
  program_result r = probe("clock", {"--no-run"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, startup + "watch clk: (nil)\nwatch uut.busy: (nil)\nVcd.Avhpi_Error!\n"
                             "watch module: (nil)\nend of simulation at 0 ns, reason 12\n");
}

// A short string sets its characters and reports each missing one; a null
// string reports every element; a wrong character leaves its element alone.
// A forced value is an event of the next report.
TEST(Vpi, PutValueForcesAcceptedElementsOnly) {
  program_result r = probe("force", {"--stop-time=40ns"});
  EXPECT_EQ(r.status, 0);
  std::string wrong = "ii_vpi_put_value_bin_str_B8: wrong character - signal wont be set\n";
  std::string lines;
  for (int i = 0; i < 4 + 8 + 1; i++) lines += wrong;
  EXPECT_EQ(r.err, "loading VPI module '" + std::string(VPI_PROBE_LIB) + "'\nVPI module loaded!\n" +
                       lines + stopped);
  EXPECT_EQ(r.out, startup +
                       "short string: 1010UUUU\n"
                       "null string: 1010UUUU\n"
                       "watch byte_timer: (nil)\n"
                       "0 ns: byte_timer = 0000\n"
                       "30 ns: byte_timer = 0000\n"
                       "30 ns: byte_timer forced = 0101\n"
                       "40 ns: byte_timer = 0000\n"
                       "end of simulation at 45 ns, reason 12\n");
}

// Unsupported formats, properties and reasons, and null handles: one
// diagnostic line each (no prefix) and an empty result; the run goes on.
TEST(Vpi, UnsupportedRequestsGiveDiagnosticLinesAndEmptyResults) {
  program_result r = probe("odd", {"--stop-time=10ns"});
  EXPECT_EQ(r.status, 0);
  // Formats 0 to 14 in order, read (except 1 and 6) and written (except 1).
  std::string diag = "vpi_get_value: unknown mFormat\nvpi_put_value: unknown mFormat\n";
  for (const char* f : {"vpiOctStrVal", "vpiDecStrVal", "vpiHexStrVal", "vpiScalarVal"})
    diag += std::string("vpi_get_value: vpiNet, ") + f + "\nvpi_put_value: vpiNet, " + f + "\n";
  diag += "vpi_put_value: vpiIntVal\n";
  for (const char* f : {"vpiRealVal", "vpiStringVal", "vpiVectorVal", "vpiStrengthVal", "vpiTimeVal",
                        "vpiObjTypeVal", "unknown mFormat", "unknown mFormat"})
    diag += std::string("vpi_get_value: ") + f + "\nvpi_put_value: " + f + "\n";
  diag +=
      "vpi_get_value: vpiIntVal, unknown mType\n"
      "vpi_get: unknown property\n"
      "vpi_get_str: undefined property\n"
      "vpi_register_cb: unknwon reason\n";
  EXPECT_EQ(r.err, loaded(VPI_PROBE_LIB) + diag + stopped);
  EXPECT_EQ(r.out, startup +
                       "module as bin: (null)\n"
                       "property 99: 0\n"
                       "str property 99: (null)\n"
                       "null handle: type -1, name (null), scan (nil), handle (nil)\n"
                       "nets of nothing: (nil), iterate 5: (nil)\n"
                       "scope of a net: (nil)\n"
                       "start of simulation: (nil)\n"
                       "null cb: (nil)\n"
                       "end of simulation at 20 ns, reason 12\n");
}

// A library known as vlog_startup_routines and vpi_register_sim gets the
// function table (checked word by word against the exported entry points)
// before its routines run.
TEST(Vpi, OtherStartupNamesGetTheFunctionTableFirst) {
  program_result r = run_program(TX_TB_EXE, {std::string("--vpi=") + VPI_TABLE_LIB, "--stop-time=10ns"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "table checked: 0 bad words\ntable library started\n");
  EXPECT_EQ(r.err, loaded(VPI_TABLE_LIB) + stopped);
}

TEST(Vpi, LoadFailuresExplainThenStop) {
  struct Case {
    std::string lib;
    std::string why;  // the line between the loading line and the error
    std::string out;
  };
  const Case cases[] = {
      {VPI_NOSTARTUP_LIB, "vlog_startup_routines not found", "table checked: 0 bad words\n"},
      {"/nonexistent/libnone.so", "/nonexistent/libnone.so: cannot open shared object file: No such file or directory",
       ""},
      {TEST_SOURCE_DIR "/test_vpi.cpp", "", ""},  // not a shared object: the loader's own text
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lib);
    program_result r = run_program(TX_TB_EXE, {"--vpi=" + c.lib, "--stop-time=10ns"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, c.out);
    std::string head = "loading VPI module '" + c.lib + "'\n";
    std::string tail = std::string(TX_TB_EXE) + ":error: cannot load VPI module\n";
    ASSERT_EQ(r.err.rfind(head, 0), 0u) << r.err;
    ASSERT_GT(r.err.size(), head.size() + tail.size());
    EXPECT_EQ(r.err.substr(r.err.size() - tail.size()), tail);
    std::string why = r.err.substr(head.size(), r.err.size() - head.size() - tail.size());
    if (c.why.empty())
      EXPECT_NE(why.find(c.lib + ": "), std::string::npos) << why;
    else
      EXPECT_EQ(why, c.why + "\n");
  }
}

TEST(Vpi, OptionNeedsANameAndTheLastOneWins) {
  program_result r = run_program(TX_TB_EXE, {"--vpi="});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, std::string(TX_TB_EXE) + ":error: unknown option '--vpi=', try --help\n");
  r = run_program(TX_TB_EXE, {"--vpi=/nonexistent/lib.so", std::string("--vpi=") + VPI_TABLE_LIB,
                              "--stop-time=10ns"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, loaded(VPI_TABLE_LIB) + stopped);
}

}  // namespace
