// Runs a program with arguments and collects what it printed and its status.
#pragma once
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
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
