#include "orb-dump_select.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "orb-avhpi.hpp"
#include "orb-errors.hpp"
#include "orb-hooks.hpp"
#include "orb-tables.hpp"

namespace orb::dump_select {
namespace {
using namespace orb::avhpi;

struct pattern {
  const char* text;  // in the argument, '!' included
  int32_t len;
  bool exclude;
  bool matched;  // some signal's name matches it
};

// A declaration or a region of the hierarchy, as the writers' walks meet
// it, and the answer for it.
struct entry {
  uintptr_t key[5];  // kind, context base and block, object, instance
  bool dumped;
};

struct State {
  growable_table<pattern, 1> patterns{4};
  bool window = false;
  tarn_time start = 0;
  // Filled by the first question, then sorted by key.
  bool prepared = false;
  growable_table<entry, 0> answers{64};
} st;

void key_of(const vhpiHandleT& h, uintptr_t (&key)[5]) {
  key[0] = h.kind;
  key[1] = reinterpret_cast<uintptr_t>(h.ctxt.base);
  key[2] = reinterpret_cast<uintptr_t>(h.ctxt.block);
  key[3] = reinterpret_cast<uintptr_t>(h.obj);
  key[4] = reinterpret_cast<uintptr_t>(h.inst);
}

bool key_less(const entry& a, const entry& b) {
  return std::lexicographical_compare(a.key, a.key + 5, b.key, b.key + 5);
}

void record(const vhpiHandleT& h, bool dumped) {
  entry e;
  key_of(h, e.key);
  e.dumped = dumped;
  st.answers.append(e);
}

// Included by a pattern, or by default when every pattern excludes, and
// excluded by none. Every pattern is tried, so that each learns whether it
// matches anything.
bool selected(const char* name) {
  bool any_include = false, included = false, excluded = false;
  for (int32_t i = 1; i <= st.patterns.last(); i++) {
    pattern& p = st.patterns[i];
    int32_t skip = p.exclude ? 1 : 0;
    if (!p.exclude) any_include = true;
    if (!match(p.text + skip, static_cast<size_t>(p.len - skip), name)) continue;
    p.matched = true;
    (p.exclude ? excluded : included) = true;
  }
  return (included || !any_include) && !excluded;
}

bool is_scope(vhpiClassKindT k) {
  return k == vhpiBlockStmtK || k == vhpiCompInstStmtK || k == vhpiForGenerateK || k == vhpiIfGenerateK;
}

// Appends the name of `h` as the VCD shows it, after a '.' below the top.
void push_name(std::string& path, const vhpiHandleT& h) {
  if (!path.empty()) path += '.';
  int32_t n = vhpi_get_str(vhpiNameP, h, nullptr, 0);
  size_t at = path.size();
  path.resize(at + static_cast<size_t>(n));
  vhpi_get_str(vhpiNameP, h, path.data() + at, n);
}

// The writers' walk: declarations, then the sub-scopes (none in a
// package). A failed access leaves the rest of the region out, as the
// writers do. Returns whether the region holds a dumped signal.
bool walk(const vhpiHandleT& region, std::string& path, bool package) {
  bool any = false;
  const size_t len = path.size();
  for_each(vhpiDecls, region, [&](const vhpiHandleT& decl) {
    vhpiClassKindT k = vhpi_get_kind(decl);
    if (k != vhpiPortDeclK && k != vhpiSigDeclK) return;
    push_name(path, decl);
    bool dumped = selected(path.c_str());
    record(decl, dumped);
    any = any || dumped;
    path.resize(len);
  });
  if (package) return any;
  for_each(vhpiInternalRegions, region, [&](const vhpiHandleT& sub) {
    if (!is_scope(vhpi_get_kind(sub))) return;
    push_name(path, sub);
    bool dumped = walk(sub, path, false);
    record(sub, dumped);
    any = any || dumped;
    path.resize(len);
  });
  return any;
}

void warn_unmatched() {
  for (int32_t i = 1; i <= st.patterns.last(); i++) {
    const pattern& p = st.patterns[i];
    if (p.matched) continue;
    errors::warning_h();
    astdio::put(stderr, "--dump-signals pattern '");
    astdio::put(stderr, p.text, 0, p.len - 1);
    astdio::put(stderr, "' matches no signal");
    astdio::new_line(stderr);
  }
}

// Also the start hook, so that the warnings come without any writer too.
void prepare() {
  if (st.prepared) return;
  st.prepared = true;
  st.answers.init();
  std::string path;
  vhpiHandleT packs;
  get_package_inst(packs);
  scan_all(packs, [&](const vhpiHandleT& pack) {
    path.clear();
    push_name(path, pack);
    record(pack, walk(pack, path, true));
  });
  vhpiHandleT root;
  get_root_inst(root);
  path.clear();
  walk(root, path, false);
  std::sort(st.answers.table, st.answers.table + st.answers.count(), key_less);
  warn_unmatched();
}

const hooks_type select_hooks{nullptr, nullptr, nullptr, prepare, nullptr};

// `begin` is the whole pattern, `p` where matching goes on.
bool match_from(const char* begin, const char* p, const char* end, const char* s) {
  while (p < end) {
    if (*p == '*') {
      bool levels = p + 1 < end && p[1] == '*';
      const char* rest = p + (levels ? 2 : 1);
      // "**." as whole levels (at the start or after a '.') also stands for
      // none of them.
      if (levels && rest < end && *rest == '.' && (p == begin || p[-1] == '.') &&
          match_from(begin, rest + 1, end, s))
        return true;
      for (const char* t = s;; t++) {
        if (match_from(begin, rest, end, t)) return true;
        if (*t == 0 || (!levels && *t == '.')) return false;
      }
    }
    if (*s == 0 || (*p == '?' ? *s == '.' : *p != *s)) return false;
    p++;
    s++;
  }
  return *s == 0;
}
}  // namespace

bool add_patterns(const char* list) {
  if (st.patterns.table == nullptr) {
    st.patterns.init();
    hooks::register_hooks(&select_hooks);
  }
  for (const char* p = list;;) {
    const char* comma = std::strchr(p, ',');
    auto len = static_cast<int32_t>(comma != nullptr ? comma - p : static_cast<ptrdiff_t>(std::strlen(p)));
    if (len == 0 || (len == 1 && *p == '!')) return false;
    st.patterns.append({p, len, *p == '!', false});
    if (comma == nullptr) return true;
    p = comma + 1;
  }
}

void set_start(tarn_time t) {
  st.window = true;
  st.start = t;
}

bool dumped(const vhpiHandleT& h) {
  if (st.patterns.count() == 0 || h.kind == vhpiRootInstK || h.kind == vhpiProcessStmtK) return true;
  prepare();
  entry probe;
  key_of(h, probe.key);
  const entry* end = st.answers.table + st.answers.count();
  const entry* e = std::lower_bound(const_cast<const entry*>(st.answers.table), end, probe, key_less);
  return e != end && !key_less(probe, *e) && e->dumped;
}

bool has_window() { return st.window; }
bool in_window(tarn_time t) { return t >= st.start; }

bool match(const char* pattern, size_t len, const char* name) {
  return match_from(pattern, pattern, pattern + len, name);
}

}  // namespace orb::dump_select
