// Runs a program with arguments and collects what it printed and its status.
#pragma once
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

struct program_result {
  int status;  // exit status, or 128 + signal number
  std::string out;
  std::string err;
};

inline std::string read_file(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// The directory of the tree's temporary files (the build sets TMPDIR).
inline std::string temp_dir() {
  const char* d = std::getenv("TMPDIR");
  std::string dir = d != nullptr && *d != 0 ? d : "/tmp";
  return dir.back() == '/' ? dir : dir + "/";
}

// argv[0] is `program` unless `name` is given; `env` entries are added.
inline program_result run_program(const std::string& program, const std::vector<std::string>& args,
                                  const std::vector<std::string>& env = {},
                                  const char* name = nullptr) {
  std::string out_path = temp_dir() + "tarn-test-out-XXXXXX";
  std::string err_path = temp_dir() + "tarn-test-err-XXXXXX";
  int out_fd = mkstemp(out_path.data());
  int err_fd = mkstemp(err_path.data());
  pid_t pid = fork();
  if (pid == 0) {
    dup2(out_fd, 1);
    dup2(err_fd, 2);
    std::vector<char*> argv;
    std::string argv0 = name ? name : program;
    argv.push_back(argv0.data());
    std::vector<std::string> copy = args;
    for (std::string& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (const std::string& e : env) putenv(strdup(e.c_str()));
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  close(out_fd);
  close(err_fd);
  program_result r;
  r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  r.out = read_file(out_path);
  r.err = read_file(err_path);
  unlink(out_path.c_str());
  unlink(err_path.c_str());
  return r;
}

// As run_program, but the standard output is a pipe, read while the program
// runs: stdio buffers it fully, as it does for a file, and what is written
// to it arrives in the order the program hands it to the stream.
inline program_result run_program_piped(const std::string& program,
                                        const std::vector<std::string>& args) {
  std::string err_path = temp_dir() + "tarn-test-err-XXXXXX";
  int err_fd = mkstemp(err_path.data());
  int fds[2];
  if (pipe(fds) != 0) return {127, "", "pipe failed"};
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    dup2(fds[1], 1);
    dup2(err_fd, 2);
    std::vector<char*> argv;
    std::string argv0 = program;
    argv.push_back(argv0.data());
    std::vector<std::string> copy = args;
    for (std::string& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  close(fds[1]);
  program_result r;
  char buf[4096];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) r.out.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  close(err_fd);
  r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  r.err = read_file(err_path);
  unlink(err_path.c_str());
  return r;
}

// The text of a gzip file. `complete` (if given) tells whether the file
// opened and was read to its end without an error.
inline std::string gunzip(const std::string& path, bool* complete = nullptr) {
  std::string text;
  gzFile f = gzopen(path.c_str(), "rb");
  if (f == nullptr) {
    if (complete != nullptr) *complete = false;
    return text;
  }
  char buf[65536];
  int n;
  while ((n = gzread(f, buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
  int err = Z_OK;
  gzerror(f, &err);
  const bool closed = gzclose(f) == Z_OK;
  if (complete != nullptr) *complete = n == 0 && err == Z_OK && closed;
  return text;
}

// Byte count and CRC-32 (the checksum of gzip and zlib) of a text.
struct digest {
  size_t size;
  uint32_t crc;
  bool operator==(const digest&) const = default;
};

inline digest digest_of(const std::string& text) {
  auto crc = crc32(0L, Z_NULL, 0);
  crc = crc32(crc, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size()));
  return {text.size(), static_cast<uint32_t>(crc)};
}

inline std::ostream& operator<<(std::ostream& o, const digest& d) {
  return o << d.size << " bytes, crc " << std::hex << d.crc << std::dec;
}
