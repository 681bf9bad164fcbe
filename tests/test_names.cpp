// The elaborated test bench seen through its descriptions: the hierarchy
// access walk, path and instance names, and signals found by their place.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "orb-avhpi.hpp"
#include "orb-disp_signals.hpp"
#include "orb-main.hpp"
#include "orb-names.hpp"
#include "orb-rtis_addr.hpp"
#include "orb-rtis_types.hpp"
#include "orb-rtis_utils.hpp"
#include "orb-stack2.hpp"
#include "run_program.hpp"
#include "std_logic_1164.hpp"
#include "tx.hpp"
#include "tx_tb.hpp"

namespace {
using namespace orb::avhpi;

// Elaborates the test bench and compares what its run-time descriptions say with fixed lists of
// names, kinds and bounds. hierarchy_walk and names run in EXPECT_EXIT children and call elaborate
// first, since top and uut follow the instance pointers it sets up; they report a mismatch on
// stderr and by a non-zero exit status, so a passing child prints nothing. The last test instead
// runs the test bench as a separate program and reads its process trace.
tx_tb_instance* top() { return static_cast<tx_tb_instance*>(__tarn_rti_top_instance); }
tx_instance* uut() { return static_cast<tx_instance*>(top()->uut.link.instance); }

// Elaborates the design in this (child) process.
void elaborate() {
  char* argv[] = {const_cast<char*>("tx_tb"), const_cast<char*>("--no-run"), nullptr};
  // With --no-run the call comes back once the design is built, and the process keeps its
  // instances and signals for inspection.
  tarn_main(2, argv);
}

std::string str(vhpiStrPropertyT p, const vhpiHandleT& h) {
  char buf[128];
  int32_t n = vhpi_get_str(p, h, buf, sizeof buf);
  return std::string(buf, static_cast<size_t>(n));
}

// One line per region and declaration: full name, kind and, for objects,
// subtype and bounds.
std::string describe_decl(const vhpiHandleT& decl) {
  std::string line = str(vhpiFullNameP, decl);
  line += vhpi_get_kind(decl) == vhpiPortDeclK ? " port" : " signal";
  if (vhpi_get_kind(decl) == vhpiPortDeclK)
    line += vhpi_get_mode(decl) == vhpiOutMode ? " out" : " in";
  vhpiHandleT subtype, mark, range;
  // A declaration whose subtype cannot be reached gets a question mark, which makes the comparison
  // with the expected line fail.
  if (vhpi_handle(vhpiSubtype, decl, subtype) != AvhpiErrorOk) return line + " ?";
  tarn_rti_access rti = avhpi_get_rti(subtype);
  // An array prints its base type's name and its first index range: left 7, right 0 and up false
  // give std_logic_vector(7 downto 0). Other subtypes print the type mark.
  if (rti->kind == TARN_RTIK_SUBTYPE_ARRAY) {
    vhpiHandleT base;
    vhpi_handle(vhpiBaseType, subtype, base);
    line += " " + str(vhpiNameP, base);
    int32_t left = 0, right = 0;
    bool up = false;
    if (vhpi_handle_by_index(vhpiConstraints, subtype, 1, range) == AvhpiErrorOk) {
      vhpi_get(vhpiLeftBoundP, range, left);
      vhpi_get(vhpiRightBoundP, range, right);
      vhpi_get(vhpiIsUpP, range, up);
    }
    line += "(" + std::to_string(left) + (up ? " to " : " downto ") + std::to_string(right) + ")";
  } else if (vhpi_handle(vhpiTypeMark, subtype, mark) == AvhpiErrorOk) {
    line += " " + str(vhpiNameP, mark);
  }
  return line;
}

// Lists the declarations of a region, then goes through its inner regions depth first, so the
// ports and processes of uut stand between its own line and clk_p. Processes get a line but are
// not entered.
void walk(const vhpiHandleT& region, std::vector<std::string>& lines) {
  vhpiHandleT it, h;
  if (vhpi_iterator(vhpiDecls, region, it) == AvhpiErrorOk)
    while (vhpi_scan(it, h) == AvhpiErrorOk)
      if (vhpi_get_kind(h) == vhpiSigDeclK || vhpi_get_kind(h) == vhpiPortDeclK)
        lines.push_back(describe_decl(h));
  if (vhpi_iterator(vhpiInternalRegions, region, it) != AvhpiErrorOk) return;
  while (vhpi_scan(it, h) == AvhpiErrorOk) {
    bool process = vhpi_get_kind(h) == vhpiProcessStmtK;
    lines.push_back(str(vhpiFullNameP, h) + (process ? " process" : " instance of " + str(vhpiCompNameP, h)));
    if (!process) walk(h, lines);
  }
}

std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

const char* const expected_hierarchy[] = {
    ":tx_tb:tx_out signal std_logic",
    ":tx_tb:d_in signal std_logic_vector(7 downto 0)",
    ":tx_tb:busy signal std_logic",
    ":tx_tb:load signal std_logic",
    ":tx_tb:clk signal std_logic",
    ":tx_tb:ck_en signal std_logic",
    ":tx_tb:reset signal std_logic",
    ":tx_tb:dinp signal std_logic_vector(7 downto 0)",
    ":tx_tb:uut instance of tx",
    ":tx_tb:uut:clk port in std_logic",
    ":tx_tb:uut:ck_en port in std_logic",
    ":tx_tb:uut:reset port in std_logic",
    ":tx_tb:uut:tx_out port out std_logic",
    ":tx_tb:uut:d_in port in std_logic_vector(7 downto 0)",
    ":tx_tb:uut:load port in std_logic",
    ":tx_tb:uut:busy port out std_logic",
    ":tx_tb:uut:data signal std_logic_vector(9 downto 0)",
    ":tx_tb:uut:cnt_3 signal std_logic_vector(1 downto 0)",
    ":tx_tb:uut:ck3_en signal std_logic",
    ":tx_tb:uut:shift_en signal std_logic",
    ":tx_tb:uut:byte_timer signal std_logic_vector(3 downto 0)",
    ":tx_tb:uut:bit_cnt_proc process",
    ":tx_tb:uut:shift_data process",
    ":tx_tb:uut:byte_time process",
    ":tx_tb:uut:P0 process",
    ":tx_tb:clk_p process",
    ":tx_tb:ck_en_p process",
    ":tx_tb:reset_p process",
    ":tx_tb:transmit_data process",
};

void hierarchy_walk() {
  elaborate();
  vhpiHandleT root;
  get_root_inst(root);
  std::vector<std::string> lines;
  walk(root, lines);
  std::vector<std::string> expected(std::begin(expected_hierarchy), std::end(expected_hierarchy));
  std::string got = joined(lines), want = joined(expected);
  if (got != want) {
    std::fprintf(stderr, "walk:\n%s", got.c_str());
    std::exit(1);
  }
  // search_types_rti has to find std_ulogic's description in the elaborated design; exit status 2
  // tells this failure from a wrong walk.
  orb::rtis_types::search_types_rti();
  if (orb::rtis_types::ieee_std_logic_1164_std_ulogic_rti_ptr != &ieee__std_logic_1164__std_ulogic__RTI.common)
    std::exit(2);
  std::exit(0);
}

TEST(Hierarchy, WholeDesignInTheOrderOfItsDescriptions) {
  EXPECT_EXIT(hierarchy_walk(), testing::ExitedWithCode(0), "^$");
}

std::string name_of(bool path, const tarn_rtin_block* block, void* base, const char* name) {
  tarn_str_len_type n{static_cast<int32_t>(std::strlen(name)), name};
  std_string res;
  // The name is taken from the secondary stack, so it is copied into s before the release gives
  // that memory back.
  stack2_mark mark = __tarn_stack2_mark();
  if (path)
    __tarn_get_path_name(&res, block, base, &n);
  else
    __tarn_get_instance_name(&res, block, base, &n);
  std::string s(res.base, res.bounds->length);
  // Wrong bounds are added to the text, so the caller's single comparison of names also covers the
  // range 1 to length.
  if (res.bounds->left != 1 || res.bounds->right != static_cast<int32_t>(s.size())) s += " (bad bounds)";
  __tarn_stack2_release(mark);
  return s;
}

std::string signal_name(tarn_signal_ptr s) {
  char buf[256] = {};
  // One byte of the zeroed buffer is kept out of the stream, so the text stays terminated; fclose
  // flushes it before buf is read.
  FILE* f = fmemopen(buf, sizeof buf - 1, "w");
  orb::disp_signals::put_signal_name(f, s);
  std::fclose(f);
  return buf;
}

std::string context_put(rti_context c) {
  char buf[256] = {};
  FILE* f = fmemopen(buf, sizeof buf - 1, "w");
  orb::rtis_utils::put(f, c);
  std::fclose(f);
  return buf;
}

void names() {
  elaborate();
  struct Case {
    std::string got, want;
  };
  const tarn_rtin_block* tb_arch = &work__tx_tb__ARCH__behavior__RTI;
  const tarn_rtin_block* tx_arch = &work__tx__ARCH__rtl__RTI;
  // A context pairs an address in the design with its description; here it is the process inside
  // uut.
  rti_context proc{&uut()->bit_cnt_proc, &work__tx__ARCH__rtl__bit_cnt_proc__RTI};
  rstring r = empty_rstring;
  orb::rtis_utils::get_path_name(r, proc, ':', false);
  std::string proc_path(orb::vstrings::get_address(r), static_cast<size_t>(orb::vstrings::length(r)));
  orb::vstrings::free(r);
  // The freed string is reset to empty before it is used again. The last argument selects the
  // instance form, with entity and architecture names, over the plain path.
  r = empty_rstring;
  orb::rtis_utils::get_path_name(r, proc, ':', true);
  std::string proc_inst(orb::vstrings::get_address(r), static_cast<size_t>(orb::vstrings::length(r)));
  orb::vstrings::free(r);

  // The port clk of the component (depth 2, in the component area) and of
  // the entity (depth 1, in the tx instance memory) hold the same signal.
  const auto& comp_clk = work__tx_tb__ARCH__behavior__tx__clk__RTI;
  // loc is a byte offset from the component area, hence the cast to char* before the addition.
  auto* comp_addr = reinterpret_cast<char*>(&top()->uut) + comp_clk.loc;
  void* ent_addr = orb::rtis_addr::loc_to_addr(work__tx__clk__RTI.common.depth, work__tx__clk__RTI.loc,
                                               rti_context{uut(), tx_arch});
  // The depths are tested first, so the two slots are compared only when both descriptions have
  // the levels that the addresses assume.
  bool same_port = comp_clk.common.depth == 2 && work__tx__clk__RTI.common.depth == 1 &&
                   *reinterpret_cast<tarn_signal_ptr*>(comp_addr) == *static_cast<tarn_signal_ptr*>(ent_addr) &&
                   *static_cast<tarn_signal_ptr*>(ent_addr) == top()->clk;

  // Array elements are stored from the left bound: data is 9 downto 0, so element 6 is data(9 - 6)
  // = data(3), and dinp[0] is dinp(7). The clk port of uut prints under the test bench because
  // both share one signal.
  const Case cases[] = {
      {name_of(true, tx_arch, uut(), "busy"), ":tx_tb:uut:busy"},
      {name_of(false, tx_arch, uut(), "busy"), ":tx_tb(behavior):uut@tx(rtl):busy"},
      {name_of(true, tb_arch, top(), "clk"), ":tx_tb:clk"},
      {name_of(false, tb_arch, top(), "clk"), ":tx_tb(behavior):clk"},
      {name_of(true, nullptr, nullptr, "alone"), "alone"},
      {proc_path, ":tx_tb:uut:bit_cnt_proc"},
      {proc_inst, ":tx_tb(behavior):uut@tx(rtl):bit_cnt_proc"},
      {context_put(rti_context{&uut()->shift_data, &work__tx__ARCH__rtl__shift_data__RTI}),
       ".tx_tb(behavior).uut@tx(rtl).shift_data"},
      {signal_name(uut()->data[6]), ".tx_tb(behavior).uut@tx(rtl).data(3)"},
      {signal_name(uut()->clk), ".tx_tb(behavior).clk"},
      {signal_name(top()->dinp[0]), ".tx_tb(behavior).dinp(7)"},
      {same_port ? "same" : "different", "same"},
  };
  std::string faults;
  for (const Case& c : cases)
    if (c.got != c.want) faults += c.got + " instead of " + c.want + "\n";
  std::fprintf(stderr, "%s", faults.c_str());
  std::exit(faults.empty() ? 0 : 1);
}

TEST(Names, PathAndInstanceNamesOfTheDesign) {
  EXPECT_EXIT(names(), testing::ExitedWithCode(0), "^$");
}

TEST(Names, ProcessTraceNamesEachProcess) {
  program_result r = run_program(TX_TB_EXE, {"--trace-processes", "--stop-time=0fs"});
  // The test bench's own processes run before those of uut, unlike in the hierarchy walk, which
  // meets uut first.
  const char* const first_runs[] = {
      ".tx_tb(behavior).clk_p",       ".tx_tb(behavior).ck_en_p",
      ".tx_tb(behavior).reset_p",     ".tx_tb(behavior).transmit_data",
      ".tx_tb(behavior).uut@tx(rtl).bit_cnt_proc", ".tx_tb(behavior).uut@tx(rtl).shift_data",
      ".tx_tb(behavior).uut@tx(rtl).byte_time",    ".tx_tb(behavior).uut@tx(rtl).P0",
  };
  size_t at = 0;
  for (const char* name : first_runs) {
    std::string prefix = std::string("run process ") + name + " [";
    // Each name must stand at the start of its own line, and the bracket ends it, so a longer name
    // cannot pass. The first mismatch stops the test, as the later positions build on it.
    ASSERT_EQ(r.out.compare(at, prefix.size(), prefix), 0) << r.out.substr(at, 80);
    at = r.out.find('\n', at) + 1;
  }
}
}  // namespace
