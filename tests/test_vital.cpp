// VITAL annotation through --sdf= on the VITAL test design: the values
// written into its generics, the min/typ/max choice, instance paths, and
// every failure of the option and of the annotation.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "run_program.hpp"

namespace {
// Runs a VITAL test program on small SDF texts and checks its exit status, error text and printed
// generics. Helpers build the text of a DELAYFILE, write_sdf stores it, run_vital passes it to the
// program without simulating, and generics turns the output into a map that is compared with the
// map of a run without SDF. Most tests are tables whose rows rewrite the same file in the
// temporary directory, so a row must finish its runs before the next one starts. The later tables
// pair the dump of a file with its annotation, and the last test removes types or the whole timing
// package.
const std::string tmp = testing::TempDir();

// The stream is a temporary, so the file is flushed and closed at the end of that statement,
// before the path reaches the program. Writing to a name again replaces the old text. Binary mode
// keeps line ends as given, which the expected line and column numbers count on.
std::string write_sdf(const std::string& name, const std::string& text) {
  std::string path = tmp + name;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// The last argument, "prog", is the name that starts the expected error lines ("prog:error: ..."),
// so they do not depend on where the executable lies. The caller's arguments keep their order
// after --no-run, which matters where several --sdf options are given.
program_result run_vital(const std::vector<std::string>& args,
                         const std::vector<std::string>& env = {}) {
  std::vector<std::string> a{"--no-run"};
  a.insert(a.end(), args.begin(), args.end());
  return run_program(VITAL_EXE, a, env, "prog");
}

// The generic lines printed by the design after the annotation.
std::map<std::string, std::string> generics(const std::string& out) {
  // The output must contain the marker line. The 10 added to its position is the length of
  // "generics:" plus its newline, so reading starts at the first generic.
  std::map<std::string, std::string> res;
  std::istringstream in(out.substr(out.find("generics:\n") + 10));
  std::string line;
  while (std::getline(in, line)) {
    // Splitting at the first space keeps all values of an array generic in one string: "u1.tpd_a_y
    // 7 7" becomes the key "u1.tpd_a_y" with the value "7 7".
    size_t sp = line.find(' ');
    res[line.substr(0, sp)] = line.substr(sp + 1);
  }
  return res;
}

std::string file(const std::string& cells) { return "(DELAYFILE (TIMESCALE 1ns)\n" + cells + ")"; }
// Changing a space here shifts the columns in the expected errors. For type inv and path u9 the
// path ends at column 35, and for a two-letter path "(DELAY" ends at column 43. An empty path
// stands for the instance the option names, or the root if it names none. The newline at the end
// puts a second cell on the next line.
std::string cell(const std::string& type, const std::string& path, const std::string& spec) {
  return "(CELL (CELLTYPE \"" + type + "\") (INSTANCE " + path + ") " + spec + ")\n";
}
// The body is the input port, the output port and then the delay values, each value in its own
// parentheses.
std::string iopath(const std::string& body) { return "(DELAY (ABSOLUTE (IOPATH " + body + ")))"; }

TEST(Vital, AnnotatedValues) {
  struct Case {
    const char* what;
    std::string option;  // before "=FILE"
    std::string sdf;
    std::map<std::string, std::string> changed;  // every generic not listed stays 7
  };
  // Without min= or max= the middle number of a triple is taken, so (1:2:3) gives 2000000. A
  // missing second value is filled from the first, while an empty one, or one lacking the chosen
  // number, leaves the second transition at 7. An element of an array generic holds two numbers:
  // element 5 of tpd_a_y is the 11th and 12th of its 16 values, and a[3] to the scalar q is the
  // 7th and 8th of 8.
  const Case cases[] = {
      {"root instance", "--sdf=", file(cell("top", "", iopath("x z (1:2:3) (4:5:6)"))),
       {{"tpd_x_z", "2000000 5000000"}}},
      {"root by '/'", "--sdf=/", file(cell("top", "", iopath("x z (1:2:3) (4:5:6)"))),
       {{"tpd_x_z", "2000000 5000000"}}},
      {"one rvalue sets both transitions", "--sdf=", file(cell("inv", "u1", iopath("a y (1:2:3)"))),
       {{"u1.tpd_a_y", "2000000 2000000"}}},
      {"a triple of equal values", "--sdf=", file(cell("INV", "U1", iopath("a y (5:5:5)"))),
       {{"u1.tpd_a_y", "5000000 5000000"}}},
      {"an empty second rvalue", "--sdf=", file(cell("inv", "u1", iopath("a y (1:2:3) ()"))),
       {{"u1.tpd_a_y", "2000000 7"}}},
      {"a second rvalue without the selected number", "--sdf=",
       file(cell("inv", "u1", iopath("a y (1:2:3) (4::6)"))), {{"u1.tpd_a_y", "2000000 7"}}},
      {"minimum", "--sdf=min=", file(cell("inv", "u1", iopath("a y (1:2:3) (4:5:6)"))),
       {{"u1.tpd_a_y", "1000000 4000000"}}},
      {"maximum", "--sdf=max=", file(cell("inv", "u1", iopath("a y (1:2:3) (4:5:6)"))),
       {{"u1.tpd_a_y", "3000000 6000000"}}},
      {"typical", "--sdf=typ=", file(cell("inv", "u1", iopath("a y (1:2:3) (4:5:6)"))),
       {{"u1.tpd_a_y", "2000000 5000000"}}},
      {"port delay", "--sdf=",
       file(cell("inv", "u1", "(DELAY (INCREMENT (PORT a (0.5:1.5:2.5) (3.25:3.5:3.75))))")),
       {{"u1.tipd_a", "1500000 3500000"}}},
      {"a path through a block", "--sdf=",
       file(cell("inv", "b1.u4", iopath("a y (1:2:3)"))), {{"b1.u4.tpd_a_y", "2000000 2000000"}}},
      {"a path split over INSTANCE entries", "--sdf=",
       "(DELAYFILE (CELL (CELLTYPE \"inv\") (INSTANCE b1) (INSTANCE u4) " + iopath("a y (1:2:3)") +
           "))",
       {{"b1.u4.tpd_a_y", "2000000 2000000"}}},
      {"the option names the instance", "--sdf=u1", file(cell("inv", "", iopath("a y (1:2:3)"))),
       {{"u1.tpd_a_y", "2000000 2000000"}}},
      {"the option path with both separators", "--sdf=max=/b1.u4",
       file(cell("inv", "", iopath("a y (1:2:3)"))), {{"b1.u4.tpd_a_y", "3000000 3000000"}}},
      {"several cells", "--sdf=",
       file(cell("inv", "u1", iopath("a y (1:2:3)")) + cell("inv", "b1.u4", iopath("a y (4:5:6)"))),
       {{"u1.tpd_a_y", "2000000 2000000"}, {"b1.u4.tpd_a_y", "5000000 5000000"}}},
      // Element (2 - 0) * 2 + (1 - 0) = 5 of a(0 to 3) x y(1 downto 0).
      {"input and output bits", "--sdf=",
       file(cell("vec", "u3", iopath("a[2] y[0] (1:2:3) (4:5:6)"))),
       {{"u3.tpd_a_y", "7 7 7 7 7 7 7 7 7 7 2000000 5000000 7 7 7 7"}}},
      {"first and last elements", "--sdf=",
       file(cell("vec", "u3",
                 "(DELAY (ABSOLUTE (IOPATH a[0] y[1] (1:1:1)) (IOPATH a[3] y[0] (2:2:2))))")),
       {{"u3.tpd_a_y", "1000000 1000000 7 7 7 7 7 7 7 7 7 7 7 7 2000000 2000000"}}},
      {"an input bit and a scalar output", "--sdf=",
       file(cell("vec", "u3", iopath("a[3] q (8:8:8)"))),
       {{"u3.tpd_a_q", "7 7 7 7 7 7 8000000 8000000"}}},
      {"no index: element 0", "--sdf=", file(cell("vec", "u3", iopath("a q (8:8:8)"))),
       {{"u3.tpd_a_q", "8000000 8000000 7 7 7 7 7 7"}}},
      {"timing checks into VitalDelayArrayType", "--sdf=",
       file(cell("vec", "u3",
                 "(TIMINGCHECK (SETUP d (posedge clk) (3)) (HOLD d (posedge clk) (1:2:3)))")),
       {{"u3.tsetup_d_clk_noedge_posedge", "3000000"}, {"u3.thold_d_clk_noedge_posedge", "2000000"}}},
      {"a timing check without the selected number", "--sdf=",
       file(cell("vec", "u3", "(TIMINGCHECK (HOLD d (posedge clk) (1::3)))")), {}},
      {"an empty value leaves its generic, the rest of the file is read", "--sdf=",
       file(cell("vec", "u3",
                 "(TIMINGCHECK (SETUP d (posedge clk) (3)) (HOLD d (posedge clk) ()))") +
            cell("inv", "u1", iopath("a y (1:2:3)"))),
       {{"u3.tsetup_d_clk_noedge_posedge", "3000000"}, {"u1.tpd_a_y", "2000000 2000000"}}},
  };
  // The run without SDF supplies the starting value of every generic. The test stops here if it
  // fails, since every later comparison rests on it.
  program_result base = run_vital({});
  ASSERT_EQ(base.status, 0) << base.err;
  const std::map<std::string, std::string> initial = generics(base.out);
  for (const Case& c : cases) {
    std::string path = write_sdf("v.sdf", c.sdf);
    // The added "=" ends the instance part of the option. A row with "--sdf=" therefore runs
    // "--sdf==FILE", with an empty instance, and "--sdf=u1" runs "--sdf=u1=FILE".
    program_result r = run_vital({c.option + "=" + path});
    ASSERT_EQ(r.status, 0) << c.what << "\n" << r.err;
    EXPECT_EQ(r.err, "") << c.what;
    // Comparing the whole map, and not just the changed entries, also catches a value written into
    // the wrong generic or the wrong array element.
    std::map<std::string, std::string> want = initial;
    for (const auto& [name, value] : c.changed) want[name] = value;
    EXPECT_EQ(generics(r.out), want) << c.what;
  }
}

// Options apply in command-line order; a later file overwrites.
TEST(Vital, LaterOptionsOverwrite) {
  std::string a = write_sdf("a.sdf", file(cell("inv", "u1", iopath("a y (1:2:3) (4:5:6)"))));
  // The empty second value shows that overwriting works per transition. The first file gives
  // 2000000 5000000; this one replaces the first number with 9000000 and leaves the 5000000 of the
  // earlier file.
  std::string b = write_sdf("b.sdf", file(cell("inv", "", iopath("a y (9:9:9) ()"))));
  program_result r = run_vital({"--sdf==" + a, "--sdf=max=u1=" + b});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(generics(r.out)["u1.tpd_a_y"], "9000000 5000000");
}

// The dump reads during decoding and leaves the design as elaborated.
TEST(Vital, DumpDoesNotAnnotate) {
  // The dump prints the path as written in the file, split at the separator into "top u1".
  std::string a = write_sdf("d.sdf", file(cell("inv", "top.u1", iopath("a y (1:2:3) (4:5:6)"))));
  program_result r = run_vital({"--sdf-dump=" + a});
  ASSERT_EQ(r.status, 0) << r.err;
  // The cut at "generics:" leaves just what the dump printed. An IOPATH entry has twelve places
  // there, and those without a value in the file show as "?".
  EXPECT_EQ(r.out.substr(0, r.out.find("generics:")),
            "found SDF file without version\ncelltype: inv\ninstance: top u1\n"
            "generic: tpd_a_y 2000 5000 ? ? ? ? ? ? ? ? ? ?\n");
  EXPECT_EQ(generics(r.out)["u1.tpd_a_y"], "7 7");
}

TEST(Vital, Failures) {
  struct Case {
    std::string option;  // "@" stands for the SDF file
    std::string sdf;
    std::string err;  // "@" stands for the SDF file
  };
  const std::string u1 = cell("inv", "u1", iopath("a y (1:2:3)"));
  // In the first row nothing separates an instance from the file name, so the absolute path itself
  // is read as an instance path and its first directory is looked up: with "/tmp/" as the
  // temporary directory, the error names 'tmp'. Columns tell how far reading had got: a bad path
  // is reported at its end (35), a wrong cell type after "(DELAY" (43), and a refused IOPATH after
  // its closing parenthesis (74).
  const Case cases[] = {
      {"--sdf=@", u1, "prog:error: cannot find instance '" + tmp.substr(1, tmp.find('/', 1) - 1) +
                          "' for sdf annotation\n"},
      {"--sdf=nope=@", u1, "prog:error: cannot find instance 'nope' for sdf annotation\n"},
      {"--sdf=u1.x=@", u1, "prog:error: cannot find instance 'x' for sdf annotation\n"},
      {"--sdf=typ=", u1, "prog:error: cannot find instance 'typ' for sdf annotation\n"},
      {"--sdf=u1", u1, "prog:error: no filename in sdf option 'u1'\n"},
      {"--sdf=u1/", u1, "prog:error: no filename in sdf option 'u1/'\n"},
      {"--sdf=", u1, "prog:error: no filename in sdf option ''\n"},
      {"--sdf=max=u1=", u1, "prog:error: no filename in sdf option 'u1='\n"},
      {"--sdf==" + tmp + "missing.sdf", u1,
       "prog:error: cannot open SDF file '" + tmp + "missing.sdf'\n"},
      {"--sdf==@", cell("inv", "u9", iopath("a y (1)")),
       "prog:error: @:2:35: cannot find instance\n"},
      {"--sdf==@", cell("vec", "u1", iopath("a y (1)")),
       "prog:error: @:2:43: bad instance or celltype mistmatch\n"},
      // Direct entity instantiation: no component name to match.
      {"--sdf==@", cell("inv", "u2", iopath("a y (1)")),
       "prog:error: @:2:43: bad instance or celltype mistmatch\n"},
      {"--sdf==@", cell("inv", "", iopath("a y (1)")),
       "prog:error: @:2:41: bad instance or celltype mistmatch\n"},
      {"--sdf==@", cell("inv", "b1", iopath("a y (1)")),
       "prog:error: @:2:43: bad instance or celltype mistmatch\n"},
      {"--sdf==@", cell("inv", "u1", iopath("a y (1)")),
       "prog:error: timing generic type mismatch SDF timing specification\n"},
      {"--sdf==@", cell("inv", "u1", iopath("a y (1:1:1) (2:2:2) (3:3:3)")),
       "prog:error: timing generic type mismatch SDF timing specification\n"},
      {"--sdf==@", cell("inv", "u1", iopath("b y (1:1:1)")),
       "prog:error: @:2:74: could not annotate generic\n"},
      {"--sdf==@", cell("inv", "u1", iopath("y a (1:1:1)")),
       "prog:error: @:2:74: could not annotate generic\n"},
      {"--sdf==@", cell("inv", "u1", "(DELAY (ABSOLUTE (PORT y (1:1:1))))"),
       "prog:error: @:2:70: could not annotate generic\n"},
      {"--sdf==@", cell("inv", "u1", "(TIMINGCHECK (WIDTH (posedge a) (1:1:1)))"),
       "prog:error: vital: unhandled generic type\n"},
      {"--sdf==@", cell("inv", "u1", "(TIMINGCHECK (WIDTH (negedge a) (1:1:1)))"),
       "prog:error: @:2:76: could not annotate generic\n"},
      {"--sdf==@", cell("inv", "u1", iopath("a z (1:1:1)")),
       "prog:error: @:2:74: could not annotate generic\n"},
      // Indexes outside the ports or the generic are refused.
      {"--sdf==@", cell("vec", "u3", iopath("a[4] y[0] (1:1:1)")),
       "prog:error: @:2:80: could not annotate generic\n"},
      {"--sdf==@", cell("vec", "u3", iopath("a[0] y[2] (1:1:1)")),
       "prog:error: @:2:80: could not annotate generic\n"},
      {"--sdf==@", cell("vec", "u3", iopath("n[0] q (1:1:1)")),
       "prog:error: @:2:77: could not annotate generic\n"},
      {"--sdf==@", cell("vec", "u3", iopath("a[99] y[1] (1:1:1)")),
       "prog:error: @:2:81: could not annotate generic\n"},
      // A delay whose femtoseconds do not fit in a time: refused at the
      // number (column 107 is just after it).
      {"--sdf==@",
       "(DELAYFILE (TIMESCALE 100us) " + cell("inv", "u1", iopath("a y (:2000000000:)")) + ")",
       "prog:error: @:1:107: number is too large\n"},
  };
  for (const Case& c : cases) {
    std::string path = write_sdf("f.sdf", c.sdf.rfind("(DELAYFILE", 0) == 0 ? c.sdf : file(c.sdf));
    auto subst = [&](std::string s) {
      // The search starts from the front after each replacement, so the path must not contain "@"
      // itself, or the loop would not end.
      for (size_t at; (at = s.find('@')) != std::string::npos;) s.replace(at, 1, path);
      return s;
    };
    program_result r = run_vital({subst(c.option)});
    EXPECT_EQ(r.status, 1) << c.option << " " << c.sdf;
    EXPECT_EQ(r.err, subst(c.err)) << c.option << " " << c.sdf;
    // The list of generics must be absent too: a failed annotation stops the program before the
    // design prints them.
    EXPECT_EQ(r.out.find("generics:"), std::string::npos);
  }
}

// The faults of reading and annotating, each next to its nearest valid
// case, through both --sdf-dump= and --sdf= on the VITAL design.
TEST(SdfFaults, EachNextToItsNearestValidCase) {
  // One row is run twice, as a dump and as an annotation, because the two can differ: a file may
  // be well formed and dump without error, yet not fit the design. The changed generics are looked
  // at only when annotate_err is empty.
  struct Case {
    const char* what;
    std::string sdf;
    std::string dump_out;  // --sdf-dump=: what it prints
    std::string dump_err;  // and its error line ("@" stands for the file), "" for none
    std::map<std::string, std::string> changed;  // --sdf=: generics changed from 7
    std::string annotate_err;                    // its error line, "" for none
  };
  // The file with the cells on lines 2, 3 ... under a time scale.
  auto scaled = [](const std::string& ts, const std::string& cells) {
    return "(DELAYFILE (TIMESCALE " + ts + ")\n" + cells + ")";
  };
  // "prog:error: @:LINE:COL: MSG" with COL just after the first `token` of
  // that line: the position of the scanner when the error is seen.
  auto err_at = [](const std::string& sdf, int line, const std::string& token,
                   const std::string& msg) {
    std::istringstream in(sdf);
    std::string text;
    for (int i = 0; i < line; i++) std::getline(in, text);
    size_t col = text.find(token);
    // ASSERT macros need a function that returns void, and this lambda returns a string, so a
    // missing token is recorded as a failure and the lambda goes on.
    if (col == std::string::npos) ADD_FAILURE() << token << " not on line " << line;
    // The zero-based start plus the length is the one-based column of the token's last character:
    // "(DELAY" found at index 37 gives 37 + 6 = 43. The first match on the line counts, so the
    // token must not occur earlier in it.
    return "prog:error: @:" + std::to_string(line) + ":" + std::to_string(col + token.size()) +
           ": " + msg + "\n";
  };
  const std::string head = "found SDF file without version\n";
  const std::string vec3 = "celltype: vec\ninstance: u3\n";
  // The dump prints the cell type and instance as soon as they are read. Rows that fail later, at
  // a number for instance, therefore still expect these lines before the error.
  const std::string inv1 = "celltype: inv\ninstance: u1\n";
  // An IOPATH with one triple fills one of the twelve places, hence unset(11) in the rows below. A
  // single number without colons, and a timing check, print one value and no "?".
  auto unset = [](int n) {
    std::string r;
    for (int i = 0; i < n; i++) r += " ?";
    return r;
  };
  // Placed after a doubtful timing check, this valid cell shows that reading went on: its delay
  // must appear in the dump and in u1.tpd_a_y.
  const std::string u1_typ = cell("inv", "u1", iopath("a y (1:2:3)"));
  const std::string u1_dump = inv1 + "generic: tpd_a_y 2000" + unset(11) + "\n";

  // The two modes differ here: the dump shows the minimum, 1000, although the typical number is
  // missing, while annotation leaves the generic at 7.
  const std::string hold_unselected =
      file(cell("vec", "u3", "(TIMINGCHECK (HOLD d (posedge clk) (1::3)))") + u1_typ);
  const std::string hold_empty =
      file(cell("vec", "u3", "(TIMINGCHECK (HOLD d (posedge clk) ()))") + u1_typ);
  const std::string hold_empty_then_setup = file(
      cell("vec", "u3", "(TIMINGCHECK (HOLD d (posedge clk) ()) (SETUP d (posedge clk) (3)))"));
  // The stray x stands where the closing parenthesis of HOLD is due, so accepting an empty value
  // must not also skip the check for that parenthesis.
  const std::string hold_empty_unclosed =
      file(cell("vec", "u3", "(TIMINGCHECK (HOLD d (posedge clk) () x))"));
  // 2^63 - 1 fs is 9223372036854.775807 ps: 922337203 units of 10 us fit,
  // 922337204 do not.
  const std::string fs_fits = scaled("10us", cell("inv", "u1", iopath("a y (:922337203:)")));
  const std::string fs_over = scaled("10us", cell("inv", "u1", iopath("a y (:922337204:)")));
  const std::string fs_single_fits =
      scaled("100us", cell("inv", "u1", "(DELAY (ABSOLUTE (IOPATH a y (92233720))))"));
  // One unit is 10^11 fs, so 92233720 gives 9.223372 * 10^18, just below the limit, and 100000000
  // gives 10^19, above it. The number that fits still fails to annotate, since a single number
  // does not match the type of tpd_a_y; the one that does not fit fails earlier, while being read.
  const std::string fs_single_over =
      scaled("100us", cell("inv", "u1", "(DELAY (ABSOLUTE (IOPATH a y (100000000))))"));
  const std::string fs_fraction_fits =
      scaled("100us", cell("inv", "u1", iopath("a y (:92233720.3:)")));
  // At 10^11 fs per unit, 92233720.3 and 92233720.4 give the same totals as 922337203 and
  // 922337204 units of 10 us, so the fraction alone decides on which side of the limit the delay
  // falls.
  const std::string fs_fraction_over =
      scaled("100us", cell("inv", "u1", iopath("a y (:92233720.4:)")));
  const std::string fs_unselected_fits =
      scaled("10us", cell("inv", "u1", iopath("a y (1:2:3) (::922337203)")));
  // The large number is the maximum while the typical one is selected. It would not reach a
  // generic, but it is still checked for range as it is read.
  const std::string fs_unselected_over =
      scaled("10us", cell("inv", "u1", iopath("a y (1:2:3) (::922337204)")));
  const std::string setup_d =
      file(cell("vec", "u3", "(TIMINGCHECK (SETUP d (posedge clk) (1:2:3)))"));
  const std::string setup_d0 =
      file(cell("vec", "u3", "(TIMINGCHECK (SETUP d[0] (posedge clk) (1:2:3)))"));
  // Bit 1 of a is element 1 of tpd_a_q, so the third and fourth of its eight values change. The
  // next text adds an index to q, a scalar, and is refused.
  const std::string a1_q = file(cell("vec", "u3", iopath("a[1] q (1:2:3)")));
  const std::string a1_q0 = file(cell("vec", "u3", iopath("a[1] q[0] (1:2:3)")));
  const std::string inv_u1 = file(cell("inv", "u1", iopath("a y (1:2:3)")));
  const std::string inv_u2 = file(cell("inv", "u2", iopath("a y (1:2:3)")));
  const std::string empty_u2 = file(cell("", "u2", iopath("a y (1:2:3)")));
  const std::string empty_root = file(cell("", "", iopath("x z (1:2:3)")));
  const std::string mismatch = "bad instance or celltype mistmatch";
  const std::string not_annotated = "could not annotate generic";

  // Refused timing checks are reported right after the value, and refused IOPATH entries one
  // column later, after their closing parenthesis. That is why one row searches for "(1:2:3)" and
  // another for "(1:2:3))".
  const Case cases[] = {
      // An empty timing-check value is no value, like a triple without the
      // selected number: no generic, and the reading goes on.
      {"a timing check without the selected number", hold_unselected,
       head + vec3 + "generic: thold_d_clk_noedge_posedge 1000\n" + u1_dump, "",
       {{"u1.tpd_a_y", "2000000 2000000"}}, ""},
      {"an empty timing-check value", hold_empty, head + vec3 + u1_dump, "",
       {{"u1.tpd_a_y", "2000000 2000000"}}, ""},
      {"an empty value, then a check of the same TIMINGCHECK", hold_empty_then_setup,
       head + vec3 + "generic: tsetup_d_clk_noedge_posedge 3000\n", "",
       {{"u3.tsetup_d_clk_noedge_posedge", "3000000"}}, ""},
      {"an empty value must still close its check", hold_empty_unclosed, head + vec3,
       err_at(hold_empty_unclosed, 2, "() x", "parse error"), {},
       err_at(hold_empty_unclosed, 2, "() x", "parse error")},
      // Femtoseconds past 2^63 - 1: an error at the number, read or not.
      {"the largest delay in 10 us units", fs_fits,
       head + inv1 + "generic: tpd_a_y 9223372030000000" + unset(11) + "\n", "",
       {{"u1.tpd_a_y", "9223372030000000000 9223372030000000000"}}, ""},
      {"one unit more", fs_over, head + inv1,
       err_at(fs_over, 2, "922337204", "number is too large"), {},
       err_at(fs_over, 2, "922337204", "number is too large")},
      {"a single number that fits", fs_single_fits,
       head + inv1 + "generic: tpd_a_y 9223372000000000\n", "", {},
       "prog:error: timing generic type mismatch SDF timing specification\n"},
      {"a single number that does not", fs_single_over, head + inv1,
       err_at(fs_single_over, 2, "100000000", "number is too large"), {},
       err_at(fs_single_over, 2, "100000000", "number is too large")},
      {"a fraction that fits", fs_fraction_fits,
       head + inv1 + "generic: tpd_a_y 9223372030000000" + unset(11) + "\n", "",
       {{"u1.tpd_a_y", "9223372030000000000 9223372030000000000"}}, ""},
      {"a fraction that does not", fs_fraction_over, head + inv1,
       err_at(fs_fraction_over, 2, "92233720.4", "number is too large"), {},
       err_at(fs_fraction_over, 2, "92233720.4", "number is too large")},
      {"an unselected number that fits", fs_unselected_fits,
       head + inv1 + "generic: tpd_a_y 20000000" + unset(11) + "\n", "",
       {{"u1.tpd_a_y", "20000000000 7"}}, ""},
      {"an unselected number that does not", fs_unselected_over, head + inv1,
       err_at(fs_unselected_over, 2, "922337204", "number is too large"), {},
       err_at(fs_unselected_over, 2, "922337204", "number is too large")},
      // An index on a port that has no index range: the dump shows the
      // entry (indexes are not part of the name), annotation refuses it.
      {"a check on a scalar port", setup_d,
       head + vec3 + "generic: tsetup_d_clk_noedge_posedge 2000\n", "",
       {{"u3.tsetup_d_clk_noedge_posedge", "2000000"}}, ""},
      {"the scalar port indexed", setup_d0,
       head + vec3 + "generic: tsetup_d_clk_noedge_posedge 2000\n", "", {},
       err_at(setup_d0, 2, "(1:2:3)", not_annotated)},
      {"an input bit to a scalar output", a1_q,
       head + vec3 + "generic: tpd_a_q 2000" + unset(11) + "\n", "",
       {{"u3.tpd_a_q", "7 7 2000000 2000000 7 7 7 7"}}, ""},
      {"the scalar output indexed", a1_q0, head + vec3 + "generic: tpd_a_q 2000" + unset(11) + "\n",
       "", {}, err_at(a1_q0, 2, "(1:2:3))", not_annotated)},
      // An empty CELLTYPE names no cell: not even a direct instance,
      // whose component name is empty.
      {"the cell type of a component instance", inv_u1, head + u1_dump, "",
       {{"u1.tpd_a_y", "2000000 2000000"}}, ""},
      {"a cell type on a direct instance", inv_u2,
       head + "celltype: inv\ninstance: u2\ngeneric: tpd_a_y 2000" + unset(11) + "\n", "", {},
       err_at(inv_u2, 2, "(DELAY", mismatch)},
      {"an empty cell type on a direct instance", empty_u2,
       head + "celltype: \ninstance: u2\ngeneric: tpd_a_y 2000" + unset(11) + "\n", "", {},
       err_at(empty_u2, 2, "(DELAY", mismatch)},
      {"an empty cell type on the root", empty_root,
       head + "celltype: \ninstance:\ngeneric: tpd_x_z 2000" + unset(11) + "\n", "", {},
       err_at(empty_root, 2, "(DELAY", mismatch)},
  };
  program_result base = run_vital({});
  ASSERT_EQ(base.status, 0) << base.err;
  const std::map<std::string, std::string> initial = generics(base.out);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = write_sdf("faults.sdf", c.sdf);
    auto subst = [&](std::string s) {
      for (size_t at; (at = s.find('@')) != std::string::npos;) s.replace(at, 1, path);
      return s;
    };
    program_result d = run_vital({"--sdf-dump=" + path});
    EXPECT_EQ(d.status, c.dump_err.empty() ? 0 : 1) << d.err;
    // When the dump fails there is no "generics:" line; find then returns npos and substr keeps
    // the whole output, so the same comparison serves both outcomes.
    EXPECT_EQ(d.out.substr(0, d.out.find("generics:\n")), c.dump_out);
    EXPECT_EQ(d.err, subst(c.dump_err));
    // The list of generics exists only after success, and there it must equal the starting values,
    // since a dump changes nothing.
    if (c.dump_err.empty()) {
      EXPECT_EQ(generics(d.out), initial);
    }

    program_result a = run_vital({"--sdf==" + path});
    EXPECT_EQ(a.status, c.annotate_err.empty() ? 0 : 1) << a.err;
    EXPECT_EQ(a.err, subst(c.annotate_err));
    if (c.annotate_err.empty()) {
      std::map<std::string, std::string> want = initial;
      for (const auto& [name, value] : c.changed) want[name] = value;
      EXPECT_EQ(generics(a.out), want);
    } else {
      EXPECT_EQ(a.out.find("generics:"), std::string::npos);
    }
  }
}

TEST(Vital, MissingVitalTypes) {
  std::string f = write_sdf("m.sdf", file(cell("inv", "u1", iopath("a y (1:2:3)"))));
  struct Case {
    const char* variant;
    const char* err;
  };
  const Case cases[] = {
      {"no01", "prog:error: cannot find VitalDelayType01 in ieee.vital_timing\n"},
      {"noarray01", "prog:error: cannot find VitalDelayArrayType01 in ieee.vital_timing\n"},
      {"nodelay", "prog:error: cannot find VitalDelayType in ieee.vital_timing\n"},
  };
  for (const Case& c : cases) {
    // The environment variable selects a variant of the design's timing package, and each variant
    // lacks the one type named in its error. The SDF file is valid and the same for all, so the
    // failure comes from the package alone.
    program_result r = run_vital({"--sdf==" + f}, {std::string("TARN_VITAL_VARIANT=") + c.variant});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.err);
  }
  // The test bench has no vital_timing at all; the dump still works.
  program_result r = run_program(TX_TB_EXE, {"--no-run", "--sdf=uut=" + f}, {}, "prog");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "prog:error: package ieee.vital_timing not found, SDF annotation aborted\n");
  // The same program and file succeed as a dump, because printing the entries needs neither the
  // package nor its types.
  r = run_program(TX_TB_EXE, {"--no-run", "--sdf-dump=" + f}, {}, "prog");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "found SDF file without version\ncelltype: inv\ninstance: u1\n"
                   "generic: tpd_a_y 2000 ? ? ? ? ? ? ? ? ? ? ?\n");
}

}  // namespace
