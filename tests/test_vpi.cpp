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
// vpiCallback is the standard type 107.
const std::string startup = "startup: root (nil)\nend of compile handle type 107\n";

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
                       "end of simulation at 10 ns, reason 12\n");
}

// Value changes of clk (an effective value) and of the out port busy (a
// driving value, which changes once) at the time they happen; each
// read-only synchronisation fires once at the end of the step its delay
// names, with the time record as registered (a copy) and filled with the
// current time; the second one makes a step of its own between the clock
// edges. A watch on a module is refused. The end of the simulation reports
// the last simulated step.
TEST(Vpi, CallbacksReportEachTimeStepWithItsTime) {
  program_result r = probe("clock", {"--stop-time=50ns"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, loaded(VPI_PROBE_LIB) + stopped);
  EXPECT_EQ(r.out, startup +
                       "watch clk: handle\n"
                       "watch uut.busy: handle\n"
                       "watch module: refused\n"
                       "0 ns: clk = 0\n"
                       "0 ns: uut.busy = 0\n"
                       "10 ns: clk = 1\n"
                       "20 ns: clk = 0\n"
                       "sync 20 ns (record 20)\n"
                       "30 ns: clk = 1\n"
                       "second sync 35 ns (record 35)\n"
                       "40 ns: clk = 0\n"
                       "50 ns: clk = 1\n"
                       "end of simulation at 50 ns, reason 12\n");
}

// Without a simulation the end-of-compile callback runs, nothing else.
TEST(Vpi, NoRunCallsOnlyTheEndOfCompile) {
  program_result r = probe("clock", {"--no-run"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, startup + "watch clk: handle\nwatch uut.busy: handle\nwatch module: refused\n");
}

// A short string is aligned on the right and padded with 0, or with z when
// it begins with z; a null string is refused with an error and changes
// nothing; a wrong character leaves its element alone. A write is read back
// at once and is an event of the next delta cycle, where the design's own
// assignment wins again.
TEST(Vpi, PutValueSetsAcceptedElementsOnly) {
  program_result r = probe("force", {"--stop-time=40ns"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, loaded(VPI_PROBE_LIB) +
                       "ii_vpi_put_value_bin_str_B8: wrong character - signal wont be set\n" + stopped);
  EXPECT_EQ(r.out, startup +
                       "short string: 00001010\n"
                       "short string from z: ZZZZZZ10\n"
                       "null string: ZZZZZZ10, error 3\n"
                       "watch byte_timer: handle\n"
                       "0 ns: byte_timer = 0000\n"
                       "30 ns: byte_timer = 0000\n"
                       "30 ns: byte_timer written = 0101\n"
                       "30 ns: byte_timer = 0101\n"
                       "30 ns: byte_timer = 0000\n"
                       "end of simulation at 40 ns, reason 12\n");
}

// Unsupported formats, properties and reasons, and null handles: one
// diagnostic line each (no prefix) and an empty result; the run goes on.
TEST(Vpi, UnsupportedRequestsGiveDiagnosticLinesAndEmptyResults) {
  program_result r = probe("odd", {"--stop-time=10ns"});
  EXPECT_EQ(r.status, 0);
  // Formats 0 to 14 in order, read (except 6) and written, on a module: the
  // formats this system reads and writes are refused without a line.
  std::string diag = "vpi_get_value: unknown mFormat\nvpi_put_value: unknown mFormat\n";
  for (const char* f : {"vpiRealVal", "vpiStringVal", "vpiStrengthVal", "vpiTimeVal", "vpiObjTypeVal",
                        "unknown mFormat", "unknown mFormat"})
    diag += std::string("vpi_get_value: ") + f + "\nvpi_put_value: " + f + "\n";
  diag +=
      "vpi_get_value: vpiIntVal, unknown mType\n"
      "vpi_get: unknown property\n"
      "vpi_get_str: undefined property\n"
      "vpi_register_cb: unknwon reason\n";
  EXPECT_EQ(r.err, loaded(VPI_PROBE_LIB) + diag + stopped);
  EXPECT_EQ(r.out, startup +
                       "module as bin: (null)\n"
                       "property 99: -1\n"
                       "str property 99: (null)\n"
                       "null handle: type -1, name (null), scan (nil), handle (nil)\n"
                       "nets of nothing: (nil), iterate 5: (nil)\n"
                       "scope of a net: (nil)\n"
                       "start of sim time: (nil)\n"
                       "null cb: (nil)\n"
                       "end of simulation at 10 ns, reason 12\n");
}

// A co-simulation test of the transmitter written in C: the three frames
// the test bench loads (55, 56 and 57 hexadecimal, every 3820 ns from
// 205 ns) are decoded from tx_out, bit by bit 300 ns apart from the middle
// of the start bit (330, 4130 and 7930 ns: the first bit tick after each
// load); the run ends after the third frame's stop bit, at the time of
// that step.
TEST(Vpi, CosimulationTestDecodesTheTransmittedFrames) {
  program_result r = run_program(TX_TB_EXE, {std::string("--vpi=") + VPI_COSIM_LIB});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, loaded(VPI_COSIM_LIB));
  EXPECT_EQ(r.out,
            "TARN v0, 2 arguments, time unit -9\n"
            "d_in: tx_tb.d_in, size 8\n"
            "0 ns: busy falls\n"
            "205 ns: load, d_in = 55\n"
            "210 ns: busy rises\n"
            "330 ns: start bit\n"
            "3180 ns: frame 1: sent 0x55, received 0x55, start 0, stop 1: ok\n"
            "3330 ns: busy falls\n"
            "4025 ns: load, d_in = 56\n"
            "4030 ns: busy rises\n"
            "4130 ns: start bit\n"
            "6980 ns: frame 2: sent 0x56, received 0x56, start 0, stop 1: ok\n"
            "7130 ns: busy falls\n"
            "7845 ns: load, d_in = 57\n"
            "7850 ns: busy rises\n"
            "7930 ns: start bit\n"
            "10780 ns: frame 3: sent 0x57, received 0x57, start 0, stop 1: ok\n"
            "10780 ns: end of simulation after 3 frames\n");
}

// The clock of a design of the tests' own, driven only through
// vpi_put_value: each edge is seen by the clocked process as an event, at
// the time it is written (a transport or inertial delay later when given
// one; the second of two inertial writes cancels the first); a write from
// a timer is read back at once, one with a zero inertial delay only in the
// next delta cycle; a forced net holds against its driver until released.
TEST(Vpi, ClockWrittenThroughPutValueIsSeenAtEachEdge) {
  program_result r = run_program(VPI_EXE, {std::string("--vpi=") + VPI_CLOCK_LIB});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, loaded(VPI_CLOCK_LIB));
  EXPECT_EQ(r.out,
            "5 ns: edge 1 written, read back 1\n"
            "5 ns: clk changed to 1\n"
            "5 ns: edge 1 clk=1 rises=1 falls=0 follow=1\n"
            "10 ns: edge 2 written, read back 0\n"
            "10 ns: clk changed to 0\n"
            "10 ns: edge 2 clk=0 rises=1 falls=1 follow=1\n"
            "15 ns: edge 3 given to the next delta, read back 0\n"
            "15 ns: clk changed to 1\n"
            "15 ns: edge 3 clk=1 rises=2 falls=1 follow=1\n"
            "20 ns: edge 4 given to the next delta, read back 1\n"
            "20 ns: clk changed to 0\n"
            "20 ns: edge 4 clk=0 rises=2 falls=2 follow=1\n"
            "25 ns: clk changed to 1\n"
            "25 ns: edge 5 clk=1 rises=3 falls=2 follow=1\n"
            "30 ns: clk changed to 0\n"
            "30 ns: edge 6 clk=0 rises=3 falls=3 follow=0\n"
            "37 ns: clk changed to 1\n"
            "37 ns: edge 7 clk=1 rises=4 falls=3 follow=1\n"
            "42 ns: clk changed to 0\n"
            "42 ns: edge 8 clk=0 rises=4 falls=4 follow=0\n"
            "end of simulation at 42 ns\n");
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
