// File objects: the file table, open modes, binary files with their header
// and signature, text lines, the standard streams and every failure.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "orb-files.hpp"
#include "orb-options.hpp"

namespace {
// The header line every binary file starts with, as the format writes it:
// 22 bytes, the last one a line feed.
const std::string binary_header("#TARN-BINARY-FILE-0.0\n", 22);

// A VHDL string as compiled code passes it: bytes and bounds 1 to length.
struct vhdl_string {
  // The object must stay where it was built while `str` is in use: `str` points into `text` and at
  // `bounds`, so a copy would still refer to the original's memory.
  std::string text;
  std_string_bound bounds;
  std_string str;
  explicit vhdl_string(std::string s) : text(std::move(s)) {
    auto n = static_cast<int32_t>(text.size());
    // The bounds are left, right, direction and length. "xy" gives 1, 2, 0, 2, and an empty string
    // gives right 0 and length 0, the empty range 1 to 0.
    bounds = {1, n, 0, static_cast<uint32_t>(n)};
    str = {text.data(), &bounds};
  }
};

// A writable buffer of `n` characters, as a line variable would be.
struct vhdl_buffer {
  // Holds one byte more than the bounds admit. That last byte keeps the fill character, so a test
  // can read `bytes[n]` to see whether a call wrote past the end; it also keeps `data()` pointing
  // at a real byte when `n` is 0.
  std::vector<char> bytes;
  std_string_bound bounds;
  std_string str;
  explicit vhdl_buffer(uint32_t n, char fill = '~') : bytes(n + 1, fill) {
    bounds = {1, static_cast<int32_t>(n), 0, n};
    str = {bytes.data(), &bounds};
  }
  // Takes the count from the caller, not from the bounds, and copies zero bytes like any others,
  // so a stored terminator can be compared too.
  std::string first(int32_t n) const { return std::string(bytes.data(), static_cast<size_t>(n)); }
};

// A missing file reads as an empty string, just as an empty file does. Tests that must tell the
// two apart ask `exists` as well.
std::string read_file(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// The stream is closed by its destructor on return, so the bytes have left its buffer before a
// test opens the same path through the file table.
void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << bytes;
}

// Unwraps the `len` field of the result, so that the table test can compare it with a plain
// number.
int32_t untruncated_read(tarn_file_index f, vhdl_buffer& buf) {
  return std__textio__untruncated_text_read(f, buf.str).len;
}

bool exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// The three parts follow each other with no separator or length between them: "i32" and four data
// bytes make 22 + 3 + 4 = 29 bytes.
std::string binary_file(const std::string& signature, const std::string& data) {
  return std::string(binary_header) + signature + data;
}

// The signature is compared as text when a file is opened for reading. The scalar calls take only
// a size, so the round trip test can store a double and a byte under this one.
constexpr const char* sig_i32 = "i32";

// Gives each test a directory of its own, so that files left by one test can't change the open
// status seen by another. The helpers pair elaborate with open and close with finalize, for the
// text and the binary calls separately, because each family refuses the other's objects.
class Files : public testing::Test {
 protected:
  std::string dir;

  void SetUp() override {
    orb::files::unit_init();
    // The fatal messages begin with this name, and the death tests match it from the first
    // character on.
    orb::options::progname = "tx_tb";
    // `mkdtemp` replaces the six X characters in place, so the template has to be a writable
    // string, and `dir` is copied from it only after the call.
    std::string tmpl = testing::TempDir() + "tarn-files-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
  }
  void TearDown() override { std::system(("rm -rf " + dir).c_str()); }

  std::string path(const char* name) const { return dir + "/" + name; }

  // A text file object open on `name` in `mode`.
  tarn_file_index open_text(const std::string& name, uint8_t mode) {
    // The open is checked with EXPECT because an ASSERT can't be used in a function that returns a
    // value. The index comes back even when the open failed.
    tarn_file_index f = __tarn_text_file_elaborate();
    vhdl_string n(name);
    EXPECT_EQ(__tarn_text_file_open_status(f, mode, n.str), OPEN_OK) << name;
    return f;
  }
  tarn_file_index open_binary(const std::string& name, uint8_t mode, const char* sig = sig_i32) {
    // The signature belongs to the object from its elaboration on; the open call that follows has
    // no argument for it.
    tarn_file_index f = __tarn_file_elaborate(sig);
    vhdl_string n(name);
    EXPECT_EQ(__tarn_file_open_status(f, mode, n.str), OPEN_OK) << name;
    return f;
  }
  // The order matters: finalizing an object that is still open ends the process with the
  // "destroy_file" error.
  static void done_text(tarn_file_index f) {
    __tarn_text_file_close(f);
    __tarn_text_file_finalize(f);
  }
  static void done_binary(tarn_file_index f) {
    // The binary counterpart, with the same order. The text calls would stop on this object with
    // "bad file mode".
    __tarn_file_close(f);
    __tarn_file_finalize(f);
  }
};

using FilesDeath = Files;

// ---- open modes -----------------------------------------------------------

TEST_F(Files, TextOpenModes) {
  // One row is one open: the state of the file before it, the mode, the expected status and the
  // contents after it. `after` is null when there is no file to compare.
  struct Case {
    const char* what;
    bool exists;
    uint8_t mode;
    uint8_t status;
    const char* after;  // the file after writing the line "xy" (when open for writing)
  };
  const Case cases[] = {
      {"read a missing file", false, READ_MODE, NAME_ERROR, nullptr},
      {"read an existing file", true, READ_MODE, OPEN_OK, "ab\n"},
      {"write a new file", false, WRITE_MODE, OPEN_OK, "xy\n"},
      {"write truncates", true, WRITE_MODE, OPEN_OK, "xy\n"},
      {"append to a new file", false, APPEND_MODE, OPEN_OK, "xy\n"},
      {"append keeps the contents", true, APPEND_MODE, OPEN_OK, "ab\nxy\n"},
  };
  vhdl_string line("xy");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string p = path("t.txt");
    // The rows share one path, so what the previous row left has to go before this row sets up its
    // own starting state.
    std::remove(p.c_str());
    if (c.exists) write_file(p, "ab\n");
    tarn_file_index f = __tarn_text_file_elaborate();
    vhdl_string name(p);
    // ASSERT, since going on after a wrong status could write to an object that isn't open, and
    // that ends the whole test process.
    ASSERT_EQ(__tarn_text_file_open_status(f, c.mode, name.str), c.status);
    if (c.status == OPEN_OK && c.mode != READ_MODE) __tarn_text_write(f, line.str);
    if (c.after != nullptr) {
      EXPECT_EQ(read_file(p), c.after);  // flushed, still open
    }
    // Also runs after the failed open of the first row, which works because closing an object that
    // isn't open does nothing.
    done_text(f);
    // A failed read must not create the file as a side effect: in the first row the file is
    // missing before and must still be missing here.
    EXPECT_EQ(exists(p), c.status == OPEN_OK);
  }
}

TEST_F(Files, BinaryOpenModesAndHeader) {
  struct Case {
    const char* what;
    const char* before;  // null: no file
    uint8_t mode;
    std::string after;
  };
  // Kept in a named string because a row below holds its `c_str()` pointer, which is valid only
  // while this string lives and is unchanged.
  const std::string with_header = binary_file(sig_i32, "AAAA");
  const Case cases[] = {
      {"write starts with the header and the signature", nullptr, WRITE_MODE,
       binary_file(sig_i32, "BBBB")},
      {"write replaces an old file", "junk", WRITE_MODE, binary_file(sig_i32, "BBBB")},
      // Appending to a file that does not exist yet starts it, so that it can
      // be read back.
      {"append to a new file starts the file", nullptr, APPEND_MODE, binary_file(sig_i32, "BBBB")},
      {"append to an empty file starts the file", "", APPEND_MODE, binary_file(sig_i32, "BBBB")},
      {"append to a started file adds the data only", with_header.c_str(), APPEND_MODE,
       binary_file(sig_i32, "AAAABBBB")},
  };
  // Four raw bytes without a terminator, so the size passed to the write call is the exact number
  // of bytes added. Appending them to the 29 bytes of `with_header` gives 33, with no second
  // header in between.
  const char data[4] = {'B', 'B', 'B', 'B'};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string p = path("b.bin");
    std::remove(p.c_str());
    if (c.before != nullptr) write_file(p, c.before);
    tarn_file_index f = open_binary(p, c.mode);
    __tarn_write_scalar(f, data, 4);
    // Read while the object is still open, so this also checks that a scalar reaches the file
    // without waiting for the close.
    EXPECT_EQ(read_file(p), c.after);
    done_binary(f);
  }
}

TEST_F(Files, BinaryRoundTripChecksTheSignature) {
  std::string p = path("v.bin");
  const int32_t i = -123456;
  const double d = 0.25;
  const uint8_t b = 7;
  tarn_file_index w = open_binary(p, WRITE_MODE);
  __tarn_write_scalar(w, &i, sizeof i);
  __tarn_write_scalar(w, &d, sizeof d);
  __tarn_write_scalar(w, &b, sizeof b);
  done_binary(w);
  // Values are packed with no padding or tags between them: 22 + 3 + 4 + 8 + 1 = 38 bytes where a
  // double takes eight. A reader must therefore ask for the same sizes in the same order.
  EXPECT_EQ(read_file(p).size(), 22 + 3 + sizeof i + sizeof d + sizeof b);

  tarn_file_index r = open_binary(p, READ_MODE);
  int32_t i2 = 0;
  double d2 = 0;
  uint8_t b2 = 0;
  EXPECT_FALSE(__tarn_file_endfile(r));
  __tarn_read_scalar(r, &i2, sizeof i2);
  __tarn_read_scalar(r, &d2, sizeof d2);
  // One byte is left at this point, so the answer must still be false; asking must not swallow
  // that byte, which the next read needs.
  EXPECT_FALSE(__tarn_file_endfile(r));
  __tarn_read_scalar(r, &b2, sizeof b2);
  // Turns true right after the last byte is taken, without a failing read first.
  EXPECT_TRUE(__tarn_file_endfile(r));
  EXPECT_EQ(i2, i);
  EXPECT_EQ(d2, d);
  EXPECT_EQ(b2, b);
  done_binary(r);

  // An empty signature: the header alone.
  tarn_file_index e = open_binary(p, WRITE_MODE, "");
  // Nothing is written between open and close, so whatever the file holds was put there by the
  // open itself.
  done_binary(e);
  EXPECT_EQ(read_file(p), binary_header);
  e = open_binary(p, READ_MODE, "");
  // The header was consumed by the open, and with an empty signature nothing follows it, so the
  // object starts at the end of the file.
  EXPECT_TRUE(__tarn_file_endfile(e));
  done_binary(e);
}

TEST_F(Files, TextViewOfABinaryFileSeesTheHeader) {
  std::string p = path("h.bin");
  // Leaves a file of 25 bytes, the header and "i32", with no data behind it.
  done_binary(open_binary(p, WRITE_MODE));
  tarn_file_index t = open_text(p, READ_MODE);
  vhdl_buffer buf(64);
  // The header ends in a line feed, so a text read takes it as one complete line of 22 characters
  // and stops before the signature.
  EXPECT_EQ(__tarn_text_read_length(t, buf.str), 22);
  EXPECT_EQ(buf.first(22), binary_header);
  done_text(t);
}

// Each open runs in a child process, because a bad start of file ends the run even through the
// call that otherwise returns a status. The rows cover both a wrong byte and a file that ends too
// early; the plain text row has 26 bytes, more than the 25 of header and signature, so it must
// fail on its contents and not on its length.
TEST_F(FilesDeath, BadHeaderOrSignatureIsFatal) {
  struct Case {
    const char* what;
    std::string contents;
  };
  const Case cases[] = {
      {"another signature", binary_file("f64", "")},
      {"a shorter signature", binary_file("i3", "")},
      {"a changed header", "#TARN-BINARY-FILE-0.1\ni32"},
      {"a file shorter than the header", "#TARN"},
      {"an empty file", ""},
      {"a text file", "hello world, this is text\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string p = path("bad.bin");
    write_file(p, c.contents);
    tarn_file_index f = __tarn_file_elaborate(sig_i32);
    vhdl_string name(p);
    EXPECT_EXIT(__tarn_file_open_status(f, READ_MODE, name.str), testing::ExitedWithCode(1),
                "^tx_tb:internal error: file: IO error\n$");
    // The parent's object was never opened, as the open took place in the child, so it can be
    // finalized without a close.
    __tarn_file_finalize(f);
  }
}

TEST_F(Files, NamesAreTakenByTheirLength) {
  // Bounds, not a terminating zero, give the length of a name.
  std::string p = path("n.txt");
  vhdl_string longer(p + "tail");
  // Shortens only the bounds; the bytes of "tail" still follow in memory. A callee that looked for
  // the terminating zero would create the longer name, which the `exists` checks below would show.
  longer.bounds.length = static_cast<uint32_t>(p.size());
  longer.bounds.right = static_cast<int32_t>(p.size());
  tarn_file_index f = __tarn_text_file_elaborate();
  ASSERT_EQ(__tarn_text_file_open_status(f, WRITE_MODE, longer.str), OPEN_OK);
  done_text(f);
  EXPECT_TRUE(exists(p));
  EXPECT_FALSE(exists(p + "tail"));

  // A zero byte inside a name would silently open a shorter name.
  vhdl_string with_zero(p + std::string(1, '\0') + "x");
  // A fresh object, because the earlier one was finalized. The name has the length of `p` plus
  // two, and a C library open would stop at its zero byte and reach `p`.
  f = __tarn_text_file_elaborate();
  EXPECT_EQ(__tarn_text_file_open_status(f, WRITE_MODE, with_zero.str), NAME_ERROR);
  __tarn_text_file_finalize(f);
  f = __tarn_file_elaborate(sig_i32);
  // `p` exists by now, so an open of the shortened name would succeed for reading. NAME_ERROR
  // shows that the name was refused before that.
  EXPECT_EQ(__tarn_file_open_status(f, READ_MODE, with_zero.str), NAME_ERROR);
  __tarn_file_finalize(f);
}

// Follows one object through open, refused second open, close and reopen. The refusal must leave
// the first file attached and usable, and must not touch the second name.
TEST_F(Files, OpeningAnOpenFileIsAStatusError) {
  std::string p = path("o.txt");
  tarn_file_index f = open_text(p, WRITE_MODE);
  vhdl_string other(path("other.txt"));
  EXPECT_EQ(__tarn_text_file_open_status(f, READ_MODE, other.str), STATUS_ERROR);
  // The second open asks for a missing file in read mode; STATUS_ERROR instead of NAME_ERROR shows
  // that the object's own state is checked first.
  EXPECT_FALSE(exists(path("other.txt")));
  vhdl_string line("still open");
  __tarn_text_write(f, line.str);
  EXPECT_EQ(read_file(p), "still open\n");
  // Closing twice, and closing a file never opened, do nothing.
  __tarn_text_file_close(f);
  __tarn_text_file_close(f);
  // Closed, the object opens again.
  vhdl_string name(p);
  // Append mode keeps the first line, so the two equal lines below prove that both opens reached
  // the same file.
  EXPECT_EQ(__tarn_text_file_open_status(f, APPEND_MODE, name.str), OPEN_OK);
  __tarn_text_write(f, line.str);
  EXPECT_EQ(read_file(p), "still open\nstill open\n");
  done_text(f);
  tarn_file_index never = __tarn_file_elaborate(sig_i32);
  __tarn_file_close(never);
  __tarn_file_finalize(never);
}

// ---- the standard streams -------------------------------------------------

TEST_F(Files, StandardNamesAndModes) {
  // The two standard names each accept a single mode. Any other mode gives MODE_ERROR, for append
  // on the output as well.
  struct Case {
    const char* name;
    uint8_t mode;
    uint8_t status;
  };
  const Case cases[] = {
      {"STD_INPUT", READ_MODE, OPEN_OK},     {"STD_INPUT", WRITE_MODE, MODE_ERROR},
      {"STD_INPUT", APPEND_MODE, MODE_ERROR}, {"STD_OUTPUT", WRITE_MODE, OPEN_OK},
      {"STD_OUTPUT", READ_MODE, MODE_ERROR},  {"STD_OUTPUT", APPEND_MODE, MODE_ERROR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.mode));
    vhdl_string name(c.name);
    // The same row is run through the text and the binary calls, since both have to recognise the
    // names.
    for (bool text : {true, false}) {
      tarn_file_index f = text ? __tarn_text_file_elaborate() : __tarn_file_elaborate(sig_i32);
      if (text) {
        EXPECT_EQ(__tarn_text_file_open_status(f, c.mode, name.str), c.status);
        done_text(f);
      } else if (c.status != OPEN_OK) {  // the binary header needs real streams
        EXPECT_EQ(__tarn_file_open_status(f, c.mode, name.str), c.status);
        done_binary(f);
      } else {
        // This object was elaborated but not opened, so there is nothing to close.
        __tarn_file_finalize(f);
      }
    }
  }
}

TEST_F(Files, LowerCaseStandardNamesAreOrdinaryFiles) {
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  // The name must be exactly "std_output" with no directory in front, or the comparison with the
  // standard name wouldn't be tested. Changing the directory lets a bare name land in the test's
  // own directory.
  ASSERT_EQ(chdir(dir.c_str()), 0);
  tarn_file_index f = open_text("std_output", WRITE_MODE);
  vhdl_string line("to a file");
  __tarn_text_write(f, line.str);
  done_text(f);
  EXPECT_EQ(read_file(path("std_output")), "to a file\n");
  tarn_file_index g = __tarn_text_file_elaborate();
  // The trailing blank makes this a different name. It is looked up as an ordinary file, which
  // doesn't exist in the new directory, so the result is NAME_ERROR and not the standard input.
  vhdl_string name("STD_INPUT ");
  EXPECT_EQ(__tarn_text_file_open_status(g, READ_MODE, name.str), NAME_ERROR);
  __tarn_text_file_finalize(g);
  // The working directory belongs to the whole process, so it has to be put back before other
  // tests run and before this one is removed.
  ASSERT_EQ(chdir(cwd), 0);
}

TEST_F(Files, StandardOutputSurvivesClosing) {
  vhdl_string hello("hello"), again("again");
  // From here until the captured text is fetched, the standard output goes to a place the test can
  // read. The expected text then checks the order of the writes as well as their contents.
  testing::internal::CaptureStdout();
  tarn_file_index f = open_text("STD_OUTPUT", WRITE_MODE);
  __tarn_text_write(f, hello.str);
  __tarn_text_file_close(f);
  // The process's own output goes on after the file object let go of it.
  std::fputs("plain\n", stdout);
  // The name must work a second time, which it could not if the first close had shut the process's
  // stream.
  vhdl_string name("STD_OUTPUT");
  EXPECT_EQ(__tarn_text_file_open_status(f, WRITE_MODE, name.str), OPEN_OK);
  __tarn_text_write(f, again.str);
  done_text(f);
  std::fflush(stdout);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "hello\nplain\nagain\n");
}

// The standard streams are redirected with `freopen`, which would disturb the test runner itself,
// so each part runs in a child. The exit codes tell the steps apart: 10 for a failed redirection,
// 11 for wrong data and 12 for a standard input that can't be read after the close.
TEST_F(FilesDeath, StandardStreamsInAChild) {
  // Text lines from the standard input; closing it leaves the process's
  // standard input readable.
  std::string in = path("in.txt");
  // Two lines are needed: the file object takes "first", and the 's' of "second" is what the child
  // then reads with plain `getc`.
  write_file(in, "first\nsecond\n");
  EXPECT_EXIT(
      {
        if (std::freopen(in.c_str(), "r", stdin) == nullptr) std::exit(10);
        tarn_file_index f = open_text("STD_INPUT", READ_MODE);
        vhdl_buffer buf(16);
        if (__tarn_text_read_length(f, buf.str) != 6 || buf.first(6) != "first\n") std::exit(11);
        __tarn_text_file_close(f);
        if (std::getc(stdin) != 's') std::exit(12);
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");

  // A binary file on the standard output starts with the header and
  // signature; read back on the standard input, both are checked.
  std::string out = path("out.bin");
  EXPECT_EXIT(
      {
        if (std::freopen(out.c_str(), "wb", stdout) == nullptr) std::exit(10);
        tarn_file_index f = open_binary("STD_OUTPUT", WRITE_MODE);
        int32_t v = 42;
        __tarn_write_scalar(f, &v, sizeof v);
        done_binary(f);
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
  int32_t v = 42;
  // The expected data is copied from the memory of an `int32_t`, so the comparison holds for
  // either byte order of the machine.
  EXPECT_EQ(read_file(out), binary_file(sig_i32, std::string(reinterpret_cast<char*>(&v), 4)));
  // Reads the file made by the child above. The end of file check makes sure that nothing follows
  // the one value.
  EXPECT_EXIT(
      {
        if (std::freopen(out.c_str(), "rb", stdin) == nullptr) std::exit(10);
        tarn_file_index f = open_binary("STD_INPUT", READ_MODE);
        int32_t r = 0;
        __tarn_read_scalar(f, &r, sizeof r);
        std::exit(r == 42 && __tarn_file_endfile(f) ? 0 : 11);
      },
      testing::ExitedWithCode(0), "");
  // The same file with another expected signature. The child would exit with 0 if the open
  // returned, so the expected code 1 shows that it didn't.
  EXPECT_EXIT(
      {
        if (std::freopen(out.c_str(), "rb", stdin) == nullptr) std::exit(10);
        open_binary("STD_INPUT", READ_MODE, "f64");
        std::exit(0);
      },
      testing::ExitedWithCode(1), "^tx_tb:internal error: file: IO error\n$");
}

// ---- text lines -----------------------------------------------------------

TEST_F(Files, TextReadLength) {
  // The result is the length of the whole line with its line feed, even when the buffer is
  // shorter. For "abcdef\n" and a buffer of 4, the call returns 7 and stores "abcd"; a caller sees
  // that a line was cut because the result exceeds the buffer's length.
  struct Case {
    const char* what;
    std::string contents;
    uint32_t buffer;
    std::vector<std::pair<int32_t, std::string>> lines;  // result, stored characters
  };
  const Case cases[] = {
      {"a long line is cut", "abcdef\n", 4, {{7, "abcd"}}},
      {"a line that fits keeps its line feed", "ab\n", 8, {{3, "ab\n"}}},
      {"the line feed is dropped when it does not fit", "abcd\n", 4, {{5, "abcd"}}},
      {"an empty line", "\n\nx\n", 4, {{1, "\n"}, {1, "\n"}, {2, "x\n"}}},
      {"lines in order", "one\ntwo\n", 8, {{4, "one\n"}, {4, "two\n"}}},
      {"a zero-length buffer", "abc\n", 0, {{4, ""}}},
      // The last line may lack its line feed: it still counts as a line.
      {"a last line without a line feed", "ab\ncd", 8, {{3, "ab\n"}, {3, "cd\n"}}},
      {"a zero byte is a character", std::string("a\0b\n", 4), 8, {{4, std::string("a\0b\n", 4)}}},
      {"carriage returns are kept", "ab\r\n", 8, {{4, "ab\r\n"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string p = path("r.txt");
    write_file(p, c.contents);
    tarn_file_index f = open_text(p, READ_MODE);
    for (const auto& [result, stored] : c.lines) {
      // A new buffer for each line, so characters left from the line before can't pass for a
      // correct result.
      vhdl_buffer buf(c.buffer);
      EXPECT_EQ(__tarn_text_read_length(f, buf.str), result);
      EXPECT_EQ(buf.first(static_cast<int32_t>(stored.size())), stored);
      EXPECT_EQ(buf.bytes[c.buffer], '~');  // nothing past the buffer
    }
    // The rest of a cut line is skipped, not kept for the next read: after the one read of
    // "abcdef\n" the file is already at its end.
    EXPECT_TRUE(__tarn_file_endfile(f));
    done_text(f);
  }
}

TEST_F(Files, UntruncatedTextRead) {
  // The result leaves out the terminating zero, so a buffer of n characters takes at most n - 1
  // per call. With 4, "abcdef\n" comes out as 3, 3 and 1 characters. A last line without a line
  // feed stays as it is: "xyz" gives 3, where the other read would count 4.
  struct Case {
    const char* what;
    std::string contents;
    uint32_t buffer;
    std::vector<std::pair<int32_t, std::string>> reads;  // result, stored with the zero byte
  };
  const Case cases[] = {
      {"a line in pieces", "abcdef\n", 4, {{3, std::string("abc\0", 4)}, {3, std::string("def\0", 4)},
                                           {1, std::string("\n\0", 2)}}},
      {"stops after the line feed", "ab\ncd\n", 8, {{3, std::string("ab\n\0", 4)},
                                                    {3, std::string("cd\n\0", 4)}}},
      {"a last line without a line feed", "xyz", 8, {{3, std::string("xyz\0", 4)}}},
      {"a zero byte inside the line is counted", std::string("a\0b\n", 4), 8,
       {{4, std::string("a\0b\n\0", 5)}}},
      {"a one-character buffer holds the zero byte only", "ab\n", 1, {{0, std::string("\0", 1)}}},
      {"a zero-length buffer is left alone", "ab\n", 0, {{0, ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string p = path("u.txt");
    write_file(p, c.contents);
    tarn_file_index f = open_text(p, READ_MODE);
    for (const auto& [result, stored] : c.reads) {
      vhdl_buffer buf(c.buffer);
      EXPECT_EQ(untruncated_read(f, buf), result);
      // `stored` includes the zero byte, so this checks the terminator's position together with
      // the text.
      EXPECT_EQ(buf.first(static_cast<int32_t>(stored.size())), stored);
      EXPECT_EQ(buf.bytes[c.buffer], '~');
    }
    // The end of file isn't checked here, because the rows with a buffer of 1 or 0 characters read
    // nothing and leave their line in the file.
    done_text(f);
  }
}

// A line is written by its length and followed by one line feed, so an empty string still makes a
// line and a zero byte is passed through.
TEST_F(Files, TextWrite) {
  struct Case {
    std::vector<std::string> lines;
    std::string file;
  };
  const Case cases[] = {
      {{""}, "\n"},
      {{"hello"}, "hello\n"},
      {{"a", "", "b c"}, "a\n\nb c\n"},
      {{std::string("z\0z", 3)}, std::string("z\0z\n", 4)},
  };
  for (const Case& c : cases) {
    std::string p = path("w.txt");
    // Write mode truncates, so the rows can share one path without removing it in between.
    tarn_file_index f = open_text(p, WRITE_MODE);
    for (const std::string& l : c.lines) {
      vhdl_string s(l);
      __tarn_text_write(f, s.str);
    }
    EXPECT_EQ(read_file(p), c.file);  // before the close: flushed at once
    done_text(f);
  }
}

TEST_F(Files, EndfileLooksAheadWithoutConsuming) {
  struct Case {
    std::string contents;
    bool at_start;
  };
  // Only a file with no bytes at all starts at its end. A lone line feed is an empty line still to
  // be read.
  const Case cases[] = {{"", true}, {"x", false}, {"\n", false}};
  for (const Case& c : cases) {
    std::string p = path("e.txt");
    write_file(p, c.contents);
    tarn_file_index f = open_text(p, READ_MODE);
    EXPECT_EQ(__tarn_file_endfile(f), c.at_start);
    EXPECT_EQ(__tarn_file_endfile(f), c.at_start);  // asking twice changes nothing
    if (!c.at_start) {
      vhdl_buffer buf(8);
      // For "x" this is 1 + 1 = 2, as the missing line feed is counted; for "\n" it is 1 + 0 = 1.
      // The character seen by the look ahead must still be the first one delivered.
      EXPECT_EQ(__tarn_text_read_length(f, buf.str), 1 + (c.contents[0] != '\n'));
      EXPECT_EQ(buf.bytes[0], c.contents[0]);
      EXPECT_TRUE(__tarn_file_endfile(f));
    }
    done_text(f);
  }
}

// ---- the file table -------------------------------------------------------

TEST_F(Files, TableIndexesAndReuse) {
  // Indexes are compared with this starting point, so the test doesn't depend on how many entries
  // the table already holds.
  tarn_file_index base = orb::files::last_file_index();
  tarn_file_index a = __tarn_text_file_elaborate();
  tarn_file_index b = __tarn_file_elaborate(sig_i32);
  tarn_file_index c = __tarn_text_file_elaborate();
  EXPECT_EQ(a, base + 1);
  // Text and binary objects draw from one table, so their indexes run on from each other.
  EXPECT_EQ(b, base + 2);
  EXPECT_EQ(c, base + 3);
  // A dead entry before a live one keeps its index taken.
  __tarn_file_finalize(b);
  // `b` is dead, but `c` behind it is alive, so the table can't shrink yet.
  EXPECT_EQ(orb::files::last_file_index(), c);
  // The new object goes to the end instead of into the gap at `b`. An index below the last one is
  // therefore not handed out again while a later entry lives.
  EXPECT_EQ(__tarn_text_file_elaborate(), base + 4);
  __tarn_text_file_finalize(base + 4);
  // Destroying the last one drops the dead ones before it too.
  __tarn_text_file_finalize(c);
  // Finalizing `c` removes `c` and the dead `b` together, which takes the last index from base + 3
  // to base + 1. The next object then gets base + 2, the old index of `b`.
  EXPECT_EQ(orb::files::last_file_index(), a);
  EXPECT_EQ(__tarn_file_elaborate(sig_i32), b);
  __tarn_file_finalize(b);
  __tarn_text_file_finalize(a);
  EXPECT_EQ(orb::files::last_file_index(), base);
}

TEST_F(Files, TableGrowsKeepingItsEntries) {
  std::vector<tarn_file_index> fs;
  std::vector<std::string> names;
  // All forty objects are open at the same time, and nothing is written until the last one exists.
  // Entries lost or mixed up while the table grew would show as wrong contents.
  for (int i = 0; i < 40; i++) {
    names.push_back(path(("g" + std::to_string(i)).c_str()));
    fs.push_back(open_text(names.back(), WRITE_MODE));
  }
  for (int i = 0; i < 40; i++) {
    vhdl_string s(std::to_string(i));
    __tarn_text_write(fs[i], s.str);
  }
  // Goes from the last to the first, so the table shrinks step by step while the lower entries are
  // still open and have to keep working.
  for (int i = 39; i >= 0; i--) {
    EXPECT_EQ(read_file(names[i]), std::to_string(i) + "\n");
    done_text(fs[i]);
  }
}

// ---- failures -------------------------------------------------------------

TEST_F(FilesDeath, BadIndexesAndKinds) {
  tarn_file_index text = __tarn_text_file_elaborate();
  tarn_file_index bin = __tarn_file_elaborate(sig_i32);
  tarn_file_index dead = __tarn_text_file_elaborate();
  // Stays alive behind `dead`, which keeps the dead index inside the table. Without it, `dead`
  // would be dropped and would only repeat the `beyond` case.
  tarn_file_index keep = __tarn_text_file_elaborate();
  __tarn_text_file_finalize(dead);
  // Taken after the last elaboration, so it is the first index outside the table.
  const tarn_file_index beyond = orb::files::last_file_index() + 1;
  vhdl_string name(path("k.txt"));
  vhdl_buffer buf(8);
  int32_t v = 0;
  const std::string bad_index = "^tx_tb:internal error: get_file: bad file index\n$";
  const std::string bad_kind = "^tx_tb:internal error: check_file_mode: bad file mode\n$";
  // The calls are wrapped to one signature, so that each can be given every kind of bad index. The
  // arguments other than the index are valid, which leaves the index as the reason for the
  // failure.
  const std::vector<std::pair<const char*, std::function<void(tarn_file_index)>>> calls = {
      {"text open", [&](tarn_file_index f) { __tarn_text_file_open(f, WRITE_MODE, name.str); }},
      {"text open status",
       [&](tarn_file_index f) { __tarn_text_file_open_status(f, WRITE_MODE, name.str); }},
      {"text close", [](tarn_file_index f) { __tarn_text_file_close(f); }},
      {"text finalize", [](tarn_file_index f) { __tarn_text_file_finalize(f); }},
      {"text write", [&](tarn_file_index f) { __tarn_text_write(f, name.str); }},
      {"text read", [&](tarn_file_index f) { __tarn_text_read_length(f, buf.str); }},
      {"untruncated read",
       [&](tarn_file_index f) { std__textio__untruncated_text_read(f, buf.str); }},
  };
  const std::vector<std::pair<const char*, std::function<void(tarn_file_index)>>> bin_calls = {
      {"open", [&](tarn_file_index f) { __tarn_file_open(f, WRITE_MODE, name.str); }},
      {"open status", [&](tarn_file_index f) { __tarn_file_open_status(f, WRITE_MODE, name.str); }},
      {"close", [](tarn_file_index f) { __tarn_file_close(f); }},
      {"finalize", [](tarn_file_index f) { __tarn_file_finalize(f); }},
      {"read scalar", [&](tarn_file_index f) { __tarn_read_scalar(f, &v, 4); }},
      {"write scalar", [&](tarn_file_index f) { __tarn_write_scalar(f, &v, 4); }},
  };
  for (const auto& [what, call] : calls) {
    SCOPED_TRACE(what);
    for (tarn_file_index f : {0, -1, beyond, dead})
      EXPECT_EXIT(call(f), testing::ExitedWithCode(1), bad_index) << f;
    // `bin` isn't open either, yet the message is about the kind, so the kind is checked before
    // the open state.
    EXPECT_EXIT(call(bin), testing::ExitedWithCode(1), bad_kind);
  }
  for (const auto& [what, call] : bin_calls) {
    SCOPED_TRACE(what);
    for (tarn_file_index f : {0, beyond, dead})
      EXPECT_EXIT(call(f), testing::ExitedWithCode(1), bad_index) << f;
    EXPECT_EXIT(call(text), testing::ExitedWithCode(1), bad_kind);
  }
  // Tested apart from the two tables because this call accepts both kinds of object and so has no
  // wrong kind to report.
  for (tarn_file_index f : {0, beyond, dead})
    EXPECT_EXIT(__tarn_file_endfile(f), testing::ExitedWithCode(1), bad_index);
  // The calls above ran in child processes, so these three objects are still alive here and
  // unchanged.
  __tarn_text_file_finalize(keep);
  __tarn_file_finalize(bin);
  __tarn_text_file_finalize(text);
}

// The objects have a valid index and the right kind but were never opened, so the calls get as far
// as the check for an open file. These messages say "error", while bad indexes and kinds are
// reported as "internal error".
TEST_F(FilesDeath, ClosedFiles) {
  tarn_file_index text = __tarn_text_file_elaborate();
  tarn_file_index bin = __tarn_file_elaborate(sig_i32);
  vhdl_string s("x");
  vhdl_buffer buf(8);
  int32_t v = 0;
  struct Case {
    const char* what;
    std::function<void()> call;
    const char* message;
  };
  const Case cases[] = {
      {"write scalar", [&] { __tarn_write_scalar(bin, &v, 4); },
       "^tx_tb:error: write to a non-opened file\n$"},
      {"read scalar", [&] { __tarn_read_scalar(bin, &v, 4); },
       "^tx_tb:error: write to a non-opened file\n$"},
      {"text write", [&] { __tarn_text_write(text, s.str); },
       "^tx_tb:error: write to a non-opened file\n$"},
      {"text read", [&] { __tarn_text_read_length(text, buf.str); },
       "^tx_tb:error: read from a non-opened file\n$"},
      {"untruncated read", [&] { std__textio__untruncated_text_read(text, buf.str); },
       "^tx_tb:error: read from a non-opened file\n$"},
      {"endfile of text", [&] { __tarn_file_endfile(text); },
       "^tx_tb:error: endfile of a non-opened file\n$"},
      {"endfile of binary", [&] { __tarn_file_endfile(bin); },
       "^tx_tb:error: endfile of a non-opened file\n$"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EXIT(c.call(), testing::ExitedWithCode(1), c.message);
  }
  __tarn_file_finalize(bin);
  __tarn_text_file_finalize(text);
}

TEST_F(FilesDeath, OpenFailures) {
  // The directory "none" is never created, so the name fails for writing as well as for reading.
  vhdl_string missing(path("none/x"));
  tarn_file_index text = __tarn_text_file_elaborate();
  tarn_file_index bin = __tarn_file_elaborate(sig_i32);
  const std::string where = dir + "/none/x\n$";
  EXPECT_EXIT(__tarn_text_file_open(text, READ_MODE, missing.str), testing::ExitedWithCode(1),
              "^tx_tb:error: open: cannot open text file " + where);
  EXPECT_EXIT(__tarn_file_open(bin, WRITE_MODE, missing.str), testing::ExitedWithCode(1),
              "^tx_tb:error: open: cannot open file " + where);
  vhdl_string out("STD_OUTPUT");
  // A mode that the standard output doesn't accept is fatal here, with the same message as a
  // missing file. Only the status calls tell the two causes apart.
  EXPECT_EXIT(__tarn_text_file_open(text, READ_MODE, out.str), testing::ExitedWithCode(1),
              "^tx_tb:error: open: cannot open text file STD_OUTPUT\n$");
  vhdl_string name(path("m.txt"));
  // An unknown mode isn't turned into a status: both status calls end the run before they open
  // anything. The two values are the first one past the valid range and the largest a byte can
  // hold.
  for (uint8_t mode : {3, 255}) {
    EXPECT_EXIT(__tarn_text_file_open_status(text, mode, name.str), testing::ExitedWithCode(1),
                "^tx_tb:internal error: file_open: bad open mode\n$");
    EXPECT_EXIT(__tarn_file_open_status(bin, mode, name.str), testing::ExitedWithCode(1),
                "^tx_tb:internal error: file_open: bad open mode\n$");
  }
  // An open file reached through the fatal open is a status error too.
  __tarn_text_file_open(text, WRITE_MODE, name.str);
  EXPECT_EXIT(__tarn_text_file_open(text, WRITE_MODE, name.str), testing::ExitedWithCode(1),
              "^tx_tb:error: open: cannot open text file " + dir + "/m.txt\n$");
  // Runs in a child, so the parent's object is still open afterwards and is closed in the normal
  // way below.
  EXPECT_EXIT(__tarn_text_file_finalize(text), testing::ExitedWithCode(1),
              "^tx_tb:internal error: destroy_file\n$");
  done_text(text);
  __tarn_file_finalize(bin);
}

TEST_F(FilesDeath, ReadAndWriteFailures) {
  std::string p = path("s.bin");
  // Only the header and signature, so the first read of data finds no bytes at all.
  done_binary(open_binary(p, WRITE_MODE));
  tarn_file_index r = open_binary(p, READ_MODE);
  int64_t v = 0;
  EXPECT_EXIT(__tarn_read_scalar(r, &v, 8), testing::ExitedWithCode(1),
              "^tx_tb:error: read_scalar failed\n$");
  done_binary(r);
  // Three bytes where the read asks for four. A partial value counts as a failure, just like no
  // value.
  write_file(p, binary_file(sig_i32, "abc"));
  r = open_binary(p, READ_MODE);
  EXPECT_EXIT(__tarn_read_scalar(r, &v, 4), testing::ExitedWithCode(1),
              "^tx_tb:error: read_scalar failed\n$");
  done_binary(r);

  std::string t = path("empty.txt");
  write_file(t, "");
  tarn_file_index e = open_text(t, READ_MODE);
  vhdl_buffer buf(8);
  // Both text reads treat the end of the file as fatal, so callers have to ask
  // `__tarn_file_endfile` first.
  EXPECT_EXIT(__tarn_text_read_length(e, buf.str), testing::ExitedWithCode(1),
              "^tx_tb:error: read: end of file reached\n$");
  EXPECT_EXIT(std__textio__untruncated_text_read(e, buf.str), testing::ExitedWithCode(1),
              "^tx_tb:internal error: tarn_untruncated_text_read: end of file\n$");
  done_text(e);

  // A full device: the failure shows when the buffer goes out, and is
  // reported rather than lost.
  if (exists("/dev/full")) {
    tarn_file_index w = open_text("/dev/full", WRITE_MODE);
    vhdl_string s("lost");
    // The error comes from the write call itself, because a line is flushed at once and not left
    // for the close.
    EXPECT_EXIT(__tarn_text_write(w, s.str), testing::ExitedWithCode(1),
                "^tx_tb:error: text_write failed\n$");
    done_text(w);
    // The header of a new binary file on it.
    tarn_file_index full = __tarn_file_elaborate("");
    vhdl_string dev("/dev/full");
    // With an empty signature the header is all that the open writes, so the failure must come
    // from there. It ends the run although this call otherwise returns a status.
    EXPECT_EXIT(__tarn_file_open_status(full, WRITE_MODE, dev.str), testing::ExitedWithCode(1),
                "^tx_tb:internal error: file: IO error\n$");
    __tarn_file_finalize(full);
  }
  // Writing to files opened for reading.
  r = open_text(t, READ_MODE);
  vhdl_string s("x");
  // The open mode isn't checked on its own here: the message is the same as for a failed write on
  // a full device.
  EXPECT_EXIT(__tarn_text_write(r, s.str), testing::ExitedWithCode(1),
              "^tx_tb:error: text_write failed\n$");
  done_text(r);
  r = open_binary(p, READ_MODE);
  EXPECT_EXIT(__tarn_write_scalar(r, &v, 4), testing::ExitedWithCode(1),
              "^tx_tb:error: write_scalar failed\n$");
  done_binary(r);
}

TEST_F(FilesDeath, FatalPathHonoursExpectFailure) {
  tarn_file_index f = __tarn_text_file_elaborate();
  vhdl_string missing(path("none/y"));
  // The flag is set inside the child only, so it can't turn later failures in this process into
  // successes. With it set, the same fatal open ends with exit code 0 instead of 1, and the
  // message is still printed.
  EXPECT_EXIT(
      {
        orb::errors::expect_failure = true;
        __tarn_text_file_open(f, READ_MODE, missing.str);
      },
      testing::ExitedWithCode(0), "cannot open text file");
  __tarn_text_file_finalize(f);
}

}  // namespace
