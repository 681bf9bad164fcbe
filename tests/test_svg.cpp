// The SVG picture: its rows, traces, labels, time axis, density bands and
// size on the test bench, on a design of every row kind and on pictures
// made here; its options; and the pixels of a real rendering.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "orb-svg.hpp"
#include "run_program.hpp"

namespace {
const std::string tmp = testing::TempDir();
// Simulated times are counted in femtoseconds. The constants are 64-bit because even a short run
// overflows 32 bits: 4 us is already 4,000,000,000.
constexpr int64_t ps = 1000, ns = 1000000, us = 1000000000;

// ------------------------------------------------------------ a strict XML reader

struct node {
  std::string name;
  std::vector<std::pair<std::string, std::string>> attrs;
  std::vector<node> children;
  // Character data directly inside the element, with references resolved. The pieces before,
  // between and after child elements are run together and white space is kept.
  std::string text;

  // Returns null for an absent attribute, so a caller can tell it from an empty one. The pointer
  // goes into attrs and holds only until another attribute is added.
  const std::string* attr(const std::string& n) const {
    for (const auto& a : attrs)
      if (a.first == n) return &a.second;
    return nullptr;
  }
  // Absent and empty attributes both come back as an empty string, which lets rows_of probe any
  // element for data-value or class without checking first.
  std::string get(const std::string& n) const {
    const std::string* a = attr(n);
    return a != nullptr ? *a : std::string();
  }
  // A missing or non-numeric attribute makes std::stod throw, which ends the running test as a
  // failure instead of handing back a made-up coordinate.
  double num(const std::string& n) const { return std::stod(get(n)); }
};

// Well-formed XML only: one root element, matching tags, quoted and
// distinct attributes, the predefined and numeric character references; a
// prolog and comments are allowed. Anything else is an error.
class xml_reader {
 public:
  // The text is held by reference, so it must outlive the reader. The callers use the reader
  // within one full expression, where even a temporary string lives long enough.
  explicit xml_reader(const std::string& s) : s_(s) {}

  // Returns true only if the root element, with white space and comments around it, uses up the
  // whole text. On failure the error gets the offset where reading stopped, and root may be partly
  // filled.
  bool parse(node& root, std::string& error) {
    skip_space();
    if (s_.compare(i_, 5, "<?xml") == 0) {
      size_t end = s_.find("?>", i_);
      if (end == std::string::npos) return fail("unterminated prolog", error);
      i_ = end + 2;
    }
    skip_misc();
    if (!element(root)) return fail(error_, error);
    skip_misc();
    // Anything left here is a second root or stray text, as in "<a/><b/>", where reading stops at
    // the second '<'.
    if (i_ != s_.size()) return fail("content after the root element", error);
    return true;
  }

 private:
  const std::string& s_;
  // The read position never passes the end of the text. The compare calls below rely on this,
  // since std::string::compare throws when its start lies beyond the size.
  size_t i_ = 0;
  std::string error_;

  // Only parse reports to the caller. The nested methods leave their reason in error_ through bad,
  // and parse adds the offset once, when the recursion has unwound with i_ still at the point of
  // failure.
  bool fail(const std::string& what, std::string& error) {
    error = what + " at offset " + std::to_string(i_);
    return false;
  }
  bool bad(const std::string& what) {
    error_ = what;
    return false;
  }
  void skip_space() {
    while (i_ < s_.size() && std::strchr(" \t\r\n", s_[i_]) != nullptr) i_++;
  }
  void skip_misc() {
    for (;;) {
      skip_space();
      if (s_.compare(i_, 4, "<!--") != 0) return;
      size_t end = s_.find("-->", i_);
      i_ = end == std::string::npos ? s_.size() : end + 3;
    }
  }
  // The cast to unsigned char is needed because std::isalpha is undefined for negative values,
  // which a plain char holds for bytes from 0x80 up where char is signed.
  static bool name_start(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == ':'; }
  static bool name_char(char c) {
    return name_start(c) || std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '.';
  }
  // Reads the longest run of name characters and leaves i_ just after it. On failure i_ has not
  // moved, so the reported offset points at the offending character.
  bool name(std::string& out) {
    if (i_ >= s_.size() || !name_start(s_[i_])) return bad("name expected");
    size_t start = i_;
    while (i_ < s_.size() && name_char(s_[i_])) i_++;
    out = s_.substr(start, i_ - start);
    return true;
  }
  // Expects i_ at the '&' and leaves it after the ';'. A numeric reference becomes a single byte,
  // so "&#65;" appends "A" and "&#233;" appends the byte E9. NamesAreEscapedForXml depends on that
  // to get a Latin-1 name back unchanged.
  bool reference(std::string& out) {
    size_t end = s_.find(';', i_);
    if (end == std::string::npos) return bad("unterminated reference");
    std::string ref = s_.substr(i_ + 1, end - i_ - 1);
    static const std::map<std::string, std::string> named = {
        {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}};
    if (auto it = named.find(ref); it != named.end())
      out += it->second;
    else if (ref.size() > 1 && ref[0] == '#')
      out += static_cast<char>(ref[1] == 'x' ? std::stoi(ref.substr(2), nullptr, 16) : std::stoi(ref.substr(1)));
    else
      return bad("unknown reference &" + ref + ";");
    i_ = end + 1;
    return true;
  }
  // Recursive descent: reads the start tag with its attributes, then content up to the matching
  // end tag, calling itself for each child. A self-closing tag returns from the first loop, so the
  // content loop runs only after a plain '>'.
  bool element(node& n) {
    if (i_ >= s_.size() || s_[i_] != '<') return bad("element expected");
    i_++;
    if (!name(n.name)) return false;
    for (;;) {
      // Remembers the position to detect whether white space was skipped. The check comes after
      // the tests for "/>" and ">", which need no space before them, so <a x="1"y="2"> is refused
      // while <a x="1"/> passes.
      size_t before = i_;
      skip_space();
      if (s_.compare(i_, 2, "/>") == 0) {
        i_ += 2;
        return true;
      }
      if (i_ < s_.size() && s_[i_] == '>') {
        i_++;
        break;
      }
      if (i_ == before) return bad("space expected before an attribute");
      std::string an, value;
      if (!name(an)) return false;
      skip_space();
      if (i_ >= s_.size() || s_[i_] != '=') return bad("= expected");
      i_++;
      skip_space();
      if (i_ >= s_.size() || (s_[i_] != '"' && s_[i_] != '\'')) return bad("quoted value expected");
      // The opening quote decides which character ends the value, so the other kind of quote may
      // stand inside it unescaped.
      char q = s_[i_++];
      while (i_ < s_.size() && s_[i_] != q) {
        if (s_[i_] == '<') return bad("< in an attribute value");
        if (s_[i_] == '&') {
          if (!reference(value)) return false;
        } else {
          value += s_[i_++];
        }
      }
      if (i_ >= s_.size()) return bad("unterminated attribute value");
      i_++;
      // Checked before the attribute is stored, since otherwise it would find itself. It keeps
      // attribute names unique within a node, so attr can stop at the first match.
      if (n.attr(an) != nullptr) return bad("attribute " + an + " given twice");
      n.attrs.emplace_back(an, value);
    }
    for (;;) {
      if (i_ >= s_.size()) return bad("unterminated element " + n.name);
      // The order of these tests matters: a comment and an end tag also begin with '<', so they
      // must be recognised before '<' is taken as the start of a child.
      if (s_.compare(i_, 4, "<!--") == 0) {
        size_t end = s_.find("-->", i_);
        if (end == std::string::npos) return bad("unterminated comment");
        i_ = end + 3;
      } else if (s_.compare(i_, 2, "</") == 0) {
        i_ += 2;
        std::string closing;
        if (!name(closing)) return false;
        // The end tag must name the innermost open element. In "<a><b></a></b>" the reader is
        // still inside b when it meets </a>, and stops there.
        if (closing != n.name) return bad("</" + closing + "> closes <" + n.name + ">");
        skip_space();
        if (i_ >= s_.size() || s_[i_] != '>') return bad("> expected");
        i_++;
        return true;
      } else if (s_[i_] == '<') {
        n.children.emplace_back();
        // The reference to the new child stays valid during the call, because the recursion
        // appends to the child's own vector and not to this one.
        if (!element(n.children.back())) return false;
      } else if (s_[i_] == '&') {
        if (!reference(n.text)) return false;
      } else {
        n.text += s_[i_++];
      }
    }
  }
};

// Uses EXPECT and not ASSERT, because ASSERT can't be used in a function that returns a value.
// After a failed parse the caller still gets a tree, possibly incomplete, and its own checks run
// on it.
node parse_svg(const std::string& text) {
  node root;
  std::string error;
  EXPECT_TRUE(xml_reader(text).parse(root, error)) << error;
  EXPECT_EQ(root.name, "svg");
  EXPECT_EQ(root.get("xmlns"), "http://www.w3.org/2000/svg");
  return root;
}

TEST(SvgXmlReader, RefusesWhatIsNotWellFormed) {
  struct Case {
    const char* text;
    bool ok;
  };
  // The first case must be accepted; without it a reader that refused everything would pass. Each
  // of the others breaks one rule: nesting, quoting, distinct attributes, known references, a bare
  // '<', a single root, and a finished tag.
  const Case cases[] = {
      {"<?xml version=\"1.0\"?>\n<a x=\"1\"><b/>t &amp; &#65;</a>\n", true},
      {"<a><b></a></b>", false},
      {"<a x=1/>", false},
      {"<a x=\"1\" x=\"2\"/>", false},
      {"<a>&nbsp;</a>", false},
      {"<a>1 < 2</a>", false},
      {"<a/><b/>", false},
      {"<a", false},
  };
  for (const Case& c : cases) {
    node n;
    std::string error;
    EXPECT_EQ(xml_reader(c.text).parse(n, error), c.ok) << c.text;
  }
}

// ------------------------------------------------------------ reading the picture

void collect(const node& n, const std::string& name, const std::string& cls, std::vector<const node*>& out) {
  if (n.name == name && (cls.empty() || n.get("class") == cls)) out.push_back(&n);
  for (const node& c : n.children) collect(c, name, cls, out);
}

// The pointers go into the tree of n, which must stay alive and unchanged while they are used. A
// test that parses a new picture into the same variable has to collect them again.
std::vector<const node*> all(const node& n, const std::string& name, const std::string& cls = "") {
  std::vector<const node*> out;
  collect(n, name, cls, out);
  return out;
}

// A time label of the axis ("500ns", "1us", "0ms") in fs.
int64_t parse_time(const std::string& label) {
  size_t digits = 0;
  while (digits < label.size() && std::isdigit(static_cast<unsigned char>(label[digits]))) digits++;
  static const std::map<std::string, int64_t> units = {
      {"fs", 1}, {"ps", ps}, {"ns", ns}, {"us", us}, {"ms", 1000 * us}};
  auto it = units.find(label.substr(digits));
  EXPECT_TRUE(digits > 0 && it != units.end()) << label;
  return it == units.end() ? 0 : std::stoll(label.substr(0, digits)) * it->second;
}

// The x of a time, from the first and the last tick of the axis.
struct scale {
  double a = 0, b = 0;
  explicit scale(const node& svg) {
    std::vector<const node*> ticks = all(svg, "text", "tick");
    EXPECT_GE(ticks.size(), 2u);
    // A single tick gives no slope. The mapping then stays at zero, which also avoids dividing by
    // a zero time difference.
    if (ticks.size() < 2) return;
    const node& f = *ticks.front();
    const node& l = *ticks.back();
    int64_t tf = parse_time(f.text), tl = parse_time(l.text);
    b = (l.num("x") - f.num("x")) / static_cast<double>(tl - tf);
    a = f.num("x") - b * static_cast<double>(tf);
  }
  double x(int64_t t) const { return a + b * static_cast<double>(t); }
};

struct segment {
  std::string value;  // the level's std_logic character, "bus" or "unknown"
  double x;           // where it starts
  // Filled for lines and rectangles only. Segments drawn as a path have 0 here, so a test may read
  // it only for values known to be drawn as a line or rectangle.
  double end;
};

// Skips the leading command letter and reads the first number after it, the x where the outline
// starts. std::stod stops by itself at the separator.
double path_start(const std::string& d) { return std::stod(d.substr(1)); }

struct row_view {
  std::string path;
  double top;
  // Points into the parsed tree. Where rows_of is given a temporary tree, this pointer dangles
  // once the statement ends, and only the copied members may be used.
  const node* g;
  std::vector<segment> segments;  // in time order
  std::vector<std::pair<double, std::string>> labels;
  bool density = false;
  std::string note;
};

// Turns each row group of the picture into a flat, time-ordered list of segments and labels. The
// picture groups elements by value, not by time, so the order has to be restored from the x
// coordinates.
std::vector<row_view> rows_of(const node& svg) {
  std::vector<row_view> rows;
  for (const node* g : all(svg, "g", "row")) {
    row_view r{g->get("data-path"), g->num("data-top"), g, {}, {}, false, ""};
    for (const node& c : g->children) {
      std::string v = c.get("data-value");
      // Groups without a data-value count as segments only if their class is bus or unknown, and
      // the class then serves as the value. Other children, such as the label group, stay out of
      // the segments.
      if (v.empty() && (c.get("class") == "bus" || c.get("class") == "unknown")) v = c.get("class");
      if (!v.empty()) {
        for (const node& e : c.children) {
          if (e.name == "line") r.segments.push_back({v, e.num("x1"), e.num("x2")});
          if (e.name == "rect") r.segments.push_back({v, e.num("x"), e.num("x") + e.num("width")});
          if (e.name == "path") r.segments.push_back({v, path_start(e.get("d")), 0});
        }
      }
      if (c.get("class") == "labels")
        for (const node& t : c.children) r.labels.emplace_back(t.num("x"), t.text);
      if (c.get("class") == "density") r.density = true;
      if (c.name == "text" && c.get("class") == "note") r.note = c.text;
    }
    // Stable, because two segments can print the same x when one is far narrower than a pixel,
    // like the 1 ps value of v8. Within a group they then keep the order of the document.
    std::stable_sort(r.segments.begin(), r.segments.end(),
                     [](const segment& p, const segment& q) { return p.x < q.x; });
    std::sort(r.labels.begin(), r.labels.end());
    rows.push_back(r);
  }
  return rows;
}

// Returns a pointer into rows, valid as long as that vector is. A missing row is recorded as a
// failure here, and the null result must still be checked before use.
const row_view* find_row(const std::vector<row_view>& rows, const std::string& path) {
  for (const row_view& r : rows)
    if (r.path == path) return &r;
  ADD_FAILURE() << "no row " << path;
  return nullptr;
}

std::vector<std::string> labels_of(const row_view& r) {
  std::vector<std::string> out;
  for (const auto& l : r.labels) out.push_back(l.second);
  return out;
}

// Runs the program with --svg= added as the last option and returns the picture's text. The file
// stays in the temporary directory, where RenderedPixelsShowTheLevelsAtTheirTimes hands it to the
// converter.
std::string svg_of_run(const std::string& exe, std::vector<std::string> args, const std::string& name) {
  std::string file = tmp + name;
  // Removes a picture left by an earlier run, so that a program that writes nothing can't pass
  // with the old file.
  std::remove(file.c_str());
  args.push_back("--svg=" + file);
  program_result r = run_program(exe, args);
  EXPECT_EQ(r.status, 0) << r.err;
  return read_file(file);
}

// The dotted paths of the variables of a VCD file, in file order.
std::vector<std::string> vcd_paths(const std::string& vcd) {
  // A stack of the open scopes: $scope pushes and $upscope pops, so at each $var it holds the path
  // from the outermost scope inwards.
  std::vector<std::string> scopes, paths;
  std::istringstream in(vcd);
  std::string word;
  while (in >> word) {
    if (word == "$scope") {
      std::string kind, name;
      in >> kind >> name;
      scopes.push_back(name);
    } else if (word == "$upscope") {
      scopes.pop_back();
    } else if (word == "$var") {
      std::string type, size, code, name;
      in >> type >> size >> code >> name;
      std::string path;
      for (const std::string& s : scopes) path += s + ".";
      // Cuts a bit range off the name, so "data[7:0]" gives "data". A variable outside any scope
      // keeps its bare name, without a leading dot.
      paths.push_back(path + name.substr(0, name.find('[')));
    }
  }
  return paths;
}

// ------------------------------------------------------------ the test bench

TEST(Svg, TestBenchRowsAreTheVcdVariablesInDumpOrder) {
  std::string vcd = tmp + "rows.vcd";
  std::string text = svg_of_run(TX_TB_EXE, {"--stop-time=1us", "--vcd=" + vcd}, "rows.svg");
  node svg = parse_svg(text);
  std::vector<std::string> paths;
  for (const row_view& r : rows_of(svg)) paths.push_back(r.path);
  // The VCD of the same run is the reference, so rows and variables are compared for one and the
  // same simulation. The fixed count of 20 keeps two empty lists from passing as equal.
  std::vector<std::string> expected = vcd_paths(read_file(vcd));
  EXPECT_EQ(expected.size(), 20u);
  EXPECT_EQ(paths, expected);
  std::vector<const node*> scopes = all(svg, "text", "scope");
  ASSERT_EQ(scopes.size(), 1u);
  EXPECT_EQ(scopes[0]->text, "uut");
}

TEST(Svg, TestBenchFirstFrameAtTheTimesOfTheFrame) {
  node svg = parse_svg(svg_of_run(TX_TB_EXE, {"--stop-time=4us"}, "frame.svg"));
  scale sc(svg);
  // The window runs from 0 to the last simulated time, 4 us.
  std::vector<const node*> ticks = all(svg, "text", "tick");
  ASSERT_FALSE(ticks.empty());
  EXPECT_EQ(ticks.front()->text, "0ms");
  EXPECT_EQ(ticks.back()->text, "4us");
  std::vector<std::string> tick_labels;
  for (const node* t : ticks) tick_labels.push_back(t->text);
  EXPECT_EQ(tick_labels, (std::vector<std::string>{"0ms", "500ns", "1us", "1500ns", "2us", "2500ns",
                                                   "3us", "3500ns", "4us"}));
  std::vector<row_view> rows = rows_of(svg);
  struct Case {
    std::string path;
    std::vector<std::pair<std::string, int64_t>> segments;  // value and start
  };
  // The frame of 55: start bit from 330 ns, then 1,0,1,0,1,0,1,0 (least
  // significant bit first) 300 ns each, then the stop level from 3030 ns.
  Case tx_out{"tx_out", {{"1", 0}}};
  // Bit 0 is the start bit and bit 9 the stop level; bits 1 to 8 are the data. Bit 1 gives (0x55
  // >> 0) & 1 = 1 at 630 ns, bit 2 gives 0 at 930 ns. One segment per bit is right only because
  // neighbouring bits of 55 differ; equal neighbours would form one segment.
  for (int bit = 0; bit <= 9; bit++) {
    bool one = bit != 0 && (bit == 9 || ((0x55 >> (bit - 1)) & 1) != 0);
    tx_out.segments.push_back({one ? "1" : "0", (330 + 300 * bit) * ns});
  }
  const Case cases[] = {
      tx_out,
      {"busy", {{"0", 0}, {"1", 210 * ns}, {"0", 3330 * ns}}},
      {"load", {{"0", 0}, {"1", 205 * ns}, {"0", 225 * ns}}},
      {"reset", {{"1", 0}, {"0", 45 * ns}}},
      {"d_in", {{"unknown", 0}, {"bus", 5 * ns}, {"bus", 205 * ns}, {"bus", 225 * ns}}},
      {"uut.busy", {{"0", 0}, {"1", 210 * ns}, {"0", 3330 * ns}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const row_view* r = find_row(rows, c.path);
    if (r == nullptr) continue;
    // The counts must agree before the loop below indexes both lists by the same i. An extra
    // segment, such as one for a sample without a change, also fails here.
    ASSERT_EQ(r->segments.size(), c.segments.size());
    for (size_t i = 0; i < c.segments.size(); i++) {
      EXPECT_EQ(r->segments[i].value, c.segments[i].first) << i;
      // The tolerance is a fifth of a pixel-sized unit, which leaves room for rounded coordinates
      // in the file. It can't hide a wrong time here: 5 ns of the 4 us window is about one unit.
      EXPECT_NEAR(r->segments[i].x, sc.x(c.segments[i].second), 0.2) << i;
    }
  }
  // Labels where the segment is wide enough: 55 lasts only 20 ns on d_in.
  EXPECT_EQ(labels_of(*find_row(rows, "d_in")), (std::vector<std::string>{"00", "00"}));
  EXPECT_EQ(labels_of(*find_row(rows, "dinp")), (std::vector<std::string>{"55", "56"}));
  // The clock's 400 changes are drawn one by one.
  EXPECT_EQ(find_row(rows, "clk")->segments.size(), 401u);
}

// The rows are the signals --dump-signals= selects, the VCD's variables of
// the same selection, in dump order.
TEST(Svg, SelectedSignalsOnly) {
  std::string vcd = tmp + "selected.vcd";
  node svg = parse_svg(svg_of_run(TX_TB_EXE,
                                  {"--stop-time=3400ns", "--dump-signals=clk,load,busy,tx_out,uut.data",
                                   "--vcd=" + vcd},
                                  "selected.svg"));
  std::vector<row_view> rows = rows_of(svg);
  std::vector<std::string> paths;
  for (const row_view& r : rows) paths.push_back(r.path);
  // The option names clk first and tx_out fourth, yet tx_out must come first: the selection
  // filters the rows and doesn't reorder them.
  EXPECT_EQ(paths, (std::vector<std::string>{"tx_out", "busy", "load", "clk", "uut.data"}));
  EXPECT_EQ(paths, vcd_paths(read_file(vcd)));
  std::vector<const node*> scopes = all(svg, "text", "scope");
  ASSERT_EQ(scopes.size(), 1u);
  EXPECT_EQ(scopes[0]->text, "uut");
  // Patterns too, and an exclusion.
  svg = parse_svg(svg_of_run(TX_TB_EXE, {"--stop-time=100ns", "--dump-signals=uut.**,!uut.*_en"},
                             "pattern.svg"));
  paths.clear();
  for (const row_view& r : rows_of(svg)) paths.push_back(r.path);
  // The exclusion takes away the names under uut that end in _en; all other variables of uut
  // remain, in dump order.
  EXPECT_EQ(paths, (std::vector<std::string>{"uut.clk", "uut.reset", "uut.tx_out", "uut.d_in", "uut.load",
                                             "uut.busy", "uut.data", "uut.cnt_3", "uut.byte_timer"}));
}

// With --dump-start= the window starts there, with the values of that time.
TEST(Svg, WindowFromTheDumpStart) {
  node svg = parse_svg(svg_of_run(TX_TB_EXE,
                                  {"--stop-time=4us", "--dump-start=1us", "--dump-signals=busy,tx_out,dinp"},
                                  "window.svg"));
  std::vector<const node*> ticks = all(svg, "text", "tick");
  ASSERT_FALSE(ticks.empty());
  EXPECT_EQ(ticks.front()->text, "1us");
  EXPECT_EQ(ticks.back()->text, "4us");
  scale sc(svg);
  std::vector<row_view> rows = rows_of(svg);
  // The first segment of each row starts at 1 us, the window's edge, and not at the earlier change
  // that set the value: busy rose at 210 ns but is drawn from 1 us.
  struct Case {
    std::string path;
    std::vector<std::pair<std::string, int64_t>> segments;
  };
  // At 1 us tx_out sends bit 1 of 55, a '0' (930 ns to 1230 ns).
  const Case cases[] = {
      {"busy", {{"1", 1000 * ns}, {"0", 3330 * ns}}},
      {"tx_out",
       {{"0", 1000 * ns}, {"1", 1230 * ns}, {"0", 1530 * ns}, {"1", 1830 * ns}, {"0", 2130 * ns},
        {"1", 2430 * ns}, {"0", 2730 * ns}, {"1", 3030 * ns}}},
      {"dinp", {{"bus", 1000 * ns}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const row_view* r = find_row(rows, c.path);
    if (r == nullptr) continue;
    ASSERT_EQ(r->segments.size(), c.segments.size());
    for (size_t i = 0; i < c.segments.size(); i++) {
      EXPECT_EQ(r->segments[i].value, c.segments[i].first) << i;
      EXPECT_NEAR(r->segments[i].x, sc.x(c.segments[i].second), 0.2) << i;
    }
  }
  EXPECT_EQ(labels_of(*find_row(rows, "dinp")), std::vector<std::string>{"56"});
  // A run that ends before the window opens: no time but its start.
  svg = parse_svg(svg_of_run(TX_TB_EXE, {"--stop-time=100ns", "--dump-start=1us"}, "late.svg"));
  // Collected again because the old pointers led into the tree that has just been replaced. With
  // one tick, scale can't be used on this picture.
  ticks = all(svg, "text", "tick");
  ASSERT_EQ(ticks.size(), 1u);
  EXPECT_EQ(ticks[0]->text, "1us");
}

TEST(Svg, TestBenchBusyRowsBecomeDensityBands) {
  node svg = parse_svg(svg_of_run(TX_TB_EXE, {"--stop-time=100us"}, "dense.svg"));
  std::vector<row_view> rows = rows_of(svg);
  // clk changes every 10 ns, ck_en twice every 100 ns.
  const row_view* clk = find_row(rows, "clk");
  ASSERT_NE(clk, nullptr);
  EXPECT_TRUE(clk->density);
  EXPECT_TRUE(clk->segments.empty());
  // 100 us at one change every 10 ns gives 10,000 changes. The note must state the real count,
  // since the band no longer shows single changes.
  EXPECT_EQ(clk->note, "10000 changes, drawn as density");
  const row_view* ck_en = find_row(rows, "ck_en");
  EXPECT_FALSE(ck_en->density);
  // 1000 periods of 100 ns with two changes each give 2000, plus the starting value. That is
  // exactly the most a row may have and still be drawn in detail, as
  // MoreThanTwoThousandChangesMakeADensityBand checks.
  EXPECT_EQ(ck_en->segments.size(), 2001u);
  EXPECT_TRUE(find_row(rows, "uut.clk")->density);
  EXPECT_FALSE(find_row(rows, "busy")->density);
}

TEST(Svg, FileSizeStaysBoundedWhateverTheRunLength) {
  struct Case {
    const char* stop;
  };
  // The clock alone makes 10,000, then 200,000, then 2,000,000 changes over these runs, while the
  // same size limit applies to all three pictures.
  const Case cases[] = {{"--stop-time=100us"}, {"--stop-time=2ms"}, {"--stop-time=20ms"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stop);
    std::string text = svg_of_run(TX_TB_EXE, {c.stop}, "size.svg");
    EXPECT_LT(text.size(), 3000000u);
    node svg = parse_svg(text);
    EXPECT_EQ(rows_of(svg).size(), 20u);
  }
}

// The README's picture is what its run command draws today.
TEST(Svg, ReadmePictureIsWhatItsRunCommandDraws) {
  std::string readme = read_file(TEST_SOURCE_DIR "/../README.md");
  const std::string target = "--svg=docs/first-frame.svg";
  size_t end = readme.find(target);
  ASSERT_NE(end, std::string::npos);
  // Searches backwards from the --svg= option, so it finds the nearest command before it even if
  // the README shows other ./run.sh commands earlier.
  size_t start = readme.rfind("./run.sh ", end);
  ASSERT_NE(start, std::string::npos);
  // The 9 is the length of "./run.sh " with its space. The text is cut before the --svg= option,
  // because svg_of_run adds its own. Splitting at white space means the command's arguments can't
  // contain quoted spaces.
  std::istringstream words(readme.substr(start + 9, end - start - 9));
  std::vector<std::string> args;
  std::string w;
  while (words >> w) args.push_back(w);
  EXPECT_FALSE(args.empty());
  // Compared byte for byte, so any change to the drawing code that alters the output also needs
  // the picture in docs drawn again.
  EXPECT_EQ(svg_of_run(TX_TB_EXE, args, "readme.svg"),
            read_file(TEST_SOURCE_DIR "/../docs/first-frame.svg"));
  EXPECT_NE(readme.find("](docs/first-frame.svg)"), std::string::npos);
}

TEST(Svg, OtherOutputsAreTheSameWithThePicture) {
  std::string a = tmp + "svg-plain.vcd", b = tmp + "svg-with.vcd";
  program_result plain = run_program(TX_TB_EXE, {"--stop-time=2us", "--vcd-nodate", "--vcd=" + a});
  program_result with = run_program(TX_TB_EXE, {"--stop-time=2us", "--vcd-nodate", "--vcd=" + b,
                                                "--svg=" + tmp + "with.svg"});
  EXPECT_EQ(plain.out, with.out);
  EXPECT_EQ(plain.err, with.err);
  // The files are compared whole, so both runs take the same options apart from the file names and
  // --svg= itself.
  EXPECT_EQ(read_file(a), read_file(b));
}

TEST(Svg, StandardOutput) {
  program_result r = run_program(TX_TB_EXE, {"--stop-time=1us", "--svg=-"});
  EXPECT_EQ(r.status, 0);
  // rfind with position 0 can match only at the very start, so this tests for a prefix. Together
  // with the check of the ending it shows that nothing else is printed before or after the
  // picture.
  EXPECT_EQ(r.out.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg ", 0), 0u);
  // Stops the test on a shorter output, for which the size minus 7 below would wrap around to a
  // huge unsigned position.
  ASSERT_GE(r.out.size(), 7u);
  EXPECT_EQ(r.out.substr(r.out.size() - 7), "</svg>\n");
  parse_svg(r.out);
}

TEST(Svg, OptionsAndTheirMessages) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;
  };
  // Used by the first and the last case. The last one, with --no-run, leaves the a.svg that is
  // read after the loop, so a case added after it must not write the same file.
  const std::string a = "--svg=" + tmp + "a.svg";
  const Case cases[] = {
      {{a, a}, 1, "tx_tb:error: --svg: file already set\n"},
      {{"--svg=" + tmp + "no/such/dir"}, 1, "tx_tb:error: cannot open " + tmp + "no/such/dir\n"},
      {{"--svg="}, 1, "tx_tb:error: unknown option '--svg=', try --help\n"},
      {{"--svg"}, 1, "tx_tb:error: unknown option '--svg', try --help\n"},
      {{"--svgx=f"}, 1, "tx_tb:error: unknown option '--svgx=f', try --help\n"},
      {{"--stop-time=1us", "--svg=/dev/full"},
       1,
       "tx_tb:info: simulation stopped by --stop-time\ntx_tb:error: cannot write /dev/full\n"},
      {{a, "--no-run"}, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    // The name given last is the one the expected messages begin with, so they don't depend on
    // where the program was built.
    program_result r = run_program(TX_TB_EXE, c.args, {}, "tx_tb");
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, c.err);
  }
  // Without simulation the picture holds the rows and no trace.
  node svg = parse_svg(read_file(tmp + "a.svg"));
  std::vector<row_view> rows = rows_of(svg);
  EXPECT_EQ(rows.size(), 20u);
  for (const row_view& r : rows) EXPECT_TRUE(r.segments.empty()) << r.path;
}

// ------------------------------------------------------------ the design of every row kind

TEST(Svg, DesignRowsAndScopes) {
  node svg = parse_svg(svg_of_run(SVG_EXE, {}, "design.svg"));
  std::vector<std::string> paths;
  for (const row_view& r : rows_of(svg)) paths.push_back(r.path);
  EXPECT_EQ(paths, (std::vector<std::string>{"sl", "v8", "v5", "bv", "b", "f", "n", "blk.inner"}));
  std::vector<const node*> scopes = all(svg, "text", "scope");
  ASSERT_EQ(scopes.size(), 1u);
  EXPECT_EQ(scopes[0]->text, "blk");
  // The run ends at 90 ns, when the last changes are made.
  std::vector<const node*> ticks = all(svg, "text", "tick");
  ASSERT_FALSE(ticks.empty());
  scale sc(svg);
  // The ticks stop at 80 ns, so this extrapolates to the end of the window. The window must end 32
  // units before x = 1000, whatever time it covers; the 55 ns run in
  // EveryEndingLeavesACompletePicture is held to the same place.
  EXPECT_NEAR(sc.x(90 * ns), 1000 - 32, 0.2);
}

// The second design's ports of every mode, generate iterations and nested
// instances: the rows are the VCD's variables there too.
TEST(Svg, SecondDesignRowsAreTheVcdVariables) {
  std::string vcd = tmp + "svg-types.vcd";
  node svg = parse_svg(svg_of_run(TYPES_EXE, {"--stop-time=1us", "--vcd=" + vcd}, "types.svg"));
  std::vector<std::string> paths;
  for (const row_view& r : rows_of(svg)) paths.push_back(r.path);
  std::vector<std::string> expected = vcd_paths(read_file(vcd));
  // Guards against both lists being empty or cut short, which the comparison alone would accept.
  EXPECT_GT(expected.size(), 10u);
  EXPECT_EQ(paths, expected);
}

TEST(Svg, NineStdLogicValuesRenderDistinctly) {
  node svg = parse_svg(svg_of_run(SVG_EXE, {}, "nine.svg"));
  scale sc(svg);
  std::vector<row_view> rows = rows_of(svg);
  const row_view* sl = find_row(rows, "sl");
  ASSERT_NE(sl, nullptr);
  // One value every 10 ns: 'U' at 0, 'X' at 10 ns, and so on to '-' at 80 ns. The closing '0'
  // starts at 90 ns, where the run ends, and must still have its segment.
  const std::string values = "UX01ZWLH-0";
  ASSERT_EQ(sl->segments.size(), values.size());
  for (size_t i = 0; i < values.size(); i++) {
    EXPECT_EQ(sl->segments[i].value, std::string(1, values[i])) << i;
    EXPECT_NEAR(sl->segments[i].x, sc.x(10 * ns * static_cast<int64_t>(i)), 0.2) << i;
  }
  // What each value looks like: the drawing attributes of its group, and
  // each element's kind and vertical place within the row.
  std::map<std::string, std::string> looks;
  for (const node& g : sl->g->children) {
    std::string v = g.get("data-value");
    if (v.empty()) continue;
    std::string look;
    // data-value is left out of the description, since it differs by definition and would make
    // every look distinct even if two values were drawn alike.
    for (const auto& a : g.attrs)
      if (a.first != "data-value") look += a.first + "=" + a.second + ";";
    // The place is taken relative to the row's top, so a level is described the same wherever the
    // row stands. A group without elements makes at() throw and so fails the test.
    const node& e = g.children.at(0);
    double top = sl->top;
    if (e.name == "line")
      look += "line y=" + std::to_string(e.num("y1") - top);
    else
      look += e.name + " y=" + std::to_string(e.num("y") - top) + " h=" + e.get("height");
    looks[v] = look;
  }
  // '0' occurs twice in time but is one entry here, so ten segments give nine looks.
  ASSERT_EQ(looks.size(), 9u);
  std::set<std::string> distinct;
  for (const auto& l : looks) distinct.insert(l.second);
  EXPECT_EQ(distinct.size(), 9u);
  // 'Z' halfway between the levels of '0' and '1'; 'X' and 'U' hatched bands.
  auto y_of = [&](const std::string& v) {
    for (const node& g : sl->g->children)
      if (g.get("data-value") == v) return g.children.at(0).num("y1");
    return 0.0;
  };
  // Holds exactly and not just nearly, so the three levels must be written with coordinates whose
  // mean isn't lost to rounding.
  EXPECT_DOUBLE_EQ(y_of("Z"), (y_of("0") + y_of("1")) / 2);
  for (const char* v : {"U", "X"}) {
    for (const node& g : sl->g->children) {
      if (g.get("data-value") != v) continue;
      // The fill must begin with "url(#", which refers to a definition inside the picture and not
      // to a plain colour.
      EXPECT_EQ(g.get("fill").rfind("url(#", 0), 0u) << v;
      EXPECT_EQ(g.children.at(0).name, "rect") << v;
    }
  }
}

TEST(Svg, DesignBusLabels) {
  node svg = parse_svg(svg_of_run(SVG_EXE, {}, "labels.svg"));
  std::vector<row_view> rows = rows_of(svg);
  struct Case {
    std::string path;
    std::vector<std::string> labels;
  };
  // v8's FF lasts 1 ps: no room for its label.
  const Case cases[] = {
      {"v8", {"A5", "3C", "X", "00"}},
      {"v5", {"10110"}},
      {"bv", {"A", "6"}},
      {"n", {"-5", "12"}},
  };
  for (const Case& c : cases) {
    const row_view* r = find_row(rows, c.path);
    if (r != nullptr) {
      EXPECT_EQ(labels_of(*r), c.labels) << c.path;
    }
  }
  const row_view* v8 = find_row(rows, "v8");
  // The count shows that the 1 ps value kept its own segment though its label was dropped. The
  // positions can't show it: 1 ps of 90 ns is about a hundredth of a unit, far below the 0.2
  // tolerance.
  ASSERT_EQ(v8->segments.size(), 5u);
  scale sc(svg);
  EXPECT_NEAR(v8->segments[3].x, sc.x(40 * ns), 0.2);
  EXPECT_NEAR(v8->segments[4].x, sc.x(40 * ns + 1 * ps), 0.2);
  EXPECT_EQ(v8->segments[2].value, "unknown");
}

// A failed run draws up to the failure; a run stopped at once by
// --stop-delta, without the finish hooks, still leaves a whole picture.
TEST(Svg, EveryEndingLeavesACompletePicture) {
  std::string file = tmp + "failed.svg";
  program_result r = run_program(SVG_EXE, {"--svg=" + file}, {"SVG_FAIL=1"}, "svg");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("broken"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("svg:error: simulation failed\n"), std::string::npos) << r.err;
  node svg = parse_svg(read_file(file));
  scale sc(svg);
  std::vector<row_view> rows = rows_of(svg);
  const row_view* sl = find_row(rows, "sl");
  ASSERT_NE(sl, nullptr);
  // Stops the test unless all six values are there, because back() below must not be used on an
  // empty list.
  ASSERT_EQ(sl->segments.size(), 6u);  // U X 0 1 Z W
  EXPECT_EQ(sl->segments.back().value, "W");
  EXPECT_NEAR(sl->segments.back().x, sc.x(50 * ns), 0.2);
  // The last segment is drawn on to the time of the failure, 5 ns after its change. Only lines and
  // rectangles carry an end, and 'W' is drawn as one of these.
  EXPECT_NEAR(sl->segments.back().end, sc.x(55 * ns), 0.2);
  EXPECT_NEAR(sc.x(55 * ns), 1000 - 32, 0.2);

  file = tmp + "delta.svg";
  r = run_program(TX_TB_EXE, {"--stop-delta=1", "--svg=" + file}, {}, "tx_tb");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "tx_tb:error: simulation stopped by --stop-delta\n");
  // The rows are known by the time the run is stopped, so all 20 must be there, unlike in the two
  // cases below, which fail earlier.
  EXPECT_EQ(rows_of(parse_svg(read_file(file))).size(), 20u);

  // A start hook that fails before the rows are known: a picture without rows.
  file = tmp + "sdf.svg";
  r = run_program(TX_TB_EXE, {"--sdf=x.sdf", "--svg=" + file}, {}, "tx_tb");
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(rows_of(parse_svg(read_file(file))).empty());
  // An option refused after --svg=: the same.
  file = tmp + "refused.svg";
  r = run_program(TX_TB_EXE, {"--svg=" + file, "--no-such"}, {}, "tx_tb");
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(rows_of(parse_svg(read_file(file))).empty());
}

// ------------------------------------------------------------ pictures made here

struct made_picture {
  // Value-initialised, so all members without an initialiser of their own start at zero before the
  // constructor sets the window.
  orb::svg::picture p{};
  made_picture(int64_t from, int64_t to) {
    p.from = from;
    p.to = to;
  }
  // Adds the name to the picture first, because the row refers to it by the number add_name
  // returns. The returned reference is what record needs to add samples to this row.
  orb::svg::row& add(const char* path, vcd_var_kind kind, uint32_t width) {
    int32_t name = orb::svg::add_name(p, path, static_cast<int32_t>(std::strlen(path)));
    return orb::svg::add_row(p, name, -1, kind, width);
  }
  // The file is named after the running test, so a loop over cases writes the same file again each
  // time. It has to be closed before it is read, or buffered output would be missing.
  std::string render() {
    std::string file = tmp + testing::UnitTest::GetInstance()->current_test_info()->name() + ".svg";
    FILE* f = std::fopen(file.c_str(), "w");
    EXPECT_TRUE(orb::svg::render(p, f));
    std::fclose(f);
    return read_file(file);
  }
};

// std_logic characters to positions.
std::vector<uint8_t> logic(const std::string& image) {
  std::vector<uint8_t> v;
  for (char c : image) v.push_back(static_cast<uint8_t>(std::strchr("UX01ZWLH-", c) - "UX01ZWLH-"));
  return v;
}

TEST(Svg, BusLabelsOfEveryKindOfVector) {
  struct Case {
    vcd_var_kind kind;
    std::vector<uint8_t> value;
    std::string label;
  };
  auto bits = [](const std::string& s) {
    std::vector<uint8_t> v;
    for (char c : s) v.push_back(c == '1');
    return v;
  };
  // An integer is handed over as the four bytes of its representation in this machine's byte
  // order, not as one byte per bit like the vectors.
  auto integer = [](int32_t n) {
    std::vector<uint8_t> v(4);
    std::memcpy(v.data(), &n, 4);
    return v;
  };
  // Among these cases 4, 8, 10 and 16 elements give hexadecimal, and 1, 3, 5 and 7 give binary.
  // For "1111111111" the top digit covers only two elements, hence 3FF. One element other than '0'
  // or '1' turns the whole label into X, even a weak 'H'.
  const Case cases[] = {
      {VCD_STDLOGIC_VECTOR, logic("10100101"), "A5"},
      {VCD_STDLOGIC_VECTOR, logic("1111111111"), "3FF"},  // 10 elements: hexadecimal
      {VCD_STDLOGIC_VECTOR, logic("0001001000110100"), "1234"},
      {VCD_STDLOGIC_VECTOR, logic("101"), "101"},
      {VCD_STDLOGIC_VECTOR, logic("0111011"), "0111011"},
      {VCD_STDLOGIC_VECTOR, logic("1"), "1"},
      {VCD_STDLOGIC_VECTOR, logic("0000Z000"), "X"},
      {VCD_STDLOGIC_VECTOR, logic("H0000000"), "X"},
      {VCD_STDLOGIC_VECTOR, logic("UUUU"), "X"},
      {VCD_BITVECTOR, bits("1010"), "A"},
      {VCD_BITVECTOR, bits("110"), "110"},
      {VCD_INTEGER32, integer(-2147483647 - 1), "-2147483648"},
      {VCD_INTEGER32, integer(0), "0"},
  };
  for (const Case& c : cases) {
    made_picture m(0, 1000 * ns);
    // An integer row has width 1 although its value takes four bytes; for vectors the width is the
    // number of elements.
    uint32_t width = c.kind == VCD_INTEGER32 ? 1 : static_cast<uint32_t>(c.value.size());
    orb::svg::record(m.p, m.add("v", c.kind, width), 0, c.value.data());
    std::vector<row_view> rows = rows_of(parse_svg(m.render()));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(labels_of(rows[0]), std::vector<std::string>{c.label}) << c.label;
  }
}

// Round ticks: 1, 2 or 5 times a power of ten, at most 8 intervals, in the
// console's time format (the largest unit that divides the time exactly).
TEST(Svg, AxisTicksAreRoundInTheConsoleFormat) {
  struct Case {
    int64_t to;
    std::vector<std::string> ticks;
  };
  // The smallest round step that keeps to 8 intervals wins: over 90 ns a step of 10 ns would make
  // 9 intervals, so it is 20 ns and the last tick falls at 80 ns, short of the end. For 1500 ps,
  // 100 ps makes 15 and 200 ps makes 7. A window of length 0 has its start as the only tick.
  const Case cases[] = {
      {1000 * ns, {"0ms", "200ns", "400ns", "600ns", "800ns", "1us"}},
      {90 * ns, {"0ms", "20ns", "40ns", "60ns", "80ns"}},
      {1500 * ps, {"0ms", "200ps", "400ps", "600ps", "800ps", "1ns", "1200ps", "1400ps"}},
      {3, {"0ms", "1fs", "2fs", "3fs"}},
      {0, {"0ms"}},
      {12 * 1000 * us, {"0ms", "2ms", "4ms", "6ms", "8ms", "10ms", "12ms"}},
  };
  for (const Case& c : cases) {
    made_picture m(0, c.to);
    uint8_t v = 0;
    orb::svg::record(m.p, m.add("b", VCD_BIT, 1), 0, &v);
    node svg = parse_svg(m.render());
    std::vector<std::string> ticks;
    for (const node* t : all(svg, "text", "tick")) ticks.push_back(t->text);
    EXPECT_EQ(ticks, c.ticks) << c.to;
  }
}

TEST(Svg, LabelsAreDroppedWhereTheSegmentIsTooNarrow) {
  made_picture m(0, 1000 * ns);
  orb::svg::row& r = m.add("v", VCD_STDLOGIC_VECTOR, 8);
  // 1 ns of a 1000 ns window is under a pixel; 100 ns is some 80 pixels.
  const std::pair<int64_t, const char*> changes[] = {
      {0, "00000001"}, {100 * ns, "00000010"}, {101 * ns, "00000011"}, {500 * ns, "00000100"}};
  for (const auto& c : changes) orb::svg::record(m.p, r, c.first, logic(c.second).data());
  std::vector<row_view> rows = rows_of(parse_svg(m.render()));
  // 02 is missing because it lasts from 100 ns to 101 ns. Its segment is still drawn, as the count
  // of four below shows.
  EXPECT_EQ(labels_of(rows[0]), (std::vector<std::string>{"01", "03", "04"}));
  EXPECT_EQ(rows[0].segments.size(), 4u);
}

TEST(Svg, RecordingKeepsChangesOnlyAndTheValueAtTheWindowStart) {
  made_picture m(100 * ns, 1000 * ns);
  orb::svg::row& r = m.add("s", VCD_STDLOGIC, 1);
  const std::pair<int64_t, char> samples[] = {
      {0, 'U'}, {50 * ns, '0'},  // before the window: only the value at its start
      {200 * ns, '0'},           // no change
      {300 * ns, '1'}, {400 * ns, '1'}, {600 * ns, 'Z'},
  };
  for (const auto& s : samples) orb::svg::record(m.p, r, s.first, logic(std::string(1, s.second)).data());
  // The changes are at 300 ns and 600 ns. The list of times is one longer, since its first entry
  // is the value at the start of the window, stored at 100 ns and not at the 50 ns when it was
  // set.
  EXPECT_EQ(r.nbr_changes, 2);
  ASSERT_EQ(r.times.count(), 3);
  EXPECT_EQ(r.times[0], 100 * ns);
  EXPECT_EQ(r.values[0], logic("0")[0]);
  EXPECT_EQ(r.times[1], 300 * ns);
  EXPECT_EQ(r.times[2], 600 * ns);
}

// Extended identifiers may hold any Latin-1 graphic character.
TEST(Svg, NamesAreEscapedForXml) {
  made_picture m(0, 100 * ns);
  const std::string name = "\\a<b>&\"c\xe9\\";
  uint8_t v = 1;
  orb::svg::record(m.p, m.add(name.c_str(), VCD_BIT, 1), 0, &v);
  std::string text = m.render();
  std::vector<row_view> rows = rows_of(parse_svg(text));
  ASSERT_EQ(rows.size(), 1u);
  // The E9 byte can come back only through a numeric reference, since the reader turns that into
  // one byte while it would keep a two-byte UTF-8 sequence as two.
  EXPECT_EQ(rows[0].path, name);
  EXPECT_EQ(text.find('\xe9'), std::string::npos);  // UTF-8 throughout
}

// A row of n changes of a bit, every `step` from `first`.
void toggle(orb::svg::picture& p, orb::svg::row& r, int32_t n, int64_t first, int64_t step) {
  uint8_t v = 0;
  orb::svg::record(p, r, 0, &v);
  for (int32_t i = 0; i < n; i++) {
    v ^= 1;
    orb::svg::record(p, r, first + step * i, &v);
  }
}

TEST(Svg, MoreThanTwoThousandChangesMakeADensityBand) {
  struct Case {
    int32_t changes;
    bool density;
  };
  const Case cases[] = {{2000, false}, {2001, true}, {50000, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.changes);
    made_picture m(0, 100 * us);
    // Dividing by one more than the number of changes keeps them all inside the window. For 2000
    // the step is about 49.98 ns, so the last change falls near 99.9 us.
    toggle(m.p, m.add("b", VCD_BIT, 1), c.changes, 1 * ns, 100 * us / (c.changes + 1));
    std::vector<row_view> rows = rows_of(parse_svg(m.render()));
    EXPECT_EQ(rows[0].density, c.density);
    if (c.density) {
      EXPECT_TRUE(rows[0].segments.empty());
      EXPECT_EQ(rows[0].note, std::to_string(c.changes) + " changes, drawn as density");
    } else {
      EXPECT_EQ(rows[0].segments.size(), static_cast<size_t>(c.changes) + 1);
    }
  }
}

// The band is high where the changes are and flat elsewhere.
TEST(Svg, DensityBandFollowsTheChanges) {
  made_picture m(0, 1000 * ns);
  toggle(m.p, m.add("b", VCD_BIT, 1), 5000, 600 * ns, 50 * ps);  // from 600 ns to 850 ns
  node svg = parse_svg(m.render());
  scale sc(svg);
  std::vector<const node*> bands = all(svg, "path", "density");
  ASSERT_EQ(bands.size(), 1u);
  const row_view row = rows_of(svg)[0];
  // The band's base line lies 19 units below the row's top. A change to the height or place of the
  // band in the drawing code has to be repeated here.
  double bottom = row.top + 19;
  // The points of the outline: "M x,y" then "L x,y" and "H x" steps.
  std::string d = bands[0]->get("d");
  std::vector<std::pair<double, double>> points;
  double x = 0, y = 0;
  // Walks the path commands keeping the current point, because H gives only a new x and V only a
  // new y. Every command adds one corner; separators and the closing letter are skipped.
  for (size_t i = 0; i < d.size();) {
    char cmd = d[i++];
    size_t used = 0;
    if (cmd == 'M' || cmd == 'L') {
      x = std::stod(d.substr(i), &used);
      // The extra 1 steps over the comma between x and y.
      i += used + 1;
      y = std::stod(d.substr(i), &used);
      i += used;
    } else if (cmd == 'H') {
      x = std::stod(d.substr(i), &used);
      i += used;
    } else if (cmd == 'V') {
      y = std::stod(d.substr(i), &used);
      i += used;
    } else {
      continue;
    }
    points.emplace_back(x, y);
  }
  // Without enough points the loop below would prove little: an almost empty outline could be flat
  // everywhere outside the burst.
  ASSERT_GT(points.size(), 100u);
  bool high_inside = false;
  for (const auto& p : points) {
    // Leaves 10 ns on either side of the burst, where a step of the outline may cover both quiet
    // and busy time. Since y grows downwards, a point high in the band has a y smaller than the
    // base line.
    if (p.first < sc.x(590 * ns) || p.first > sc.x(860 * ns))
      EXPECT_DOUBLE_EQ(p.second, bottom) << p.first;
    else if (p.second < bottom - 10)
      high_inside = true;
  }
  EXPECT_TRUE(high_inside);
}

// However many rows are busy, the rows drawn change by change hold a
// bounded number of changes together; the busiest rows give way first.
TEST(Svg, TotalOfDetailedChangesIsBounded) {
  made_picture m(0, 100 * us);
  // Each row stays below the 2000 limit of a single row, but together they make 17,740 changes.
  // Turning one row of 1990 into a band is enough to reach 15,750, which is under 16,000.
  const int32_t counts[] = {1500, 1990, 1200, 1800, 1990, 1700, 1100, 1900, 1600, 1950, 10, 1000};
  int idx = 0;
  for (int32_t n : counts) {
    std::string name = "r" + std::to_string(idx++);
    toggle(m.p, m.add(name.c_str(), VCD_BIT, 1), n, 1 * ns, 40 * ns);
  }
  std::string text = m.render();
  std::vector<row_view> rows = rows_of(parse_svg(text));
  ASSERT_EQ(rows.size(), std::size(counts));
  int64_t detailed = 0;
  int32_t least_dense = INT32_MAX, most_detailed = 0;
  for (size_t i = 0; i < rows.size(); i++) {
    if (rows[i].density) {
      least_dense = std::min(least_dense, counts[i]);
    } else {
      EXPECT_EQ(rows[i].segments.size(), static_cast<size_t>(counts[i]) + 1);
      detailed += counts[i];
      most_detailed = std::max(most_detailed, counts[i]);
    }
  }
  EXPECT_LE(detailed, 16000);
  // The lower limit keeps the picture from giving up more detail than the bound asks for.
  EXPECT_GT(detailed, 12000);
  // Equality must be allowed: two rows have 1990 changes, and one of them may be a band while the
  // other is still drawn in detail.
  EXPECT_GE(least_dense, most_detailed);
  EXPECT_LT(text.size(), 2000000u);
}

// ------------------------------------------------------------ a real rendering

std::string which(const char* program) {
  program_result r = run_program("/bin/sh", {"-c", std::string("command -v ") + program});
  if (r.status != 0 || r.out.empty()) return "";
  return r.out.substr(0, r.out.find('\n'));
}

struct image {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> rgba;
  // Four bytes for each pixel, rows from top to bottom. The caller must keep x and y inside the
  // image, since nothing is checked here. The product is computed in size_t so that it can't
  // overflow 32 bits.
  const uint8_t* at(uint32_t x, uint32_t y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

// Reads four bytes, highest first: 00 00 03 E8 gives 1000. Each char is made unsigned before
// widening, because a signed E8 would otherwise fill the upper bits with ones.
uint32_t be32(const std::string& s, size_t at) {
  return static_cast<uint32_t>(static_cast<uint8_t>(s[at])) << 24 |
         static_cast<uint32_t>(static_cast<uint8_t>(s[at + 1])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(s[at + 2])) << 8 | static_cast<uint8_t>(s[at + 3]);
}

// An 8-bit RGB or RGBA PNG without interlacing, into RGBA.
bool decode_png(const std::string& png, image& img) {
  if (png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return false;
  std::string data;
  uint32_t channels = 0;
  for (size_t at = 8; at + 8 <= png.size();) {
    uint32_t len = be32(png, at);
    std::string type = png.substr(at + 4, 4);
    if (type == "IHDR") {
      img.width = be32(png, at + 8);
      img.height = be32(png, at + 12);
      uint8_t depth = static_cast<uint8_t>(png[at + 16]), color = static_cast<uint8_t>(png[at + 17]);
      if (depth != 8 || (color != 6 && color != 2) || png[at + 20] != 0) return false;
      channels = color == 6 ? 4 : 3;
    } else if (type == "IDAT") {
      // The chunks are pieces of one compressed stream, so they are joined first and can't be
      // unpacked one by one.
      data += png.substr(at + 8, len);
    }
    // Besides its data, each chunk has 12 bytes: length, type and a checksum, which isn't verified
    // here.
    at += 12 + len;
  }
  size_t stride = img.width * channels;
  // Each line has one byte more than its pixels need, for the filter type in front.
  std::vector<uint8_t> raw((stride + 1) * img.height);
  // Holds the room available when uncompress is called and the size produced afterwards. Comparing
  // the two finds an image with fewer lines than its header promises.
  uLongf raw_len = raw.size();
  if (channels == 0 ||
      uncompress(raw.data(), &raw_len, reinterpret_cast<const Bytef*>(data.data()), data.size()) != Z_OK ||
      raw_len != raw.size())
    return false;
  // The line above the first one counts as all zeros, which is why prev starts that way.
  std::vector<uint8_t> prev(stride, 0), cur(stride);
  img.rgba.resize(static_cast<size_t>(img.width) * img.height * 4);
  for (uint32_t y = 0; y < img.height; y++) {
    const uint8_t* line = &raw[y * (stride + 1)];
    uint8_t filter = line[0];
    for (size_t i = 0; i < stride; i++) {
      // a is the same channel of the pixel to the left, b of the pixel above and c of the one
      // above left. At the left edge a and c are 0. cur[i - channels] has already been restored on
      // this line, so i must run upwards.
      int a = i >= channels ? cur[i - channels] : 0, b = prev[i], c = i >= channels ? prev[i - channels] : 0;
      // For filter 4 the neighbour nearest to a + b - c is used, ties going to a, then b. With a =
      // 10, b = 20, c = 12 the estimate is 18, the distances are 8, 2 and 6, and b is taken.
      int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
      int pred = filter == 0   ? 0
                 : filter == 1 ? a
                 : filter == 2 ? b
                 : filter == 3 ? (a + b) / 2
                               : (pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
      // The sum is cut to 8 bits on purpose, since the filters work modulo 256: 250 + 10 gives 4.
      cur[i] = static_cast<uint8_t>(line[1 + i] + pred);
    }
    for (uint32_t x = 0; x < img.width; x++) {
      uint8_t* px = &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
      for (uint32_t k = 0; k < 3; k++) px[k] = cur[x * channels + k];
      px[3] = channels == 4 ? cur[x * channels + 3] : 255;
    }
    // Makes this line the one above for the next round. The old contents left in cur do no harm,
    // because each byte is written before it is read.
    prev.swap(cur);
  }
  return true;
}

// The tolerance of 40 per channel allows for edges that the renderer blends with the background,
// and the alpha limit refuses pixels that are mostly transparent.
bool near_colour(const uint8_t* px, int r, int g, int b) {
  return std::abs(px[0] - r) <= 40 && std::abs(px[1] - g) <= 40 && std::abs(px[2] - b) <= 40 && px[3] > 200;
}
bool is_white(const uint8_t* px) { return px[0] > 235 && px[1] > 235 && px[2] > 235; }

TEST(Svg, RenderedPixelsShowTheLevelsAtTheirTimes) {
  std::string rsvg = which("rsvg-convert");
  if (rsvg.empty()) GTEST_SKIP() << "rsvg-convert is not installed";
  std::string text = svg_of_run(TX_TB_EXE, {"--stop-time=4us"}, "render.svg");
  std::string png = tmp + "render.png";
  // Reads the file svg_of_run has just written, so the name here must stay the same as the one
  // passed there.
  program_result r = run_program(rsvg, {"--format=png", "-o", png, tmp + "render.svg"});
  ASSERT_EQ(r.status, 0) << r.err;
  image img;
  ASSERT_TRUE(decode_png(read_file(png), img));
  node svg = parse_svg(text);
  // The picture must be rendered at one pixel per unit. The probes below depend on this, as they
  // use the picture's coordinates directly as pixel positions.
  EXPECT_EQ(img.width, static_cast<uint32_t>(svg.num("width")));
  EXPECT_EQ(img.height, static_cast<uint32_t>(svg.num("height")));
  // Not blank: some tenth of the picture is drawn, in several colours.
  size_t drawn = 0;
  std::set<uint32_t> colours;
  for (uint32_t y = 0; y < img.height; y++) {
    for (uint32_t x = 0; x < img.width; x++) {
      const uint8_t* px = img.at(x, y);
      if (!is_white(px)) drawn++;
      // Keeps the upper four bits of each channel, so slightly different shades at blended edges
      // mostly fall together and the count reflects distinct colours.
      colours.insert(static_cast<uint32_t>(px[0] >> 4) << 8 | (px[1] >> 4) << 4 | (px[2] >> 4));
    }
  }
  EXPECT_GT(drawn, static_cast<size_t>(img.width) * img.height / 10);
  EXPECT_GT(colours.size(), 10u);

  // tx_out: low during the start bit (330 ns to 630 ns), high in the stop
  // level from 3030 ns, by the levels' rows of pixels.
  scale sc(svg);
  std::vector<row_view> rows = rows_of(svg);
  const row_view* tx = find_row(rows, "tx_out");
  ASSERT_NE(tx, nullptr);
  double low = 0, high = 0;
  for (const node& g : tx->g->children) {
    if (g.get("data-value") == "0") low = g.children.at(0).num("y1");
    if (g.get("data-value") == "1") high = g.children.at(0).num("y1");
  }
  // y grows downwards, so the line for '0' must have the larger y. This also stops the test if no
  // '0' was found, which leaves low at 0.
  ASSERT_GT(low, high);
  struct Probe {
    int64_t t;
    bool is_low;
  };
  // Each time lies well inside a level, away from the edges: 480 ns is the middle of the start
  // bit, 780 ns of the first data bit, a '1', and 1080 ns of the second, a '0'. 150 ns is before
  // the frame and 3200 ns in the stop level.
  const Probe probes[] = {{480 * ns, true}, {150 * ns, false}, {780 * ns, false},
                          {1080 * ns, true}, {3200 * ns, false}};
  for (const Probe& p : probes) {
    SCOPED_TRACE(p.t);
    auto x = static_cast<uint32_t>(sc.x(p.t));
    // SVG centres a stroke on its coordinate, so the row of pixels just above that y is part of
    // the line. The other level is probed at the same x and must be blank, which shows that only
    // one level is drawn at that time.
    const uint8_t* on = img.at(x, static_cast<uint32_t>(p.is_low ? low : high) - 1);
    const uint8_t* off = img.at(x, static_cast<uint32_t>(p.is_low ? high : low) - 1);
    EXPECT_TRUE(near_colour(on, 0x00, 0x66, 0x33)) << int(on[0]) << "," << int(on[1]) << "," << int(on[2]);
    EXPECT_TRUE(is_white(off)) << int(off[0]) << "," << int(off[1]) << "," << int(off[2]);
  }
}

}  // namespace
