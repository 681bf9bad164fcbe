// The hierarchy display: its option, its three levels on the test bench,
// and the generates, blocks and instance bindings of the hierarchy fixture
// and of the display design.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_program.hpp"

namespace {
const std::string golden = TEST_SOURCE_DIR "/golden/";
const std::string bad_argument = "tx_tb:error: bad argument for --disp-tree option, try --help\n";

program_result run_tb(const std::vector<std::string>& args) {
  return run_program(TX_TB_EXE, args, {}, "tx_tb");
}

TEST(DispTree, TestBenchTreeOfEachKind) {
  struct Case {
    const char* option;
    const char* file;
  };
  const Case cases[] = {
      {"--disp-tree", "tx_tb-tree-port.txt"},
      {"--disp-tree=port", "tx_tb-tree-port.txt"},
      {"--disp-tree=proc", "tx_tb-tree-proc.txt"},
      {"--disp-tree=inst", "tx_tb-tree-inst.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    program_result r = run_tb({c.option, "--no-run"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, read_file(golden + c.file));
    EXPECT_EQ(r.err, "");
  }
}

// Each level only removes lines: the signal and port lines at =proc, the
// process lines too at =inst.
TEST(DispTree, LowerLevelsKeepTheOrderOfTheFullTree) {
  std::string port = run_tb({"--disp-tree=port", "--no-run"}).out;
  std::string proc = run_tb({"--disp-tree=proc", "--no-run"}).out;
  std::string inst = run_tb({"--disp-tree=inst", "--no-run"}).out;
  EXPECT_EQ(proc.find("[signal]"), std::string::npos);
  EXPECT_EQ(proc.find("[port"), std::string::npos);
  EXPECT_NE(proc.find("  |     `-P0 [process]\n"), std::string::npos);
  EXPECT_EQ(inst.find("[process]"), std::string::npos);
  EXPECT_EQ(inst,
            "tx_tb [entity]\n"
            "`-behavior [arch]\n"
            "  `-uut [instance]\n"
            "    `-tx [entity]\n"
            "      `-rtl [arch]\n"
            "std.standard [package]\n"
            "ieee.std_logic_1164 [package]\n"
            "ieee.numeric_std [package]\n"
            "ieee.std_logic_arith [package]\n"
            "ieee.std_logic_unsigned [package]\n");
  EXPECT_EQ(port.substr(port.find("std.standard")), inst.substr(inst.find("std.standard")));
}

// The tree is printed once, after elaboration, and the run goes on.
TEST(DispTree, PrintedAtStartThenTheSimulationRuns) {
  program_result r = run_tb({"--disp-tree=inst", "--stop-time=1us", "--disp-time"});
  EXPECT_EQ(r.status, 0);
  std::string tree = read_file(golden + "tx_tb-tree-inst.txt");
  ASSERT_EQ(r.out.rfind(tree, 0), 0u) << r.out.substr(0, 200);
  EXPECT_GT(r.out.size(), tree.size());
  EXPECT_EQ(r.out.find("tx_tb [entity]", 1), std::string::npos);
}

// First module: its start hook runs before the VCD writer's definitions,
// after the header the VCD init hook wrote.
TEST(DispTree, ComesBeforeTheVcdDefinitions) {
  program_result r = run_tb({"--vcd=-", "--vcd-nodate", "--disp-tree=inst", "--no-run"});
  EXPECT_EQ(r.status, 0);
  std::string tree = read_file(golden + "tx_tb-tree-inst.txt");
  size_t at = r.out.find(tree);
  ASSERT_NE(at, std::string::npos);
  EXPECT_LT(r.out.find("$timescale"), at);
  EXPECT_GT(r.out.find("$scope"), at);
}

TEST(DispTree, NothingUnlessAsked) {
  const std::vector<std::string> cases[] = {
      {"--no-run"},
      {"--disp-tree=none", "--no-run"},
      {"--disp-tree=port", "--disp-tree=none", "--no-run"},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(args[0]);
    program_result r = run_tb(args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
  }
}

// Every argument that begins with --disp-tree belongs to this module.
TEST(DispTree, BadArgumentsStopTheRun) {
  const char* cases[] = {"--disp-tree=",      "--disp-tree=ports", "--disp-tree=PORT",
                         "--disp-treex",      "--disp-tree-port",  "--disp-tree=inst ",
                         "--disp-tree==port", "--disp-tree:port"};
  for (const char* option : cases) {
    SCOPED_TRACE(option);
    program_result r = run_tb({option, "--no-run"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, bad_argument);
  }
  program_result r = run_tb({"--expect-failure", "--disp-tree=x"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, bad_argument);
}

// The fixture: bound and unbound component instances, a direct entity
// instance, every port mode, if-generates true and false, for-generates of
// three iterations, of a null range, not allocated and over an
// enumeration, a block with a nested generate, a package with a signal.
TEST(DispTree, FixtureTreeOfEachKind) {
  struct Case {
    const char* option;
    const char* file;
  };
  const Case cases[] = {
      {"--disp-tree", "hier-tree-port.txt"},
      {"--disp-tree=inst", "hier-tree-inst.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    program_result r = run_program(HIER_EXE, {c.option, "--no-run"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, read_file(golden + c.file));
    EXPECT_EQ(r.err, "");
  }
}

TEST(DispTree, FixtureEdgeCases) {
  program_result r = run_program(HIER_EXE, {"--disp-tree", "--no-run"});
  ASSERT_EQ(r.status, 0);
  const char* pieces[] = {
      // Unbound: the component's last port closes the branch.
      "  +-u3 [instance]\n  | +-a [port in]\n  | `-b [port out]\n  +-p0 [process]\n",
      // A direct entity instance has no component ports.
      "  +-u2 [instance]\n  | `-ent [entity]\n",
      "  |   +-c [port inout]\n  |   +-d [port buffer]\n  |   +-e [port linkage]\n",
      // A false condition: the header alone.
      "  +-g_off [if-generate false]\n  +-gen(5) [for-generate]\n",
      // One header per iteration, each with its iterator value.
      "  +-gen(4) [for-generate]\n  | +-fs [signal]\n  | `-fp [process]\n  +-gen(3) [for-generate]\n",
      // No iteration (gnull over a null range, gpend not allocated yet):
      // no header at all, nothing read.
      "  +-gen(3) [for-generate]\n  | +-fs [signal]\n  | `-fp [process]\n"
      "  +-ge(idle) [for-generate]\n",
      "  +-ge(idle) [for-generate]\n  +-ge(busy) [for-generate]\n",
      "  `-b1 [block]\n    +-bs [signal]\n    +-bp [process]\n    `-bg [if-generate true]\n"
      "      `-bgs [signal]\n",
      "work.pkg [package]\n`-ps [signal]\n",
  };
  for (const char* p : pieces) EXPECT_NE(r.out.find(p), std::string::npos) << p;
  EXPECT_EQ(r.out.find("gnull"), std::string::npos);
  EXPECT_EQ(r.out.find("gpend"), std::string::npos);
  // Package signals appear at the signal level only.
  program_result proc = run_program(HIER_EXE, {"--disp-tree=proc", "--no-run"});
  EXPECT_EQ(proc.out.find("ps [signal]"), std::string::npos);
  EXPECT_NE(proc.out.find("  +-u3 [instance]\n  +-p0 [process]\n"), std::string::npos);
}

// A single iteration as the last shown child (the generates after it, one
// over a null range and one not allocated yet, show nothing and leave it
// the last-child connector), a block with its guard, and a package reached
// through its body.
TEST(DispTree, DisplayDesignTree) {
  program_result r = run_program(DISP_EXE, {"--disp-tree", "--no-run"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "e [entity]\n"
            "`-a [arch]\n"
            "  +-sr [signal]\n"
            "  +-sp [signal]\n"
            "  +-pr [process]\n"
            "  +-b [block]\n"
            "  | `-guard [guard]\n"
            "  `-g1(0) [for-generate]\n"
            "    `-gsig [signal]\n"
            "work.p [package]\n"
            "`-ps [signal]\n");
}

// Without a description tree (a design that never sets it) there is
// nothing to show.
TEST(DispTree, DesignWithoutDescription) {
  program_result r = run_program(EMPTY_EXE, {"--disp-tree", "--dump-rti", "--no-run"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
}

}  // namespace
