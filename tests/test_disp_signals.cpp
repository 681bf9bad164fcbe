// The signal tables and traces: the map, the table and the propagation
// order of the test bench, the per-cycle dump with and without driver
// details, and the display pieces on kernel states the test bench never
// reaches.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "orb-disp.hpp"
#include "orb-disp_signals.hpp"
#include "orb-main.hpp"
#include "orb-options.hpp"
#include "orb-signals.hpp"
#include "run_program.hpp"
#include "test_signals_support.hpp"
#include "tx.hpp"
#include "tx_tb.hpp"

extern "C" const tarn_rtin_type_enum ieee__std_logic_1164__std_ulogic__RTI;

namespace {
namespace opt = orb::options;
namespace sig = orb::signals;

const std::regex address_re("\\b[0-9A-F]{8}\\b");

// Addresses change from build to build.
std::string masked(const std::string& s) { return std::regex_replace(s, address_re, "XXXXXXXX"); }

std::string golden(const char* name) {
  return read_file(std::string(TEST_SOURCE_DIR "/golden/") + name);
}

std::vector<std::string> lines_of(const std::string& s) {
  std::vector<std::string> v;
  size_t p = 0;
  for (size_t nl; (nl = s.find('\n', p)) != std::string::npos; p = nl + 1) v.push_back(s.substr(p, nl - p));
  return v;
}

// The line of `text` that starts with `prefix`, or "" when there is none.
std::string line_starting(const std::string& text, const std::string& prefix) {
  for (const std::string& l : lines_of(text))
    if (l.rfind(prefix, 0) == 0) return l;
  return "";
}

// The signal dump that follows the "Now is" line `when`, up to the next
// one; the dump of the initialisation phase precedes the first such line.
std::string dump_after(const std::string& out, const std::string& when) {
  size_t start = 0;
  if (!when.empty()) {
    start = out.find("Now is " + when + "\n");
    if (start == std::string::npos) return "";
    start = out.find('\n', start) + 1;
  }
  size_t end = out.find("Now is ", start);
  return out.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

program_result run_tb(std::vector<std::string> args) { return run_program(TX_TB_EXE, args); }

TEST(DispSignals, MapAndTableOfTheTestBenchAreTheGoldenFiles) {
  // One run: the addresses of the two displays must agree.
  program_result r = run_tb({"--stop-time=0fs", "--disp-signals-map", "--disp-signals-table"});
  EXPECT_EQ(r.status, 0);
  size_t split = r.out.find("\n0: ");
  ASSERT_NE(split, std::string::npos);
  const std::string map = r.out.substr(0, split + 1), table = r.out.substr(split + 1);
  EXPECT_EQ(masked(map), golden("tx_tb-signals-map.txt"));
  EXPECT_EQ(masked(table), golden("tx_tb-signals-table.txt"));

  // A port and its actual are one kernel signal; every mapped address is a
  // signal of the table, and every table line is a single direct driver
  // after ordering (net -2, no resolution record left).
  std::smatch m;
  std::string data3 = line_starting(map, ".tx_tb(behavior).uut@tx(rtl).data(3): ");
  ASSERT_TRUE(std::regex_match(data3, std::regex(R"(.*\(3\): [0-9A-F]{8} net: -2)"))) << data3;
  std::string tb_clk = line_starting(map, ".tx_tb(behavior).clk: ");
  std::string uut_clk = line_starting(map, ".tx_tb(behavior).uut@tx(rtl).clk: ");
  ASSERT_FALSE(tb_clk.empty());
  EXPECT_EQ(tb_clk.substr(tb_clk.find(": ")), uut_clk.substr(uut_clk.find(": ")));
  std::vector<std::string> rows = lines_of(table);
  ASSERT_EQ(rows.size(), 40u);
  std::string table_addresses;
  for (size_t i = 0; i < rows.size(); i++) {
    std::regex row(std::to_string(i) + R"(: ([0-9A-F]{8}) net: -2 smode: signal #prt: 0 #drv: 1)");
    ASSERT_TRUE(std::regex_match(rows[i], m, row)) << rows[i];
    table_addresses += m[1].str() + " ";
  }
  for (const std::string& l : lines_of(map)) {
    std::string a = l.substr(l.find(": ") + 2, 8);
    EXPECT_NE(table_addresses.find(a + " "), std::string::npos) << l;
  }
}

TEST(DispSignals, OneShotDisplaysComeAfterOrderingInTheirOrder) {
  // Every signal has its net code: the table holds the header only.
  program_result order = run_tb({"--stop-time=0fs", "--disp-order"});
  EXPECT_EQ(order.out, "1: end \n");

  program_result all = run_tb({"--stop-time=0fs", "--disp-order", "--disp-signals-table", "--disp-signals-map"});
  size_t map = all.out.find(".tx_tb(behavior).tx_out: ");
  size_t table = all.out.find("0: ");
  size_t end = all.out.find("1: end \n");
  ASSERT_NE(end, std::string::npos);
  EXPECT_EQ(map, 0u);
  EXPECT_LT(map, table);
  EXPECT_LT(table, end);
  EXPECT_EQ(end + 8, all.out.size());

  // Nothing is ordered, so nothing is shown, without a run.
  EXPECT_EQ(run_tb({"--no-run", "--disp-order", "--disp-signals-table", "--disp-signals-map"}).out, "");
}

TEST(DispSignals, StatisticsNameTheKindsLikeTheOrderDisplay) {
  program_result r = run_tb({"--stop-time=0fs", "--stats"});
  EXPECT_NE(r.out.find("\nPropagation table count:\n  end : 1\nNumber of delta cycles: "), std::string::npos);
}

TEST(DispSignals, TraceDumpsEverySignalBeforeAndAfterEachCycle) {
  program_result r = run_tb({"--stop-time=20ns", "--trace-signals"});
  ASSERT_EQ(r.status, 0);
  const std::string t = R"(-?\d+(fs|ps|ns|us|ms))";
  struct Case {
    std::string when;     // "" for the dump before the first cycle
    std::string prefix;   // how the line starts
    std::string rest;     // the rest of the line, as a pattern
  };
  const Case cases[] = {
      {"", ".tx_tb(behavior).tx_out ", "----" " last_event=" + t + " last_active=" + t + " val='U'; drv='U'"},
      // clk_p assigned '0' while initialising; the first cycle applies it.
      {"", ".tx_tb(behavior).clk ", "---- last_event=" + t + " last_active=" + t + " val='U'; drv='U'"},
      {"0ms +0", ".tx_tb(behavior).clk ", "AE-- last_event=0ms last_active=0ms val='0'; drv='0'"},
      {"0ms +0", ".tx_tb(behavior).uut@tx(rtl).clk ", "AE-- last_event=0ms last_active=0ms val='0'; drv='0'"},
      {"0ms +0", ".tx_tb(behavior).reset ", "AE-- last_event=0ms last_active=0ms val='1'; drv='1'"},
      {"0ms +1", ".tx_tb(behavior).clk ", "---- last_event=0ms last_active=0ms val='0'; drv='0'"},
      {"10ns +0", ".tx_tb(behavior).clk ", "---- last_event=0ms last_active=0ms val='0'; drv='0'"},
      {"10ns +1", ".tx_tb(behavior).clk ", "AE-- last_event=10ns last_active=10ns val='1'; drv='1'"},
      {"10ns +1", ".tx_tb(behavior).dinp(7) ", "---- last_event=" + t + " last_active=" + t + " val='0'; drv='0'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when + " " + c.prefix);
    std::string line = line_starting(dump_after(r.out, c.when), c.prefix);
    // A space, the address, a space and the three-character mode " e8".
    EXPECT_TRUE(std::regex_match(line, std::regex(std::regex_replace(c.prefix, std::regex(R"([.()])"), R"(\$&)") +
                                                  "[0-9A-F]{8}  e8 " + c.rest)))
        << line;
  }

  // The dump before the first cycle and one after each cycle, every one
  // the same 54 lines; an 8-element vector names itself once, then each
  // further element by its index only.
  size_t nows = 0;
  for (size_t p = 0; (p = r.out.find("Now is ", p)) != std::string::npos; p++) nows++;
  ASSERT_GT(nows, 3u);
  EXPECT_EQ(lines_of(r.out).size(), (nows + 1) * 54 + nows);
  std::vector<std::string> first = lines_of(dump_after(r.out, ""));
  ASSERT_EQ(first.size(), 54u);
  EXPECT_EQ(first[1].rfind(".tx_tb(behavior).d_in(7) ", 0), 0u);
  for (int k = 1; k < 8; k++) EXPECT_EQ(first[1 + k].rfind("(" + std::to_string(7 - k) + ") ", 0), 0u);
  EXPECT_EQ(first[9].rfind(".tx_tb(behavior).busy ", 0), 0u);
}

TEST(DispSignals, SourcesShowTheDirectDriversTransactions) {
  program_result r = run_tb({"--stop-time=20ns", "--trace-signals", "--disp-sources"});
  struct Case {
    std::string when, prefix, ending;
  };
  // The driver's current value, then the value in the process's storage.
  const Case cases[] = {
      {"", ".tx_tb(behavior).clk ", "; drv='U'; trans='U'@0ms, '0'@0ms"},
      {"10ns +0", ".tx_tb(behavior).clk ", "; drv='0'; trans='0'@0ms, '1'@0ms"},
      {"10ns +1", ".tx_tb(behavior).clk ", "; drv='1'; trans='1'@0ms, '1'@0ms"},
      {"", ".tx_tb(behavior).reset ", "; drv='U'; trans='U'@0ms, '1'@0ms"},
  };
  for (const Case& c : cases) {
    std::string line = line_starting(dump_after(r.out, c.when), c.prefix);
    ASSERT_GE(line.size(), c.ending.size()) << c.when << " " << c.prefix;
    EXPECT_EQ(line.substr(line.size() - c.ending.size()), c.ending) << line;
  }

  // The scalar's type closes every line when asked for.
  program_result typed = run_tb({"--stop-time=0fs", "--trace-signals", "--disp-sig-types"});
  std::string clk = line_starting(dump_after(typed.out, ""), ".tx_tb(behavior).clk ");
  EXPECT_EQ(clk.substr(clk.find("; drv=")), "; drv='U'; type=std_ulogic");
}

// --- Kernel states the test bench never reaches, shown in a child. ---

tx_tb_instance* top() { return static_cast<tx_tb_instance*>(__tarn_rti_top_instance); }
tx_instance* uut() { return static_cast<tx_instance*>(top()->uut.link.instance); }

void elaborate() {
  char* argv[] = {const_cast<char*>("tx_tb"), const_cast<char*>("--no-run"), nullptr};
  tarn_main(2, argv);
}

transaction* trans(transaction_kind kind, tarn_time time, transaction* next = nullptr) {
  auto* t = new transaction{};
  t->kind = kind;
  t->time = time;
  t->next = next;
  return t;
}

transaction* value_trans(uint8_t v, tarn_time time, transaction* next = nullptr) {
  transaction* t = trans(TRANS_VALUE, time, next);
  t->value = make_value(v);
  return t;
}

constexpr tarn_time ns = 1000000;

TEST(DispSignals, PiecesShowEveryModeKindAndValue) {
  isolated_result r = run_isolated([] {
    using namespace orb::disp;
    for (int m = 0; m < nbr_value_modes; m++) {
      disp_mode(static_cast<mode_type>(m));
      std::putchar('|');
    }
    std::putchar('\n');
    for (int m = MODE_SIGNAL; m <= MODE_END; m++) {
      disp_mode_signal(static_cast<mode_signal_type>(m));
      std::putchar('|');
    }
    std::putchar('\n');
    disp_value(make_value<uint8_t>(1), MODE_B2);
    disp_value(make_value<uint8_t>(0), MODE_B2);
    std::putchar(' ');
    disp_value(make_value<uint8_t>(200), MODE_E8);
    std::putchar(' ');
    disp_value(make_value<uint32_t>(4000000000u), MODE_E32);
    std::putchar(' ');
    disp_value(make_value<int32_t>(-5), MODE_I32);
    std::putchar(' ');
    disp_value(make_value<int64_t>(-9000000000LL), MODE_I64);
    std::putchar(' ');
    disp_value(make_value<double>(2.5), MODE_F64);
    std::putchar(' ');
    put_sig_range({3, 3});
    std::putchar(' ');
    put_sig_range({2, 7});
    std::putchar('\n');
    // Raw without a type, typed with one; the direct entry reads the
    // process's storage with the mode's width.
    static int32_t storage = 9;
    transaction* direct = trans(TRANS_DIRECT, 10 * ns, trans(TRANS_NULL, 15 * ns, trans(TRANS_ERROR, 1)));
    direct->value_location = &storage;
    transaction* list = trans(TRANS_VALUE, 5 * ns, direct);
    list->value = make_value<int32_t>(-7);
    disp_transaction(list, MODE_I32, nullptr);
    std::putchar('\n');
    static uint8_t sl = SL_Z;
    transaction* typed = value_trans(SL_1, 0, trans(TRANS_DIRECT, 2 * ns));
    typed->next->value_location = &sl;
    disp_transaction(typed, MODE_E8, &ieee__std_logic_1164__std_ulogic__RTI.common);
    std::putchar('\n');
    return std::string();
  });
  EXPECT_EQ(r.out,
            " b2| e8|e32|i32|i64|f64|\n"
            "signal|linkage|buffer|out|inout|in|stable|quiet|delayed|transaction|guard|conv_in|conv_out|end|\n"
            "TF 200 4000000000 -5 -9000000000 2.5 3 2-7\n"
            "-7@5ns, 9@10ns, NULL@15ns, ERROR@1fs\n"
            "'1'@0ms, 'Z'@2ns\n");
}

TEST(DispSignals, OrderShowsEachKindWithItsOperands) {
  isolated_result r = run_isolated([] {
    sig::unit_init();
    sig::init();
    tarn_signal_ptr s[8];
    for (tarn_signal_ptr& x : s) x = __tarn_create_signal_e8(0, nullptr, nullptr);
    s[5]->net = 12;
    auto* res = new resolved_signal_type{};
    res->signal_range = {2, 4};
    auto* conv = new sig_conversion_type{};
    conv->source_range = {0, 1};
    conv->dest_range = {6, 6};
    auto* fwd = new forward_build_type{s[3], s[7]};
    auto& prop = sig::propagation_table();
    auto add = [&](propagation_kind_type k, auto setter) {
      propagation_type e{};
      e.kind = k;
      setter(e);
      prop.append(e);
    };
    auto on = [](tarn_signal_ptr x) { return [x](propagation_type& e) { e.signal = x; }; };
    add(DRV_ERROR, [](propagation_type&) {});
    const propagation_kind_type one_signal[] = {DRV_ONE_DRIVER, EFF_ONE_DRIVER, DRV_ONE_PORT,     EFF_ONE_PORT,
                                                DRV_ONE_RESOLVED, EFF_ONE_RESOLVED, EFF_ACTUAL, IMP_GUARD,
                                                IMP_STABLE,     IMP_QUIET,      IMP_TRANSACTION, IMP_DELAYED};
    for (propagation_kind_type k : one_signal) add(k, on(s[1]));
    add(DRV_MULTIPLE, [&](propagation_type& e) { e.resolution = res; });
    add(EFF_MULTIPLE, [&](propagation_type& e) { e.resolution = res; });
    add(IMP_FORWARD, on(s[5]));
    add(IMP_FORWARD_BUILD, [&](propagation_type& e) { e.forward = fwd; });
    add(IN_CONVERSION, [&](propagation_type& e) { e.conversion = conv; });
    add(OUT_CONVERSION, [&](propagation_type& e) { e.conversion = conv; });
    add(PROP_END, [](propagation_type&) {});
    orb::disp::disp_signals_order();
    return std::string();
  });
  EXPECT_EQ(r.out,
            "1: Drv error 2: Drv (1 drv) 1\n"
            "3: Eff (1 drv) 1\n"
            "4: Drv (1 prt) 1\n"
            "5: Eff (1 prt) 1\n"
            "6: Drv 1 resolved 1\n"
            "7: Eff 1 resolved 1\n"
            "8: Eff Actual 1\n"
            "9: Guard 1\n"
            "10: Stable 1\n"
            "11: Quiet 1\n"
            "12: Transaction 1\n"
            "13: Delayed 1\n"
            "14: Drv multiple 2-4\n"
            "15: Eff multiple 2-4\n"
            "16: Forward 12\n"
            "17: Forward_Build 3 -> 7\n"
            "18: In conv 0-1 -> 6\n"
            "19: Out conv 0-1 -> 6\n"
            "20: end \n");
}

// The test bench's signals, reshaped after elaboration into the cases the
// display distinguishes: activity kept, an effective source, ports,
// several drivers, none.
TEST(DispSignals, TraceAndTableShowFlagsPortsAndEveryDriverCount) {
  isolated_result r = run_isolated([] {
    elaborate();
    opt::disp_sources = true;
    tarn_signal_ptr clk = top()->clk, load = top()->load, reset = top()->reset;
    tarn_signal_ptr busy = top()->busy, tx_out = top()->tx_out;
    clk->has_active = true;
    clk->active = true;
    load->s.effective_source = clk;
    static tarn_signal_ptr reset_ports[2];
    reset_ports[0] = uut()->data[0];
    reset_ports[1] = uut()->data[1];
    reset->nbr_ports = 2;
    reset->ports = reset_ports;
    static driver_type busy_drivers[2];
    busy_drivers[0].first_transaction = value_trans(SL_0, 0, value_trans(SL_1, 5 * ns));
    busy_drivers[1].first_transaction = value_trans(SL_X, 0, trans(TRANS_NULL, 7 * ns));
    busy->s.nbr_drivers = 2;
    busy->s.drivers = busy_drivers;
    tx_out->s.nbr_drivers = 0;
    orb::disp_signals::disp_all_signals();
    std::printf("--\n");
    orb::disp_signals::disp_signals_table();
    std::printf("--\n");
    // Held by no declared object.
    orb::disp_signals::put_signal_name(stdout, __tarn_create_signal_e8(0, nullptr, nullptr));
    std::printf("\n");
    return std::string();
  });
  ASSERT_EQ(r.status, 0) << r.err;
  std::string dump = r.out.substr(0, r.out.find("--\n"));
  std::string table = r.out.substr(r.out.find("--\n") + 3);
  table = table.substr(0, table.find("--\n"));
  std::string m = masked(dump);
  struct Case {
    std::string prefix, line;
  };
  const Case cases[] = {
      {".tx_tb(behavior).clk ", " XXXXXXXX  e8 A-a- last_event="},
      {".tx_tb(behavior).load ", " XXXXXXXX  e8 ---e last_event="},
      {".tx_tb(behavior).tx_out ", "; no driver"},
      {".tx_tb(behavior).reset ", ";2 ports; trans="},
  };
  for (const Case& c : cases) {
    std::string line = line_starting(m, c.prefix);
    EXPECT_NE(line.find(c.line), std::string::npos) << line;
  }
  // Several drivers: one indented line each, after the signal's own.
  size_t busy = m.find(".tx_tb(behavior).busy ");
  ASSERT_NE(busy, std::string::npos);
  std::vector<std::string> after = lines_of(m.substr(busy));
  EXPECT_EQ(after[0].substr(after[0].size() - 9), "; drv='U'") << after[0];
  EXPECT_EQ(after[1], "   '0'@0ms, '1'@5ns");
  EXPECT_EQ(after[2], "   'X'@0ms, NULL@7ns");
  EXPECT_EQ(after[3].rfind(".tx_tb(behavior).load ", 0), 0u);

  // Not ordered: the resolution records are still there and no net is set.
  std::string mt = masked(table);
  EXPECT_NE(mt.find("\n11: XXXXXXXX +A net: 0 smode: signal #prt: 0 #drv: 1 resolved\n"), std::string::npos) << mt;
  EXPECT_NE(mt.find("\n10: XXXXXXXX net: 0 smode: signal #prt: 0 #drv: 1 eff: XXXXXXXX resolved\n"),
            std::string::npos);
  EXPECT_NE(mt.find("\n13: XXXXXXXX net: 0 smode: signal #prt: 2 #drv: 1 resolved\n  XXXXXXXX  XXXXXXXX\n"),
            std::string::npos);
  EXPECT_NE(mt.find("\n9: XXXXXXXX net: 0 smode: signal #prt: 0 #drv: 2 resolved\n"), std::string::npos);
  // The effective source is shown by its own address.
  std::smatch clk_row, load_row;
  ASSERT_TRUE(std::regex_search(table, clk_row, std::regex(R"(\n11: ([0-9A-F]{8}) )")));
  ASSERT_TRUE(std::regex_search(table, load_row, std::regex(R"(\n10: [0-9A-F]{8} .* eff: ([0-9A-F]{8}) )")));
  EXPECT_EQ(clk_row[1].str(), load_row[1].str());
  EXPECT_EQ(r.out.substr(r.out.rfind("--\n") + 3), "(unknown signal)\n");
}

}  // namespace
