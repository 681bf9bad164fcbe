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

// The walk, then the ports of the transmitter with their directions (in 1,
// out 2) and sizes, no registers and no ports of the test bench, bit 2 of
// dinp (01010101) by index, and a name relative to a scope.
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
                       "uut: def name tx, type vpiModule, top 0; root def name tx_tb, top 1\n"
                       "  port clk type 44 direction 1 size 1 vector 0\n"
                       "  port ck_en type 44 direction 1 size 1 vector 0\n"
                       "  port reset type 44 direction 1 size 1 vector 0\n"
                       "  port tx_out type 44 direction 2 size 1 vector 0\n"
                       "  port d_in type 44 direction 1 size 8 vector 1\n"
                       "  port load type 44 direction 1 size 1 vector 0\n"
                       "  port busy type 44 direction 2 size 1 vector 0\n"
                       "registers: (nil), ports of the root: (nil)\n"
                       "bit tx_tb.dinp[2] type 37 size 1 = 1\n"
                       "relative: tx_tb.uut.busy\n"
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

// Without a simulation the end-of-compile callback runs, and the
// end-of-simulation one, as on every ending.
TEST(Vpi, NoRunCallsTheEndOfCompileAndTheEnd) {
  program_result r = probe("clock", {"--no-run"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, startup +
                       "watch clk: handle\nwatch uut.busy: handle\nwatch module: refused\n"
                       "end of simulation at 0 ns, reason 12\n");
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

// Writes to the test bench's signals reach the transmitter (whose ports
// are the test bench's signals): a write is read back at once and is an
// event; a forced reset holds against the test bench's driver, so the load
// at 210 ns starts no frame (busy stays 0), until its release gives the driver's value
// back.
TEST(Vpi, ForcedAndWrittenSignalsReachTheTransmitter) {
  program_result r = probe("port", {"--stop-time=300ns"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, loaded(VPI_PROBE_LIB) + stopped);
  EXPECT_EQ(r.out, startup +
                       "watch uut.d_in: handle\n"
                       "watch uut.reset: handle\n"
                       "0 ns: uut.reset = 1\n"
                       "5 ns: uut.d_in = 00000000\n"
                       "45 ns: uut.reset = 0\n"
                       "150 ns: written, uut.d_in 11110000\n"
                       "150 ns: uut.d_in = 11110000\n"
                       "150 ns: uut.reset = 1\n"
                       "150 ns: reset 1, uut.reset 1, uut.d_in 11110000, busy 0\n"
                       "200 ns: reset 1, uut.reset 1, uut.d_in 11110000, busy 0\n"
                       "205 ns: uut.d_in = 01010101\n"
                       "225 ns: uut.d_in = 00000000\n"
                       "250 ns: uut.reset = 0\n"
                       "250 ns: reset 0, uut.reset 0, uut.d_in 00000000, busy 0\n"
                       "end of simulation at 300 ns, reason 12\n");
}

// What a library writes reaches the waveform writers as any event does:
// the dump's section of 150 ns holds the written d_in and the forced reset,
// of the bench (codes " and ') and of uut (codes - and +).
TEST(Vpi, WrittenValuesShowInTheDumpAtTheirTime) {
  const std::string file = testing::TempDir() + "port.vcd";
  program_result r = probe("port", {"--stop-time=300ns", "--vcd=" + file, "--vcd-nodate"});
  EXPECT_EQ(r.status, 0);
  std::string text = read_file(file);
  size_t at150 = text.find("#150000000\n");
  ASSERT_NE(at150, std::string::npos);
  std::string section = text.substr(at150, text.find("#160000000\n") - at150);
  for (const char* line : {"\nb11110000 \"\n", "\n1'\n", "\nb11110000 -\n", "\n1+\n"})
    EXPECT_NE(section.find(line), std::string::npos) << line << " in " << section;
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
  // The stop time only bounds a run whose library failed to end it.
  program_result r = run_program(TX_TB_EXE, {std::string("--vpi=") + VPI_COSIM_LIB, "--stop-time=20us"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, loaded(VPI_COSIM_LIB));
  EXPECT_EQ(r.out,
            "TARN v0, 3 arguments, time unit -9\n"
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
// next delta cycle; a forced net holds against its driver until released;
// the in port whose actual the clock is sees each edge too.
TEST(Vpi, ClockWrittenThroughPutValueIsSeenAtEachEdge) {
  program_result r = run_program(VPI_EXE, {std::string("--vpi=") + VPI_CLOCK_LIB});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, loaded(VPI_CLOCK_LIB));
  EXPECT_EQ(r.out,
            "5 ns: edge 1 written, read back 1\n"
            "5 ns: clk changed to 1\n"
            "5 ns: edge 1 clk=1 rises=1 falls=0 follow=1 pin=1 pin_rises=1\n"
            "10 ns: edge 2 written, read back 0\n"
            "10 ns: clk changed to 0\n"
            "10 ns: edge 2 clk=0 rises=1 falls=1 follow=1 pin=0 pin_rises=1\n"
            "15 ns: edge 3 given to the next delta, read back 0\n"
            "15 ns: clk changed to 1\n"
            "15 ns: edge 3 clk=1 rises=2 falls=1 follow=1 pin=1 pin_rises=2\n"
            "20 ns: edge 4 given to the next delta, read back 1\n"
            "20 ns: clk changed to 0\n"
            "20 ns: edge 4 clk=0 rises=2 falls=2 follow=1 pin=0 pin_rises=2\n"
            "25 ns: clk changed to 1\n"
            "25 ns: edge 5 clk=1 rises=3 falls=2 follow=1 pin=1 pin_rises=3\n"
            "30 ns: clk changed to 0\n"
            "30 ns: edge 6 clk=0 rises=3 falls=3 follow=0 pin=0 pin_rises=3\n"
            "37 ns: clk changed to 1\n"
            "37 ns: edge 7 clk=1 rises=4 falls=3 follow=1 pin=1 pin_rises=4\n"
            "42 ns: clk changed to 0\n"
            "42 ns: edge 8 clk=0 rises=4 falls=4 follow=0 pin=0 pin_rises=4\n"
            "end of simulation at 42 ns\n");
}

// Each line: a write in one format, read back in every format ("-" where
// the read is refused). std_logic values map onto 0, 1, x and z (H and L
// are 1 and 0); a digit of a radix string that is all x or z is "x" or
// "z", one partly so "X" or "Z", as is a decimal string with unknown bits;
// short strings are aligned on the right and padded with 0 or with their
// leading z; a decimal write of -1 is all ones; an integer write keeps its
// low bits; integers read signed, vectors unsigned; vector words carry the
// lowest 32 bits first. The x written to a bit vector is refused with its
// line and leaves that element alone. Then no string is cut (1500 bits),
// and the time beyond 32 bits of nanoseconds.
TEST(Vpi, ValuesAreReadAndWrittenInEveryFormat) {
  program_result r = run_program(VPI_EXE, {std::string("--vpi=") + VPI_FORMATS_LIB});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, loaded(VPI_FORMATS_LIB) + "ii_vpi_put_value_bin_str_B2: wrong character - signal wont be set\n");
  const char* const lines[] = {
      "slv bin 10xz01HL: bin=10XZ01HL oct=2X6 hex=X6 dec=X int=134 vector=a6:30 scalar=-",
      "slv hex a5: bin=10100101 oct=245 hex=a5 dec=165 int=165 vector=a5:0 scalar=-",
      "slv oct 7: bin=00000111 oct=007 hex=07 dec=7 int=7 vector=7:0 scalar=-",
      "slv dec -1: bin=11111111 oct=377 hex=ff dec=255 int=255 vector=ff:0 scalar=-",
      "slv int 300: bin=00101100 oct=054 hex=2c dec=44 int=44 vector=2c:0 scalar=-",
      "slv vector f:f0: bin=ZZZZ1111 oct=zZ7 hex=zf dec=Z int=15 vector=f:f0 scalar=-",
      "slv bin z: bin=ZZZZZZZZ oct=zzz hex=zz dec=z int=0 vector=0:ff scalar=-",
      "bv bin 1x01: bin=1001 oct=11 hex=9 dec=9 int=9 vector=9:0 scalar=-",
      "b scalar 1: bin=1 oct=1 hex=1 dec=1 int=1 vector=1:0 scalar=1",
      "flag int 1: bin=1 oct=1 hex=1 dec=1 int=1 vector=1:0 scalar=1",
      "flag dec 0: bin=0 oct=0 hex=0 dec=0 int=0 vector=0:0 scalar=0",
      "n int -5: bin=11111111111111111111111111111011 oct=37777777773 hex=fffffffb dec=-5 int=-5 vector=fffffffb:0 scalar=-",
      "n dec 123456: bin=00000000000000011110001001000000 oct=00000361100 hex=0001e240 dec=123456 int=123456 vector=1e240:0 scalar=-",
      "wide hex 3fffffffffffffffff: bin=1111111111111111111111111111111111111111111111111111111111111111111111 oct=177777777777777777777777 hex=3fffffffffffffffff dec=1180591620717411303423 int=-1 vector=ffffffff:0,ffffffff:0,3f:0 scalar=-",
      "wide dec 18446744073709551615: bin=0000001111111111111111111111111111111111111111111111111111111111111111 oct=001777777777777777777777 hex=00ffffffffffffffff dec=18446744073709551615 int=-1 vector=ffffffff:0,ffffffff:0,0:0 scalar=-",
      "clk scalar 4: bin=H oct=1 hex=1 dec=1 int=1 vector=1:0 scalar=1",
      "clk scalar 2: bin=Z oct=z hex=z dec=z int=0 vector=0:1 scalar=2",
      "huge: 1500 characters, first 1, 1 ones, hex read back equal",
      // 2^32 + 5 ns: the high word counts.
      "timer: high 1 low 5, real 4294967301, callback record high 1 low 5",
      "end of simulation at high 1 low 5",
  };
  std::string expected;
  for (const char* l : lines) expected += std::string(l) + "\n";
  EXPECT_EQ(r.out, expected);
}

// Misuse, each call refused with the error record (level vpiError) and
// changing nothing: the record given to a refused read keeps its value,
// the null routine does not replace the end-of-simulation callback (it
// runs once), scanning a module leaves it usable, a freed or removed
// handle is known as such, a read-only synchronisation cannot write, and
// the nets keep the value written before the misuse.
TEST(Vpi, MisuseIsRefusedWithTheErrorRecordAndChangesNothing) {
  program_result r = run_program(VPI_EXE, {std::string("--vpi=") + VPI_MISUSE_LIB});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, loaded(VPI_MISUSE_LIB));
  const char* const lines[] = {
      "get_value of null: kept, level 3 (TARN, vpi_get_value: null handle)",
      "get_value without a record: returned, level 3 (TARN, vpi_get_value: null value record)",
      "get_value of a module: kept, level 3 (TARN, vpi_get_value: not a readable net)",
      "scalar of a vector: kept, level 3 (TARN, vpi_get_value: vpiScalarVal of a vector)",
      "put_value to null: null, level 3 (TARN, vpi_put_value: null handle)",
      "put_value to a module: null, level 3 (TARN, vpi_put_value: not a writable net)",
      "put_value without a record: null, level 3 (TARN, vpi_put_value: null value record)",
      "put_value of a null string: null, level 3 (TARN, vpi_put_value: null string)",
      "put_value of a wrong hex digit: null, level 3 (TARN, vpi_put_value: wrong digit)",
      "put_value of a scalar to a vector: null, level 3 (TARN, vpi_put_value: vpiScalarVal for a vector)",
      "inertial put_value without a time: null, level 3 (TARN, vpi_put_value: a delay needs a time record)",
      "put_value with unknown flags: null, level 3 (TARN, vpi_put_value: unsupported flags)",
      "put_value to a callback: null, level 3 (TARN, vpi_put_value: not a writable net)",
      "end of simulation without a routine: null, level 3 (TARN, vpi_register_cb: null routine)",
      "value change of a module: null, level 3 (TARN, vpi_register_cb: cbValueChange needs a net)",
      "value change of null: null, level 3 (TARN, vpi_register_cb: cbValueChange needs a net)",
      "after delay without a time: null, level 3 (TARN, vpi_register_cb: cbAfterDelay needs a time record)",
      "after delay with a bad time type: null, level 3 (TARN, vpi_register_cb: bad time record)",
      "remove_cb of a net: 0, level 3 (TARN, vpi_remove_cb: not a callback)",
      "remove_cb of a removed callback: 0, level 3 (TARN, vpi_remove_cb: not a callback)",
      "scan of a module: null, level 3 (TARN, vpi_scan: not an iterator)",
      "full name of an iterator: null, level 3 (TARN, vpi_get_str: not a design object)",
      "size of a module: vpiUndefined, level 3 (TARN, vpi_get: not a net)",
      "type of null: vpiUndefined, level 3 (TARN, vpi_get: not a valid handle)",
      "type of a freed handle: vpiUndefined, level 3 (TARN, vpi_get: not a valid handle)",
      "free_object of a freed handle: 0, level 3 (TARN, vpi_free_object: not a valid handle)",
      "handle_by_name of null: null, level 3 (TARN, vpi_handle_by_name: null name)",
      "handle_by_name of nothing: null, no error",
      "handle_by_name in a net: null, level 3 (TARN, vpi_handle_by_name: not a module)",
      "handle_by_index out of range: null, level 3 (TARN, vpi_handle_by_index: index out of range)",
      "handle_by_index of a scalar: null, level 3 (TARN, vpi_handle_by_index: not a vector)",
      "nets of a net: null, level 3 (TARN, vpi_iterate: not a module)",
      "iterate of an unknown type: null, level 3 (TARN, vpi_iterate: unsupported type)",
      "control of an unknown operation: 0, level 3 (TARN, vpi_control: unsupported operation)",
      "get_time without a record: returned, level 3 (TARN, vpi_get_time: null time record)",
      "vlog_info without a record: 0, level 3 (TARN, vpi_get_vlog_info: null record)",
      "a good call after them: slv, no error",
      "top still top",
      "put_value in a read-only synchronisation: null, level 3 (TARN, vpi_put_value: no write in a read-only synchronisation)",
      "slv 01010101, clk U",
      "end of simulation",
  };
  std::string expected;
  for (const char* l : lines) expected += std::string(l) + "\n";
  EXPECT_EQ(r.out, expected);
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
