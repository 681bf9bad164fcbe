// The hierarchy access interface, design addressing, names and walks,
// through the small design of design_avhpi_fixture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "design_avhpi_fixture.hpp"
#include "orb-avhpi.hpp"
#include "orb-main.hpp"
#include "orb-rtis_addr.hpp"
#include "orb-rtis_types.hpp"
#include "orb-rtis_utils.hpp"

namespace orb::avhpi {
// Readable enumerators in failure messages.
static const char* kind_name(vhpiClassKindT k) {
  switch (k) {
    case vhpiUndefined: return "Undefined";
    case vhpiArchBodyK: return "ArchBody";
    case vhpiArrayTypeDeclK: return "ArrayTypeDecl";
    case vhpiBlockStmtK: return "BlockStmt";
    case vhpiCompInstStmtK: return "CompInstStmt";
    case vhpiConstDeclK: return "ConstDecl";
    case vhpiEntityDeclK: return "EntityDecl";
    case vhpiEnumRangeK: return "EnumRange";
    case vhpiEnumTypeDeclK: return "EnumTypeDecl";
    case vhpiForGenerateK: return "ForGenerate";
    case vhpiGenericDeclK: return "GenericDecl";
    case vhpiIfGenerateK: return "IfGenerate";
    case vhpiIndexedNameK: return "IndexedName";
    case vhpiIntRangeK: return "IntRange";
    case vhpiIteratorK: return "Iterator";
    case vhpiPackInstK: return "PackInst";
    case vhpiPhysTypeDeclK: return "PhysTypeDecl";
    case vhpiPortDeclK: return "PortDecl";
    case vhpiProcessStmtK: return "ProcessStmt";
    case vhpiRootInstK: return "RootInst";
    case vhpiSigDeclK: return "SigDecl";
    case vhpiSubtypeDeclK: return "SubtypeDecl";
    case vhpiSubtypeIndicK: return "SubtypeIndic";
    default: return "?";
  }
}
// GoogleTest finds PrintTo by argument-dependent lookup, so these overloads stay in orb::avhpi and
// not in the unnamed namespace of the tests.
static void PrintTo(vhpiClassKindT k, std::ostream* os) { *os << kind_name(k); }
static void PrintTo(AvhpiErrorT e, std::ostream* os) {
  // The error code itself is the index here, so the order of the texts must follow the values of
  // AvhpiErrorT. A code past the end prints as "?" and does not read beyond the array.
  static const char* const names[] = {"Ok",          "BadRel",  "Handle", "NotImplemented",
                                      "IteratorEnd", "BadIndex"};
  *os << (e < std::size(names) ? names[e] : "?");
}
static void PrintTo(vhpiModeT m, std::ostream* os) { *os << int{m}; }
static void PrintTo(const vhpiHandleT& h, std::ostream* os) {
  *os << kind_name(h.kind) << "(" << h.ctxt.base << ", " << h.ctxt.block << ")";
}
}  // namespace orb::avhpi

namespace {
using namespace orb::avhpi;
namespace ra = orb::rtis_addr;
namespace ru = orb::rtis_utils;

// Elaborates the design once, before the first test of the process. The tests then share that
// memory, which is why a test that changes a fixture value or a global pointer puts it back before
// it ends.
class Elaborated : public testing::Environment {
 public:
  void SetUp() override { __tarn_ELABORATE(); }
};
// Registration happens during static initialization, before the tests are run, and GoogleTest
// takes ownership of the object. The variable exists only to make the call happen.
const auto* const elaborated = testing::AddGlobalTestEnvironment(new Elaborated);

// Builds the string from the returned length because vhpi_get_str writes no terminator. That
// length is the full one even when the text is cut, so this helper is meant for names that fit its
// 256 bytes.
std::string str(vhpiStrPropertyT prop, const vhpiHandleT& h) {
  char buf[256];
  int32_t n = vhpi_get_str(prop, h, buf, sizeof buf);
  return std::string(buf, static_cast<size_t>(n));
}

vhpiHandleT root() {
  vhpiHandleT h;
  get_root_inst(h);
  return h;
}

// Drains an iterator into a vector. The iterator is taken by value, so the caller's handle keeps
// its position. Reaching the end is the normal way out; another error is reported as a failure and
// also ends the loop, since scanning again could go on forever.
std::vector<vhpiHandleT> scan_all(vhpiHandleT it) {
  std::vector<vhpiHandleT> res;
  for (;;) {
    vhpiHandleT h;
    AvhpiErrorT err = vhpi_scan(it, h);
    if (err == AvhpiErrorIteratorEnd) return res;
    EXPECT_EQ(err, AvhpiErrorOk);
    if (err != AvhpiErrorOk) return res;
    res.push_back(h);
  }
}

// The expectation is not fatal because the function has to return a vector. If the relation is
// refused, the scan of the resulting handle reports its own error and stops, and the caller gets
// an empty list.
std::vector<vhpiHandleT> scan_all(vhpiOneToManyT rel, const vhpiHandleT& ref) {
  vhpiHandleT it;
  EXPECT_EQ(vhpi_iterator(rel, ref, it), AvhpiErrorOk) << kind_name(ref.kind) << " " << int{rel};
  return scan_all(it);
}

std::vector<vhpiHandleT> packages() {
  vhpiHandleT it;
  get_package_inst(it);
  return scan_all(it);
}

// The first handle of the relation whose simple name is `name`.
vhpiHandleT named(vhpiOneToManyT rel, const vhpiHandleT& ref, const std::string& name) {
  // The first match wins, which matters where names repeat: both iterations of ge have the simple
  // name "ge(?)", so asking for that name gives the first one. A missing name is recorded as a
  // failure and the null handle lets the test carry on.
  for (const vhpiHandleT& h : scan_all(rel, ref))
    if (str(vhpiNameP, h) == name) return h;
  ADD_FAILURE() << "no " << name;
  return null_handle;
}
vhpiHandleT region(const vhpiHandleT& ref, const std::string& name) {
  return named(vhpiInternalRegions, ref, name);
}
vhpiHandleT decl(const vhpiHandleT& ref, const std::string& name) {
  return named(vhpiDecls, ref, name);
}
vhpiHandleT package(const std::string& name) {
  for (const vhpiHandleT& h : packages())
    if (str(vhpiNameP, h) == name) return h;
  ADD_FAILURE() << "no package " << name;
  return null_handle;
}

// Follows a one-to-one relation that must succeed. It uses EXPECT because ASSERT cannot be used in
// a function that returns a value, and returning the handle lets calls be nested, as in the base
// type of the subtype of a declaration.
vhpiHandleT rel1(vhpiOneToOneT rel, const vhpiHandleT& ref) {
  vhpiHandleT h;
  EXPECT_EQ(vhpi_handle(rel, ref, h), AvhpiErrorOk);
  return h;
}

// Dimensions are numbered from 1 here, while the elements reached through vhpiIndexedNames are
// numbered from 0.
vhpiHandleT constraint(const vhpiHandleT& indic, uint32_t dim) {
  vhpiHandleT h;
  EXPECT_EQ(vhpi_handle_by_index(vhpiConstraints, indic, dim, h), AvhpiErrorOk);
  return h;
}

// A context pairs the memory of an instance with the record that describes its layout. This one
// uses the architecture record; contexts with the entity record and the same base appear in the
// addressing tests.
rti_context top_ctxt() { return {&fx::top, &fx::arch}; }

// ---------------------------------------------------------------------
// The whole design as the writers see it.

struct Row {
  // One line of the design listing. The type column is filled for declarations and the bounds
  // column for array signals and ports; both are empty for regions. Equality is memberwise, so a
  // difference in one column fails the row.
  std::string full, name;
  vhpiClassKindT kind;
  std::string type, bounds;
  bool operator==(const Row&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Row& r) {
  return os << "{" << r.full << ", " << r.name << ", " << kind_name(r.kind) << ", " << r.type
            << ", " << r.bounds << "}";
}

// "!" marks a relation the interface refuses.
std::string base_type_name(const vhpiHandleT& h) {
  vhpiHandleT b;
  if (vhpi_handle(vhpiBaseType, h, b) != AvhpiErrorOk) return "!";
  return str(vhpiNameP, b);
}

// Objects go through their subtype indication to the type mark. Type and subtype declarations have
// no such indication and fall back to the base type. A type mark without a name is an anonymous
// subtype, shown as its base type in angle brackets: v gives "<std_logic_vector>", while s gives
// "std_logic".
std::string type_column(const vhpiHandleT& d) {
  vhpiHandleT indic;
  if (vhpi_handle(vhpiSubtype, d, indic) != AvhpiErrorOk) return base_type_name(d);
  vhpiHandleT mark;
  if (vhpi_handle(vhpiTypeMark, indic, mark) != AvhpiErrorOk) return "!";
  std::string name = str(vhpiNameP, mark);
  return name.empty() ? "<" + base_type_name(indic) + ">" : name;
}

// Asks for dimension 1, 2 and so on until the interface refuses, so no dimension count is needed.
// A scalar is refused at once and gives an empty text. For v, dimension 1 gives "7 downto 0" and
// dimension 2 ends the loop. An enumeration range prints as "enum" because its bounds cannot be
// read as integers.
std::string bounds_column(const vhpiHandleT& d) {
  if (d.kind != vhpiSigDeclK && d.kind != vhpiPortDeclK) return "";
  vhpiHandleT indic = rel1(vhpiSubtype, d);
  std::string res;
  for (uint32_t dim = 1;; dim++) {
    vhpiHandleT rng;
    if (vhpi_handle_by_index(vhpiConstraints, indic, dim, rng) != AvhpiErrorOk) return res;
    if (!res.empty()) res += ",";
    if (rng.kind != vhpiIntRangeK) {
      res += "enum";
      continue;
    }
    int32_t left = 0, right = 0;
    bool up = false;
    EXPECT_EQ(vhpi_get(vhpiLeftBoundP, rng, left), AvhpiErrorOk);
    EXPECT_EQ(vhpi_get(vhpiRightBoundP, rng, right), AvhpiErrorOk);
    EXPECT_EQ(vhpi_get(vhpiIsUpP, rng, up), AvhpiErrorOk);
    res += std::to_string(left) + (up ? " to " : " downto ") + std::to_string(right);
  }
}

// Lists a region before its contents: its own row, then its declarations, then its inner regions.
// Packages stop after the declarations and processes get a single row, because the interface
// refuses the internal regions of both and scan_all would count that as a failure.
void walk(const vhpiHandleT& r, std::vector<Row>& rows) {
  rows.push_back({str(vhpiFullNameP, r), str(vhpiNameP, r), r.kind, "", ""});
  for (const vhpiHandleT& d : scan_all(vhpiDecls, r))
    rows.push_back(
        {str(vhpiFullNameP, d), str(vhpiNameP, d), d.kind, type_column(d), bounds_column(d)});
  if (r.kind == vhpiPackInstK) return;
  for (const vhpiHandleT& s : scan_all(vhpiInternalRegions, r)) {
    if (s.kind == vhpiProcessStmtK)
      rows.push_back({str(vhpiFullNameP, s), str(vhpiNameP, s), s.kind, "", ""});
    else
      walk(s, rows);
  }
}

// Packages come first and the root instance after them; expected_design is written in the same
// order and compared by position.
std::vector<Row> whole_design() {
  std::vector<Row> rows;
  for (const vhpiHandleT& p : packages()) walk(p, rows);
  walk(root(), rows);
  return rows;
}

// The rows of one instance of the entity, used for u1 and u2. The two differ only in the label and
// in the bounds of port b. The generic w carries the full name of its region, without a part of
// its own, unlike the ports and the signal.
std::vector<Row> instance_rows(const char* inst, const char* b_bounds) {
  std::string p = std::string(":top:") + inst;
  return {
      {p, inst, vhpiCompInstStmtK, "", ""},
      {p, "w", vhpiGenericDeclK, "integer", ""},
      {p + ":a", "a", vhpiPortDeclK, "std_logic", ""},
      {p + ":b", "b", vhpiPortDeclK, "<std_logic_vector>", b_bounds},
      {p + ":c", "c", vhpiPortDeclK, "std_logic", ""},
      {p + ":d", "d", vhpiPortDeclK, "std_logic", ""},
      {p + ":e", "e", vhpiPortDeclK, "std_logic", ""},
      {p + ":t", "t", vhpiSigDeclK, "std_logic", ""},
      {p + ":p1", "p1", vhpiProcessStmtK, "", ""},
  };
}

// One iteration of gen, with the value of the generate parameter as part of the name: 4 gives
// ":top:gen(4)" and, for its signal, ":top:gen(4):fs".
std::vector<Row> for_generate_rows(int value) {
  std::string n = "gen(" + std::to_string(value) + ")";
  return {
      {":top:" + n, n, vhpiForGenerateK, "", ""},
      {":top:" + n + ":fs", "fs", vhpiSigDeclK, "std_logic", ""},
      {":top:" + n + ":fp", "fp", vhpiProcessStmtK, "", ""},
  };
}

std::vector<Row> expected_design() {
  // In the type column "!" means that the base type relation was refused, as it is for
  // enumerations and integer subtypes. The empty type of time is different: there the relation
  // succeeds, but the physical type it leads to has no name to give.
  std::vector<Row> rows = {
      {":std:standard", "standard", vhpiPackInstK, "", ""},
      {":std:standard", "boolean", vhpiEnumTypeDeclK, "!", ""},
      {":std:standard", "bit", vhpiEnumTypeDeclK, "!", ""},
      {":std:standard", "integer", vhpiSubtypeDeclK, "!", ""},
      {":std:standard", "natural", vhpiSubtypeDeclK, "!", ""},
      {":std:standard", "time", vhpiSubtypeDeclK, "", ""},
      {":ieee:std_logic_1164", "std_logic_1164", vhpiPackInstK, "", ""},
      {":ieee:std_logic_1164", "std_ulogic", vhpiEnumTypeDeclK, "!", ""},
      {":ieee:std_logic_1164", "std_ulogic_vector", vhpiArrayTypeDeclK, "std_ulogic_vector", ""},
      {":ieee:std_logic_1164", "std_logic", vhpiSubtypeDeclK, "std_ulogic", ""},
      {":ieee:std_logic_1164", "std_logic_vector", vhpiArrayTypeDeclK, "std_logic_vector", ""},
      {":work:pkg", "pkg", vhpiPackInstK, "", ""},
      {":work:pkg", "std_ulogic", vhpiEnumTypeDeclK, "!", ""},
      {":work:pkg", "bool_vector", vhpiArrayTypeDeclK, "bool_vector", ""},
      {":work:pkg", "time_vector", vhpiArrayTypeDeclK, "time_vector", ""},
      {":work:pkg", "int_vector", vhpiArrayTypeDeclK, "int_vector", ""},
      {":work:pkg", "time_matrix", vhpiArrayTypeDeclK, "time_matrix", ""},
      {":work:pkg", "time_pair", vhpiSubtypeDeclK, "time_vector", ""},
      {":work:pkg", "row_vector", vhpiArrayTypeDeclK, "row_vector", ""},
      {":work:pkg", "big", vhpiSubtypeDeclK, "!", ""},
      {":work:pkg", "big_matrix", vhpiArrayTypeDeclK, "big_matrix", ""},
      {":work:pkg:ps", "ps", vhpiSigDeclK, "std_logic", ""},
      // The entity's generics come before the architecture's declarations;
      // constants, components and non-enumeration scalar types are not listed.
      {":top", "top", vhpiRootInstK, "", ""},
      {":top", "delays", vhpiGenericDeclK, "<time_vector>", ""},
      {":top", "counts", vhpiGenericDeclK, "<int_vector>", ""},
      {":top", "tbl", vhpiGenericDeclK, "<time_matrix>", ""},
      {":top", "rows", vhpiGenericDeclK, "<row_vector>", ""},
      {":top", "bigs", vhpiGenericDeclK, "<big_matrix>", ""},
      {":top", "state", vhpiEnumTypeDeclK, "!", ""},
      {":top", "word", vhpiArrayTypeDeclK, "word", ""},
      {":top", "nibble", vhpiSubtypeDeclK, "std_logic_vector", ""},
      {":top:s", "s", vhpiSigDeclK, "std_logic", ""},
      {":top:v", "v", vhpiSigDeclK, "<std_logic_vector>", "7 downto 0"},
      {":top:flags", "flags", vhpiSigDeclK, "<bool_vector>", "enum"},
      {":top:st", "st", vhpiSigDeclK, "state", ""},
      {":top:w", "w", vhpiSigDeclK, "word", "0 to 3"},
  };
  // Instances before processes, in the order of the architecture's statements.
  for (const Row& r : instance_rows("u1", "3 downto 0")) rows.push_back(r);
  for (const Row& r : instance_rows("u2", "1 downto 0")) rows.push_back(r);
  // The unbound instance u3 has a row of its own and nothing below it. Process p0 is followed by
  // the generate statements, with g_on listed together with its contents.
  std::vector<Row> rest = {
      {":top:u3", "u3", vhpiCompInstStmtK, "", ""},
      {":top:p0", "p0", vhpiProcessStmtK, "", ""},
      {":top:g_on", "g_on", vhpiIfGenerateK, "", ""},
      {":top:g_on:gs", "gs", vhpiSigDeclK, "std_logic", ""},
      {":top:g_on:gp", "gp", vhpiProcessStmtK, "", ""},
  };
  rows.insert(rows.end(), rest.begin(), rest.end());
  // g_off, gnull and gpend contribute nothing.
  for (int v : {5, 4, 3})
    for (const Row& r : for_generate_rows(v)) rows.push_back(r);
  // For an enumeration parameter the two names differ: the simple name shows "?" while the full
  // name spells the literal, idle or busy. The iterations of ge hold no declarations or processes.
  rest = {
      {":top:ge(idle)", "ge(?)", vhpiForGenerateK, "", ""},
      {":top:ge(busy)", "ge(?)", vhpiForGenerateK, "", ""},
      {":top:b1", "b1", vhpiBlockStmtK, "", ""},
      {":top:b1:bs", "bs", vhpiSigDeclK, "std_logic", ""},
      {":top:b1:bp", "bp", vhpiProcessStmtK, "", ""},
      {":top:b1:bg", "bg", vhpiIfGenerateK, "", ""},
      {":top:b1:bg:bgs", "bgs", vhpiSigDeclK, "std_logic", ""},
  };
  rows.insert(rows.end(), rest.begin(), rest.end());
  return rows;
}

TEST(Hierarchy, WholeDesignWalk) {
  std::vector<Row> got = whole_design();
  std::vector<Row> want = expected_design();
  // Compares up to the shorter length first, so that a missing or extra row shows up as the first
  // index that differs. The size check afterwards catches a list that is merely cut short or too
  // long.
  size_t n = std::min(got.size(), want.size());
  for (size_t i = 0; i < n; i++) EXPECT_EQ(got[i], want[i]) << "row " << i;
  EXPECT_EQ(got.size(), want.size());
}

// Objects are found where the elaboration put them, in the right instance:
// the ports of u1 are those of its entity, not of the component area.
TEST(Hierarchy, ObjectAddresses) {
  // The key joins full name and simple name because generics share the full name of their region:
  // without the second part the five generics of top would overwrite each other under ":top".
  std::map<std::string, void*> addr;
  // This is a std::function and not a plain lambda variable declared auto because it calls itself
  // through the captured reference. Declarations without an address, such as types, are dropped.
  // Packages and processes are not entered, since their internal regions are refused.
  std::function<void(const vhpiHandleT&)> collect = [&](const vhpiHandleT& r) {
    for (const vhpiHandleT& d : scan_all(vhpiDecls, r))
      if (void* a = avhpi_get_address(d)) addr[str(vhpiFullNameP, d) + "/" + str(vhpiNameP, d)] = a;
    if (r.kind != vhpiPackInstK)
      for (const vhpiHandleT& s : scan_all(vhpiInternalRegions, r))
        if (s.kind != vhpiProcessStmtK) collect(s);
  };
  for (const vhpiHandleT& p : packages()) collect(p);
  collect(root());

  struct Case {
    const char* key;
    void* want;
  };
  const Case cases[] = {
      {":work:pkg:ps/ps", &fx::statics().ps},
      {":top/delays", &fx::top.delays},
      {":top/bigs", &fx::top.bigs},
      {":top:s/s", &fx::top.s},
      {":top:v/v", &fx::top.v},
      {":top:u1/w", &fx::ent1.w},
      {":top:u1:a/a", &fx::ent1.a},
      {":top:u1:b/b", &fx::ent1.b},
      {":top:u2:e/e", &fx::ent2.e},
      {":top:u2:t/t", &fx::ent2.t},
      {":top:g_on:gs/gs", &fx::g_on_mem.gs},
      {":top:gen(5):fs/fs", &fx::gen_iters[0].fs},
      {":top:gen(3):fs/fs", &fx::gen_iters[2].fs},
      {":top:b1:bs/bs", &fx::top.b1.bs},
      {":top:b1:bg:bgs/bgs", &fx::bg_mem_.bgs},
  };
  for (const Case& c : cases) EXPECT_EQ(addr[c.key], c.want) << c.key;
  EXPECT_NE(addr[":top:u1:a/a"], static_cast<void*>(&fx::top.u1.a));
  // The 31 objects are ps, five generics and five signals of top, seven objects in each of u1 and
  // u2, gs, three fs, bs and bgs: 1 + 10 + 14 + 1 + 3 + 1 + 1. Two objects that collided under one
  // key would lower the count.
  EXPECT_EQ(addr.size(), 31u);
}

TEST(Hierarchy, ForGenerateIterations) {
  std::vector<vhpiHandleT> iters;
  // The blocks g_off, gnull and gpend must not turn up as regions. For gpend this is not a matter
  // of an empty range: its length is 2 in the addressing tests below.
  for (const vhpiHandleT& r : scan_all(vhpiInternalRegions, root())) {
    EXPECT_NE(r.ctxt.block, &fx::g_off);
    EXPECT_NE(r.ctxt.block, &fx::gnull);
    EXPECT_NE(r.ctxt.block, &fx::gpend);
    if (r.ctxt.block == &fx::gen) iters.push_back(r);
  }
  // Fatal, because the loop and the checks after it index iters up to 2.
  ASSERT_EQ(iters.size(), 3u);
  // Iterations come in storage order, which is the order of the range: gen_iters[0] belongs to
  // gen(5), [1] to gen(4) and [2] to gen(3).
  for (int k = 0; k < 3; k++) {
    EXPECT_EQ(iters[k].ctxt.base, &fx::gen_iters[k]);
    EXPECT_STREQ(avhpi_get_base_name(iters[k]), "gen");
    // The iteration scheme of a for-generate is a constant handle for its parameter. The record
    // gen_i is shared by the iterations, and the context of the handle selects which copy of the
    // value the address points to.
    vhpiHandleT it = rel1(vhpiIterScheme, iters[k]);
    EXPECT_EQ(it.kind, vhpiConstDeclK);
    EXPECT_EQ(it.obj, &fx::gen_i);
    EXPECT_EQ(avhpi_get_address(it), &fx::gen_iters[k].i);
    EXPECT_EQ(rel1(vhpiSubtype, it).atype, fx::gen_i.obj_type);
  }
  // Iterations are regions of their own.
  EXPECT_EQ(scan_all(vhpiDecls, iters[1]).size(), 1u);
  EXPECT_EQ(str(vhpiFullNameP, region(iters[1], "fp")), ":top:gen(4):fp");
}

TEST(Hierarchy, DeclarationPhases) {
  // The architecture alone: no generics of the entity.
  vhpiHandleT a = rel1(vhpiDesignUnit, root());
  // Starting from the design unit leaves out the phase that lists the entity. The root gives 13
  // declarations: the generics delays, counts, tbl, rows and bigs, then eight of the architecture,
  // so state comes first here and the count is five lower.
  std::vector<vhpiHandleT> own = scan_all(vhpiDecls, a);
  ASSERT_FALSE(own.empty());
  EXPECT_STREQ(avhpi_get_base_name(own[0]), "state");
  EXPECT_EQ(own.size(), scan_all(vhpiDecls, root()).size() - 5);
  // The entity, as the primary unit of the architecture.
  vhpiHandleT e = rel1(vhpiPrimaryUnit, a);
  EXPECT_EQ(e.kind, vhpiEntityDeclK);
  EXPECT_EQ(e.ctxt.base, &fx::top);
  EXPECT_EQ(e.ctxt.block, &fx::entity_top);
  EXPECT_EQ(str(vhpiFullNameP, e), ":top");
  // A package body lists the declarations of its package first.
  vhpiHandleT body{.kind = vhpiPackInstK, .ctxt = {nullptr, &fx::pkg_body}};
  std::vector<vhpiHandleT> d = scan_all(vhpiDecls, body);
  // Ten declarations of pkg, std_ulogic to ps, and then pbs of the body at index 10. The handle is
  // put together by hand with a null base, which is enough because package objects are located by
  // their static address. The full name of pbs uses the package path and says nothing of the body.
  ASSERT_EQ(d.size(), 11u);
  EXPECT_STREQ(avhpi_get_base_name(d[0]), "std_ulogic");
  EXPECT_EQ(d[10].obj, &fx::pbs_sig);
  EXPECT_EQ(avhpi_get_address(d[10]), &fx::statics().pbs);
  EXPECT_EQ(str(vhpiLibLogicalNameP, body), "work");
  EXPECT_EQ(str(vhpiFullNameP, d[10]), ":work:pkg:pbs");
}

TEST(Hierarchy, UnboundInstanceHasNothingInside) {
  vhpiHandleT u3 = region(root(), "u3");
  vhpiHandleT it;
  // Both iterators are created without an error and are simply empty. This differs from a refused
  // relation, and it lets walk treat u3 like the other instances. The component name is known even
  // though no entity is bound.
  ASSERT_EQ(vhpi_iterator(vhpiDecls, u3, it), AvhpiErrorOk);
  EXPECT_TRUE(scan_all(it).empty());
  ASSERT_EQ(vhpi_iterator(vhpiInternalRegions, u3, it), AvhpiErrorOk);
  EXPECT_TRUE(scan_all(it).empty());
  EXPECT_EQ(str(vhpiCompNameP, u3), "comp");
}

// ---------------------------------------------------------------------
// Iterators.

TEST(Iterators, RefusedRelationsAndKinds) {
  vhpiHandleT s = decl(root(), "s");
  vhpiHandleT p0 = region(root(), "p0");
  struct Case {
    const char* what;
    vhpiOneToManyT rel;
    vhpiHandleT ref;
    AvhpiErrorT err;
  };
  // Two kinds of refusal are told apart. NotImplemented stands for a relation that does not apply
  // to the kind of handle, or is not handled at all. BadRel is given for a generic, where indexed
  // names are accepted in principle but this one has no elements.
  const Case cases[] = {
      {"decls of a signal", vhpiDecls, s, AvhpiErrorNotImplemented},
      {"regions of a process", vhpiInternalRegions, p0, AvhpiErrorNotImplemented},
      {"regions of a package", vhpiInternalRegions, package("pkg"), AvhpiErrorNotImplemented},
      {"indexed names of a signal", vhpiIndexedNames, s, AvhpiErrorNotImplemented},
      {"indexed names of a scalar generic", vhpiIndexedNames, decl(region(root(), "u1"), "w"),
       AvhpiErrorBadRel},
      {"an unhandled relation", vhpiSigDecls, root(), AvhpiErrorNotImplemented},
      {"constraints", vhpiConstraints, rel1(vhpiSubtype, s), AvhpiErrorNotImplemented},
  };
  for (const Case& c : cases) {
    // The result starts as a valid handle, so the null check below proves that a refusal clears it
    // and does not merely leave an unset handle alone.
    vhpiHandleT res = root();
    EXPECT_EQ(vhpi_iterator(c.rel, c.ref, res), c.err) << c.what;
    EXPECT_EQ(res, null_handle) << c.what;
  }
}

TEST(Iterators, ScanOfANonIteratorAndEndIsSticky) {
  vhpiHandleT r = root();
  vhpiHandleT res = r;
  // Scanning something that is not an iterator clears the result, in contrast to the end of an
  // iteration, which leaves the result as it was. Code that tests the handle and not the error
  // code would mistake the second case for another element.
  EXPECT_EQ(vhpi_scan(r, res), AvhpiErrorHandle);
  EXPECT_EQ(res, null_handle);

  vhpiHandleT it;
  ASSERT_EQ(vhpi_iterator(vhpiInternalRegions, region(root(), "b1"), it), AvhpiErrorOk);
  vhpiHandleT bp, bg;
  EXPECT_EQ(vhpi_scan(it, bp), AvhpiErrorOk);
  EXPECT_EQ(vhpi_scan(it, bg), AvhpiErrorOk);
  EXPECT_EQ(bg.ctxt.block, &fx::bg);
  // Block b1 has two inner regions, bp and bg, both already taken. Scanning twice more shows that
  // the iterator stays at its end and neither restarts nor runs on.
  for (int k = 0; k < 2; k++) {
    res = r;
    EXPECT_EQ(vhpi_scan(it, res), AvhpiErrorIteratorEnd);
    EXPECT_EQ(res, r);  // untouched at the end
  }
}

// The iterator and the result may be the same handle.
TEST(Iterators, ResultMayReplaceItsReference) {
  // Reference and result are the same variable here, so the interface has to take what it needs
  // from the reference before it writes the result. Clearing the result first would lose the root.
  vhpiHandleT h = root();
  ASSERT_EQ(vhpi_iterator(vhpiInternalRegions, h, h), AvhpiErrorOk);
  EXPECT_EQ(h.kind, vhpiIteratorK);
  EXPECT_EQ(h.ctxt.block, &fx::arch);
  vhpiHandleT u1;
  ASSERT_EQ(vhpi_scan(h, u1), AvhpiErrorOk);
  // The same aliasing for an instance. The iterator already points into the memory of the bound
  // entity, ent1, and not into the component area inside top.
  ASSERT_EQ(vhpi_iterator(vhpiDecls, u1, u1), AvhpiErrorOk);
  EXPECT_EQ(u1.ctxt.base, &fx::ent1);
  EXPECT_EQ(u1.it2, 1u);
}

// ---------------------------------------------------------------------
// Strings.

TEST(Strings, Properties) {
  vhpiHandleT r = root();
  vhpiHandleT a = rel1(vhpiDesignUnit, r);
  vhpiHandleT u1 = region(r, "u1");
  vhpiHandleT u2 = region(r, "u2");
  vhpiHandleT s = decl(r, "s");
  vhpiHandleT gen = region(r, "gen(4)");
  struct Case {
    const char* what;
    vhpiStrPropertyT prop;
    vhpiHandleT h;
    const char* want;
  };
  // vhpi_get_str reports no error code, so a property that does not apply gives an empty string:
  // the library of the root, the component of u2, which instantiates an entity directly, or a
  // property that is not handled. Design units share the full name of their instance, ":top" for
  // both the root and its architecture.
  const Case cases[] = {
      {"root name", vhpiNameP, r, "top"},
      {"root full name", vhpiFullNameP, r, ":top"},
      {"architecture", vhpiNameP, a, "arch"},
      {"architecture full name", vhpiFullNameP, a, ":top"},
      {"entity", vhpiNameP, rel1(vhpiPrimaryUnit, a), "top"},
      {"entity library", vhpiLibLogicalNameP, rel1(vhpiPrimaryUnit, a), "work"},
      {"architecture library", vhpiLibLogicalNameP, a, "work"},
      {"package library", vhpiLibLogicalNameP, package("std_logic_1164"), "ieee"},
      {"root library", vhpiLibLogicalNameP, r, ""},
      {"instance label", vhpiNameP, u1, "u1"},
      {"instance full name", vhpiFullNameP, u1, ":top:u1"},
      {"component name", vhpiCompNameP, u1, "comp"},
      {"entity instantiation has no component", vhpiCompNameP, u2, ""},
      {"component name of a signal", vhpiCompNameP, s, ""},
      {"unbound instance full name", vhpiFullNameP, region(r, "u3"), ":top:u3"},
      {"port full name", vhpiFullNameP, decl(u1, "b"), ":top:u1:b"},
      {"generic full name is its region's", vhpiFullNameP, decl(u1, "w"), ":top:u1"},
      {"for-generate", vhpiNameP, gen, "gen(4)"},
      {"for-generate full name", vhpiFullNameP, gen, ":top:gen(4)"},
      {"process in a block", vhpiFullNameP, region(region(r, "b1"), "bp"), ":top:b1:bp"},
      {"subtype indication", vhpiNameP, rel1(vhpiSubtype, s), ""},
      {"iterator", vhpiNameP, rel1(vhpiIterScheme, gen), ""},
      {"unhandled property", vhpiKindStrP, s, ""},
      {"null handle", vhpiFullNameP, null_handle, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(str(c.prop, c.h), c.want) << c.what;
}

TEST(Strings, ShortBufferGetsThePrefixAndTheFullLength) {
  vhpiHandleT r = root();
  struct Case {
    vhpiStrPropertyT prop;
    vhpiHandleT h;
    int32_t size;
    const char* full;
  };
  // The sizes cover a cut in the middle of a plain name, a name with an iteration suffix and a
  // composed path, then an empty buffer and an exact fit. For "std_logic_1164" with size 5 the
  // buffer gets "std_l" and the call returns 14.
  const Case cases[] = {
      {vhpiNameP, package("std_logic_1164"), 5, "std_logic_1164"},
      {vhpiNameP, region(r, "gen(3)"), 4, "gen(3)"},
      {vhpiFullNameP, decl(region(r, "u1"), "b"), 6, ":top:u1:b"},
      {vhpiNameP, r, 0, "top"},
      {vhpiNameP, r, 3, "top"},
  };
  for (const Case& c : cases) {
    char buf[32];
    // The filler shows how far the call wrote. After the kept characters the next byte must still
    // be '#', so neither an extra character nor a terminating zero was stored, even when the name
    // fits exactly.
    std::memset(buf, '#', sizeof buf);
    auto len = static_cast<int32_t>(std::strlen(c.full));
    EXPECT_EQ(vhpi_get_str(c.prop, c.h, buf, c.size), len) << c.full;
    int32_t kept = std::min(len, c.size);
    EXPECT_EQ(std::string(buf, static_cast<size_t>(kept)),
              std::string(c.full, static_cast<size_t>(kept)));
    EXPECT_EQ(buf[kept], '#') << c.full;
  }
}

// ---------------------------------------------------------------------
// Relations.

TEST(Relations, RecordToHandle) {
  struct Case {
    tarn_rti_access rti;
    vhpiClassKindT want;
  };
  // The handle kind does not follow the record kind one to one. The subtype word_s is presented as
  // an array type, whereas nibble_s, also an array subtype, stays a subtype. A base integer type,
  // a constant, a process and an instance have no handle through this conversion and give the null
  // handle.
  const Case cases[] = {
      {&fx::s_sig.common, vhpiSigDeclK},
      {&fx::a_p.common, vhpiPortDeclK},
      {&fx::w_g.common, vhpiGenericDeclK},
      {&fx::state_t.common, vhpiEnumTypeDeclK},
      {&std__standard__boolean__RTI.common, vhpiEnumTypeDeclK},
      {&fx::time_p.common, vhpiPhysTypeDeclK},
      {&fx::dist_t.common, vhpiPhysTypeDeclK},
      {&fx::std_logic_vector_t.common, vhpiArrayTypeDeclK},
      {&fx::natural_s.common, vhpiSubtypeDeclK},
      {&fx::word_s.common, vhpiArrayTypeDeclK},  // shares its base type's name
      {&fx::nibble_s.common, vhpiSubtypeDeclK},
      {&fx::v_st.common, vhpiSubtypeDeclK},  // anonymous
      {&fx::integer_t.common, vhpiUndefined},
      {&fx::c_const.common, vhpiUndefined},
      {&fx::p0.common, vhpiUndefined},
      {&fx::u1.common, vhpiUndefined},
  };
  rti_context c = top_ctxt();
  for (const Case& k : cases) {
    vhpiHandleT h = rti_to_handle(k.rti, c);
    EXPECT_EQ(h.kind, k.want) << kind_name(k.want);
    // A recognized record keeps the context it was converted in, since addresses and bounds are
    // worked out from it later. An unrecognized one must leave nothing behind, context included.
    if (k.want == vhpiUndefined)
      EXPECT_EQ(h, null_handle);
    else
      EXPECT_EQ(h.ctxt.block, c.block);
  }
}

TEST(Relations, TypesOfObjects) {
  vhpiHandleT r = root();
  // Follows the chain from signal v: its subtype indication refers to the anonymous subtype, the
  // base type of that is std_logic_vector, and the element subtype is std_logic. The element
  // subtype can be reached from the indication directly or from the array type, with the same
  // record as the result.
  vhpiHandleT v_ind = rel1(vhpiSubtype, decl(r, "v"));
  EXPECT_EQ(v_ind.kind, vhpiSubtypeIndicK);
  EXPECT_EQ(v_ind.atype, &fx::v_st.common);
  EXPECT_EQ(avhpi_get_rti(v_ind), &fx::v_st.common);
  vhpiHandleT slv = rel1(vhpiBaseType, v_ind);
  EXPECT_EQ(slv.kind, vhpiArrayTypeDeclK);
  EXPECT_EQ(slv.atype, &fx::std_logic_vector_t.common);
  EXPECT_EQ(rel1(vhpiBaseType, slv), slv);  // an array type is its own base
  vhpiHandleT el = rel1(vhpiElemSubtype, slv);
  EXPECT_EQ(el.kind, vhpiSubtypeDeclK);
  EXPECT_EQ(el.atype, &fx::std_logic_s.common);
  EXPECT_EQ(rel1(vhpiElemSubtype, v_ind).atype, &fx::std_logic_s.common);
  // For a scalar the base type goes past the subtype: s is declared as std_logic and ends at the
  // enumeration std_ulogic. The type mark of st below is already the enumeration, as st is
  // declared with the type itself.
  vhpiHandleT ul = rel1(vhpiBaseType, rel1(vhpiSubtype, decl(r, "s")));
  EXPECT_EQ(ul.kind, vhpiEnumTypeDeclK);
  EXPECT_EQ(avhpi_get_rti(ul), &fx::std_ulogic_t.common);
  EXPECT_EQ(rel1(vhpiElemSubtype, rel1(vhpiBaseType, decl(r, "rows"))).atype,
            &fx::time_pair_s.common);
  EXPECT_EQ(rel1(vhpiTypeMark, rel1(vhpiSubtype, decl(r, "st"))).kind, vhpiEnumTypeDeclK);
}

TEST(Relations, Refusals) {
  vhpiHandleT r = root();
  vhpiHandleT s = decl(r, "s");
  // Serves as a recognizable old value of the result. It tells the two outcomes apart: the
  // relations that are handled but do not fit the reference leave the result untouched, while a
  // relation that is not handled sets it to null.
  vhpiHandleT marker = rel1(vhpiDesignUnit, r);
  struct Case {
    const char* what;
    vhpiOneToOneT rel;
    vhpiHandleT ref;
    bool cleared;
  };
  const Case cases[] = {
      {"design unit of a signal", vhpiDesignUnit, s, false},
      {"primary unit of the root", vhpiPrimaryUnit, r, false},
      {"iteration scheme of an if-generate", vhpiIterScheme, region(r, "g_on"), false},
      {"subtype of a region", vhpiSubtype, r, false},
      {"type mark of a signal", vhpiTypeMark, s, false},
      {"base type of a 64-bit integer subtype", vhpiBaseType, decl(package("pkg"), "big"), false},
      {"base type of an integer", vhpiBaseType, rel1(vhpiSubtype, decl(region(r, "u1"), "w")),
       false},
      {"base type of an enumeration", vhpiBaseType, rel1(vhpiBaseType, rel1(vhpiSubtype, s)),
       false},
      {"element of a scalar", vhpiElemSubtype, rel1(vhpiSubtype, s), false},
      {"element of a signal", vhpiElemSubtype, decl(r, "v"), false},
      {"an unhandled relation", vhpiUpperRegion, s, true},
  };
  for (const Case& c : cases) {
    vhpiHandleT res = marker;
    EXPECT_EQ(vhpi_handle(c.rel, c.ref, res), AvhpiErrorNotImplemented) << c.what;
    EXPECT_EQ(res, c.cleared ? null_handle : marker) << c.what;
  }
}

TEST(Relations, ModesClassesRecordsAndBaseNames) {
  vhpiHandleT u1 = region(root(), "u1");
  struct ModeCase {
    const char* port;
    vhpiModeT want;
  };
  // The five port modes, and a signal at the end: t is not a port, so asking for its mode gives
  // the error value.
  const ModeCase modes[] = {{"a", vhpiInMode},     {"b", vhpiOutMode},     {"c", vhpiInoutMode},
                            {"d", vhpiBufferMode}, {"e", vhpiLinkageMode}, {"t", vhpiErrorMode}};
  for (const ModeCase& m : modes) EXPECT_EQ(vhpi_get_mode(decl(u1, m.port)), m.want) << m.port;
  // Mode values 0, 6 and 15 in a port record match none of the port modes and must map to the
  // error mode. The handle refers to the record odd, which lives just long enough for the check in
  // the same pass of the loop.
  for (uint8_t bad : {uint8_t{0}, uint8_t{6}, uint8_t{15}}) {
    const tarn_rtin_object odd{
        .common = {.kind = TARN_RTIK_PORT, .depth = 1, .mode = bad, .max_depth = 0},
        .name = "odd",
        .loc = 0,
        .obj_type = &fx::std_logic_s.common};
    EXPECT_EQ(vhpi_get_mode(rti_to_handle(&odd.common, top_ctxt())), vhpiErrorMode) << int{bad};
  }
  vhpiHandleT a = rel1(vhpiDesignUnit, root());
  EXPECT_EQ(vhpi_get_entityclass(a), vhpiArchitectureEC);
  EXPECT_EQ(vhpi_get_entityclass(root()), vhpiErrorEC);

  vhpiHandleT ps = decl(package("pkg"), "ps");
  struct RtiCase {
    vhpiHandleT h;
    tarn_rti_access rti;
    const char* base_name;
  };
  // Records are given for signals, ports and the enumeration, and null for the others in the
  // table, generics and regions included. The base name is the bare name in the record, so an
  // iteration of ge gives "ge" without its suffix. The array type word has no base name here
  // although its vhpiNameP is "word".
  const RtiCase rtis[] = {
      {ps, &fx::ps_sig.common, "ps"},
      {decl(u1, "a"), &fx::a_p.common, "a"},
      {decl(root(), "delays"), nullptr, "delays"},
      {decl(root(), "state"), &fx::state_t.common, "state"},
      {decl(root(), "nibble"), nullptr, "nibble"},
      {decl(root(), "word"), nullptr, nullptr},
      {u1, nullptr, "u1"},
      {root(), nullptr, "top"},
      {a, nullptr, "arch"},
      {package("pkg"), nullptr, "pkg"},
      {region(root(), "ge(?)"), nullptr, "ge"},
      {rel1(vhpiIterScheme, region(root(), "gen(5)")), nullptr, nullptr},
  };
  for (const RtiCase& c : rtis) {
    EXPECT_EQ(avhpi_get_rti(c.h), c.rti) << kind_name(c.h.kind);
    const char* n = avhpi_get_base_name(c.h);
    if (c.base_name == nullptr)
      EXPECT_EQ(n, nullptr);
    else
      EXPECT_STREQ(n, c.base_name);
  }
  // The pointers are compared and not the texts, so the name has to be the one stored in the
  // record and lives as long as the record does.
  EXPECT_EQ(avhpi_get_base_name(ps), fx::ps_sig.name);  // not a copy
  EXPECT_EQ(avhpi_get_context(ps).block, &fx::pkg_work);
  EXPECT_EQ(avhpi_get_address(u1), nullptr);
}

TEST(Relations, CompareHandles) {
  vhpiHandleT r = root();
  vhpiHandleT s_ind = rel1(vhpiSubtype, decl(r, "s"));
  vhpiHandleT a_ind = rel1(vhpiSubtype, decl(region(r, "u2"), "a"));
  vhpiHandleT v_ind = rel1(vhpiSubtype, decl(r, "v"));
  // Comparison looks at the type and not at where the handle came from, so s of top and port a of
  // u2 agree. The same holds below for time_vector, reached once through the generic delays and
  // once as a declaration of pkg.
  EXPECT_TRUE(vhpi_compare_handles(s_ind, a_ind));  // both std_logic, other instance
  EXPECT_FALSE(vhpi_compare_handles(s_ind, v_ind));
  EXPECT_TRUE(vhpi_compare_handles(rel1(vhpiBaseType, decl(r, "delays")),
                                   decl(package("pkg"), "time_vector")));
  vhpiHandleT time_base = rel1(vhpiBaseType, decl(package("standard"), "time"));
  EXPECT_EQ(time_base.kind, vhpiPhysTypeDeclK);
  EXPECT_TRUE(vhpi_compare_handles(time_base, time_base));
  // Different kinds: false, whatever the kinds.
  EXPECT_FALSE(vhpi_compare_handles(decl(r, "s"), s_ind));
  // Kinds are compared first. Neither handle would be accepted in a comparison with its own kind,
  // which ends the run as the internal error cases show, but a pair of different kinds is answered
  // without that.
  EXPECT_FALSE(vhpi_compare_handles(decl(r, "state"), r));
}

// ---------------------------------------------------------------------
// Ranges.

TEST(Ranges, Constraints) {
  vhpiHandleT r = root();
  vhpiHandleT tbl_ind = rel1(vhpiSubtype, decl(r, "tbl"));
  // The second dimension of tbl is 0 to 2. The range handle points straight into the bounds
  // record, at d2, and carries the index type that is needed to interpret it.
  vhpiHandleT d2 = constraint(tbl_ind, 2);
  EXPECT_EQ(d2.kind, vhpiIntRangeK);
  EXPECT_EQ(d2.rng_type, &fx::natural_s.common);
  EXPECT_EQ(d2.rng_addr, &fx::statics().tbl_bounds.d2);
  int32_t v = -1;
  EXPECT_EQ(vhpi_get(vhpiRightBoundP, d2, v), AvhpiErrorOk);
  EXPECT_EQ(v, 2);
  bool up = false;
  EXPECT_EQ(vhpi_get(vhpiIsUpP, d2, up), AvhpiErrorOk);
  EXPECT_TRUE(up);

  // A boolean index decodes like an 8-bit enumeration.
  vhpiHandleT flags = constraint(rel1(vhpiSubtype, decl(r, "flags")), 1);
  EXPECT_EQ(flags.kind, vhpiEnumRangeK);
  EXPECT_EQ(flags.rng_addr, &fx::statics().flags_bounds);
  // The integer getter refuses an enumeration range with BadRel; bounds_column prints "enum"
  // instead of asking for them.
  EXPECT_EQ(vhpi_get(vhpiLeftBoundP, flags, v), AvhpiErrorBadRel);

  struct Case {
    const char* what;
    vhpiHandleT ref;
    uint32_t index;
    AvhpiErrorT err;
  };
  vhpiHandleT v_ind = rel1(vhpiSubtype, decl(r, "v"));
  // Index 0 and an index past the last dimension are BadIndex, while a reference that has no
  // constraints at all is NotImplemented. For bigs, dimension 2 is refused quietly, but dimension
  // 1, the 64-bit one, ends the run and is therefore tested with the internal errors.
  const Case cases[] = {
      {"index 0", v_ind, 0, AvhpiErrorBadIndex},
      {"past the last dimension", v_ind, 2, AvhpiErrorBadIndex},
      {"scalar subtype", rel1(vhpiSubtype, decl(r, "s")), 1, AvhpiErrorNotImplemented},
      {"not a subtype indication", decl(r, "v"), 1, AvhpiErrorNotImplemented},
      {"array type declaration", decl(r, "word"), 1, AvhpiErrorNotImplemented},
      // After a 64-bit index the bounds are unknown.
      {"unknown bounds", rel1(vhpiSubtype, decl(r, "bigs")), 2, AvhpiErrorNotImplemented},
  };
  for (const Case& c : cases) {
    vhpiHandleT res = r;
    EXPECT_EQ(vhpi_handle_by_index(vhpiConstraints, c.ref, c.index, res), c.err) << c.what;
    EXPECT_EQ(res, null_handle) << c.what;
  }
  vhpiHandleT res = r;
  EXPECT_EQ(vhpi_handle_by_index(vhpiDecls, r, 1, res), AvhpiErrorNotImplemented);
  EXPECT_EQ(res, null_handle);
}

TEST(Ranges, Properties) {
  vhpiHandleT v_rng = constraint(rel1(vhpiSubtype, decl(root(), "v")), 1);
  struct Case {
    vhpiIntPropertyT prop;
    AvhpiErrorT err;
    int32_t value;
  };
  // The integer form of vhpi_get accepts just the two bounds here. The direction belongs to the
  // bool form, which in turn refuses the bounds below, so the type of the output variable decides
  // which properties are valid. The start value -1 must survive a refusal.
  const Case ints[] = {{vhpiLeftBoundP, AvhpiErrorOk, 7},
                       {vhpiRightBoundP, AvhpiErrorOk, 0},
                       {vhpiSizeP, AvhpiErrorNotImplemented, -1},
                       {vhpiIsUpP, AvhpiErrorNotImplemented, -1}};
  for (const Case& c : ints) {
    int32_t v = -1;
    EXPECT_EQ(vhpi_get(c.prop, v_rng, v), c.err) << int{c.prop};
    EXPECT_EQ(v, c.value) << int{c.prop};
  }
  // Starts as true because the range is 7 downto 0: the false that follows must have been written
  // by the call.
  bool up = true;
  EXPECT_EQ(vhpi_get(vhpiIsUpP, v_rng, up), AvhpiErrorOk);
  EXPECT_FALSE(up);
  EXPECT_EQ(vhpi_get(vhpiLeftBoundP, v_rng, up), AvhpiErrorNotImplemented);
  int32_t v = 0;
  EXPECT_EQ(vhpi_get(vhpiLeftBoundP, root(), v), AvhpiErrorBadRel);
  EXPECT_EQ(vhpi_get(vhpiIsUpP, decl(root(), "v"), up), AvhpiErrorBadRel);
  // A range of another base type than a 32-bit integer.
  vhpiHandleT odd = v_rng;
  // A copy of a valid integer range with its type exchanged for the 64-bit subtype. The kind still
  // says integer range, so the refusal has to come from checking the base type, without which a
  // 32-bit bound would be read from a range of another layout.
  odd.rng_type = &fx::big_s.common;
  EXPECT_EQ(vhpi_get(vhpiLeftBoundP, odd, v), AvhpiErrorNotImplemented);
}

// ---------------------------------------------------------------------
// Elements of array generics.

TEST(IndexedNames, IterationInStorageOrder) {
  vhpiHandleT r = root();
  struct Case {
    const char* generic;
    size_t count;
    void* first;
    size_t stride;
    tarn_rti_access el;
  };
  // The count is the product of the dimensions, 2 times 3 for tbl, and the stride is the size of
  // one element: 8 bytes for a time, 4 for an integer and 16 for rows, whose elements are pairs of
  // times. Creating the iterator succeeds for bigs too, with zero elements.
  const Case cases[] = {
      {"delays", 3, &fx::top.delays, 8, &fx::time_s.common},
      {"counts", 4, &fx::top.counts, 4, &fx::integer_s.common},
      {"tbl", 6, &fx::top.tbl, 8, &fx::time_s.common},
      {"rows", 2, &fx::top.rows, 16, &fx::time_pair_s.common},
      {"bigs", 0, &fx::top.bigs, 8, &fx::time_s.common},  // bounds not decodable
  };
  for (const Case& c : cases) {
    vhpiHandleT it;
    ASSERT_EQ(vhpi_iterator(vhpiIndexedNames, decl(r, c.generic), it), AvhpiErrorOk);
    EXPECT_EQ(it.kind, AvhpiNameIteratorK);
    // The element count is checked on the fresh iterator, before the scan, and then against the
    // number of handles the scan delivers.
    EXPECT_EQ(it.n_idx, c.count) << c.generic;
    std::vector<vhpiHandleT> els = scan_all(it);
    ASSERT_EQ(els.size(), c.count) << c.generic;
    for (size_t k = 0; k < els.size(); k++) {
      EXPECT_EQ(els[k].kind, vhpiIndexedNameK);
      // Elements lie one after another without regard to the dimensions, so element k is at the
      // first address plus k strides. Element 4 of tbl is 32 bytes in.
      EXPECT_EQ(els[k].n_addr, static_cast<char*>(c.first) + k * c.stride) << c.generic << k;
      EXPECT_EQ(els[k].n_type, c.el);
      EXPECT_STREQ(els[k].n_obj->name, c.generic);
    }
  }
  // An element that is itself an array is iterated in turn.
  vhpiHandleT it;
  ASSERT_EQ(vhpi_iterator(vhpiIndexedNames, decl(r, "rows"), it), AvhpiErrorOk);
  vhpiHandleT row0, row1;
  ASSERT_EQ(vhpi_scan(it, row0), AvhpiErrorOk);
  ASSERT_EQ(vhpi_scan(it, row1), AvhpiErrorOk);
  // An element handle serves as the reference of a further iteration. The second row starts 16
  // bytes into rows, and its two times follow at 8 bytes from each other. These are scalars, so
  // going one level deeper is refused.
  std::vector<vhpiHandleT> inner = scan_all(vhpiIndexedNames, row1);
  ASSERT_EQ(inner.size(), 2u);
  EXPECT_EQ(inner[0].n_addr, &fx::top.rows[1][0]);
  EXPECT_EQ(inner[1].n_addr, &fx::top.rows[1][1]);
  EXPECT_EQ(inner[1].n_type, &fx::time_s.common);
  EXPECT_EQ(vhpi_iterator(vhpiIndexedNames, inner[0], it), AvhpiErrorBadRel);
}

TEST(IndexedNames, ByIndex) {
  vhpiHandleT r = root();
  struct Case {
    const char* generic;
    uint32_t index;
    void* want;
    tarn_rti_access el;
  };
  // The index is flat and starts at 0, with the last dimension running fastest. For tbl with rows
  // of three, index 4 is row 4 / 3 = 1 and column 4 % 3 = 1. For rows the index selects a whole
  // pair, not a single time.
  const Case cases[] = {
      {"delays", 0, &fx::top.delays[0], &fx::time_s.common},
      {"delays", 2, &fx::top.delays[2], &fx::time_s.common},
      {"tbl", 4, &fx::top.tbl[1][1], &fx::time_s.common},
      {"rows", 1, &fx::top.rows[1], &fx::time_pair_s.common},
      {"counts", 3, &fx::top.counts[3], &fx::integer_s.common},
  };
  for (const Case& c : cases) {
    vhpiHandleT h;
    ASSERT_EQ(vhpi_handle_by_index(vhpiIndexedNames, decl(r, c.generic), c.index, h), AvhpiErrorOk);
    EXPECT_EQ(h.kind, vhpiIndexedNameK);
    EXPECT_EQ(h.n_addr, c.want) << c.generic << c.index;
    EXPECT_EQ(h.n_idx, c.index);
    EXPECT_EQ(h.n_type, c.el);
    EXPECT_EQ(h.ctxt.block, &fx::arch);
  }
  // The base type of an element of rows: the array type of its subtype.
  vhpiHandleT row;
  ASSERT_EQ(vhpi_handle_by_index(vhpiIndexedNames, decl(r, "rows"), 1, row), AvhpiErrorOk);
  EXPECT_EQ(rel1(vhpiBaseType, row).atype, &fx::time_vector_t.common);

  // A generic whose type is the unconstrained time_vector itself, so no bounds can be found for
  // it. It borrows the location of delays to have a valid offset; what is refused is the missing
  // constraint.
  const tarn_rtin_object open_g{
      .common = {.kind = TARN_RTIK_GENERIC, .depth = 1, .mode = 0, .max_depth = 0},
      .name = "open",
      .loc = offsetof(fx::top_mem, delays),
      .obj_type = &fx::time_vector_t.common};
  struct Refusal {
    const char* what;
    vhpiHandleT ref;
    AvhpiErrorT err;
  };
  // The scalar generic is NotImplemented here, whereas asking for an iterator over its indexed
  // names gives BadRel. Code that acts on the error code has to know which of the two calls it
  // made.
  const Refusal refusals[] = {
      {"a signal", decl(r, "v"), AvhpiErrorNotImplemented},
      {"a scalar generic", decl(region(r, "u1"), "w"), AvhpiErrorNotImplemented},
      {"an unconstrained generic", rti_to_handle(&open_g.common, top_ctxt()), AvhpiErrorBadRel},
  };
  for (const Refusal& c : refusals) {
    vhpiHandleT res = r;
    EXPECT_EQ(vhpi_handle_by_index(vhpiIndexedNames, c.ref, 0, res), c.err) << c.what;
    EXPECT_EQ(res, null_handle) << c.what;
  }
}

// Indexes outside the elements are refused, so that no caller writes past
// the generic; the last element is still reached.
TEST(IndexedNames, ByIndexOutsideTheElements) {
  vhpiHandleT r = root();
  struct Case {
    const char* generic;
    uint32_t index;
    AvhpiErrorT err;
  };
  // Both sides of each limit are tried: 2 and 3 for the three delays, 5 and 6 for the six elements
  // of tbl, 1 and 2 for the two rows. A negative index arrives as 4294967295 and must fail the
  // comparison instead of wrapping in the address computation.
  const Case cases[] = {
      {"delays", 2, AvhpiErrorOk},  // 3 elements
      {"delays", 3, AvhpiErrorBadIndex},  // the element count
      {"delays", static_cast<uint32_t>(-1), AvhpiErrorBadIndex},
      {"delays", 1000, AvhpiErrorBadIndex},
      {"tbl", 5, AvhpiErrorOk},  // 2 x 3 elements
      {"tbl", 6, AvhpiErrorBadIndex},
      {"rows", 1, AvhpiErrorOk},  // 2 elements that are arrays
      {"rows", 2, AvhpiErrorBadIndex},
      {"bigs", 0, AvhpiErrorBadIndex},  // bounds not decodable: no element
  };
  for (const Case& c : cases) {
    vhpiHandleT res = r;
    EXPECT_EQ(vhpi_handle_by_index(vhpiIndexedNames, decl(r, c.generic), c.index, res), c.err)
        << c.generic << " " << c.index;
    if (c.err != AvhpiErrorOk) {
      EXPECT_EQ(res, null_handle) << c.generic << " " << c.index;
    }
  }
}

TEST(IndexedNames, PutValueOnlyIntoTimeElements) {
  vhpiHandleT r = root();
  vhpiHandleT d1;
  ASSERT_EQ(vhpi_handle_by_index(vhpiIndexedNames, decl(r, "delays"), 1, d1), AvhpiErrorOk);
  // Keeps the neighbours of the written element, to show that the store covers exactly its own 8
  // bytes. The value written, 123456789012345, does not fit 32 bits, so a truncated store would be
  // noticed as well.
  int64_t before[3] = {fx::top.delays[0], fx::top.delays[1], fx::top.delays[2]};
  EXPECT_EQ(vhpi_put_value(d1, 123456789012345), AvhpiErrorOk);
  EXPECT_EQ(fx::top.delays[0], before[0]);
  EXPECT_EQ(fx::top.delays[1], 123456789012345);
  EXPECT_EQ(fx::top.delays[2], before[2]);
  // Puts the old value back because fx::top is shared with the other tests.
  fx::top.delays[1] = before[1];

  std::vector<vhpiHandleT> counts = scan_all(vhpiIndexedNames, decl(r, "counts"));
  ASSERT_EQ(counts.size(), 4u);
  // An integer element is 4 bytes wide, so storing a 64-bit time there would overwrite the next
  // one. The refusal must leave the values 1 to 4 as the elaboration set them.
  for (const vhpiHandleT& c : counts) EXPECT_EQ(vhpi_put_value(c, 99), AvhpiErrorHandle);
  for (int k = 0; k < 4; k++) EXPECT_EQ(fx::top.counts[k], k + 1);

  std::vector<vhpiHandleT> rows = scan_all(vhpiIndexedNames, decl(r, "rows"));
  // An element that is itself an array is refused with the same code as an integer element. The
  // generic as a whole is not an element handle and gets NotImplemented.
  EXPECT_EQ(vhpi_put_value(rows[0], 1), AvhpiErrorHandle);
  EXPECT_EQ(fx::top.rows[0][0], 100 * 1000000);
  EXPECT_EQ(vhpi_put_value(decl(r, "delays"), 1), AvhpiErrorNotImplemented);
  EXPECT_EQ(fx::top.delays[0], before[0]);
}

// ---------------------------------------------------------------------
// Internal errors.

TEST(InternalErrors, Messages) {
  vhpiHandleT r = root();
  vhpiHandleT state = decl(r, "state");
  vhpiHandleT bigs_ind = rel1(vhpiSubtype, decl(r, "bigs"));
  // A package record whose parent is another package where a library is expected. Looking up its
  // library name has nothing valid to report.
  const tarn_rtin_block orphan{
      .common = {.kind = TARN_RTIK_PACKAGE, .depth = 1, .mode = 0, .max_depth = 0},
      .name = "orphan",
      .loc = 0,
      .parent = &fx::pkg_work.common,
      .size = 0,
      .nbr_child = 0,
      .children = nullptr,
  };
  struct Case {
    const char* message;
    std::function<void()> run;
  };
  // Each entry is a call that must end the program. Several need a hand-made handle or record,
  // because the usual relations do not lead to such a combination. The entries capture handles of
  // the test by reference and run while those are alive.
  const Case cases[] = {
      {"vhpi_scan_decls",
       [] {
         // Only architectures and packages have a first phase.
         vhpiHandleT odd{.kind = vhpiRootInstK, .ctxt = {&fx::top.b1, &fx::b1}};
         vhpiHandleT it, h;
         // Creating the iterator is not what fails: the context is looked at when the first
         // declaration is scanned.
         vhpi_iterator(vhpiDecls, odd, it);
         vhpi_scan(it, h);
       }},
      {"vhpi_compare_handles", [&] { vhpi_compare_handles(state, state); }},
      {"vhpi_compare_handles", [&] { vhpi_compare_handles(r, r); }},
      {"add_index", [] { add_index(&fx::top.s, &fx::s_sig, &fx::time_s.common, 1); }},
      {"add_index",
       [] { add_index(&fx::top.delays, &fx::delays_g, &fx::std_logic_vector_t.common, 1); }},
      {"vhpi_handle_by_index/constraint",
       [&] {
         vhpiHandleT h;
         vhpi_handle_by_index(vhpiConstraints, bigs_ind, 1, h);
       }},
      {"VhpiLibLogicalNameP",
       [&] {
         vhpiHandleT p{.kind = vhpiPackInstK, .ctxt = {nullptr, &orphan}};
         char buf[8];
         vhpi_get_str(vhpiLibLogicalNameP, p, buf, 8);
       }},
      {"loc_to_addr", [] { ra::loc_to_addr(2, 0, top_ctxt()); }},
  };
  // The call runs in a child process, so its exit does not stop the tests. The pattern is anchored
  // at both ends: the message must be the whole of standard error, and the exit status must be 1.
  for (const Case& c : cases)
    EXPECT_EXIT(c.run(), testing::ExitedWithCode(1),
                std::string("^tarn_design:internal error: ") + c.message + "\n$")
        << c.message;
}

// ---------------------------------------------------------------------
// std_ulogic.

TEST(SearchTypes, FindsIeeeStdUlogicOnce) {
  using namespace orb::rtis_types;
  orb::rtis_types::search_types_rti();
  EXPECT_EQ(ieee_std_logic_1164_std_ulogic_rti_ptr, &fx::std_ulogic_t.common);  // not work.pkg's
  // The search does its work once per process. With the pointer reset by hand a second call leaves
  // it null, which shows that the first result is kept and not computed again.
  ieee_std_logic_1164_std_ulogic_rti_ptr = nullptr;
  search_types_rti();
  EXPECT_EQ(ieee_std_logic_1164_std_ulogic_rti_ptr, nullptr);
  // Restores the pointer for the rest of the process, as no later search would do it.
  ieee_std_logic_1164_std_ulogic_rti_ptr = &fx::std_ulogic_t.common;
}

// Designs of other package sets, each searched in a fresh process.
const tarn_rtin_block pkg_1164_in_work{
    .common = {.kind = TARN_RTIK_PACKAGE, .depth = 1, .mode = 0, .max_depth = 0},
    .name = "std_logic_1164",
    .loc = 0,
    .parent = &fx::lib_work.common,
    .size = fx::pkg_1164.size,
    .nbr_child = fx::pkg_1164.nbr_child,
    .children = fx::pkg_1164.children,
};
// The name begins with the full name of the wanted package, so a comparison of just the first
// characters would accept it. Library and children are the genuine ones, leaving the name as the
// sole difference that matters.
const tarn_rtin_block pkg_long_name{
    .common = {.kind = TARN_RTIK_PACKAGE, .depth = 1, .mode = 0, .max_depth = 0},
    .name = "std_logic_1164_extended",
    .loc = 0,
    .parent = &fx::lib_ieee.common,
    .size = fx::pkg_1164.size,
    .nbr_child = fx::pkg_1164.nbr_child,
    .children = fx::pkg_1164.children,
};
// A different std_ulogic record in a package with the right name and library. Its address tells
// which of two matching packages the search settled on.
const tarn_rti_access decoy_children[] = {&fx::decoy_ulogic_t.common};
const tarn_rtin_block pkg_1164_again{
    .common = {.kind = TARN_RTIK_PACKAGE, .depth = 1, .mode = 0, .max_depth = 0},
    .name = "std_logic_1164",
    .loc = 0,
    .parent = &fx::lib_ieee.common,
    .size = 0,
    .nbr_child = 1,
    .children = decoy_children,
};

// The returned block points into the vector and copies nothing, so the vector has to outlive the
// use of the block and must not grow meanwhile. The reference parameter keeps callers from passing
// a temporary.
tarn_rtin_block top_with(std::vector<tarn_rti_access>& packs) {
  return {.common = {.kind = TARN_RTIK_TOP, .depth = 0, .mode = 0, .max_depth = 0},
          .name = nullptr,
          .loc = 0,
          .parent = &fx::arch.common,
          .size = 0,
          .nbr_child = static_cast<uint32_t>(packs.size()),
          .children = packs.data()};
}

TEST(SearchTypes, OnlyTheExactPackageAndLibrary) {
  // In this style the child starts the test binary anew and does not continue from a fork. The
  // search works once per process, so a forked child could inherit a search already done by an
  // earlier test and would then ignore the replaced package list.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* what;
    std::vector<tarn_rti_access> packs;
    tarn_rti_access want;
  };
  // Null is wanted where nothing matches both names exactly. With two exact matches the later
  // package decides, so the order of the list is part of the case.
  const Case cases[] = {
      {"no packages", {}, nullptr},
      {"in library work", {&pkg_1164_in_work.common}, nullptr},
      {"a longer name", {&pkg_long_name.common}, nullptr},
      {"the last match wins",
       {&fx::pkg_1164.common, &pkg_1164_again.common},
       &fx::decoy_ulogic_t.common},
      {"after a decoy",
       {&pkg_1164_in_work.common, &fx::pkg_work.common, &fx::pkg_1164.common},
       &fx::std_ulogic_t.common},
  };
  for (const Case& c : cases) {
    // The child points the design root at its own package list, searches, and reports through the
    // exit status: 0 for the wanted record, 3 for another. The parent's root pointer is not
    // affected.
    EXPECT_EXIT(
        {
          std::vector<tarn_rti_access> packs = c.packs;
          static tarn_rtin_block alt;
          alt = top_with(packs);
          __tarn_rti_top_ptr = &alt;
          orb::rtis_types::search_types_rti();
          std::exit(orb::rtis_types::ieee_std_logic_1164_std_ulogic_rti_ptr == c.want ? 0 : 3);
        },
        testing::ExitedWithCode(0), "")
        << c.what;
  }
}

// ---------------------------------------------------------------------
// Addressing, names and walks of the design underneath.

rti_context u1_ctxt() { return ra::get_instance_context(&fx::u1, top_ctxt()); }

TEST(RtisAddr, ContextsAndAddresses) {
  // An instance statement leads to the memory of the bound entity paired with its architecture,
  // here ent1 and rtl. An unbound instance such as u3 gives the null context, which callers must
  // test for before they use it.
  rti_context u1 = u1_ctxt();
  EXPECT_EQ(u1.base, &fx::ent1);
  EXPECT_EQ(u1.block, &fx::rtl);
  EXPECT_TRUE(ra::is_null(ra::get_instance_context(&fx::u3, top_ctxt())));

  // The link is the way back: from the entity of an instance to the statement that created it and
  // the context around that statement. The top entity has neither, and this is where a climb
  // through the hierarchy ends.
  ra::instance_link top_link = ra::get_instance_link({&fx::top, &fx::entity_top});
  EXPECT_EQ(top_link.stmt, nullptr);
  EXPECT_TRUE(ra::is_null(top_link.ctxt));
  // The link is taken from the entity context, so an architecture context first has to step to its
  // parent. The memory base stays ent1 in that step; only the describing record changes.
  rti_context ent = ra::get_parent_context(u1);
  EXPECT_EQ(ent.block, &fx::entity_ent);
  ra::instance_link link = ra::get_instance_link(ent);
  EXPECT_EQ(link.stmt, &fx::u1);
  EXPECT_EQ(link.ctxt.base, &fx::top);
  EXPECT_EQ(link.ctxt.block, &fx::arch);

  // A depth-0 location is its own address, whatever the context.
  EXPECT_EQ(ra::loc_to_addr(0, 0x1234, null_context), reinterpret_cast<void*>(0x1234));
  EXPECT_EQ(ra::loc_to_addr(0, fx::ps_sig.loc, u1), &fx::statics().ps);

  rti_context bg{&fx::bg_mem_, &fx::bg};
  rti_context gen4{&fx::gen_iters[1], &fx::gen};
  struct Case {
    const char* what;
    uint8_t depth;
    tarn_rti_loc loc;
    rti_context ctxt;
    void* want;
  };
  // The depth tells at which level of nesting an offset counts, and the search climbs from the
  // given context to that level. From bg, depth 3 is bg itself, depth 2 the block b1 and depth 1
  // the architecture. The opposite, a depth below the context, is an internal error.
  const Case cases[] = {
      {"port through the architecture", 1, fx::a_p.loc, u1, &fx::ent1.a},
      {"port through the entity", 1, fx::a_p.loc, ent, &fx::ent1.a},
      {"signal of the generate", 3, fx::bgs_sig.loc, bg, &fx::bg_mem_.bgs},
      {"signal of the enclosing block", 2, fx::bs_sig.loc, bg, &fx::top.b1.bs},
      {"signal of the architecture", 1, fx::s_sig.loc, bg, &fx::top.s},
      {"iterator of an iteration", 2, fx::gen_i.loc, gen4, &fx::gen_iters[1].i},
      {"range of the for-generate", 1, offsetof(fx::top_mem, gen_range), gen4, &fx::top.gen_range},
      {"process area of rtl", 1, fx::p1.loc, {&fx::ent1.p1, &fx::p1}, &fx::ent1.p1},
  };
  for (const Case& c : cases) EXPECT_EQ(ra::loc_to_addr(c.depth, c.loc, c.ctxt), c.want) << c.what;

  struct LenCase {
    const tarn_rtin_block* gen;
    uint32_t want;
  };
  // The length comes from the range alone: 5 down to 3 gives 3, and a null range gives 0. That
  // gpend has length 2 does not make it visible, as the hierarchy tests expect no region for it.
  const LenCase lens[] = {{&fx::gen, 3}, {&fx::gnull, 0}, {&fx::gpend, 2}, {&fx::ge, 2}};
  for (const LenCase& c : lens)
    EXPECT_EQ(ra::get_for_generate_length(c.gen, top_ctxt()), c.want) << c.gen->name;
}

TEST(RtisAddr, BoundsDecoding) {
  ra::tarn_range_array rngs{};
  // The decoded entries are pointers into the bounds record, not copies, so they are compared by
  // address. The length is 2 for false to true.
  ra::bound_to_range(&fx::statics().flags_bounds, &fx::bool_vector_t, rngs);
  EXPECT_EQ(rngs.range[0], &fx::statics().flags_bounds);
  EXPECT_EQ(ra::range_to_length(rngs.range[0], &std__standard__boolean__RTI.common), 2u);
  ra::bound_to_range(&fx::statics().tbl_bounds, &fx::time_matrix_t, rngs);
  EXPECT_EQ(rngs.range[0], &fx::statics().tbl_bounds.d1);
  EXPECT_EQ(rngs.range[1], &fx::statics().tbl_bounds.d2);
  ra::bound_to_range(&fx::statics().bigs_bounds, &fx::big_matrix_t, rngs);
  EXPECT_EQ(rngs.range[0], nullptr);
  EXPECT_EQ(rngs.range[1], nullptr);  // unknown once one dimension is
  // The natural numbers 0 to 2147483647 are 2147483648 values, one more than an int32_t can hold,
  // so lengths are unsigned. The integer range has 2^32 values, which wraps to 0, so a length of 0
  // does not by itself mean a null range.
  EXPECT_EQ(fx::statics().natural_range.len, 2147483648u);
  EXPECT_EQ(ra::range_to_length(&fx::statics().integer_range, &fx::integer_t.common), 0u);
}

TEST(RtisUtils, PathAndInstanceNames) {
  rti_context u1 = u1_ctxt();
  struct Case {
    rti_context ctxt;
    const char* path;
    const char* inst;
  };
  // The instance form adds the architecture of the top, and for an instance the bound entity and
  // architecture, as in u1@ent(rtl). Blocks, generates and processes read the same in both forms.
  // An entity and its architecture name the same place, so either context gives the same text.
  const Case cases[] = {
      {top_ctxt(), ":top", ":top(arch)"},
      {{&fx::top, &fx::entity_top}, ":top", ":top(arch)"},
      {u1, ":top:u1", ":top(arch):u1@ent(rtl)"},
      {ra::get_parent_context(u1), ":top:u1", ":top(arch):u1@ent(rtl)"},
      {{&fx::ent1.p1, &fx::p1}, ":top:u1:p1", ":top(arch):u1@ent(rtl):p1"},
      {ra::get_instance_context(&fx::u2, top_ctxt()), ":top:u2", ":top(arch):u2@ent(rtl)"},
      {{&fx::gen_iters[1], &fx::gen}, ":top:gen(4)", ":top(arch):gen(4)"},
      {{&fx::ge_iters[1], &fx::ge}, ":top:ge(busy)", ":top(arch):ge(busy)"},
      {{&fx::bg_mem_, &fx::bg}, ":top:b1:bg", ":top(arch):b1:bg"},
      {{&fx::top.b1.bp, &fx::bp}, ":top:b1:bp", ":top(arch):b1:bp"},
      {{&fx::g_on_mem.gp, &fx::gp}, ":top:g_on:gp", ":top(arch):g_on:gp"},
  };
  for (const Case& c : cases) {
    for (bool is_instance : {false, true}) {
      // The name is gathered in a fresh string on each pass and released at the end of it. It is
      // read by address and length, with no terminator assumed.
      rstring r = empty_rstring;
      ru::get_path_name(r, c.ctxt, ':', is_instance);
      EXPECT_EQ(
          std::string(orb::vstrings::get_address(r), static_cast<size_t>(orb::vstrings::length(r))),
          is_instance ? c.inst : c.path);
      orb::vstrings::free(r);
    }
  }
  char buf[64] = {};
  FILE* f = fmemopen(buf, sizeof buf, "w");
  // The stream form uses '.' as its separator and prints the instance name, not the path. As with
  // the other memory streams, the text is complete only after fclose.
  ru::put(f, {&fx::ent1.p1, &fx::p1});
  std::fclose(f);
  EXPECT_STREQ(buf, ".top(arch).u1@ent(rtl).p1");
}

// A position past the last literal prints as "?", in values as in names.
TEST(RtisUtils, EnumerationImagesOutOfRange) {
  struct Case {
    uint8_t pos;
    const char* image;
  };
  const Case cases[] = {{0, "idle"}, {2, "done"}, {3, "?"}, {255, "?"}};
  for (const Case& c : cases) {
    vstring v = empty_vstring;
    value_union val;
    // Clears the whole union before the one byte is set, so the image cannot depend on leftover
    // bytes.
    val.i64 = 0;
    val.e8 = c.pos;
    ru::get_value(v, val, &fx::state_t.common);
    EXPECT_EQ(std::string(v.str, static_cast<size_t>(v.len)), c.image);
    orb::vstrings::free(v);

    // The parameter of a generate iteration is read from memory when the name is built, so
    // changing x changes the path: 2 gives ":top:ge(done)" and 3 gives ":top:ge(?)". The old value
    // is saved because the design is shared.
    uint8_t saved = fx::ge_iters[1].x;
    fx::ge_iters[1].x = c.pos;
    rstring r = empty_rstring;
    ru::get_path_name(r, {&fx::ge_iters[1], &fx::ge}, ':', false);
    EXPECT_EQ(
        std::string(orb::vstrings::get_address(r), static_cast<size_t>(orb::vstrings::length(r))),
        std::string(":top:ge(") + c.image + ")");
    orb::vstrings::free(r);
    fx::ge_iters[1].x = saved;
  }
}

struct Visit {
  std::vector<std::string> names;
  std::function<traverse_result(const char*)> decide = [](const char*) { return TRAVERSE_OK; };
  // Records the name of each visited item in order and then lets decide choose how the traversal
  // goes on. Items of different kinds are read through the object record, which relies on the name
  // following the common header in them.
  traverse_result operator()(rti_context, tarn_rti_access rti) {
    const char* n = reinterpret_cast<const tarn_rtin_object*>(rti)->name;
    names.push_back(n);
    return decide(n);
  }
};

std::vector<std::string> visit(std::function<traverse_result(const char*)> decide,
                               traverse_result* last = nullptr) {
  Visit v;
  v.decide = std::move(decide);
  // The lambda holds a reference to v, so the names end up there even if the traversal copies its
  // callback. A Visit passed directly could be filled in a copy and lost.
  traverse_result r = ru::traverse_blocks(
      top_ctxt(), [&v](rti_context c, tarn_rti_access rti) { return v(c, rti); });
  if (last != nullptr) *last = r;
  return v.names;
}

TEST(RtisUtils, TraverseBlocks) {
  const std::vector<std::string> ent = {"ent", "a", "b", "c", "d", "e", "rtl", "t", "p1"};
  // An entity comes before its ports, then its architecture, then signals and statements.
  // Generics, types and constants are not visited, which is the main difference from the
  // declarations the interface lists. Inactive generates are absent here too.
  std::vector<std::string> want = {"top", "arch", "s", "v", "flags", "st", "w", "u1"};
  want.insert(want.end(), ent.begin(), ent.end());
  want.push_back("u2");
  want.insert(want.end(), ent.begin(), ent.end());
  for (const char* n : {"u3",  "p0", "g_on", "gs", "gp", "gen", "fs", "fp", "gen", "fs", "fp",
                        "gen", "fs", "fp",   "ge", "ge", "b1",  "bs", "bp", "bg",  "bgs"})
    want.push_back(n);
  traverse_result last;
  EXPECT_EQ(visit([](const char*) { return TRAVERSE_OK; }, &last), want);
  EXPECT_EQ(last, TRAVERSE_OK);

  // Skipping the entity still visits the architecture; skipping b1 or an
  // instance prunes what is inside.
  auto skip = [](std::vector<std::string> names) {
    // Captures the list by value because the parameter of the outer lambda is gone by the time the
    // returned one is called.
    return [names](const char* n) {
      for (const std::string& s : names)
        if (s == n) return TRAVERSE_SKIP;
      return TRAVERSE_OK;
    };
  };
  // Skipping top drops nothing, since its architecture is still visited. Skipping u1 removes the
  // nine names of ent below it, while u2 keeps them, and skipping b1 removes bs, bp, bg and bgs.
  // The skipped names themselves still appear, as they are recorded before the decision.
  std::vector<std::string> got = visit(skip({"top", "b1", "u1"}));
  std::vector<std::string> pruned = {"top", "arch", "s", "v", "flags", "st", "w", "u1", "u2"};
  pruned.insert(pruned.end(), ent.begin(), ent.end());
  for (const char* n : {"u3", "p0", "g_on", "gs", "gp", "gen", "fs", "fp", "gen", "fs", "fp", "gen",
                        "fs", "fp", "ge", "ge", "b1"})
    pruned.push_back(n);
  EXPECT_EQ(got, pruned);

  int fs_seen = 0;
  got = visit(
      [&](const char* n) {
        // The counter moves only when the name is fs, because the comparison is evaluated first.
        // The second fs lies in the second iteration of gen, so two gen entries have been seen and
        // the third iteration is not begun. The stop must pass up through the nested regions and
        // become the final result.
        return std::strcmp(n, "fs") == 0 && ++fs_seen == 2 ? TRAVERSE_STOP : TRAVERSE_OK;
      },
      &last);
  EXPECT_EQ(last, TRAVERSE_STOP);
  ASSERT_GE(got.size(), 2u);
  EXPECT_EQ(got.back(), "fs");
  EXPECT_EQ(got[got.size() - 2], "gen");
  EXPECT_EQ(std::count(got.begin(), got.end(), "gen"), 2);
}

TEST(RtisUtils, ForeachScalar) {
  struct Case {
    const char* what;
    tarn_rti_access type;
    void* addr;
    bool is_sig;
    std::vector<std::string> suffixes;
    size_t stride;
  };
  // A signal is held as a pointer per scalar, so its stride is the size of a pointer whatever its
  // type. For plain values the stride is the size of the element, 8 for time and 4 for integer.
  // Suffixes show the declared index values in storage order, so v runs from (7) to (0) and counts
  // starts at (1).
  const Case cases[] = {
      {"v",
       &fx::v_st.common,
       &fx::top.v,
       true,
       {"(7)", "(6)", "(5)", "(4)", "(3)", "(2)", "(1)", "(0)"},
       sizeof(void*)},
      {"flags", &fx::flags_st.common, &fx::top.flags, true, {"(false)", "(true)"}, sizeof(void*)},
      {"w", &fx::word_s.common, &fx::top.w, true, {"(0)", "(1)", "(2)", "(3)"}, sizeof(void*)},
      {"st", &fx::state_t.common, &fx::top.st, true, {""}, sizeof(void*)},
      {"tbl",
       &fx::tbl_st.common,
       &fx::top.tbl,
       false,
       {"(0,0)", "(0,1)", "(0,2)", "(1,0)", "(1,1)", "(1,2)"},
       8},
      {"counts", &fx::counts_st.common, &fx::top.counts, false, {"(1)", "(2)", "(3)", "(4)"}, 4},
      {"bigs", &fx::bigs_st.common, &fx::top.bigs, false, {}, 8},
  };
  for (const Case& c : cases) {
    std::vector<std::string> suffixes;
    std::vector<void*> addrs;
    ru::foreach_scalar(
        top_ctxt(), c.type, c.addr, c.is_sig, [&](void* a, const vstring& s, tarn_rti_access) {
          // A scalar has no suffix and may come with a null string pointer, which must not be
          // handed to std::string.
          suffixes.emplace_back(s.str == nullptr ? ""
                                                 : std::string(s.str, static_cast<size_t>(s.len)));
          addrs.push_back(a);
        });
    // The suffix list also fixes the number of visits, since one address is stored with each
    // suffix. For bigs both lists are empty: without decodable bounds there is nothing to visit.
    EXPECT_EQ(suffixes, c.suffixes) << c.what;
    for (size_t k = 0; k < addrs.size(); k++)
      EXPECT_EQ(addrs[k], static_cast<char*>(c.addr) + k * c.stride) << c.what << k;
  }
}

}  // namespace
