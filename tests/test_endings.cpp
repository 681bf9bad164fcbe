// Every ending of a run finishes every output: the VCD, the gzip VCD and
// the wave file are complete, and whatever could not be written is reported.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "run_program.hpp"

namespace {
const std::string tmp = testing::TempDir();
const std::string P = "tx_tb";
std::string e(const std::string& line) { return P + ":error: " + line + "\n"; }
std::string i(const std::string& line) { return P + ":info: " + line + "\n"; }

// Where the child's standard output goes.
enum class out_to { file, dev_full, closed, pipe, broken_pipe };

struct child_result {
  int status;  // exit status, or 128 + signal number
  std::string out, err;
};

// Runs `program` with argv[0] "tx_tb"; `on_start` (if any) is called with the
// child's pid once it runs, while the test still reads its standard output.
child_result run_child(const std::string& program, const std::vector<std::string>& args,
                       out_to out = out_to::file, const std::vector<std::string>& env = {},
                       void (*on_start)(pid_t, const std::string&) = nullptr,
                       const std::string& watch = "") {
  // Names of their own: the tests of this file run at the same time.
  std::string out_path = tmp + "child-out-XXXXXX", err_path = tmp + "child-err-XXXXXX";
  close(mkstemp(out_path.data()));
  close(mkstemp(err_path.data()));
  int fds[2] = {-1, -1};
  if ((out == out_to::pipe || out == out_to::broken_pipe) && pipe(fds) != 0) return {-1, "", ""};
  if (out == out_to::broken_pipe) close(fds[0]);  // no reader
  pid_t pid = fork();
  if (pid == 0) {
    int err_fd = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(err_fd, 2);
    close(err_fd);
    switch (out) {
      case out_to::file: {
        int fd = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, 1);
        close(fd);
        break;
      }
      case out_to::dev_full: {
        int fd = open("/dev/full", O_WRONLY);
        dup2(fd, 1);
        close(fd);
        break;
      }
      case out_to::closed: close(1); break;
      case out_to::pipe:
        dup2(fds[1], 1);
        close(fds[0]);
        close(fds[1]);
        break;
      case out_to::broken_pipe:
        dup2(fds[1], 1);
        close(fds[1]);
        break;
    }
    for (const std::string& v : env) {
      if (v == "IGNORE_SIGINT") signal(SIGINT, SIG_IGN);
      if (v.rfind("FSIZE=", 0) == 0) {
        struct rlimit l {};
        l.rlim_cur = l.rlim_max = std::stoul(v.substr(6));
        setrlimit(RLIMIT_FSIZE, &l);
      }
    }
    std::vector<std::string> copy = args;
    std::vector<char*> argv{const_cast<char*>(P.c_str())};
    for (std::string& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (const std::string& v : env) putenv(strdup(v.c_str()));
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  child_result r{};
  if (out == out_to::broken_pipe) close(fds[1]);
  if (out == out_to::pipe) {
    close(fds[1]);
    char buf[65536];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) r.out.append(buf, n);
    close(fds[0]);
  }
  if (on_start != nullptr) on_start(pid, watch);
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  if (out == out_to::file) r.out = read_file(out_path);
  r.err = read_file(err_path);
  unlink(out_path.c_str());
  unlink(err_path.c_str());
  return r;
}

uint32_t fixed32(const std::string& f, size_t at) {
  uint32_t v = 0;
  for (int k = 0; k < 4; k++) v |= static_cast<uint32_t>(static_cast<uint8_t>(f[at + k])) << (8 * k);
  return v;
}

// A wave file read from its end: the tail locates the directory, each entry
// points at its own marker, the directory ends just before the tail, and a
// cycle section is closed by the time step -1 and "ECY" right before it.
// Returns the directory's names, or a description of the first defect.
std::vector<std::string> wave_directory(const std::string& f) {
  static const std::string order("\1\4\1\0", 4);
  if (f.size() < 12 + 16) return {"too short"};
  const size_t tail = f.size() - 12;
  if (f.compare(tail, 4, std::string("TAI\0", 4)) != 0 || f.compare(tail + 4, 4, order) != 0)
    return {"no tail"};
  const size_t dir = fixed32(f, tail + 8);
  if (dir + 12 > tail || f.compare(dir, 4, std::string("DIR\0", 4)) != 0) return {"no directory"};
  const uint32_t n = fixed32(f, dir + 8);
  if (dir + 12 + 8 * size_t{n} + 4 != tail) return {"directory size"};
  if (f.compare(tail - 4, 4, std::string("EOD\0", 4)) != 0) return {"no EOD"};
  std::vector<std::string> names;
  for (uint32_t k = 0; k < n; k++) {
    const size_t entry = dir + 12 + 8 * size_t{k};
    std::string name = f.substr(entry, 3);
    const size_t pos = fixed32(f, entry + 4);
    if (pos + 4 > f.size() || f.compare(pos, 4, f.substr(entry, 4)) != 0)
      return {name + " misplaced"};
    names.push_back(name);
  }
  bool cyc = std::find(names.begin(), names.end(), "CYC") != names.end();
  if (cyc != (f.compare(dir - 5, 5, std::string("\177ECY\0", 5)) == 0)) return {"cycle end"};
  return names;
}

const std::vector<std::string> sections{"STR", "TYP", "WKT", "HIE", "EOH", "SNP", "DIR"};
const std::vector<std::string> sections_cyc{"STR", "TYP", "WKT", "HIE", "EOH", "SNP", "CYC", "DIR"};

std::string last_time_stamp(const std::string& vcd) {
  size_t at = vcd.rfind("\n#");
  if (at == std::string::npos) return "";
  return vcd.substr(at + 1, vcd.find('\n', at + 1) - at - 1);
}

struct ending {
  const char* what;
  std::vector<std::string> args;
  int status;
  std::string err;
  const char* last_stamp;  // the VCD's last time stamp, "" when none
  bool cycles;             // the wave file has cycle records
};

const ending endings[] = {
    {"stop time: the cycle at 4 us is the last", {"--stop-time=4us"}, 0,
     i("simulation stopped by --stop-time"), "#4000000000", true},
    {"--no-run: definitions only", {"--no-run"}, 0, "", "", false},
    // The first cycle at time 0 is already a delta cycle past the limit.
    {"stop delta before any time step", {"--stop-delta=1"}, 1,
     e("simulation stopped by --stop-delta"), "", false},
    // The load at 205 ns is taken at the 210 ns edge, in a third delta cycle.
    {"stop delta after some time steps", {"--stop-delta=3"}, 1,
     e("simulation stopped by --stop-delta"), "#205000000", true},
    {"a failing start hook", {"--sdf=x.sdf"}, 1,
     e("package ieee.vital_timing not found, SDF annotation aborted"), "", false},
};

// Each ending with the plain VCD and the wave file, then with the gzip VCD
// and the wave file: the same status and lines, the gzip file decompresses
// to the plain one, the wave files are complete and the same.
TEST(Endings, EveryEndingFinishesEveryOutput) {
  const std::string vcd = tmp + "e.vcd", vcdgz = tmp + "e.vcd.gz", w1 = tmp + "e1.wave",
                    w2 = tmp + "e2.wave";
  for (const ending& c : endings) {
    SCOPED_TRACE(c.what);
    for (const std::string& f : {vcd, vcdgz, w1, w2}) std::remove(f.c_str());
    std::vector<std::string> a = c.args, b = c.args;
    a.insert(a.end(), {"--vcd-nodate", "--vcd=" + vcd, "--wave=" + w1});
    b.insert(b.end(), {"--vcd-nodate", "--vcdgz=" + vcdgz, "--wave=" + w2});
    child_result ra = run_child(TX_TB_EXE, a), rb = run_child(TX_TB_EXE, b);
    EXPECT_EQ(ra.status, c.status);
    EXPECT_EQ(ra.err, c.err);
    EXPECT_EQ(rb.status, c.status);
    EXPECT_EQ(rb.err, c.err);
    const std::string plain = read_file(vcd);
    EXPECT_NE(plain.find("$enddefinitions $end\n"), std::string::npos);
    EXPECT_EQ(last_time_stamp(plain), c.last_stamp);
    ASSERT_FALSE(plain.empty());
    EXPECT_EQ(plain.back(), '\n');
    bool ok = false;
    EXPECT_EQ(gunzip(vcdgz, &ok), plain);
    EXPECT_TRUE(ok);
    const std::string wave = read_file(w1);
    EXPECT_EQ(wave_directory(wave), c.cycles ? sections_cyc : sections);
    EXPECT_EQ(read_file(w2), wave);
  }
}

// One output that cannot be written, on each ending: one line for it after
// the ending's own lines, status 1, and the other outputs complete.
TEST(Endings, AnOutputThatCannotBeWrittenIsReportedAndTheOthersFinished) {
  const std::string vcd = tmp + "f.vcd", wave = tmp + "f.wave", ref_vcd = tmp + "r.vcd",
                    ref_wave = tmp + "r.wave";
  struct output {
    const char* name;
    std::vector<std::string> failing;  // the options that make it fail
    out_to out;
    const char* line;
  };
  const output outputs[] = {
      {"vcd", {"--vcd=/dev/full", "--wave=" + wave}, out_to::file, "/dev/full"},
      {"vcdgz", {"--vcdgz=/dev/full", "--wave=" + wave}, out_to::file, "/dev/full"},
      {"wave", {"--vcd=" + vcd, "--wave=/dev/full"}, out_to::file, "/dev/full"},
      {"vcd on the standard output", {"--vcd=-", "--wave=" + wave}, out_to::dev_full,
       "standard output"},
      {"standard output", {"--vcd=" + vcd, "--wave=" + wave}, out_to::dev_full, "standard output"},
  };
  for (const ending& c : endings) {
    // The tree goes to the standard output on every ending: something to
    // lose there.
    std::vector<std::string> ref = c.args;
    ref.insert(ref.end(), {"--disp-tree", "--vcd-nodate", "--vcd=" + ref_vcd, "--wave=" + ref_wave});
    child_result r0 = run_child(TX_TB_EXE, ref);
    ASSERT_EQ(r0.err, c.err) << c.what;
    for (const output& o : outputs) {
      SCOPED_TRACE(std::string(c.what) + ", failing: " + o.name);
      std::remove(vcd.c_str());
      std::remove(wave.c_str());
      std::vector<std::string> args = c.args;
      args.insert(args.end(), {"--disp-tree", "--vcd-nodate"});
      args.insert(args.end(), o.failing.begin(), o.failing.end());
      child_result r = run_child(TX_TB_EXE, args, o.out);
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.err, c.err + e(std::string("cannot write ") + o.line));
      if (std::strcmp(o.name, "wave") != 0) {
        EXPECT_EQ(read_file(wave), read_file(ref_wave));
      }
      if (std::strcmp(o.name, "wave") == 0 || std::strcmp(o.name, "standard output") == 0) {
        EXPECT_EQ(read_file(vcd), read_file(ref_vcd));
      }
    }
  }
}

// The statistics of a normal run come before the line of the output that
// could not be written.
TEST(Endings, StatisticsComeBeforeTheWriteErrors) {
  child_result r = run_child(TX_TB_EXE, {"--stop-time=100ns", "--stats", "--wave=/dev/full",
                                         "--vcd=/dev/full"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("Number of processes: 8\n"), std::string::npos);
  // Two outputs of the same name: a line for each.
  EXPECT_EQ(r.err, i("simulation stopped by --stop-time") + e("cannot write /dev/full") +
                       e("cannot write /dev/full"));
  child_result s = run_child(TX_TB_EXE, {"--stop-time=100ns", "--stats"}, out_to::dev_full);
  EXPECT_EQ(s.status, 1);
  EXPECT_EQ(s.err, i("simulation stopped by --stop-time") + e("cannot write standard output"));
}

// What goes to the standard output and is lost there is reported.
TEST(Endings, TheStandardOutputIsChecked) {
  const std::vector<std::string> cases[] = {
      {"--help"}, {"--disp-tree", "--no-run"}, {"--dump-rti", "--no-run"},
      {"--trace-signals", "--stop-time=20ns"}, {"--stats", "--no-run"}};
  for (const std::vector<std::string>& args : cases) {
    SCOPED_TRACE(args[0]);
    child_result r = run_child(TX_TB_EXE, args, out_to::dev_full);
    EXPECT_EQ(r.status, 1);
    const std::string line = e("cannot write standard output");
    ASSERT_GE(r.err.size(), line.size());
    EXPECT_EQ(r.err.substr(r.err.size() - line.size()), line);
  }
}

// A closed standard output is not taken by the VCD file: the file holds the
// dump alone, the traces are lost quietly.
TEST(Endings, AClosedStandardOutputIsNotTakenByAFile) {
  const std::string vcd = tmp + "closed.vcd";
  child_result r = run_child(TX_TB_EXE, {"--stop-time=4us", "--trace-signals", "--vcd-nodate",
                                         "--vcd=" + vcd},
                             out_to::closed);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, i("simulation stopped by --stop-time"));
  EXPECT_EQ(read_file(vcd), read_file(TEST_SOURCE_DIR "/golden/tx_tb-4us.vcd"));
}

// The wave file through a pipe is the same as into a file: its positions
// are counted, not asked of the stream.
TEST(Endings, WaveFileThroughAPipeIsTheSameAsIntoAFile) {
  const std::string wave = tmp + "pipe.wave";
  child_result f = run_child(TX_TB_EXE, {"--stop-time=1us", "--wave=" + wave});
  child_result p = run_child(TX_TB_EXE, {"--stop-time=1us", "--wave=-"}, out_to::pipe);
  EXPECT_EQ(f.status, 0);
  EXPECT_EQ(p.status, 0);
  EXPECT_EQ(wave_directory(p.out), sections_cyc);
  EXPECT_EQ(p.out, read_file(wave));
}

// A position past the highest one the directory can hold is a write error,
// never a wrapped number; the limit is lowered to reach it in a small file.
TEST(Endings, APositionPastTheDirectoryFieldIsAWriteError) {
  const std::string wave = tmp + "limit.wave";
  const std::vector<std::string> args{"--stop-time=1us", "--wave=" + wave};
  child_result r = run_child(TX_WAVE_LIMIT_EXE, args);
  ASSERT_EQ(r.status, 0);
  ASSERT_EQ(r.err, i("simulation stopped by --stop-time"));
  const std::string f = read_file(wave);
  ASSERT_EQ(wave_directory(f), sections_cyc);
  const uint32_t dir = fixed32(f, f.size() - 4);  // the highest position written
  struct Case {
    uint32_t limit;
    int status;
    std::string err;
  };
  const std::string stopped = i("simulation stopped by --stop-time");
  const Case cases[] = {{dir, 0, stopped}, {dir - 1, 1, stopped + e("cannot write " + wave)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limit);
    child_result l =
        run_child(TX_WAVE_LIMIT_EXE, args, out_to::file,
                  {"TARN_WAVE_LIMIT=" + std::to_string(c.limit)});
    EXPECT_EQ(l.status, c.status);
    EXPECT_EQ(l.err, c.err);
    // The position that does not fit is written as -1.
    const std::string g = read_file(wave);
    EXPECT_EQ(fixed32(g, g.size() - 4), c.status == 0 ? dir : 0xffffffffu);
  }
}

// A reader that is gone and a file size limit (6000 bytes: the VCD is
// longer, the wave file shorter) make writes fail; they are
// reported as write errors, with the other outputs finished.
TEST(Endings, APipeWithoutReaderAndAFileSizeLimitAreWriteErrors) {
  const std::string vcd = tmp + "lim.vcd", wave = tmp + "lim.wave", ref = tmp + "lim-ref.wave";
  run_child(TX_TB_EXE, {"--stop-time=4us", "--wave=" + ref});
  struct Case {
    const char* what;
    std::vector<std::string> args;
    out_to out;
    std::vector<std::string> env;
    std::string line;
  };
  const Case cases[] = {
      {"pipe", {"--vcd=-", "--wave=" + wave}, out_to::broken_pipe, {}, "standard output"},
      {"size limit", {"--vcd=" + vcd, "--wave=" + wave}, out_to::file, {"FSIZE=6000"}, vcd},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args{"--stop-time=4us"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    child_result r = run_child(TX_TB_EXE, args, c.out, c.env);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, i("simulation stopped by --stop-time") + e("cannot write " + c.line));
    EXPECT_EQ(read_file(wave), read_file(ref));
  }
}

// Sent once the simulation runs (the wave file's first bytes are out).
void interrupt_when_running(pid_t pid, const std::string& watch) {
  const int sig = watch.back() == 'T' ? SIGTERM : SIGINT;
  const std::string file = watch.substr(0, watch.size() - 1);
  struct stat s {};
  while (stat(file.c_str(), &s) != 0 || s.st_size == 0) {
    if (waitpid(pid, nullptr, WNOHANG) != 0) return;
    usleep(1000);
  }
  kill(pid, sig);
}

// SIGINT or SIGTERM: the run stops at the end of the time step, every file
// is finished, the statistics printed, and the program ends by the signal;
// without --stats the run takes the plain loop, which stops the same way.
TEST(Endings, AnInterruptFinishesEveryFileAndEndsByTheSignal) {
  const std::string vcdgz = tmp + "int.vcd.gz", wave = tmp + "int.wave";
  struct Case {
    const char* sig;
    bool stats;
  };
  for (const Case& c : {Case{"I", true}, Case{"T", true}, Case{"I", false}}) {
    const std::string sig = c.sig;
    SCOPED_TRACE(sig + (c.stats ? " --stats" : ""));
    std::remove(wave.c_str());
    std::vector<std::string> args = {"--stop-time=1000ms", "--vcd-nodate", "--vcdgz=" + vcdgz,
                                     "--wave=" + wave};
    if (c.stats) args.push_back("--stats");
    child_result r =
        run_child(TX_TB_EXE, args, out_to::file, {}, interrupt_when_running, wave + sig);
    EXPECT_EQ(r.status, 128 + (sig[0] == 'I' ? SIGINT : SIGTERM));
    EXPECT_EQ(r.err, i("simulation interrupted"));
    if (c.stats) {
      EXPECT_NE(r.out.find("Number of processes: 8\n"), std::string::npos);
    }
    bool ok = false;
    const std::string text = gunzip(vcdgz, &ok);
    EXPECT_TRUE(ok);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    // Stopped soon after the signal, far from the stop time (in fs).
    const size_t last_time = text.rfind("\n#");
    ASSERT_NE(last_time, std::string::npos);
    EXPECT_LT(std::stoll(text.substr(last_time + 2)), 1000000000000000LL);
    EXPECT_EQ(wave_directory(read_file(wave)), sections_cyc);
  }
}
// A SIGINT ignored by whoever started the program stays ignored: the run
// goes on to its stop time.
TEST(Endings, AnIgnoredInterruptStaysIgnored) {
  const std::string wave = tmp + "ign.wave";
  std::remove(wave.c_str());
  child_result r = run_child(TX_TB_EXE, {"--stop-time=2ms", "--wave=" + wave}, out_to::file,
                             {"IGNORE_SIGINT"}, interrupt_when_running, wave + "I");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, i("simulation stopped by --stop-time"));
}
}  // namespace
