// What the VCD writer dumps with --dump-signals and --dump-start: the
// patterns, the selected variables and scopes checked against the full
// dump, the dump window checked against the full dump cut at its start,
// the warnings and the refused values; and a standard viewer's converter.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "orb-dump_select.hpp"
#include "run_program.hpp"

namespace {
const std::string tmp = testing::TempDir();

TEST(DumpSelect, PatternsMatchNames) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  const Case cases[] = {
      {"tx_out", "tx_out", true},
      {"tx_out", "uut.tx_out", false},
      {"tx_ou", "tx_out", false},
      {"tx_outx", "tx_out", false},
      // One level.
      {"*", "tx_out", true},
      {"*", "uut.data", false},
      {"uut.*", "uut.data", true},
      {"uut.*", "uut", false},
      {"uut.*", "uut.b1.x", false},
      {"c*_en", "ck_en", true},
      {"c*_en", "ck3_en", true},
      {"c*_en", "c.k_en", false},
      {"*a*", "data", true},
      // Any number of levels.
      {"**", "uut.b1.x", true},
      {"uut.**", "uut.b1.x", true},
      {"uut.**", "uut", false},
      {"a**b", "a.x.b", true},
      {"a**b", "ab", true},
      // "**." as whole levels also stands for none.
      {"**.data", "data", true},
      {"**.data", "uut.data", true},
      {"**.data", "a.b.data", true},
      {"**.data", "uut.xdata", false},
      {"uut.**.x", "uut.x", true},
      {"uut.**.x", "uut.a.b.x", true},
      {"uut.**.x", "uutx", false},
      {"x**.y", "x.y", true},
      {"x**.y", "y", false},
      // One character of a level.
      {"d?ta", "data", true},
      {"d?ta", "dta", false},
      {"d?ta", "daata", false},
      {"a?b", "a.b", false},
      {"?", "", false},
      {"gen(?).fs", "gen(4).fs", true},
      {"", "", true},
      {"", "a", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " / " + c.name);
    EXPECT_EQ(orb::dump_select::match(c.pattern, std::strlen(c.pattern), c.name), c.matches);
  }
}

// A VCD file: its definitions, the variables (full names in order, by
// identifier code) and the sections after the definitions.
struct vcd_file {
  struct section {
    int64_t time;
    std::vector<std::string> lines;
  };
  std::string defs;
  std::vector<std::string> vars, scopes;
  std::map<std::string, std::string> name_of;  // identifier code -> full name
  std::map<std::string, std::string> id_of;
  std::vector<section> sections;

  explicit vcd_file(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    std::vector<std::string> path;
    bool body = false;
    while (std::getline(in, line)) {
      if (!body) {
        defs += line + "\n";
        std::istringstream words(line);
        std::string w, kind, size, id, name;
        words >> w;
        if (w == "$scope") {
          words >> kind >> name;
          path.push_back(name);
          std::string full;
          for (const std::string& p : path) full += (full.empty() ? "" : ".") + p;
          scopes.push_back(full);
        } else if (w == "$upscope") {
          path.pop_back();
        } else if (w == "$var") {
          words >> kind >> size >> id >> name;
          std::string full;
          for (const std::string& p : path) full += p + ".";
          full += name.substr(0, name.find('['));
          vars.push_back(full);
          name_of[id] = full;
          id_of[full] = id;
        } else if (w == "$enddefinitions") {
          body = true;
        }
      } else if (!line.empty() && line[0] == '#') {
        sections.push_back({std::stoll(line.substr(1)), {}});
      } else if (!sections.empty()) {
        sections.back().lines.push_back(line);
      } else {
        ADD_FAILURE() << "value before any time: " << line;
      }
    }
  }
};

// The identifier code and the value of a value line.
std::pair<std::string, std::string> split_value(const std::string& line) {
  if (line[0] == 'b') {
    size_t sp = line.find(' ');
    return {line.substr(sp + 1), line.substr(0, sp)};
  }
  return {line.substr(1), line.substr(0, 1)};
}

std::string run_vcd(const std::string& exe, std::vector<std::string> args, program_result* res = nullptr) {
  std::string file = tmp + testing::UnitTest::GetInstance()->current_test_info()->name() + ".vcd";
  std::remove(file.c_str());
  args.push_back("--vcd=" + file);
  args.push_back("--vcd-nodate");
  program_result r = run_program(exe, args, {}, "tx_tb");
  EXPECT_EQ(r.status, 0) << r.err;
  if (res != nullptr) *res = r;
  return read_file(file);
}

// The full dump restricted to the selected variables: every time line, and
// under it the lines of the selected variables, with their new codes.
void expect_restriction_of(const vcd_file& full, const vcd_file& sel) {
  ASSERT_EQ(sel.sections.size(), full.sections.size());
  for (size_t i = 0; i < full.sections.size(); i++) {
    EXPECT_EQ(sel.sections[i].time, full.sections[i].time);
    std::vector<std::string> expected;
    for (const std::string& line : full.sections[i].lines) {
      auto [id, value] = split_value(line);
      auto it = sel.id_of.find(full.name_of.at(id));
      if (it == sel.id_of.end()) continue;
      expected.push_back(value[0] == 'b' ? value + " " + it->second : value + it->second);
    }
    EXPECT_EQ(sel.sections[i].lines, expected) << "at " << full.sections[i].time;
  }
}

const std::vector<std::string> bench_top = {"tx_out", "d_in", "busy", "load", "clk", "ck_en", "reset", "dinp"};
const std::vector<std::string> bench_uut = {"uut.clk",   "uut.ck_en", "uut.reset",  "uut.tx_out",
                                            "uut.d_in",  "uut.load",  "uut.busy",   "uut.data",
                                            "uut.cnt_3", "uut.ck3_en", "uut.shift_en", "uut.byte_timer"};

std::string warning(const std::string& pattern) {
  return "tx_tb:warning: --dump-signals pattern '" + pattern + "' matches no signal\n";
}
const std::string stopped = "tx_tb:info: simulation stopped by --stop-time\n";

TEST(DumpSelect, SelectionsOfTheTestBench) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> vars;
    std::vector<std::string> scopes;
    std::string err;
  };
  std::vector<std::string> all_but_clocks;
  for (const auto* list : {&bench_top, &bench_uut})
    for (const std::string& v : *list)
      if (v != "clk" && v != "uut.clk") all_but_clocks.push_back(v);
  const Case cases[] = {
      {{"--dump-signals=tx_out"}, {"tx_out"}, {}, stopped},
      {{"--dump-signals=uut.*"}, bench_uut, {"uut"}, stopped},
      // Only exclusions: everything else; uut is left empty and not written.
      {{"--dump-signals=!uut.*"}, bench_top, {}, stopped},
      {{"--dump-signals=!*"}, bench_uut, {"uut"}, stopped},
      {{"--dump-signals=**,!**clk"}, all_but_clocks, {"uut"}, stopped},
      {{"--dump-signals=c?k,uut.?usy"}, {"clk", "uut.busy"}, {"uut"}, stopped},
      {{"--dump-signals=**.d*"}, {"d_in", "dinp", "uut.d_in", "uut.data"}, {"uut"}, stopped},
      // Repeated options add up; each pattern without a match is named.
      {{"--dump-signals=busy", "--dump-signals=uut.busy,nosuch", "--dump-signals=!uut.nosuch*"},
       {"busy", "uut.busy"},
       {"uut"},
       warning("nosuch") + warning("!uut.nosuch*") + stopped},
  };
  vcd_file full(run_vcd(TX_TB_EXE, {"--stop-time=4us"}));
  std::vector<std::string> everything = bench_top;
  everything.insert(everything.end(), bench_uut.begin(), bench_uut.end());
  ASSERT_EQ(full.vars, everything);
  for (const Case& c : cases) {
    std::string what;
    for (const std::string& a : c.args) what += a + " ";
    SCOPED_TRACE(what);
    std::vector<std::string> args = c.args;
    args.push_back("--stop-time=4us");
    program_result r;
    vcd_file sel(run_vcd(TX_TB_EXE, args, &r));
    EXPECT_EQ(sel.vars, c.vars);
    EXPECT_EQ(sel.scopes, c.scopes);
    EXPECT_EQ(r.err, c.err);
    expect_restriction_of(full, sel);
  }
}

// Blocks, generates and nested scopes of the hierarchy fixture: a scope
// stays exactly when something below it is dumped.
TEST(DumpSelect, NestedScopesOfTheFixture) {
  struct Case {
    std::string patterns;
    std::vector<std::string> vars;
    std::vector<std::string> scopes;
    std::string err;
  };
  const Case cases[] = {
      {"b1.**", {"b1.bs", "b1.bg.bgs"}, {"b1", "b1.bg"}, ""},
      {"**.bgs", {"b1.bg.bgs"}, {"b1", "b1.bg"}, ""},
      {"gen(4).*,u2.t", {"u2.t", "gen(4).fs"}, {"u2", "gen(4)"}, ""},
      {"s,w", {"s", "w"}, {}, ""},
      // The empty scope u3 has nothing to match.
      {"u3.*", {}, {}, warning("u3.*")},
      {"!**", {}, {}, ""},
  };
  vcd_file full(run_vcd(HIER_EXE, {"--stop-time=1ns"}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.patterns);
    program_result r;
    vcd_file sel(run_vcd(HIER_EXE, {"--stop-time=1ns", "--dump-signals=" + c.patterns}, &r));
    EXPECT_EQ(sel.vars, c.vars);
    EXPECT_EQ(sel.scopes, c.scopes);
    EXPECT_EQ(r.err, c.err);
    expect_restriction_of(full, sel);
  }
}

// The window's first section holds every value as the full dump has it at
// that time, inside $dumpvars; from there on the two files agree.
TEST(DumpSelect, WindowIsTheFullDumpCutAtItsStart) {
  struct Case {
    std::string start;
    int64_t start_fs;
    std::string patterns;  // empty: no selection
    bool wave;             // a wave file too, which reads the same change list
  };
  const int64_t ns = 1000000;
  const Case cases[] = {
      // Inside the frame that starts at 3.82 us, between two time steps.
      {"5012ns", 5012 * ns, "", false},
      {"5012ns", 5012 * ns, "tx_out,uut.data,uut.cnt_3", false},
      {"5012ns", 5012 * ns, "", true},
      // On a time step.
      {"6020ns", 6020 * ns, "", false},
      {"0ns", 0, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start + " " + c.patterns + (c.wave ? " with a wave file" : ""));
    std::vector<std::string> args = {"--stop-time=12us"};
    if (!c.patterns.empty()) args.push_back("--dump-signals=" + c.patterns);
    if (c.wave) args.push_back("--wave=/dev/null");
    std::string full_text = run_vcd(TX_TB_EXE, args);
    args.push_back("--dump-start=" + c.start);
    std::string text = run_vcd(TX_TB_EXE, args);
    vcd_file full(full_text), win(text);
    EXPECT_EQ(win.defs, full.defs);
    // The first time step at or after the start.
    size_t first = 0;
    while (first < full.sections.size() && full.sections[first].time < c.start_fs) first++;
    ASSERT_LT(first, full.sections.size());
    std::map<std::string, std::string> value;  // identifier code -> value line
    for (size_t i = 0; i <= first; i++)
      for (const std::string& line : full.sections[i].lines) value[split_value(line).first] = line;
    std::string expected = full.defs + "#" + std::to_string(full.sections[first].time) + "\n$dumpvars\n";
    for (const std::string& v : full.vars) expected += value.at(full.id_of.at(v)) + "\n";
    expected += "$end\n";
    size_t rest = full_text.find("\n#" + std::to_string(full.sections[first].time) + "\n");
    ASSERT_NE(rest, std::string::npos);
    rest = full_text.find("\n#", rest + 1);
    if (rest != std::string::npos) expected += full_text.substr(rest + 1);
    EXPECT_EQ(text, expected);
  }
}

TEST(DumpSelect, WindowAfterTheEndWritesDefinitionsOnly) {
  std::string full = run_vcd(TX_TB_EXE, {"--stop-time=1us"});
  std::string win = run_vcd(TX_TB_EXE, {"--stop-time=1us", "--dump-start=2us"});
  EXPECT_EQ(win, full.substr(0, full.find("$enddefinitions $end\n") + 21));
}

TEST(DumpSelect, BadValuesAreRefused) {
  struct Refusal {
    const char* arg;
    std::string message;
  };
  const Refusal refusals[] = {
      {"--dump-signals=", "unknown option '--dump-signals=', try --help"},
      {"--dump-signals=a,,b", "bad value in '--dump-signals=a,,b'"},
      {"--dump-signals=a,", "bad value in '--dump-signals=a,'"},
      {"--dump-signals=!", "bad value in '--dump-signals=!'"},
      {"--dump-start=", "unknown option '--dump-start=', try --help"},
      {"--dump-start=10", "bad unit for '--dump-start=10'"},
      {"--dump-start=10nsxx", "bad unit for '--dump-start=10nsxx'"},
      {"--dump-start=10xs", "bad unit name for '--dump-start=10xs'"},
      {"--progress=1", "unknown option '--progress=1', try --help"},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.arg);
    program_result p = run_program(EMPTY_EXE, {r.arg}, {}, "tx_tb");
    EXPECT_EQ(p.status, 1);
    EXPECT_EQ(p.err, "tx_tb:error: " + r.message + "\n");
  }
  // Accepted values, and the warning even when no file is written.
  program_result p = run_program(TX_TB_EXE, {"--no-run", "--dump-start=NS", "--dump-signals=x"}, {}, "tx_tb");
  EXPECT_EQ(p.status, 0);
  EXPECT_EQ(p.err, warning("x"));
}

bool on_path(const std::string& tool) {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path != nullptr ? path : "");
  std::string dir;
  while (std::getline(dirs, dir, ':'))
    if (!dir.empty() && access((dir + "/" + tool).c_str(), X_OK) == 0) return true;
  return false;
}

// gtkwave's converter reads the selected dump, and its way back holds
// exactly the selected variables.
TEST(DumpSelect, ViewerConverterReadsTheSelection) {
  if (!on_path("vcd2fst") || !on_path("fst2vcd")) GTEST_SKIP() << "gtkwave's vcd2fst is not installed";
  std::string vcd = tmp + "viewer.vcd", fst = tmp + "viewer.fst";
  std::remove(fst.c_str());
  program_result r = run_program(
      TX_TB_EXE, {"--stop-time=4us", "--vcd=" + vcd, "--dump-signals=tx_out,uut.d*,!uut.d_in"});
  ASSERT_EQ(r.status, 0);
  r = run_program("/bin/sh", {"-c", "vcd2fst '" + vcd + "' '" + fst + "'"});
  ASSERT_EQ(r.status, 0) << r.err;
  r = run_program("/bin/sh", {"-c", "fst2vcd '" + fst + "'"});
  ASSERT_EQ(r.status, 0) << r.err;
  vcd_file back(r.out);
  EXPECT_EQ(back.vars, (std::vector<std::string>{"tx_out", "uut.data"}));
  EXPECT_EQ(back.scopes, std::vector<std::string>{"uut"});
}
}  // namespace
