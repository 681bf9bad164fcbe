#include "orb-sdf.hpp"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "orb-errors.hpp"

namespace orb::sdf {

mtm_type sdf_mtm = TYPICAL;

namespace {
// The buffer is indexed from 1; buf[buf_len] is always the EOT sentinel.
// A read asks for read_size bytes at `pos`, and `pos` is at most
// max_token + 1 when a read happens, so the buffer never overflows.
constexpr int32_t buf_size = 5121;
constexpr int32_t read_size = 4096;
constexpr int32_t max_token = 1023;  // a token that crosses a read
constexpr char eot = 4;
// Below this exponent every number reads as 0 ps: 2^31 units of at most
// 10^8 ps are less than 10^18.
constexpr int32_t min_exp = -64;

enum sdf_token_kind : uint8_t {
  TOKEN_OPEN_PAREN,
  TOKEN_CLOSE_PAREN,
  TOKEN_QSTRING,
  TOKEN_IDENTIFIER,
  TOKEN_REAL,
  TOKEN_INTEGER,
  TOKEN_SLASH,
  TOKEN_DOT,
  TOKEN_COLON,
  TOKEN_ERROR,
  TOKEN_EOF,
};

// What the timing-check value reader found.
enum tc_form : uint8_t { FORM_EMPTY, FORM_SINGLE, FORM_SELECTED, FORM_UNSELECTED };

struct State {
  FILE* stream = nullptr;
  const char* filename = nullptr;
  const sdf_callbacks* cb = nullptr;
  char buf[buf_size + 1];
  int32_t buf_len = 1;
  int32_t pos = 1;
  int32_t line = 1;
  int32_t line_start = 1;  // only pos - line_start is meaningful
  int32_t ident_start = 0, ident_end = -1;
  int32_t scan_int = 0;
  int32_t scan_exp = 0;
  bool eof = false;  // the last read reached the end of the file
  sdf_context_type ctx;
} st;

[[noreturn]] void error_sdf(const char* msg) {
  errors::error_c(st.filename);
  errors::error_c(":");
  errors::error_c(st.line);
  errors::error_c(":");
  errors::error_c(st.pos - st.line_start);
  errors::error_c(": ");
  errors::error_e(msg);
}

[[noreturn]] void error_bad_character() { error_sdf("bad character in SDF file"); }

[[noreturn]] void error_too_long() {
  errors::error_c("SDF line ");
  errors::error_c(st.line);
  errors::error_e(" is too long");
}

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_white_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
char to_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool at_sentinel() { return st.buf[st.pos] == eot && st.pos == st.buf_len; }

// Appends what the file gives at `pos`; returns the number of bytes read.
int32_t read_sdf() {
  int32_t room = buf_size - st.pos;
  size_t want = static_cast<size_t>(room < read_size ? room : read_size);
  size_t n = std::fread(&st.buf[st.pos], 1, want, st.stream);
  st.eof = n < want;
  st.line_start += st.pos - st.buf_len;
  st.buf_len = st.pos + static_cast<int32_t>(n);
  st.buf[st.buf_len] = eot;
  return static_cast<int32_t>(n);
}

// Moves the unconsumed characters to the start and reads after them.
void refill_buf() {
  int32_t count = st.buf_len - st.pos;
  std::memmove(&st.buf[1], &st.buf[st.pos], static_cast<size_t>(count));
  st.pos = count + 1;
  read_sdf();
  st.pos = 1;
}

// The token being scanned met the sentinel: keep its characters and read
// on. A token that already starts the buffer cannot be kept: it is too
// long, or, at the end of the file, a string left open.
void read_append() {
  int32_t count = st.pos - st.ident_start;
  if (st.ident_start == 1 || count > max_token) error_too_long();
  std::memmove(&st.buf[1], &st.buf[st.ident_start], static_cast<size_t>(count));
  st.ident_start = 1;
  st.pos = count + 1;
  read_sdf();
}

void new_line_at(int32_t next) {
  st.line++;
  st.pos = next;
  st.line_start = next;
}

void skip_spaces() {
  for (;;) {
    if (st.buf_len - st.pos <= 1) refill_buf();
    char c = st.buf[st.pos];
    switch (c) {
      case ' ':
      case '\t': st.pos++; continue;
      case eot:
        if (st.pos != st.buf_len) return;
        refill_buf();
        if (st.buf_len == 1) return;
        continue;
      case '\n': new_line_at(st.pos + (st.buf[st.pos + 1] == '\r' ? 2 : 1)); continue;
      case '\r': new_line_at(st.pos + (st.buf[st.pos + 1] == '\n' ? 2 : 1)); continue;
      case '/':
        if (st.buf[st.pos + 1] != '/') return;
        st.pos += 2;
        for (;;) {
          c = st.buf[st.pos];
          if (c == '\r' || c == '\n') break;
          if (c == eot) {
            if (st.pos != st.buf_len) break;
            refill_buf();
            if (st.buf_len == 1) return;
            continue;
          }
          st.pos++;
        }
        continue;
      default: return;
    }
  }
}

void scan_identifier() {
  st.ident_start = st.pos;
  for (;;) {
    char c = st.buf[st.pos];
    if (is_letter(c) || is_digit(c) || c == '_') {
      st.pos++;
    } else if (at_sentinel() && !st.eof) {
      read_append();
    } else if (c == '\\') {
      error_sdf("escape character not handled");
    } else {
      break;
    }
  }
  st.ident_end = st.pos - 1;
}

void scan_qstring() {
  st.pos++;
  st.ident_start = st.pos;
  for (;;) {
    auto c = static_cast<unsigned char>(st.buf[st.pos]);
    if (c == '"') {
      st.ident_end = st.pos - 1;
      st.pos++;
      return;
    }
    if (at_sentinel()) {
      // A string left open at the end of the file ends here on the next
      // pass: its text then starts at index 1.
      read_append();
    } else if (c == 32 || c == 33 || (c >= 35 && c <= 126)) {
      st.pos++;
    } else {
      error_bad_character();
    }
  }
}

sdf_token_kind scan_number() {
  st.scan_int = 0;
  st.scan_exp = 0;
  bool point = false;
  for (;;) {
    char c = st.buf[st.pos];
    if (is_digit(c)) {
      int32_t d = c - '0';
      if (st.scan_int > (INT32_MAX - d) / 10) error_sdf("number is too large");
      st.scan_int = st.scan_int * 10 + d;
      if (point && st.scan_exp > min_exp) st.scan_exp--;
      st.pos++;
    } else if (c == '.') {
      if (point) error_bad_character();
      point = true;
      st.pos++;
    } else if (at_sentinel() && !st.eof) {
      // The digits so far are in scan_int: nothing to keep.
      st.pos = 1;
      read_sdf();
    } else {
      break;
    }
  }
  return point ? TOKEN_REAL : TOKEN_INTEGER;
}

sdf_token_kind get_token() {
  skip_spaces();
  if (st.buf_len - st.pos <= 4) refill_buf();
  char c = st.buf[st.pos];
  switch (c) {
    case '(': st.pos++; return TOKEN_OPEN_PAREN;
    case ')': st.pos++; return TOKEN_CLOSE_PAREN;
    case '/': st.pos++; return TOKEN_SLASH;
    case '.': st.pos++; return TOKEN_DOT;
    case ':': st.pos++; return TOKEN_COLON;
    case '"': scan_qstring(); return TOKEN_QSTRING;
    default: break;
  }
  if (is_letter(c)) {
    scan_identifier();
    return TOKEN_IDENTIFIER;
  }
  if (is_digit(c)) return scan_number();
  if (c == eot && st.buf_len == 1) return TOKEN_EOF;
  error_bad_character();
}

int32_t ident_length() { return st.ident_end - st.ident_start + 1; }
const char* ident_text() { return &st.buf[st.ident_start]; }

// Exact comparison of the last identifier with an upper-case keyword.
bool is_ident(const char* kw) {
  auto n = static_cast<int32_t>(std::strlen(kw));
  return ident_length() == n && std::memcmp(ident_text(), kw, static_cast<size_t>(n)) == 0;
}

bool is_number(sdf_token_kind t) { return t == TOKEN_INTEGER || t == TOKEN_REAL; }

// The last number in picoseconds. A delay is written as a time in
// femtoseconds, so a number past max_delay_ps is refused where it stands.
int64_t num_to_time() {
  int64_t res = static_cast<int64_t>(st.scan_int) * st.ctx.timescale;
  for (; st.scan_exp < 0; st.scan_exp++) res /= 10;
  if (res > max_delay_ps) error_sdf("number is too large");
  return res;
}

void expect(sdf_token_kind want, const char* msg) {
  if (get_token() != want) error_sdf(msg);
}
void expect_cp() { expect(TOKEN_CLOSE_PAREN, "parse error"); }
void expect_op_ident() {
  expect(TOKEN_OPEN_PAREN, "'(' expected");
  expect(TOKEN_IDENTIFIER, "identifier expected");
}
// "(" and an identifier, both reported with the same message.
void expect_op_ident(const char* msg) {
  expect(TOKEN_OPEN_PAREN, msg);
  expect(TOKEN_IDENTIFIER, msg);
}

// An optional quoted string, ")", "(" identifier.
void expect_qstr_cp_op_ident() {
  sdf_token_kind t = get_token();
  if (t == TOKEN_QSTRING) t = get_token();
  if (t != TOKEN_CLOSE_PAREN) error_sdf("parse error");
  expect_op_ident();
}

// The numbers of min:typ:max, each optional, through the closing
// parenthesis; `t` is the token after the opening one, or after the first
// number when `have_first` says it was read already.
struct triple {
  int64_t v[3];
  bool set[3];
};
triple parse_triple(sdf_token_kind t, bool have_first, int64_t first, bool require_one) {
  triple r{{first, 0, 0}, {have_first, false, false}};
  for (int k = 0; k < 3; k++) {
    if (k > 0) {
      if (t != TOKEN_COLON) error_sdf("':' (colon) expected");
      t = get_token();
    }
    if (k == 0 && have_first) continue;
    if (is_number(t)) {
      r.v[k] = num_to_time();
      r.set[k] = true;
      t = get_token();
    }
  }
  if (require_one && !r.set[0] && !r.set[1] && !r.set[2])
    error_sdf("at least one number required in an rexpression");
  if (t != TOKEN_CLOSE_PAREN) error_sdf("parse error");
  return r;
}

// An rexpression after its opening parenthesis, through its closing one.
// Returns whether the selected value was present and stores it in `val`.
bool parse_rexpression(int64_t& val) {
  sdf_token_kind t = get_token();
  if (t == TOKEN_CLOSE_PAREN) return false;
  triple r = parse_triple(t, false, 0, true);
  if (!r.set[sdf_mtm]) return false;
  val = r.v[sdf_mtm];
  return true;
}

void expect_rexpr_cp_op_ident() {
  int64_t ignored = 0;
  parse_rexpression(ignored);
  expect_op_ident();
}

// A timing-check value, from "(" to ")", into values[0]. The single-number
// form also reads the ")" of the entry that holds the value. values_set[0]
// tells whether a value was given: the single number, or the selected one
// of a triple.
tc_form parse_tc_rvalue() {
  sdf_context_type& c = st.ctx;
  expect(TOKEN_OPEN_PAREN, "'(' expected");
  c.values_set[0] = false;
  sdf_token_kind t = get_token();
  if (t == TOKEN_CLOSE_PAREN) return FORM_EMPTY;
  bool have_first = false;
  int64_t first = 0;
  if (is_number(t)) {
    first = num_to_time();
    have_first = true;
    c.values[0] = first;
    t = get_token();
    if (t == TOKEN_CLOSE_PAREN) {
      c.values_set[0] = true;
      expect_cp();
      return FORM_SINGLE;
    }
  }
  triple r = parse_triple(t, have_first, first, false);
  if (!r.set[sdf_mtm]) return FORM_UNSELECTED;
  c.values[0] = r.v[sdf_mtm];
  c.values_set[0] = true;
  return FORM_SELECTED;
}

void clear_values() {
  st.ctx.value_count = 0;
  for (bool& b : st.ctx.values_set) b = false;
}

// The rvalues of a delay definition through the definition's ")".
void parse_rvalue() {
  sdf_context_type& c = st.ctx;
  clear_values();
  if (parse_tc_rvalue() == FORM_SINGLE) return;
  c.value_count = 1;
  for (;;) {
    sdf_token_kind t = get_token();
    if (t == TOKEN_CLOSE_PAREN) return;
    if (t != TOKEN_OPEN_PAREN) error_sdf("'(' expected");
    if (c.value_count == max_values) error_sdf("too many rvalues");
    c.value_count++;
    c.values_set[c.value_count - 1] = parse_rexpression(c.values[c.value_count - 1]);
  }
}

// A timing-check value, the form it was written in.
tc_form parse_simple_tc_rvalue() {
  clear_values();
  return parse_tc_rvalue();
}

// The port path whose identifier was just read, with its optional index.
void parse_port_path1() {
  port_spec_type& p = st.ctx.ports[st.ctx.port_num - 1];
  int32_t len = ident_length();
  if (len > max_name_len) error_sdf("port name is too long");
  for (int32_t i = 0; i < len; i++) p.name[i] = to_lower(ident_text()[i]);
  p.name_len = len;
  skip_spaces();
  if (st.buf[st.pos] != '[') return;
  st.pos++;
  expect(TOKEN_INTEGER, "identifier expected");
  p.left_index = st.scan_int;
  p.right_index = -1;
  skip_spaces();
  if (st.buf[st.pos] == ':') {
    st.pos++;
    expect(TOKEN_INTEGER, "identifier expected");
    p.right_index = st.scan_int;
    skip_spaces();
  }
  if (st.buf[st.pos] != ']') error_sdf("']' expected");
  st.pos++;
}

void parse_port_path() {
  st.ctx.port_num++;
  expect(TOKEN_IDENTIFIER, "port path expected");
  parse_port_path1();
}

// Two-character edges, each followed by a blank.
struct edge_name {
  char text[3];
  edge_type edge;
};
constexpr edge_name short_edges[] = {{"01", EDGE_01}, {"10", EDGE_10}, {"0z", EDGE_0Z},
                                     {"1z", EDGE_1Z}, {"z0", EDGE_Z0}, {"z1", EDGE_Z1}};

edge_type parse_edge() {
  skip_spaces();
  // The edge and the blank after it must be in view.
  if (st.buf_len - st.pos < 3) refill_buf();
  const char* s = &st.buf[st.pos];
  if (is_white_space(s[2]))
    for (const edge_name& e : short_edges)
      if (s[0] == e.text[0] && s[1] == e.text[1]) {
        st.pos += 2;
        return e.edge;
      }
  if (is_letter(s[0]) && get_token() == TOKEN_IDENTIFIER) {
    if (is_ident("posedge")) return EDGE_POSEDGE;
    if (is_ident("negedge")) return EDGE_NEGEDGE;
  }
  error_sdf("edge_identifier expected");
}

void parse_port_spec() {
  st.ctx.port_num++;
  sdf_token_kind t = get_token();
  if (t == TOKEN_IDENTIFIER) {
    parse_port_path1();
    st.ctx.ports[st.ctx.port_num - 1].edge = EDGE_NONE;
    return;
  }
  if (t != TOKEN_OPEN_PAREN) error_sdf("port spec expected");
  edge_type e = parse_edge();
  expect(TOKEN_IDENTIFIER, "port path expected");
  parse_port_path1();
  st.ctx.ports[st.ctx.port_num - 1].edge = e;
  expect_cp();
}

void start_generic_name(timing_generic_kind kind) {
  st.ctx.kind = kind;
  st.ctx.port_num = 0;
  for (port_spec_type& p : st.ctx.ports) {
    p.name_len = 0;
    p.left_index = invalid_dnumber;
    p.right_index = -1;
    p.edge = EDGE_NONE;
  }
}

constexpr const char* generic_prefix[] = {"tipd",   "tpd",       "tpw",   "tperiod",  "tsetup",
                                          "thold",  "trecovery", "tskew", "tncsetup", "tsetup"};
constexpr const char* edge_suffix[] = {"", "noedge", "posedge", "negedge", "01",
                                       "10", "0z", "z1", "1z", "z0"};
static_assert(sizeof generic_prefix / sizeof generic_prefix[0] == TIMINGCHECK_SETUPHOLD + 1);
static_assert(sizeof edge_suffix / sizeof edge_suffix[0] == EDGE_Z0 + 1);

struct name_buffer {
  char text[max_generic_name];
  int32_t len = 0;
  void add(const char* s, int32_t n) {
    if (n > max_generic_name - 1 - len) internal_error_overflow();
    std::memcpy(text + len, s, static_cast<size_t>(n));
    len += n;
    text[len] = 0;
  }
  void add(const char* s) { add(s, static_cast<int32_t>(std::strlen(s))); }
  void add_edge(edge_type e) {
    add("_");
    add(edge_suffix[e]);
  }
  [[noreturn]] static void internal_error_overflow() { errors::internal_error("handle_generic"); }
};

// The VITAL generic name of the entry, handed to the client.
void handle_generic() {
  const sdf_context_type& c = st.ctx;
  name_buffer n;
  n.add(generic_prefix[c.kind]);
  for (int32_t i = 0; i < c.port_num; i++) {
    n.add("_");
    n.add(c.ports[i].name, c.ports[i].name_len);
  }
  switch (c.kind) {
    case DELAY_PORT: break;
    case DELAY_IOPATH:
    case TIMINGCHECK_WIDTH:
    case TIMINGCHECK_PERIOD:
      if (c.ports[0].edge != EDGE_NONE) n.add_edge(c.ports[0].edge);
      break;
    default:
      n.add_edge(c.ports[0].edge);
      if (c.ports[1].edge != EDGE_NONE) n.add_edge(c.ports[1].edge);
      break;
  }
  if (!st.cb->generic(c, n.text, n.len)) error_sdf("could not annotate generic");
}

// DELAY, its keyword just read, through its ")".
void parse_delay() {
  expect_op_ident("deltype expected");
  for (;;) {
    if (is_ident("PATHPULSE") || is_ident("GLOBALPATHPULSE"))
      error_sdf("PATHPULSE and GLOBALPATHPULSE not allowed");
    if (!is_ident("ABSOLUTE") && !is_ident("INCREMENT")) error_sdf("ABSOLUTE or INCREMENT expected");
    // Increments are written like absolute values, never added.
    expect_op_ident("absvals or incvals expected");
    for (;;) {
      if (is_ident("IOPATH")) {
        start_generic_name(DELAY_IOPATH);
        parse_port_spec();
        parse_port_path();
        parse_rvalue();
        handle_generic();
      } else if (is_ident("PORT")) {
        start_generic_name(DELAY_PORT);
        parse_port_path();
        parse_rvalue();
        handle_generic();
      } else if (is_ident("COND") || is_ident("INTERCONNECT") || is_ident("DEVICE")) {
        error_sdf("COND, INTERCONNECT, or DEVICE not handled");
      } else if (is_ident("NETDELAY")) {
        error_sdf("NETDELAY not allowed in VITAL SDF");
      } else {
        error_sdf("absvals or incvals expected");
      }
      sdf_token_kind t = get_token();
      if (t == TOKEN_CLOSE_PAREN) break;
      if (t != TOKEN_OPEN_PAREN || get_token() != TOKEN_IDENTIFIER)
        error_sdf("absvals or incvals expected");
    }
    sdf_token_kind t = get_token();
    if (t == TOKEN_CLOSE_PAREN) return;
    if (t != TOKEN_OPEN_PAREN || get_token() != TOKEN_IDENTIFIER) error_sdf("deltype expected");
  }
}

struct tc_keyword {
  const char* name;
  timing_generic_kind kind;
};
constexpr tc_keyword tc_keywords[] = {
    {"SETUP", TIMINGCHECK_SETUP},         {"HOLD", TIMINGCHECK_HOLD},
    {"SETUPHOLD", TIMINGCHECK_SETUPHOLD}, {"RECOVERY", TIMINGCHECK_RECOVERY},
    {"SKEW", TIMINGCHECK_SKEW},           {"WIDTH", TIMINGCHECK_WIDTH},
    {"PERIOD", TIMINGCHECK_PERIOD},       {"NOCHANGE", TIMINGCHECK_NOCHANGE},
};

// TIMINGCHECK, its keyword just read, through its ")".
void parse_timingcheck() {
  expect_op_ident("tc_def expected");
  for (;;) {
    const tc_keyword* kw = nullptr;
    for (const tc_keyword& k : tc_keywords)
      if (is_ident(k.name)) kw = &k;
    if (kw == nullptr) {
      if (is_ident("PATHCONSTRAINT") || is_ident("SUM") || is_ident("DIFF") ||
          is_ident("SKEWCONSTRAINT"))
        error_sdf("non-VITAL tc_def");
      error_sdf("bad tc_def");
    }
    start_generic_name(kw->kind);
    parse_port_spec();
    if (kw->kind != TIMINGCHECK_WIDTH && kw->kind != TIMINGCHECK_PERIOD) parse_port_spec();
    // An empty value gives no value: the generic keeps what it has, like a
    // triple without the selected number, and the reading goes on.
    tc_form form = parse_simple_tc_rvalue();
    if (form != FORM_EMPTY) handle_generic();
    if (kw->kind == TIMINGCHECK_SETUPHOLD || kw->kind == TIMINGCHECK_NOCHANGE) {
      parse_tc_rvalue();
      error_sdf("setuphold and nochange not yet handled");
    }
    if (form != FORM_SINGLE) expect_cp();
    sdf_token_kind t = get_token();
    if (t == TOKEN_CLOSE_PAREN) return;
    if (t != TOKEN_OPEN_PAREN || get_token() != TOKEN_IDENTIFIER) error_sdf("tc_def expected");
  }
}

void parse_timescale() {
  sdf_token_kind t = get_token();
  if (is_number(t)) {
    int32_t n = st.scan_int;
    if (t == TOKEN_REAL || (n != 1 && n != 10 && n != 100)) error_sdf("bad timescale value");
    expect(TOKEN_IDENTIFIER, "identifier expected");
    if (is_ident("ps")) {
    } else if (is_ident("ns")) {
      n *= 1000;
    } else if (is_ident("us")) {
      n *= 1000000;
    } else {
      error_sdf("bad timescale unit");
    }
    st.ctx.timescale = n;
    t = get_token();
  }
  if (t != TOKEN_CLOSE_PAREN) error_sdf("parse error");
  expect_op_ident();
}

// The header entries, each optional, in their fixed order; the current
// token is the identifier after "(".
void parse_header() {
  sdf_context_type& c = st.ctx;
  if (is_ident("SDFVERSION")) {
    sdf_token_kind t = get_token();
    if (t == TOKEN_QSTRING) {
      c.version = ident_length() == 3 && std::memcmp(ident_text(), "2.1", 3) == 0 ? SDF_2_1
                                                                                 : SDF_VERSION_BAD;
      t = get_token();
    }
    if (t != TOKEN_CLOSE_PAREN) error_sdf("parse error");
    expect_op_ident();
  }
  for (const char* kw : {"DESIGN", "DATE", "VENDOR", "PROGRAM", "VERSION"})
    if (is_ident(kw)) expect_qstr_cp_op_ident();
  if (is_ident("DIVIDER")) {
    // Instance paths always use ".": the divider is not used.
    sdf_token_kind t = get_token();
    if (t == TOKEN_SLASH || t == TOKEN_DOT) t = get_token();
    if (t != TOKEN_CLOSE_PAREN) error_sdf("parse error");
    expect_op_ident();
  }
  if (is_ident("VOLTAGE")) expect_rexpr_cp_op_ident();
  if (is_ident("PROCESS")) expect_qstr_cp_op_ident();
  if (is_ident("TEMPERATURE")) expect_rexpr_cp_op_ident();
  if (is_ident("TIMESCALE")) parse_timescale();
}

// The INSTANCE entries of a cell; the current token is the first INSTANCE.
void parse_instances() {
  for (;;) {
    sdf_token_kind t = get_token();
    if (t == TOKEN_IDENTIFIER) {
      for (;;) {
        char* name = &st.buf[st.ident_start];
        int32_t len = ident_length();
        for (int32_t i = 0; i < len; i++) name[i] = to_lower(name[i]);
        if (!st.cb->instance(st.ctx, name, len)) error_sdf("cannot find instance");
        t = get_token();
        if (t == TOKEN_CLOSE_PAREN) break;
        if (t != TOKEN_DOT) error_sdf("instance or timing_spec expected");
        expect(TOKEN_IDENTIFIER, "instance identifier expected");
      }
    } else if (t != TOKEN_CLOSE_PAREN) {
      error_sdf("instance identifier expected");
    }
    expect_op_ident("instance or timing_spec expected");
    if (!is_ident("INSTANCE")) return;
  }
}

// One CELL; the current token is the identifier after its "(".
void parse_cell() {
  sdf_context_type& c = st.ctx;
  if (!is_ident("CELL")) error_sdf("CELL expected");
  if (get_token() != TOKEN_OPEN_PAREN || get_token() != TOKEN_IDENTIFIER || !is_ident("CELLTYPE") ||
      get_token() != TOKEN_QSTRING)
    error_sdf("CELLTYPE expected");
  int32_t len = ident_length();
  if (len > max_name_len) error_sdf("CELLTYPE qstring is too long");
  for (int32_t i = 0; i < len; i++) c.celltype[i] = to_lower(ident_text()[i]);
  c.celltype_len = len;
  st.cb->celltype(c);
  expect_cp();
  if (get_token() != TOKEN_OPEN_PAREN || get_token() != TOKEN_IDENTIFIER || !is_ident("INSTANCE"))
    error_sdf("INSTANCE expected");
  parse_instances();
  if (!st.cb->instance_end(c)) error_sdf("bad instance or celltype mistmatch");
  for (;;) {
    if (is_ident("DELAY")) {
      parse_delay();
    } else if (is_ident("TIMINGCHECK")) {
      parse_timingcheck();
    }
    // Any other timing entry: its keyword is passed over.
    sdf_token_kind t = get_token();
    if (t == TOKEN_CLOSE_PAREN) return;
    if (t != TOKEN_OPEN_PAREN) error_sdf("'(' expected");
    expect(TOKEN_IDENTIFIER, "identifier expected");
  }
}

bool read_file() {
  if (get_token() != TOKEN_OPEN_PAREN || get_token() != TOKEN_IDENTIFIER ||
      !is_ident("DELAYFILE") || get_token() != TOKEN_OPEN_PAREN ||
      get_token() != TOKEN_IDENTIFIER)
    error_sdf("not an SDF file");
  parse_header();
  st.cb->header(st.ctx);
  for (;;) {
    parse_cell();
    sdf_token_kind t = get_token();
    if (t == TOKEN_CLOSE_PAREN) {
      if (get_token() != TOKEN_EOF) error_sdf("EOF expected");
      return true;
    }
    if (t != TOKEN_OPEN_PAREN || get_token() != TOKEN_IDENTIFIER) error_sdf("identifier expected");
  }
}

void open_sdf(const char* filename) {
  st.stream = std::fopen(filename, "rt");
  if (st.stream == nullptr) {
    errors::error_c("cannot open SDF file '");
    errors::error_c(filename);
    errors::error_e("'");
  }
  st.ctx = sdf_context_type{};
  st.ctx.version = SDF_VERSION_UNKNOWN;
  st.ctx.timescale = 1000;
  st.buf_len = 1;
  st.buf[1] = eot;
  st.line = 1;
  st.pos = 1;
  st.line_start = 1;
  st.eof = false;
  st.filename = filename;
}

void close_sdf() {
  std::fclose(st.stream);
  st.stream = nullptr;
}
}  // namespace

bool parse_sdf_file(const char* filename, const sdf_callbacks& cb) {
  st.cb = &cb;
  open_sdf(filename);
  bool res = read_file();
  close_sdf();
  return res;
}

}  // namespace orb::sdf
