#include "orb-files.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "orb-astdio.hpp"
#include "orb-tables.hpp"

namespace orb::files {
namespace {
struct file_entry_type {
  FILE* stream;           // null while the file is not open
  const char* signature;  // element type of a binary file; null for text
  bool is_text;
  bool is_alive;
};

struct State {
  bool elaborated = false;
  growable_table<file_entry_type, 1> files_table{2};
} st;

// Every text this unit reports, in one place.
namespace msg {
constexpr char cannot_open[] = "open: cannot open file ";
constexpr char cannot_open_text[] = "open: cannot open text file ";
// Reading a binary scalar from a closed file reports the same text.
constexpr char not_opened_write[] = "write to a non-opened file";
constexpr char not_opened_read[] = "read from a non-opened file";
constexpr char not_opened_endfile[] = "endfile of a non-opened file";
constexpr char read_scalar_failed[] = "read_scalar failed";
constexpr char write_scalar_failed[] = "write_scalar failed";
constexpr char text_write_failed[] = "text_write failed";
constexpr char read_eof[] = "read: end of file reached";
constexpr char ungetc_failed[] = "internal error: ungetc";
constexpr char bad_index[] = "get_file: bad file index";
constexpr char bad_kind[] = "check_file_mode: bad file mode";
constexpr char fclose_error[] = "file_close: fclose error";
constexpr char destroy_open[] = "destroy_file";
constexpr char bad_open_mode[] = "file_open: bad open mode";
constexpr char io_error[] = "file: IO error";
constexpr char untruncated_eof[] = "tarn_untruncated_text_read: end of file";
}  // namespace msg

// The names of the standard streams, and the one mode each allows.
struct standard_name {
  const char* name;
  uint8_t mode;
  FILE* (*stream)();
};
constexpr standard_name standard_names[] = {
    {"STD_INPUT", READ_MODE, __tarn_get_stdin},
    {"STD_OUTPUT", WRITE_MODE, __tarn_get_stdout},
};

// C modes of fopen by open mode: text, then binary.
constexpr const char* c_modes[3][2] = {{"r", "rb"}, {"w", "wb"}, {"a", "ab"}};

tarn_file_index create_file(bool is_text, const char* signature) {
  st.files_table.append({nullptr, signature, is_text, true});
  return st.files_table.last();
}

// A destroyed entry inside the table counts as a bad index too: its number
// may not be used again until the entries after it are gone.
file_entry_type& get_file(tarn_file_index f) {
  if (f < 1 || f > st.files_table.last() || !st.files_table[f].is_alive)
    errors::internal_error(msg::bad_index);
  return st.files_table[f];
}

void check_file_mode(const file_entry_type& e, bool is_text) {
  if (e.is_text != is_text) errors::internal_error(msg::bad_kind);
}

[[noreturn]] void file_error() { errors::internal_error(msg::io_error); }

bool is_standard_stream(FILE* s) { return s == __tarn_get_stdin() || s == __tarn_get_stdout(); }

void write_signature(FILE* s, const char* signature) {
  size_t n = std::strlen(signature);
  if (std::fwrite(binary_header, 1, binary_header_length, s) != binary_header_length)
    file_error();
  if (n > 0 && std::fwrite(signature, 1, n, s) != n) file_error();
  if (std::fflush(s) != 0) file_error();
}

void check_signature(FILE* s, const char* signature) {
  char header[binary_header_length];
  if (std::fread(header, 1, binary_header_length, s) != binary_header_length ||
      std::memcmp(header, binary_header, binary_header_length) != 0)
    file_error();
  for (const char* p = signature; *p != '\0'; p++)
    if (std::getc(s) != static_cast<unsigned char>(*p)) file_error();
}

// An empty file has no header yet: appending to it starts the file.
bool is_empty_file(FILE* s) {
  if (std::fseek(s, 0, SEEK_END) != 0) return false;
  return std::ftell(s) == 0;
}

uint8_t file_open(tarn_file_index f, uint8_t mode, std_string name, bool is_text) {
  file_entry_type& e = get_file(f);
  check_file_mode(e, is_text);
  if (e.stream != nullptr) return STATUS_ERROR;

  uint32_t len = name.bounds->length;
  for (const standard_name& sn : standard_names) {
    if (len == std::strlen(sn.name) && std::memcmp(name.base, sn.name, len) == 0) {
      if (mode != sn.mode) return MODE_ERROR;
      FILE* s = sn.stream();
      if (e.signature != nullptr) {
        if (mode == READ_MODE)
          check_signature(s, e.signature);
        else
          write_signature(s, e.signature);
      }
      e.stream = s;
      return OPEN_OK;
    }
  }

  if (mode > APPEND_MODE) errors::internal_error(msg::bad_open_mode);
  // A zero byte would cut the name short and open some other file.
  if (std::memchr(name.base, '\0', len) != nullptr) return NAME_ERROR;
  char* cname = static_cast<char*>(std::malloc(static_cast<size_t>(len) + 1));
  if (cname == nullptr) out_of_memory();
  std::memcpy(cname, name.base, len);
  cname[len] = '\0';
  FILE* s = std::fopen(cname, c_modes[mode][is_text ? 0 : 1]);
  std::free(cname);
  if (s == nullptr) return NAME_ERROR;

  if (e.signature != nullptr) {
    if (mode == READ_MODE)
      check_signature(s, e.signature);
    else if (mode == WRITE_MODE || is_empty_file(s))
      write_signature(s, e.signature);
  }
  e.stream = s;
  return OPEN_OK;
}

void open_or_fail(tarn_file_index f, uint8_t mode, std_string name, bool is_text) {
  if (file_open(f, mode, name, is_text) == OPEN_OK) return;
  errors::error_c(is_text ? msg::cannot_open_text : msg::cannot_open);
  errors::error_e_std(name);
}

// The process's standard streams outlive every file object naming them:
// closing one only flushes what was written.
void file_close(tarn_file_index f, bool is_text) {
  file_entry_type& e = get_file(f);
  check_file_mode(e, is_text);
  if (e.stream == nullptr) return;
  FILE* s = e.stream;
  e.stream = nullptr;
  if (is_standard_stream(s)) {
    if (s == __tarn_get_stdout()) std::fflush(s);
    return;
  }
  if (std::fclose(s) != 0) errors::internal_error(msg::fclose_error);
}

void destroy_file(bool is_text, tarn_file_index f) {
  file_entry_type& e = get_file(f);
  if (e.stream != nullptr) errors::internal_error(msg::destroy_open);
  check_file_mode(e, is_text);
  e.is_alive = false;
  auto& t = st.files_table;
  if (f == t.last())
    while (t.last() >= t.first() && !t[t.last()].is_alive) t.last_index--;
}

FILE* open_stream(tarn_file_index f, bool is_text, const char* closed_msg) {
  file_entry_type& e = get_file(f);
  check_file_mode(e, is_text);
  if (e.stream == nullptr) errors::error(closed_msg);
  return e.stream;
}

// The bytes of a VHDL string, writable: a read buffer belongs to the caller.
char* buffer_of(std_string s) { return const_cast<char*>(s.base); }
}  // namespace

void unit_init() {
  if (st.elaborated) return;
  st.elaborated = true;
  st.files_table.init();
}

tarn_file_index last_file_index() { return st.files_table.last(); }

}  // namespace orb::files

using namespace orb::files;
namespace errors = orb::errors;

extern "C" {

tarn_file_index __tarn_file_elaborate(const char* signature) {
  return create_file(false, signature);
}
tarn_file_index __tarn_text_file_elaborate() { return create_file(true, nullptr); }

void __tarn_file_open(tarn_file_index f, uint8_t mode, std_string name) {
  open_or_fail(f, mode, name, false);
}
void __tarn_text_file_open(tarn_file_index f, uint8_t mode, std_string name) {
  open_or_fail(f, mode, name, true);
}
uint8_t __tarn_file_open_status(tarn_file_index f, uint8_t mode, std_string name) {
  return file_open(f, mode, name, false);
}
uint8_t __tarn_text_file_open_status(tarn_file_index f, uint8_t mode, std_string name) {
  return file_open(f, mode, name, true);
}

void __tarn_file_close(tarn_file_index f) { file_close(f, false); }
void __tarn_text_file_close(tarn_file_index f) { file_close(f, true); }
void __tarn_file_finalize(tarn_file_index f) { destroy_file(false, f); }
void __tarn_text_file_finalize(tarn_file_index f) { destroy_file(true, f); }

bool __tarn_file_endfile(tarn_file_index f) {
  FILE* s = get_file(f).stream;
  if (s == nullptr) errors::error(msg::not_opened_endfile);
  if (std::feof(s)) return true;
  int c = std::getc(s);
  if (c == EOF) return true;
  if (std::ungetc(c, s) != c) errors::error(msg::ungetc_failed);
  return false;
}

void __tarn_read_scalar(tarn_file_index f, void* dest, uint32_t size) {
  FILE* s = open_stream(f, false, msg::not_opened_write);
  if (std::fread(dest, size, 1, s) != 1) errors::error(msg::read_scalar_failed);
}

// A full disk shows only when the buffer goes out: the flush counts too.
void __tarn_write_scalar(tarn_file_index f, const void* src, uint32_t size) {
  FILE* s = open_stream(f, false, msg::not_opened_write);
  if (std::fwrite(src, size, 1, s) != 1 || std::fflush(s) != 0)
    errors::error(msg::write_scalar_failed);
}

void __tarn_text_write(tarn_file_index f, std_string str) {
  FILE* s = open_stream(f, true, msg::not_opened_write);
  uint32_t len = str.bounds->length;
  bool ok = len == 0 || std::fwrite(str.base, 1, len, s) == len;
  ok = std::fputc('\n', s) != EOF && ok;
  if (std::fflush(s) != 0 || !ok) errors::error(msg::text_write_failed);
}

// A last line without its line feed ends at the end of the file, as if the
// line feed were there, so that it is not lost.
int32_t __tarn_text_read_length(tarn_file_index f, std_string buf) {
  FILE* s = open_stream(f, true, msg::not_opened_read);
  char* out = buffer_of(buf);
  uint32_t len = buf.bounds->length;
  int64_t n = 0;
  for (;;) {
    int c = std::getc(s);
    if (c == EOF) {
      if (n == 0) errors::error(msg::read_eof);
      c = '\n';
    }
    if (n < len) out[n] = static_cast<char>(c);
    n++;
    if (c == '\n') break;
  }
  // Only "longer than the buffer" matters for a line past 2^31 characters.
  return n > INT32_MAX ? INT32_MAX : static_cast<int32_t>(n);
}

// Up to length - 1 characters, stopping after a line feed, then a zero
// byte. Counted as read, so a zero byte inside the line is not taken for
// its end.
tarn_untruncated_text_read_result std__textio__untruncated_text_read(tarn_file_index f,
                                                                     std_string buf) {
  FILE* s = open_stream(f, true, msg::not_opened_read);
  char* out = buffer_of(buf);
  uint32_t len = buf.bounds->length;
  if (len == 0) return {0};  // no room even for the zero byte
  uint32_t room = len - 1 > INT32_MAX ? INT32_MAX : len - 1;
  uint32_t n = 0;
  while (n < room) {
    int c = std::getc(s);
    if (c == EOF) {
      if (n == 0) errors::internal_error(msg::untruncated_eof);
      break;
    }
    out[n++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  out[n] = '\0';
  return {static_cast<int32_t>(n)};
}

}  // extern "C"
