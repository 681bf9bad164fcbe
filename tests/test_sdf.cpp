// The SDF reader through --sdf-dump=: what valid files read as, and every
// syntax error with its position.
#include <gtest/gtest.h>

#include <string>

#include "run_program.hpp"

namespace {
// File names are appended to this directly, so the value has to end in a path separator, as
// TempDir provides.
const std::string tmp = testing::TempDir();

// Writes `text` byte for byte and returns the path to pass to the program. An existing file of
// that name is overwritten, so a test that calls this in a loop keeps only its last input on disk.
std::string write_sdf(const std::string& name, const std::string& text) {
  std::string path = tmp + name;
  // Binary mode keeps the platform from translating line ends, which the line and column checks
  // depend on. The temporary stream is destroyed at the end of this statement, so the file is
  // flushed and closed before a program opens it.
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// The file of the running test: tests may run in parallel.
std::string sdf_name() {
  // current_test_info() is null outside a running test, so this must not be used to initialise a
  // namespace-scope constant. Only the test name goes in, not the suite name, so tests that share
  // the directory need different names.
  return std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + ".sdf";
}
// The path that the expected error messages start with. It must be built from the same parts as
// the path dump() writes, or every position check fails on the file name.
std::string sdf_path() { return tmp + sdf_name(); }

// Runs the empty design with --sdf-dump= on `text`; argv[0] is "prog".
program_result dump(const std::string& text) {
  // With --no-run the empty design adds nothing to the output, so stdout can be compared whole
  // with the dump of the SDF file.
  return run_program(EMPTY_EXE, {"--no-run", "--sdf-dump=" + write_sdf(sdf_name(), text)}, {},
                     "prog");
}

// n rvalues not set.
std::string unset(int n) {
  // Each mark carries its own leading space, so the result can be appended directly to a generic's
  // name or to an earlier value; for n = 0 it is empty.
  std::string s;
  for (int i = 0; i < n; i++) s += " ?";
  return s;
}
// A delay whose first value is a triple prints twelve places: (1:2:3) alone gives 2000 and then
// eleven marks. A delay given as a single number prints just that number, so such cases do not
// append this.
const std::string q12 = unset(11);  // after a first value that is set

// A file with one cell whose timing entry is `spec`.
std::string cell(const std::string& spec) {
  // Tests that need header entries cut off the leading "(DELAYFILE " with substr(11) and put their
  // own opening in front. Changing the text before CELL therefore breaks those cases, and shifts
  // the columns expected from files built here.
  return "(DELAYFILE (CELL (CELLTYPE \"c\") (INSTANCE) " + spec + "))";
}
// The smallest delay that yields a generic: 1 in the default scale of 1 ns is dumped as tipd_a
// 1000, in picoseconds.
const std::string port_a = "(DELAY (ABSOLUTE (PORT a (1))))";
// What is dumped before the generics for a file from cell(): it has no SDFVERSION, and its empty
// INSTANCE leaves nothing after the colon.
const std::string cell_head = "found SDF file without version\ncelltype: c\ninstance:\n";

// The middle number of a triple is the one dumped. In a delay a missing middle prints as a mark,
// so (1::3) gives "?", while the SETUP check with (1::3) gives 1000. For checks between two ports
// the first edge is always named, with "noedge" if it has none, and the second only if it is
// given: d against (posedge clk) ends in _noedge_posedge, d against clk in _noedge.
TEST(SdfDump, ValidFilesPrintWhatTheyContain) {
  // `what` identifies a case in failure messages, since the texts are long and contain line
  // breaks.
  struct Case {
    const char* what;
    std::string text;
    std::string out;
  };
  // Values are scaled to picoseconds and the rest is cut off, not rounded up: with 10ps, 1.5 gives
  // 15, 1.25 gives 12 from 12.5, and 0.0005 gives 0. With 100 us, 2 gives 200000000. The largest
  // number, 2147483647, becomes 2147483647000 in the default scale, so a dumped value needs more
  // than 32 bits. The LABEL case opens three parentheses around the DELAY but closes two, which is
  // what makes it balance once the keyword is passed over.
  const Case cases[] = {
      {"header entries, cell type and path lower-cased",
       "(DELAYFILE (SDFVERSION \"2.1\") (DESIGN \"d\") (DATE \"x\") (VENDOR) (PROGRAM \"p\")\n"
       " (VERSION \"1\") (DIVIDER /) (VOLTAGE 1:2:3) (PROCESS \"typ\") (TEMPERATURE ::5)\n"
       " (TIMESCALE 1ns)\n"
       " (CELL (CELLTYPE \"INV\") (INSTANCE Top.U1) (DELAY (ABSOLUTE\n"
       "   (IOPATH A Y (1:2:3) (4:5:6))))))",
       "found SDF file version 2.1\ncelltype: inv\ninstance: top u1\n"
       "generic: tpd_a_y 2000 5000 ? ? ? ? ? ? ? ? ? ?\n"},
      {"other versions", "(DELAYFILE (SDFVERSION \"2.10\") " + cell(port_a).substr(11),
       "found SDF file with unknown version\ncelltype: c\ninstance:\ngeneric: tipd_a 1000\n"},
      {"version 3.0", "(DELAYFILE (SDFVERSION \"3.0\") " + cell(port_a).substr(11),
       "found SDF file with unknown version\ncelltype: c\ninstance:\ngeneric: tipd_a 1000\n"},
      {"version without string", "(DELAYFILE (SDFVERSION) " + cell(port_a).substr(11),
       cell_head + "generic: tipd_a 1000\n"},
      // The keyword of another timing entry is passed over: what
      // follows reads as if that entry had been closed.
      {"unknown timing entry",
       "(DELAYFILE (CELL (CELLTYPE \"c\") (INSTANCE) (LABEL " + port_a + "))",
       cell_head + "generic: tipd_a 1000\n"},
      {"single number", cell("(DELAY (ABSOLUTE (IOPATH a y (5))))"),
       cell_head + "generic: tpd_a_y 5000\n"},
      {"empty and partial rvalues", cell("(DELAY (ABSOLUTE (IOPATH a y (1::3) ())))"),
       cell_head + "generic: tpd_a_y" + unset(12) + "\n"},
      {"empty first rvalue", cell("(DELAY (INCREMENT (IOPATH a y () (1:2:3))))"),
       cell_head + "generic: tpd_a_y ? 2000" + unset(10) + "\n"},
      {"twelve rvalues",
       cell("(DELAY (ABSOLUTE (IOPATH a y (:1:) (:2:) (:3:) (:4:) (:5:) (:6:) (:7:) (:8:) (:9:)"
            " (:10:) (:11:) (:12:))))"),
       cell_head + "generic: tpd_a_y 1000 2000 3000 4000 5000 6000 7000 8000 9000 10000 11000 "
                   "12000\n"},
      {"edges and ports",
       cell("(DELAY (ABSOLUTE (IOPATH (posedge clk) q (1:2:3)) (IOPATH (negedge CLK) q (1))\n"
            " (IOPATH (01 a) y (1)) (IOPATH (10 a) y (1)) (IOPATH (0z a) y (1))\n"
            " (IOPATH (1z a) y (1)) (IOPATH (z0\ta) y (1)) (IOPATH (z1 a) y (1))\n"
            " (PORT a[3] (1:1:1)) (IOPATH a[0:3] y [ 1 ] (2))))"),
       cell_head +
           "generic: tpd_clk_q_posedge 2000" + q12 + "\ngeneric: tpd_clk_q_negedge 1000\n"
           "generic: tpd_a_y_01 1000\ngeneric: tpd_a_y_10 1000\ngeneric: tpd_a_y_0z 1000\n"
           "generic: tpd_a_y_1z 1000\ngeneric: tpd_a_y_z0 1000\ngeneric: tpd_a_y_z1 1000\n"
           "generic: tipd_a 1000" + q12 + "\ngeneric: tpd_a_y 2000\n"},
      {"timing checks",
       cell("(TIMINGCHECK (SETUP d (posedge clk) (0.5:0.6:0.7)) (HOLD d clk (3))\n"
            " (RECOVERY (negedge r) (posedge clk) (1:2:3)) (SKEW a b (1))\n"
            " (WIDTH (negedge clk) (2:2:2)) (PERIOD clk (4)) (SETUP (01 d) clk (1::3)))"),
       cell_head + "generic: tsetup_d_clk_noedge_posedge 600\ngeneric: thold_d_clk_noedge 3000\n"
                   "generic: trecovery_r_clk_negedge_posedge 2000\n"
                   "generic: tskew_a_b_noedge 1000\ngeneric: tpw_clk_negedge 2000\n"
                   "generic: tperiod_clk 4000\ngeneric: tsetup_d_clk_01 1000\n"},
      {"time scales and fractions",
       "(DELAYFILE (TIMESCALE 10ps) " +
           cell("(DELAY (ABSOLUTE (PORT a (1.5)) (PORT b (1.25)) (PORT c (0.0005))))").substr(11),
       cell_head + "generic: tipd_a 15\ngeneric: tipd_b 12\ngeneric: tipd_c 0\n"},
      {"time scale in microseconds",
       "(DELAYFILE (TIMESCALE 100 us) " + cell("(DELAY (ABSOLUTE (PORT a (2))))").substr(11),
       cell_head + "generic: tipd_a 200000000\n"},
      {"default time scale",
       cell("(DELAY (ABSOLUTE (PORT a (1.25)) (PORT b (0.0005)) (PORT c (2147483647))))"),
       cell_head + "generic: tipd_a 1250\ngeneric: tipd_b 0\ngeneric: tipd_c 2147483647000\n"},
      {"several cells, several INSTANCE entries, comments and line ends",
       "// head\r\n(DELAYFILE\r(CELL (CELLTYPE \"a\") (INSTANCE x) (INSTANCE y.z) // c\n"
       " (INSTANCE) (DELAY (ABSOLUTE (PORT p (1)))))\n\r"
       " (CELL (CELLTYPE \"b\") (INSTANCE) (DELAY (ABSOLUTE (PORT q (2))))))// end",
       "found SDF file without version\ncelltype: a\ninstance: x y z\ngeneric: tipd_p 1000\n"
       "celltype: b\ninstance:\ngeneric: tipd_q 2000\n"},
  };
  for (const Case& c : cases) {
    program_result r = dump(c.text);
    // On failure stderr is shown too, as it holds the position at which the reading stopped.
    EXPECT_EQ(r.status, 0) << c.what << "\n" << r.err;
    EXPECT_EQ(r.out, c.out) << c.what;
    // An unknown version is reported on stdout as part of the dump, so stderr stays empty for it
    // as well.
    EXPECT_EQ(r.err, "") << c.what;
  }
}

// An empty timing-check value is no value: no generic for that check, and
// the reading goes on, so what follows is read and checked like the rest.
TEST(SdfDump, EmptyTimingCheckValueIsNoValue) {
  // The check without a value stands between two good ones, so the output shows both that it is
  // left out and that the WIDTH after it is still read.
  const std::string checks =
      "(TIMINGCHECK (SETUP d (posedge clk) (3)) (HOLD d clk ()) (WIDTH clk (1)))";
  const std::string out =
      cell_head + "generic: tsetup_d_clk_noedge_posedge 3000\ngeneric: tpw_clk 1000\n";
  program_result r = dump(cell(checks));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, out);
  EXPECT_EQ(r.err, "");
  // Column 124 is just after the text that follows the TIMINGCHECK.
  r = dump(cell(checks + " garbage"));
  // 43 columns before the TIMINGCHECK, 73 for the checks and 8 for " garbage" make 124.
  EXPECT_EQ(r.status, 1);
  // The generics read before the error are still printed, although the run fails.
  EXPECT_EQ(r.out, out);
  EXPECT_EQ(r.err, "prog:error: " + sdf_path() + ":1:124: '(' expected\n");
}

// Tokens that cross the 4096-byte reads keep their text, numbers their
// value, and lines their count.
TEST(SdfDump, TokensAcrossReadBoundaries) {
  // The line feed sits at byte 10 + pad, counted from 0, so it moves from 4080 to 4119. Byte 4096
  // thereby falls one place further back in each round, from just behind CELLTYPE, through the
  // start of the second line and the line feed, into the spaces.
  for (int pad = 4070; pad < 4110; pad++) {
    std::string text = "(DELAYFILE" + std::string(static_cast<size_t>(pad), ' ') +
                       "\n(CELL (CELLTYPE \"some_cell\") (INSTANCE top.inst_name) (DELAY (ABSOLUTE "
                       "(IOPATH (z1 a_port) y (1.25:22.5:3)) (PORT b (12345)))))\n)";
    program_result r = dump(text);
    // ASSERT rather than EXPECT: a fault here would tend to repeat for many of the 40 paddings,
    // and the first one printed is enough.
    ASSERT_EQ(r.status, 0) << pad << r.err;
    ASSERT_EQ(r.out,
              "found SDF file without version\ncelltype: some_cell\ninstance: top inst_name\n"
              "generic: tpd_a_port_y_z1 22500" + q12 + "\ngeneric: tipd_b 12345000\n")
        << pad;
  }
  // A line position after many reads.
  std::string text = "(DELAYFILE\n" + std::string(9000, ' ') + "\n  -)";
  EXPECT_EQ(dump(text).err, "prog:error: " + sdf_path() + ":3:2: bad character in SDF file\n");
}

// Only stderr and the status are compared, because a file that fails late has already had its
// first part dumped to stdout.
TEST(SdfDump, Errors) {
  struct Case {
    std::string text;
    // The column is the number of characters of the line taken so far. For an unexpected token
    // that normally includes the token: in "(DELAYFILE x)" the x is the 12th character, giving
    // 1:12. A bad character is not included: in "(DESIGN "a<tab>b")" after "(DELAYFILE " the tab
    // is preceded by 21 characters, giving 1:21.
    std::string where;  // LINE:COL
    const char* msg;
  };
  // The columns of all cases that start with this include its length: in dh + "(DELAY x))" the x
  // is 8 characters further on, so 43 + 8 = 51. Any edit here shifts them all.
  const std::string dh = "(DELAYFILE (CELL (CELLTYPE \"c\") (INSTANCE) ";  // 43 columns
  // A number that is too large is reported at the digit that takes it past 2147483647, not at its
  // end: 2147483648 starts after column 69 and its tenth digit fails, giving 78; the eleven nines
  // in brackets start after column 68 and also fail at the tenth, giving 77. The thirteenth rvalue
  // is refused as soon as its parenthesis is read, at 108. Names of 129 characters are read whole
  // first, so their column is behind the name or its closing quote.
  const Case cases[] = {
      {"(delayfile (CELL))", "1:10", "not an SDF file"},
      {"(DELAYFILE x)", "1:12", "not an SDF file"},
      {"(DELAYFILE (DATE \"x\") (DESIGN \"d\"))", "1:29", "CELL expected"},
      {"(DELAYFILE (CELL x))", "1:18", "CELLTYPE expected"},
      {"(DELAYFILE (CELL (CELLTYPE c)))", "1:28", "CELLTYPE expected"},
      {"(DELAYFILE (CELL (CELLTYPE \"" + std::string(129, 'c') + "\")))", "1:158",
       "CELLTYPE qstring is too long"},
      {"(DELAYFILE (CELL (CELLTYPE \"c\" (INSTANCE)))", "1:32", "parse error"},
      {"(DELAYFILE (CELL (CELLTYPE \"c\") (DELAY)))", "1:38", "INSTANCE expected"},
      {"(DELAYFILE (CELL (CELLTYPE \"c\") (INSTANCE top/u1) (DELAY)))", "1:46",
       "instance or timing_spec expected"},
      {"(DELAYFILE (DIVIDER /) (CELL (CELLTYPE \"c\") (INSTANCE top/u1) (DELAY)))", "1:58",
       "instance or timing_spec expected"},
      {"(DELAYFILE (CELL (CELLTYPE \"c\") (INSTANCE top.) (DELAY)))", "1:47",
       "instance identifier expected"},
      {"(DELAYFILE (CELL (CELLTYPE \"c\") (INSTANCE \"x\") (DELAY)))", "1:45",
       "instance identifier expected"},
      {"(DELAYFILE (CELL (CELLTYPE \"c\") (INSTANCE)))", "1:43", "instance or timing_spec expected"},
      {"(DELAYFILE (TIMESCALE 1.0ns))", "1:25", "bad timescale value"},
      {"(DELAYFILE (TIMESCALE 5 ns))", "1:23", "bad timescale value"},
      {"(DELAYFILE (TIMESCALE 1 ms))", "1:26", "bad timescale unit"},
      {"(DELAYFILE (TIMESCALE 1 \"ns\"))", "1:28", "identifier expected"},
      {"(DELAYFILE (VOLTAGE 5))", "1:22", "':' (colon) expected"},
      {"(DELAYFILE (VOLTAGE ::))", "1:23", "at least one number required in an rexpression"},
      {"(DELAYFILE (DESIGN \"d\" x))", "1:24", "parse error"},
      {"(DELAYFILE (DESIGN \"d\") x)", "1:25", "'(' expected"},
      {dh + "(DELAY (PATHPULSE a y (1))))", "1:60", "PATHPULSE and GLOBALPATHPULSE not allowed"},
      {dh + "(DELAY (GLOBALPATHPULSE (1))))", "1:66", "PATHPULSE and GLOBALPATHPULSE not allowed"},
      {dh + "(DELAY (absolute (PORT a (1)))))", "1:59", "ABSOLUTE or INCREMENT expected"},
      {dh + "(DELAY x))", "1:51", "deltype expected"},
      {dh + "(DELAY (ABSOLUTE (PORT a (1))) x))", "1:75", "deltype expected"},
      {dh + "(DELAY (ABSOLUTE x))", "1:61", "absvals or incvals expected"},
      {dh + "(DELAY (ABSOLUTE (FOO a (1)))))", "1:64", "absvals or incvals expected"},
      {dh + "(DELAY (ABSOLUTE (PORT a (1)) x)))", "1:74", "absvals or incvals expected"},
      {dh + "(DELAY (ABSOLUTE (COND x (IOPATH a y (1))))))", "1:65",
       "COND, INTERCONNECT, or DEVICE not handled"},
      {dh + "(DELAY (ABSOLUTE (INTERCONNECT a b (1)))))", "1:73",
       "COND, INTERCONNECT, or DEVICE not handled"},
      {dh + "(DELAY (ABSOLUTE (DEVICE (1)))))", "1:67", "COND, INTERCONNECT, or DEVICE not handled"},
      {dh + "(DELAY (ABSOLUTE (NETDELAY a (1)))))", "1:69", "NETDELAY not allowed in VITAL SDF"},
      {dh + "(DELAY (ABSOLUTE (IOPATH a y (5) (6)))))", "1:77", "parse error"},
      {dh + "(DELAY (ABSOLUTE (IOPATH a y (1:2:3) x))))", "1:81", "'(' expected"},
      {dh + "(DELAY (ABSOLUTE (IOPATH a y (1 2))))", "1:76", "':' (colon) expected"},
      {dh + "(DELAY (ABSOLUTE (IOPATH a y (1:2:3 4))))", "1:80", "parse error"},
      {dh + "(DELAY (ABSOLUTE (IOPATH a y (1:2:3) (::)))))", "1:84",
       "at least one number required in an rexpression"},
      {dh + "(DELAY (ABSOLUTE (IOPATH a y 5)))", "1:73", "'(' expected"},
      {dh + "(DELAY (ABSOLUTE (IOPATH \"a\" y (5)))))", "1:71", "port spec expected"},
      {dh + "(DELAY (ABSOLUTE (IOPATH (Z1 a) y (5)))))", "1:71", "edge_identifier expected"},
      {dh + "(DELAY (ABSOLUTE (IOPATH (z1a) y (5)))))", "1:72", "edge_identifier expected"},
      {dh + "(DELAY (ABSOLUTE (IOPATH (POSEDGE a) y (5)))))", "1:76", "edge_identifier expected"},
      {dh + "(DELAY (ABSOLUTE (IOPATH (0x a) y (5)))))", "1:69", "edge_identifier expected"},
      {dh + "(DELAY (ABSOLUTE (IOPATH (posedge a y (5)))))", "1:80", "parse error"},
      {dh + "(DELAY (ABSOLUTE (IOPATH a 3 (5)))))", "1:71", "port path expected"},
      {dh + "(DELAY (ABSOLUTE (PORT a[x] (5)))))", "1:69", "identifier expected"},
      {dh + "(DELAY (ABSOLUTE (PORT a[1.5] (5)))))", "1:71", "identifier expected"},
      {dh + "(DELAY (ABSOLUTE (PORT a[1 (5)))))", "1:70", "']' expected"},
      {dh + "(DELAY (ABSOLUTE (PORT a[1:2:3] (5)))))", "1:71", "']' expected"},
      {dh + "(TIMINGCHECK x))", "1:57", "tc_def expected"},
      {dh + "(TIMINGCHECK (SETUP a b (1)) x))", "1:73", "tc_def expected"},
      {dh + "(TIMINGCHECK (PATHCONSTRAINT a b (1))))", "1:71", "non-VITAL tc_def"},
      {dh + "(TIMINGCHECK (SUM (a b) (1))))", "1:60", "non-VITAL tc_def"},
      {dh + "(TIMINGCHECK (DIFF (a b) (1))))", "1:61", "non-VITAL tc_def"},
      {dh + "(TIMINGCHECK (SKEWCONSTRAINT a (1))))", "1:71", "non-VITAL tc_def"},
      {dh + "(TIMINGCHECK (setup a b (1))))", "1:62", "bad tc_def"},
      {dh + "(TIMINGCHECK (SETUP a b (1:2:3) x)))", "1:76", "parse error"},
      {dh + "(TIMINGCHECK (SETUPHOLD a b (1:1:1) (2))))", "1:83", "setuphold and nochange not yet handled"},
      // A single number must close its check.
      {dh + "(TIMINGCHECK (SETUPHOLD a b (1) (2))))", "1:76", "parse error"},
      {dh + "(TIMINGCHECK (NOCHANGE a b (1:1:1) (2:2:2))))", "1:85",
       "setuphold and nochange not yet handled"},
      {dh + "(DELAY (ABSOLUTE (PORT a (1)))) x)", "1:76", "'(' expected"},
      {dh + "(DELAY (ABSOLUTE (PORT a (1)))) (2))", "1:77", "identifier expected"},
      {dh + "(DELAY (ABSOLUTE (PORT a (1))))) x", "1:77", "identifier expected"},
      {dh + "(DELAY (ABSOLUTE (PORT a (1))))) (CELL x))", "1:83", "CELLTYPE expected"},
      {dh + "(DELAY (ABSOLUTE (PORT a (1))))))\n x", "2:2", "EOF expected"},
      {dh + "(DELAY (ABSOLUTE (PORT a (-1)))))", "1:69", "bad character in SDF file"},
      {dh + "(DELAY (ABSOLUTE (PORT a (1.2.3)))))", "1:72", "bad character in SDF file"},
      {"(DELAYFILE (DESIGN \"a\tb\"))", "1:21", "bad character in SDF file"},
      {"(DELAYFILE /* c */ (CELL))", "1:12", "not an SDF file"},
      {"(DELAYFILE (CELL (CELLTYPE \"c\") (INSTANCE a\\b)))", "1:43", "escape character not handled"},
      {dh + "(DELAY (ABSOLUTE (IOPATH a y (1) x))))", "1:77", "parse error"},
      // Inputs past the fixed limits of the reader.
      {dh + "(DELAY (ABSOLUTE (PORT " + std::string(129, 'p') + " (1)))))", "1:195",
       "port name is too long"},
      {dh + "(DELAY (ABSOLUTE (PORT a (:1:) () () () () () () () () () () () ()))))", "1:108",
       "too many rvalues"},
      {dh + "(DELAY (ABSOLUTE (PORT a (2147483648)))))", "1:78", "number is too large"},
      {dh + "(DELAY (ABSOLUTE (PORT a[99999999999] (1)))))", "1:77", "number is too large"},
  };
  for (const Case& c : cases) {
    program_result r = dump(c.text);
    EXPECT_EQ(r.status, 1) << c.text;
    EXPECT_EQ(r.err, "prog:error: " + sdf_path() + ":" + c.where + ": " + c.msg + "\n") << c.text;
  }
}

// These messages carry neither the file name nor a column, so the whole text is compared as it
// stands.
TEST(SdfDump, ErrorsWithoutPosition) {
  struct Case {
    std::string text;
    const char* err;
  };
  const Case cases[] = {
      {"(DELAYFILE (DESIGN \"open", "prog:error: SDF line 1 is too long\n"},
      {"(DELAYFILE\n\n(DESIGN \"" + std::string(5000, 'x') + "\"))",
       "prog:error: SDF line 3 is too long\n"},
      {"(DELAYFILE (CELL (CELLTYPE \"c\") (INSTANCE " + std::string(6000, 'i') + ")))",
       "prog:error: SDF line 1 is too long\n"},
  };
  for (const Case& c : cases) {
    program_result r = dump(c.text);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.err) << c.text.substr(0, 40);
  }
  // This file must not exist. Inputs are named after their tests, so no test writing one may be
  // called "none".
  program_result r = run_program(EMPTY_EXE, {"--sdf-dump=" + tmp + "none.sdf"}, {}, "prog");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "prog:error: cannot open SDF file '" + tmp + "none.sdf'\n");
}

// An identifier at the very end of the file ends there, like a number.
TEST(SdfDump, IdentifierAtEndOfFile) {
  // The file from cell() is 43 + 31 + 2 = 76 characters long, and " x" brings the count to 78.
  // Nothing follows the x, so the end of the file has to close the identifier.
  EXPECT_EQ(dump(cell(port_a) + " x").err,
            "prog:error: " + sdf_path() + ":1:78: EOF expected\n");
  // The keyword itself is complete and accepted; what fails is that nothing follows it, so the
  // column stays at 10.
  EXPECT_EQ(dump("(DELAYFILE").err, "prog:error: " + sdf_path() + ":1:10: not an SDF file\n");
}

// The empty name is turned down as an option, so the message is that of an unknown option and not
// the one for a file that cannot be opened.
TEST(SdfDump, OptionWithoutFileNameIsNotAccepted) {
  program_result r = run_program(EMPTY_EXE, {"--sdf-dump="}, {}, "prog");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "prog:error: unknown option '--sdf-dump=', try --help\n");
}

// One timing entry and what the dump prints of it: 2 ns in picoseconds.
const std::string port_p = " (DELAY (ABSOLUTE (PORT p (2))))";
// Belongs to the entry above: changing its port or its value means changing this line too.
const std::string generic_p = "generic: tipd_p 2000\n";

// A line feed and a carriage return, in either order, end one line; two
// of the same character end two.
TEST(SdfDump, LineEndsOfEachKind) {
  // `line` is the number of the line that follows `eol`; `name` stands in for `eol` in failure
  // messages, where the characters themselves would not be readable.
  struct Case {
    const char* name;
    std::string eol;
    int line;
  };
  const Case cases[] = {
      {"lf", "\n", 2},         {"cr", "\r", 2},         {"lfcr", "\n\r", 2},
      {"crlf", "\r\n", 2},     {"lflf", "\n\n", 3},     {"crcr", "\r\r", 3},
      {"lfcrlf", "\n\r\n", 3}, {"crlfcr", "\r\n\r", 3}, {"lfcrlfcr", "\n\r\n\r", 3},
  };
  for (const Case& c : cases) {
    // The two spaces before the bad character make the column 2 in every case. If the second
    // character of a pair were counted as part of the new line, it would be 3.
    program_result r = dump("(DELAYFILE" + c.eol + "  -)");
    EXPECT_EQ(r.err, "prog:error: " + sdf_path() + ":" + std::to_string(c.line) +
                         ":2: bad character in SDF file\n")
        << c.name;
  }
}

// Quoted strings hold the codes 32, 33 and 35 to 126; 127 and controls are
// bad characters at their column.
TEST(SdfDump, StringCharacters) {
  // Code 34 is left out because it is the quote that ends the string. The DESIGN text is not
  // dumped, so for it the test shows only that it is accepted; the "~" in the cell type is also
  // seen in the output.
  const std::string ok_text =
      "(DELAYFILE (DESIGN \" !#~}{|`_\") (CELL (CELLTYPE \"c~\") (INSTANCE)" + port_p + "))";
  program_result r = dump(ok_text);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "found SDF file without version\ncelltype: c~\ninstance:\n" + generic_p);
  // Codes 127 and 31 lie directly outside the accepted range at its two ends.
  for (char bad : {'\x7f', '\x1f'}) {
    std::string text = std::string("(DELAYFILE (DESIGN \"a") + bad + "\"))";
    r = dump(text);
    EXPECT_EQ(r.status, 1);
    // The character comes after 21 others and is not counted itself. The failure message gives its
    // code as a number, since it cannot be printed.
    EXPECT_EQ(r.err, "prog:error: " + sdf_path() + ":1:21: bad character in SDF file\n")
        << int(bad);
  }
}

// DIVIDER takes "/", "." or nothing; anything else is a parse error.
TEST(SdfDump, DividerForms) {
  // The path is written with a dot under each divider, and is split into "a b" each time. DIVIDER
  // / does not make "/" a separator: top/u1 after it is among the errors above.
  const std::string cell_ab = " (CELL (CELLTYPE \"c\") (INSTANCE a.b)" + port_p + "))";
  for (const char* d : {"(DIVIDER /)", "(DIVIDER .)", "(DIVIDER)"}) {
    program_result r = dump(std::string("(DELAYFILE ") + d + cell_ab);
    EXPECT_EQ(r.status, 0) << d << r.err;
    EXPECT_EQ(r.out, "found SDF file without version\ncelltype: c\ninstance: a b\n" + generic_p) << d;
  }
  // The colon is the 21st character and is counted, because it is a valid token in the wrong place
  // and not a bad character.
  program_result r = dump("(DELAYFILE (DIVIDER :)" + cell_ab);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "prog:error: " + sdf_path() + ":1:21: parse error\n");
}

}  // namespace
