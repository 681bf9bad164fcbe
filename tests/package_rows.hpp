// Table-driven tests of package functions: each row names one compiled
// function, gives its operands as text (vectors as their literal, "" for a
// null vector; integers in decimal; a std_ulogic as its character) and the
// result with the assertion lines the call prints.
#pragma once
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "std_logic_1164.hpp"

namespace package_rows {

inline constexpr char logic_chars[] = "UX01ZWLH-";

// A vector of std_logic (or, with `bits`, of bit) written as its literal,
// indexed (n-1 downto 0) unless bounds are given.
struct vec {
  tarn_range_i32 bounds;
  std::vector<uint8_t> elems;
  explicit vec(const std::string& s, bool bits = false)
      : vec(s, int32_t(s.size()) - 1, DIR_DOWNTO, bits) {}
  vec(const std::string& s, int32_t left, tarn_dir_type dir, bool bits = false) {
    for (char c : s) elems.push_back(bits ? uint8_t(c == '1') : ieee_1164::pos(c));
    auto n = static_cast<int32_t>(s.size());
    int32_t right = dir == DIR_TO ? left + n - 1 : left - n + 1;
    bounds = {left, right, dir, static_cast<uint32_t>(n)};
  }
  tarn_array a() const { return {elems.data(), &bounds}; }
};

template <class T>
T operand(const std::string& s, std::deque<vec>& keep);
template <>
inline tarn_array operand<tarn_array>(const std::string& s, std::deque<vec>& keep) {
  keep.emplace_back(s);
  return keep.back().a();
}
template <>
inline int32_t operand<int32_t>(const std::string& s, std::deque<vec>&) {
  return static_cast<int32_t>(std::stoll(s));
}
template <>
inline uint8_t operand<uint8_t>(const std::string& s, std::deque<vec>&) {
  return ieee_1164::pos(s.at(0));
}

// Vector results print as their elements; a range other than (n-1 downto
// 0), or 2147483647 to 0 when null, follows in brackets.
inline std::string show(tarn_array a) {
  std::string s;
  for (uint32_t i = 0; i < a.bounds->len; i++) s += logic_chars[a.base[i]];
  const tarn_range_i32& b = *a.bounds;
  bool usual = b.len == 0 ? (b.left == INT32_MAX && b.right == 0 && b.dir == DIR_TO)
                          : (b.left == int32_t(b.len) - 1 && b.right == 0 && b.dir == DIR_DOWNTO);
  if (!usual)
    s += " [" + std::to_string(b.left) + (b.dir == DIR_TO ? " to " : " downto ") +
         std::to_string(b.right) + "]";
  return s;
}
inline std::string show(bool b) { return b ? "TRUE" : "FALSE"; }
inline std::string show(int32_t v) { return std::to_string(v); }

using call = std::function<std::string(const std::vector<std::string>&)>;

// The operands of a call, read from their texts.
template <class... A, size_t... I>
std::tuple<A...> operands(const std::vector<std::string>& ops, std::deque<vec>& keep,
                          std::index_sequence<I...>) {
  return std::tuple<A...>{operand<A>(ops.at(I), keep)...};
}

// A call of `f` on operands given as text.
template <class... A>
call fn(void (*f)(tarn_array*, A...)) {
  return [f](const std::vector<std::string>& ops) {
    std::deque<vec> keep;
    auto args = operands<A...>(ops, keep, std::index_sequence_for<A...>{});
    tarn_array res{};
    std::apply([&](A... a) { f(&res, a...); }, args);
    return show(res);
  };
}
template <class R, class... A>
call fn(R (*f)(A...)) {
  return [f](const std::vector<std::string>& ops) {
    std::deque<vec> keep;
    return show(std::apply(f, operands<A...>(ops, keep, std::index_sequence_for<A...>{})));
  };
}

struct Row {
  const char* name;
  call run;
  std::vector<std::string> ops;
  std::string result;
  // The lines printed, each without its location prefix: "(assertion
  // warning): " and the message.
  std::vector<std::string> messages = {};
};

inline std::string escape(const std::string& s) {
  static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
  return std::regex_replace(s, special, R"(\$&)");
}

// Runs every row under a secondary-stack mark; every line printed must be
// SOURCE:LINE:COLUMN:@0ms: followed by the row's next message.
inline void run_rows(const std::vector<Row>& rows, const std::string& source) {
  for (const Row& r : rows) {
    std::string trace = r.name;
    for (const std::string& o : r.ops) trace += " \"" + o + "\"";
    SCOPED_TRACE(trace);
    stack2_mark mark = __tarn_stack2_mark();
    testing::internal::CaptureStderr();
    std::string got = r.run(r.ops);
    std::string err = testing::internal::GetCapturedStderr();
    __tarn_stack2_release(mark);
    EXPECT_EQ(got, r.result);
    std::istringstream lines(err);
    std::string line;
    size_t n = 0;
    while (std::getline(lines, line)) {
      if (n < r.messages.size()) {
        std::regex shape(escape(source) + ":[0-9]+:[0-9]+:@0ms:" + escape(r.messages[n]));
        EXPECT_TRUE(std::regex_match(line, shape)) << line;
      }
      n++;
    }
    EXPECT_EQ(n, r.messages.size()) << err;
  }
}

// Rows whose call ends the run: the exit status is 1 and standard error
// matches `pattern`.
struct FatalRow {
  const char* name;
  call run;
  std::vector<std::string> ops;
  std::string pattern;
};
inline void run_fatal_rows(const std::vector<FatalRow>& rows) {
  __tarn_stack2_mark();
  for (const FatalRow& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EXIT(r.run(r.ops), testing::ExitedWithCode(1), r.pattern);
  }
}

}  // namespace package_rows

namespace package_rows {

// One child of a package body's description: its name and kind, and for a
// constant the address its location must give.
struct BodyChild {
  const char* name;
  uint8_t kind;
  const void* value = nullptr;
};
inline void expect_body(const tarn_rtin_block& body, const tarn_rtin_block& package,
                        const char* name, const std::vector<BodyChild>& children) {
  EXPECT_EQ(body.common.kind, TARN_RTIK_PACKAGE_BODY);
  EXPECT_EQ(body.common.depth, 1);
  EXPECT_EQ(body.parent, &package.common);
  EXPECT_STREQ(body.name, name);
  ASSERT_EQ(body.nbr_child, children.size());
  for (uint32_t i = 0; i < body.nbr_child; i++) {
    SCOPED_TRACE(children[i].name);
    const tarn_rti_common* c = body.children[i];
    EXPECT_EQ(c->kind, children[i].kind);
    EXPECT_EQ(c->depth, 0);
    if (c->kind == TARN_RTIK_CONSTANT) {
      auto* o = reinterpret_cast<const tarn_rtin_object*>(c);
      EXPECT_STREQ(o->name, children[i].name);
      EXPECT_EQ(reinterpret_cast<const void*>(o->loc), children[i].value);
    } else if (c->kind == TARN_RTIK_TYPE_ARRAY) {
      EXPECT_STREQ(reinterpret_cast<const tarn_rtin_type_array*>(c)->name, children[i].name);
    } else {
      EXPECT_STREQ(reinterpret_cast<const tarn_rtin_subtype_array*>(c)->name, children[i].name);
    }
  }
}

}  // namespace package_rows
