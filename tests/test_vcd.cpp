// The VCD writer on the test bench: the file, plain and gzip, its options
// and every way a run can end with it open.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "orb-signal_map.hpp"
#include "orb-vcd.hpp"
#include "run_program.hpp"

namespace {
const std::string tmp = testing::TempDir();

TEST(Vcd, TestBenchDumpIsExactlyTheGoldenFile) {
  std::string file = tmp + "tx.vcd";
  program_result r = run_program(TX_TB_EXE, {"--stop-time=4us", "--vcd=" + file, "--vcd-nodate"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(read_file(file), read_file(TEST_SOURCE_DIR "/golden/tx_tb-4us.vcd"));
}

TEST(Vcd, DateSectionComesFirstUnlessRemoved) {
  std::string file = tmp + "date.vcd";
  run_program(TX_TB_EXE, {"--stop-time=10ns", "--vcd=" + file});
  std::string text = read_file(file);
  ASSERT_EQ(text.rfind("$date\n  ", 0), 0u) << text.substr(0, 60);
  size_t end = text.find("\n$end\n$version\n");
  ASSERT_NE(end, std::string::npos);
  EXPECT_EQ(text.find('\n', 8), end);  // the ctime text is one line
  // --vcd-nodate before --vcd= works as well.
  run_program(TX_TB_EXE, {"--stop-time=10ns", "--vcd-nodate", "--vcd=" + file});
  EXPECT_EQ(read_file(file).rfind("$version\n  TARN v0\n$end\n$timescale\n  1 fs\n$end\n", 0), 0u);
}

TEST(Vcd, GzipFileDecompressesToThePlainFile) {
  std::string plain = tmp + "p.vcd", packed = tmp + "p.vcd.gz";
  run_program(TX_TB_EXE, {"--stop-time=4us", "--vcd=" + plain, "--vcd-nodate"});
  run_program(TX_TB_EXE, {"--stop-time=4us", "--vcdgz=" + packed, "--vcd-nodate"});
  bool complete = false;
  EXPECT_EQ(gunzip(packed, &complete), read_file(plain));
  EXPECT_TRUE(complete);
}

// Every ending after the file was opened leaves a complete gzip stream.
TEST(Vcd, GzipFileIsClosedOnEveryEnding) {
  struct Case {
    std::vector<std::string> args;
    int status;
    bool header;  // false when decoding fails before the header is written
  };
  const Case cases[] = {
      {{"--no-run"}, 0, true},
      {{"--stop-delta=1"}, 1, true},
      {{"--stop-time=1us"}, 0, true},
      {{"--stop-time=1us", "--no-such"}, 1, false},
  };
  for (const Case& c : cases) {
    std::string file = tmp + "end.vcd.gz";
    std::remove(file.c_str());
    std::vector<std::string> args = {"--vcdgz=" + file};
    args.insert(args.end(), c.args.begin(), c.args.end());
    SCOPED_TRACE(args.back());
    program_result r = run_program(TX_TB_EXE, args);
    EXPECT_EQ(r.status, c.status);
    bool complete = false;
    std::string text = gunzip(file, &complete);
    EXPECT_TRUE(complete);
    EXPECT_EQ(text.rfind("$date\n", 0) == 0, c.header);
  }
}

// The stop-delta limit ends the program by the fatal path, here at 205 ns:
// the file, plain or gzip, holds every time written before, as far as the
// same run to 1 us has them.
TEST(Vcd, StopDeltaEndingKeepsEverySectionWritten) {
  const std::string plain = tmp + "sd.vcd", packed = tmp + "sd.vcd.gz", full = tmp + "full.vcd";
  run_program(TX_TB_EXE, {"--stop-time=1us", "--vcd=" + full, "--vcd-nodate"});
  const std::string whole = read_file(full);
  program_result r = run_program(TX_TB_EXE, {"--stop-delta=3", "--vcd=" + plain, "--vcd-nodate"});
  EXPECT_EQ(r.status, 1);
  run_program(TX_TB_EXE, {"--stop-delta=3", "--vcdgz=" + packed, "--vcd-nodate"});
  bool complete = false;
  const std::string texts[] = {read_file(plain), gunzip(packed, &complete)};
  EXPECT_TRUE(complete);
  for (const std::string& text : texts) {
    ASSERT_LT(text.size(), whole.size());
    EXPECT_EQ(whole.substr(0, text.size()), text);
    EXPECT_EQ(whole.substr(text.size(), 11), "#210000000\n");
  }
}

TEST(Vcd, StandardOutputStaysOpenForTheStatistics) {
  program_result r = run_program(TX_TB_EXE, {"--stop-time=100ns", "--vcd=-", "--stats"});
  EXPECT_EQ(r.status, 0);
  size_t defs = r.out.find("$enddefinitions $end\n#0\n");
  size_t stats = r.out.find("Number of simple signals: 40\n");
  EXPECT_NE(defs, std::string::npos);
  EXPECT_NE(stats, std::string::npos);
  EXPECT_LT(defs, stats);
}

TEST(Vcd, WriteErrorIsReported) {
  program_result r = run_program(TX_TB_EXE, {"--stop-time=1us", "--vcd=/dev/full"}, {}, "tx_tb");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "tx_tb:info: simulation stopped by --stop-time\ntx_tb:error: cannot write /dev/full\n");
}

TEST(Vcd, OptionsAndTheirMessages) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;
  };
  const std::string a = "--vcd=" + tmp + "a.vcd", b = "--vcdgz=" + tmp + "b.vcd.gz";
  const Case cases[] = {
      {{a, b}, 1, "tx_tb:error: --vcdgz: file already set\n"},
      {{b, a}, 1, "tx_tb:error: --vcd: file already set\n"},
      {{"--vcd=" + tmp + "no/such/dir"}, 1, "tx_tb:error: cannot open " + tmp + "no/such/dir\n"},
      {{"--vcdgz="}, 1, "tx_tb:error: cannot open \n"},
      {{"--vcd="}, 1, "tx_tb:error: unknown option '--vcd=', try --help\n"},
      {{"--vcd"}, 1, "tx_tb:error: unknown option '--vcd', try --help\n"},
      {{"--vcdgz"}, 1, "tx_tb:error: unknown option '--vcdgz', try --help\n"},
      {{"--vcdx=f"}, 1, "tx_tb:error: unknown option '--vcdx=f', try --help\n"},
      {{"--vcd-nodate", "--no-run"}, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    program_result r = run_program(TX_TB_EXE, c.args, {}, "tx_tb");
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, c.err);
  }
}

// An out port is dumped from its driving value and rewritten whenever its
// driver was active; an in port only on events.
TEST(Vcd, OutPortsFollowActivityInPortsFollowEvents) {
  std::string file = tmp + "act.vcd";
  run_program(TX_TB_EXE, {"--stop-time=100ns", "--vcd=" + file, "--vcd-nodate", "--activity=all"});
  std::string text = read_file(file);
  // uut's tx_out (code ",") is rewritten at the falling clock edge of 60 ns
  // although it keeps its value; uut's clk (code ")") changes.
  size_t at60 = text.find("#60000000\n");
  ASSERT_NE(at60, std::string::npos);
  std::string section = text.substr(at60, text.find("#70000000\n") - at60);
  EXPECT_EQ(section, "#60000000\n0%\n0)\n1,\n");
  // Without watched activity nothing is active but what changed.
  run_program(TX_TB_EXE, {"--stop-time=100ns", "--vcd=" + file, "--vcd-nodate"});
  text = read_file(file);
  at60 = text.find("#60000000\n");
  EXPECT_EQ(text.substr(at60, text.find("#70000000\n") - at60), "#60000000\n0%\n0)\n");
}

// Byte count and CRC-32 of the 1 ms dumps of the test bench, taken from the
// writer as it was before its output was gathered in blocks and its changes
// found from the kernel's list: every way of writing the dump must still
// give these bytes. Minimal and no watched activity give the same dump.
constexpr digest vcd_1ms_all{2863310, 0xd806be4c};
constexpr digest vcd_1ms_min{2567672, 0xf89d12f7};

TEST(Vcd, OneMillisecondDumpsKeepTheirBytes) {
  struct Case {
    const char* activity;
    digest dump;
  };
  const Case cases[] = {{"all", vcd_1ms_all}, {"min", vcd_1ms_min}, {"none", vcd_1ms_min}};
  const std::string plain = tmp + "1ms.vcd", packed = tmp + "1ms.vcd.gz";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.activity);
    const std::string act = std::string("--activity=") + c.activity;
    program_result r =
        run_program(TX_TB_EXE, {"--stop-time=1ms", act, "--vcd=" + plain, "--vcd-nodate"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(digest_of(read_file(plain)), c.dump);
    r = run_program(TX_TB_EXE, {"--stop-time=1ms", act, "--vcdgz=" + packed, "--vcd-nodate"});
    EXPECT_EQ(r.status, 0);
    bool complete = false;
    EXPECT_EQ(digest_of(gunzip(packed, &complete)), c.dump);
    EXPECT_TRUE(complete);
    r = run_program(TX_TB_EXE, {"--stop-time=1ms", act, "--vcd=-", "--vcd-nodate"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(digest_of(r.out), c.dump);
    r = run_program_piped(TX_TB_EXE, {"--stop-time=1ms", act, "--vcd=-", "--vcd-nodate"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(digest_of(r.out), c.dump);
  }
  // With the date, the same text follows the date section.
  run_program(TX_TB_EXE, {"--stop-time=1ms", "--vcd=" + plain});
  std::string text = read_file(plain);
  size_t end = text.find("\n$end\n");
  ASSERT_EQ(text.rfind("$date\n  ", 0), 0u);
  ASSERT_NE(end, std::string::npos);
  EXPECT_EQ(digest_of(text.substr(end + 6)), vcd_1ms_min);
}

// The time of a "Now is T +D" line of --disp-time, in femtoseconds.
int64_t displayed_time(const std::string& line) {
  struct Unit {
    const char* name;
    int64_t fs;
  };
  static const Unit units[] = {{"fs", 1}, {"ps", 1000}, {"ns", 1000000}, {"us", 1000000000},
                               {"ms", 1000000000000}};
  size_t digits = std::strlen("Now is ");
  size_t unit = line.find_first_not_of("0123456789", digits);
  int64_t v = std::stoll(line.substr(digits, unit - digits));
  for (const Unit& u : units)
    if (line.compare(unit, 2, u.name) == 0) return v * u.fs;
  ADD_FAILURE() << line;
  return -1;
}

// Through a pipe, the dump and the time display share the standard output:
// each time's section comes after the lines of its delta cycles and before
// the first line of the next time, as the cycle hooks run between them.
TEST(Vcd, PipeWithTimeDisplayKeepsTheOrderOfLines) {
  program_result r = run_program_piped(
      TX_TB_EXE, {"--stop-time=1us", "--vcd=-", "--vcd-nodate", "--disp-time"});
  EXPECT_EQ(r.status, 0);
  // The bytes written before the output was gathered in blocks.
  EXPECT_EQ(digest_of(r.out), (digest{7202, 0xea0597d5}));
  std::istringstream in(r.out);
  std::string line;
  bool defined = false, in_section = false;
  int64_t shown = -1;  // time of the last "Now is" line
  int sections = 0;
  while (std::getline(in, line)) {
    SCOPED_TRACE(line);
    if (line.rfind("Now is ", 0) == 0) {
      EXPECT_TRUE(defined);
      int64_t t = displayed_time(line);
      if (in_section) {
        EXPECT_GT(t, shown);
      } else {
        EXPECT_GE(t, shown);
      }
      shown = t;
      in_section = false;
    } else if (line[0] == '#') {
      EXPECT_EQ(std::stoll(line.substr(1)), shown);
      EXPECT_FALSE(in_section);
      in_section = true;
      sections++;
    } else if (!defined) {  // header and definitions
      defined = line == "$enddefinitions $end";
    } else {
      EXPECT_TRUE(in_section);  // a value line
    }
  }
  EXPECT_EQ(sections, 122);
}

// The map from signal records to numbers of the writers' cycle output,
// over records laid out as the allocator lays them out: one after the
// other, at steps of every kind (144 bytes is the record step of the
// 32-bit build, a Fibonacci number).
TEST(Vcd, SignalMapFindsEveryRecordAndOnlyThem) {
  struct Case {
    size_t step;
    int32_t count;
  };
  const Case cases[] = {{144, 54}, {160, 40}, {16, 1000}, {4096, 300}, {8, 7}, {232, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    std::vector<char> memory(c.step * static_cast<size_t>(c.count + 1));
    auto record = [&](int32_t i) {
      return reinterpret_cast<const tarn_signal*>(memory.data() + c.step * static_cast<size_t>(i));
    };
    orb::signal_map map;
    map.init(c.count);
    for (int32_t i = 0; i < c.count; i++) map.insert(record(i), 2 * i + 1);
    map.insert(record(0), 99);  // the first number stays
    int32_t wrong = 0;
    for (int32_t i = 0; i < c.count; i++) wrong += map.find(record(i)) != 2 * i + 1;
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(map.find(record(c.count)), 0);
    EXPECT_EQ(map.find(nullptr), 0);
  }
}

TEST(Vcd, IdentifierCodes) {
  struct Case {
    int32_t n;
    std::string code;
  };
  const Case cases[] = {{0, "!"}, {1, "\""}, {92, "}"}, {93, "!\""}, {8649, "!!\""}};
  for (const Case& c : cases) {
    char buf[8];
    uint32_t len = orb::vcd::idcode(c.n, buf);
    EXPECT_EQ(std::string(buf, len), c.code) << c.n;
  }
}
}  // namespace
