// The process kernel through whole runs of small test designs (the program
// proc_designs, see design_proc_kernel.cpp): the order of process runs,
// cycles and hooks, waits, postponed processes, stop conditions, errors,
// stack growth and memory faults. Protected-object locks are tested in this
// process.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "orb-processes.hpp"

namespace {

struct run_result {
  int status;  // the exit status, or 128 + the signal that ended the program
  std::string out;
  std::string err;
};

std::string read_file(const char* path) {
  std::string text;
  if (FILE* f = std::fopen(path, "rb")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    std::fclose(f);
  }
  return text;
}

run_result run_design(const std::string& design, const std::vector<std::string>& options) {
  std::string out_path = testing::TempDir() + "proc_designs_outXXXXXX";
  std::string err_path = testing::TempDir() + "proc_designs_errXXXXXX";
  int out_fd = mkstemp(out_path.data());
  int err_fd = mkstemp(err_path.data());
  std::vector<std::string> args{PROC_DESIGNS_EXE, design};
  args.insert(args.end(), options.begin(), options.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(out_fd, 1);
    dup2(err_fd, 2);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  close(out_fd);
  close(err_fd);
  run_result r;
  r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  r.out = read_file(out_path.c_str());
  r.err = read_file(err_path.c_str());
  unlink(out_path.c_str());
  unlink(err_path.c_str());
  return r;
}

const std::string E = "proc_design:error: ";
const std::string failed = E + "simulation failed\n";
const std::string stopped_by_time = "proc_design:info: simulation stopped by --stop-time\n";
const std::string invalid_access =
    E + "invalid memory access (dangling accesses or stack size too small)\n";

struct Case {
  const char* what;
  const char* design;
  std::vector<std::string> options;
  int status;
  std::string out;
  std::string err;
};

void check_cases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    run_result r = run_design(c.design, c.options);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
  }
}

TEST(ProcessCycle, RunsCyclesAndHooksInOrder) {
  check_cases({
      {"no process: one cycle hook call at 0, no stop-time line", "empty", {}, 0,
       "start\ncycle 0ms\nfinish\n", ""},
      {"a cycle at the stop time runs", "ticker", {"--stop-time=30ns"}, 0,
       "start\nA 0ms +0\ncycle 0ms\nA 10ns +0\ncycle 10ns\nA 20ns +0\ncycle 20ns\n"
       "A 30ns +0\ncycle 30ns\nfinish\n",
       stopped_by_time},
      {"one femtosecond less does not", "ticker", {"--stop-time=29999999fs"}, 0,
       "start\nA 0ms +0\ncycle 0ms\nA 10ns +0\ncycle 10ns\nA 20ns +0\ncycle 20ns\nfinish\n",
       stopped_by_time},
      {"--disp-time: one line before each cycle", "ticker", {"--stop-time=20ns", "--disp-time"}, 0,
       "start\nA 0ms +0\ncycle 0ms\nNow is 10ns +0\nA 10ns +0\ncycle 10ns\n"
       "Now is 20ns +0\nA 20ns +0\ncycle 20ns\nfinish\n",
       stopped_by_time},
      {"--threads=2: the worker runs the same processes in the same order", "postponed",
       {"--stop-time=15ns", "--threads=2"}, 0,
       "start\nA 0ms +0\nP 0ms +0\nPS 0ms +0\ncycle 0ms\nA 10ns +0\nP 10ns +0\ncycle 10ns\nfinish\n",
       stopped_by_time},
      {"sensitized processes run once at initialisation, postponed ones last", "sensitized",
       {"--stop-time=1ns"}, 0, "start\nS 0ms +0\nAL 0ms +0\nIN 0ms +0\nPS 0ms +0\ncycle 0ms\nfinish\n",
       ""},
      {"postponed processes run after the others, once time advances", "postponed",
       {"--stop-time=15ns"}, 0,
       "start\nA 0ms +0\nP 0ms +0\nPS 0ms +0\ncycle 0ms\nA 10ns +0\nP 10ns +0\ncycle 10ns\nfinish\n",
       stopped_by_time},
      // in the order the hook resumed them: the table kept them
      {"processes resumed by a start hook run once at initialisation", "start-resume",
       {"--stop-time=10ns"}, 0, "start\nS 0ms +0\nA 0ms +0\ncycle 0ms\nA 10ns +0\ncycle 10ns\nfinish\n",
       stopped_by_time},
      {"waits for ever end the simulation", "forever", {}, 0,
       "start\nW 0ms +0\nT 0ms +0\ncycle 0ms\nT 5ns +0\ncycle 5ns\nT 10ns +0\ncycle 10ns\nfinish\n",
       ""},
  });
}

// The general form of a wait: an event ends a wait that has a time-out; the
// next wait has none, so nothing happens at the first one's deadline (no
// cycle at 50 ns); a time-out of 0 ends in the next delta cycle; and a
// time-out that falls due in a cycle where the signal also has an event
// ends the wait by time-out (C at 20 ns).
TEST(ProcessCycle, GeneralWaits) {
  check_cases({
      {"waits", "waits", {}, 0,
       "start\nA 0ms +0 start\nB 0ms +0\ncycle 0ms\nA 10ns +1 event\ncycle 10ns\n"
       "C 20ns +0 timeout\ncycle 20ns\nA 70ns +1 event\nA 70ns +2 timeout\ncycle 70ns\nfinish\n",
       ""},
  });
}

// Twenty processes (every fourth sensitized) run in registration order; the
// trace (which implies --disp-time) shows each run with the instance address
// the process sees.
TEST(ProcessCycle, RegistrationOrderAndTrace) {
  run_result r = run_design("order", {"--trace-processes", "--stop-time=15ns"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, stopped_by_time);
  std::string expected = "start\n";
  for (const char* time : {"0ms", "10ns"}) {
    if (time[0] == '1') expected += "Now is 10ns +0\n";
    for (int i = 1; i <= 20; i++) {
      if (time[0] == '1' && i % 4 == 0) continue;  // sensitized: only at initialisation
      expected += "run process ? [addr]\n";
      expected += "P" + std::to_string(i) + " " + time + " +0 [addr]\n";
    }
    expected += std::string("cycle ") + time + "\n";
  }
  expected += "finish\n";
  const std::regex address("\\[[0-9A-F]{8}\\]");
  EXPECT_EQ(std::regex_replace(r.out, address, "[addr]"), expected);
  // Each trace line carries the address of the instance that then runs.
  const std::regex pair("run process \\? (\\[[0-9A-F]{8}\\])\nP\\d+ \\S+ \\+0 (\\[[0-9A-F]{8}\\])\n");
  int pairs = 0;
  for (std::sregex_iterator it(r.out.begin(), r.out.end(), pair), end; it != end; ++it, ++pairs)
    EXPECT_EQ((*it)[1], (*it)[2]);
  EXPECT_EQ(pairs, 35);
}

TEST(ProcessCycle, StopDeltaEndsAtOnce) {
  // No "simulation failed": the program ends at the error, through the
  // finish hooks.
  check_cases({
      {"--stop-delta=3", "delta", {"--stop-delta=3", "--disp-time"}, 1,
       "start\nZ 0ms +0\nNow is 0ms +0\nZ 0ms +0\nNow is 0ms +1\nZ 0ms +1\nNow is 0ms +2\nZ 0ms +2\n"
       "finish\n",
       E + "simulation stopped by --stop-delta\n"},
  });
  // A cycle hook runs outside the cycles: its failure ends the program too.
  check_cases({
      {"fatal error in a cycle hook", "hook-fatal", {}, 1,
       "start\nT 0ms +0\ncycle 0ms\nT 10ns +0\ncycle 10ns\nfinish\n", E + "hook failed\n"},
  });
  run_result r = run_design("delta", {});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, E + "simulation stopped by --stop-delta\n");
  size_t runs = 0;
  for (size_t pos = 0; (pos = r.out.find("Z ", pos)) != std::string::npos; pos++) runs++;
  EXPECT_EQ(runs, 5001u);  // the initialisation and 5000 delta cycles
  EXPECT_NE(r.out.find("Z 0ms +4999\n"), std::string::npos);
  EXPECT_EQ(r.out.find("Z 0ms +5000\n"), std::string::npos);
}

TEST(ProcessErrors, FailuresInsideTheSimulation) {
  const std::string three_runs =
      "start\nF 0ms +0\ncycle 0ms\nF 10ns +0\ncycle 10ns\nF 20ns +0\nfinish\n";
  const std::string sensitized_wait = E + "wait statement in a sensitized process\n" + failed;
  check_cases({
      // At initialisation: no cycle hooks, but the finish hooks.
      {"wait_timeout in a sensitized process", "sensitized-wait-timeout", {}, 1, "start\nfinish\n",
       sensitized_wait},
      {"wait_suspend in a sensitized process", "sensitized-wait-suspend", {}, 1, "start\nfinish\n",
       sensitized_wait},
      {"wait_exit in a sensitized process", "sensitized-wait-exit", {}, 1, "start\nfinish\n",
       sensitized_wait},
      // The same once the process has delayed itself (STATE_DELAYED).
      {"wait_timeout after a delay", "delayed-wait-timeout", {}, 1, "start\nfinish\n",
       sensitized_wait},
      {"wait_suspend after a delay", "delayed-wait-suspend", {}, 1, "start\nfinish\n",
       sensitized_wait},
      {"wait_exit after a delay", "delayed-wait-exit", {}, 1, "start\nfinish\n", sensitized_wait},
      {"negative wait_timeout", "negative-wait-timeout", {}, 1, "start\nfinish\n",
       E + "negative timeout clause\n" + failed},
      // In a cycle: the finish hooks run.
      {"negative set_timeout", "negative-set-timeout", {}, 1, three_runs,
       E + "negative timeout clause\n" + failed},
      {"fatal error in a process", "fatal", {}, 1, three_runs, E + "boom\n" + failed},
      {"the same, expected", "fatal", {"--expect-failure"}, 0, three_runs, E + "boom\n"},
      // A protected call that a process makes leaves the cycles protected:
      // the failure two cycles later is caught all the same.
      {"protected call inside a process", "nested-protected", {}, 1,
       "start\nN 0ms +0\ncycle 0ms\nN 10ns +0 inner 7 -1\ncycle 10ns\nN 20ns +0\ncycle 20ns\n"
       "N 30ns +0\nfinish\n",
       E + "inner failure\n" + E + "boom\n" + failed},
      // ... and a failure right after it, in the same run.
      {"failure after a protected call", "nested-then-failing", {}, 1,
       "start\nN 0ms +0\ncycle 0ms\nN 10ns +0 inner\nfinish\n", E + "boom\n" + failed},
      {"postponed process waiting 0 fs", "postponed-delta", {}, 1,
       "start\nP 0ms +0\ncycle 0ms\nP 10ns +0\nfinish\n",
       E + "postponed process causes a delta cycle\n" + failed},
      // A postponed process timed out at a time with delta cycles runs when
      // the time advances (no "process in timeout").
      {"postponed time-out among delta cycles", "postponed-timeout-delta", {"--stop-time=20ns"}, 0,
       "start\nN 0ms +0\nP 0ms +0\ncycle 0ms\nN 10ns +0\nN 10ns +1\nP 10ns +0\ncycle 10ns\n"
       "N 20ns +0\nN 20ns +1\ncycle 20ns\nfinish\n",
       stopped_by_time},
      // A sensitized process that delays itself runs again at its time-out,
      // on the main stack.
      {"sensitized process delaying itself", "sensitized-delay", {}, 0,
       "start\nS 0ms +0\nW 0ms +0\ncycle 0ms\nW 10ns +0\nS 10ns +0\ncycle 10ns\nW 20ns +0\n"
       "S 20ns +0\ncycle 20ns\nW 30ns +0\ncycle 30ns\nfinish\n",
       ""},
      // A zero-delay assignment made when time advances is not lost.
      {"postponed process assigning", "postponed-assign", {}, 1,
       "start\nP 0ms +0\ncycle 0ms\nP 10ns +0\nfinish\n",
       E + "postponed process causes a delta cycle\n" + failed},
  });
}

TEST(ProcessErrors, SecondaryStackCheckedAfterEachRun) {
  check_cases({
      {"--checks", "stack2", {"--checks"}, 1,
       "start\nP 0ms +0\ncycle 0ms\nP 10ns +0\ncycle 10ns\nP 20ns +0\nfinish\n",
       "proc_design:internal error: stack2.check_empty: stack is not empty\n" + failed},
      {"unchecked", "stack2", {"--stop-time=20ns"}, 0,
       "start\nP 0ms +0\ncycle 0ms\nP 10ns +0\ncycle 10ns\nP 20ns +0\ncycle 20ns\nfinish\n",
       stopped_by_time},
  });
}

// The committed sizes, in pages, that a process stack goes through when the
// process recurses until its whole region is committed: two pages per fault
// (the faulting page just below the committed part and the page under it),
// one when the faulting page is the lowest page of the region.
std::string growth(int64_t size, int64_t max) {
  const int64_t page = getpagesize();
  int64_t c = size / page;
  const int64_t m = max / page;
  std::string pages = std::to_string(c);
  while (c < m) {
    c += m - c - 1 == 0 ? 1 : 2;
    pages += " " + std::to_string(c);
  }
  return "start\nR committed pages " + pages + "\ncycle 0ms\nfinish\n";
}

TEST(ProcessStacks, GrowPageByPage) {
  ASSERT_EQ(getpagesize(), 4096);
  check_cases({
      {"default sizes: 2 to 32 pages by 2", "grow", {}, 0, growth(8192, 131072), ""},
      {"odd committed size: the lowest page alone", "grow", {"--stack-size=12k"}, 0,
       growth(12288, 131072), ""},
      {"small maximum", "grow", {"--stack-size=12k", "--stack-max-size=40k"}, 0,
       growth(12288, 40960), ""},
  });
  EXPECT_EQ(growth(12288, 40960), "start\nR committed pages 3 5 7 9 10\ncycle 0ms\nfinish\n");
}

TEST(ProcessStacks, FaultsBecomeErrors) {
#if defined(ORB_SANITIZE)
  GTEST_SKIP() << "the faults are made on purpose and the sanitizers stop them before the "
                  "memory-fault handler sees them";
#endif
  const std::string r_first =
      "start\nR 0ms +0\nV 0ms +0\ncycle 0ms\nR 10ns +0\nV 10ns +0\ncycle 10ns\nR 20ns +0\nfinish\n";
  const std::string v_first =
      "start\nV 0ms +0\nR 0ms +0\ncycle 0ms\nV 10ns +0\nR 10ns +0\ncycle 10ns\nV 20ns +0\nR 20ns +0\n"
      "finish\n";
  const std::string f_second =
      "start\nV 0ms +0\nF 0ms +0\ncycle 0ms\nV 10ns +0\nF 10ns +0\ncycle 10ns\nV 20ns +0\nF 20ns +0\n"
      "finish\n";
  check_cases({
      // Past --stack-max-size, beside another waiting process's stack.
      {"unbounded recursion, registered first", "overflow-first", {}, 1, r_first,
       invalid_access + failed},
      {"unbounded recursion, registered second", "overflow-second", {}, 1, v_first,
       invalid_access + failed},
      {"half a page past the region", "overflow-just-past", {}, 1, r_first, invalid_access + failed},
      {"null access in a waiting process", "null-wait", {}, 1, f_second,
       E + "NULL access dereferenced\n" + failed},
      {"bad access in a waiting process", "bad-wait", {}, 1, f_second, invalid_access + failed},
      {"null access in a sensitized process", "null-sensitized", {}, 1, "start\nfinish\n",
       E + "NULL access dereferenced\n" + failed},
      {"bad access in a sensitized process", "bad-sensitized", {}, 1, "start\nfinish\n",
       invalid_access + failed},
      // No process has run yet: the fault keeps its default handling.
      {"null access during elaboration", "null-elaboration", {}, 128 + SIGSEGV, "", ""},
  });
}

TEST(ProcessStacks, OverflowTrap) {
#if !defined(__i386__)
  GTEST_SKIP() << "no overflow trap instruction on this processor";
#endif
  check_cases({
      {"INTO after an overflowing add", "overflow-trap", {}, 1,
       "start\nF 0ms +0\ncycle 0ms\nF 10ns +0\ncycle 10ns\nF 20ns +0\nfinish\n",
       E + "overflow detected\n" + failed},
  });
}

// Protected-object locks, in this process.
struct lock_step {
  enum { ENTER, LEAVE } op;
  process_id process;
};

void run_lock_steps(object_lock** lock, std::initializer_list<lock_step> steps) {
  for (const lock_step& s : steps) {
    orb::unithread::set_current_process(s.process, nullptr);
    if (s.op == lock_step::ENTER)
      __tarn_protected_enter(lock);
    else
      __tarn_protected_leave(lock);
  }
}

TEST(ProtectedLocks, NestingByOneProcess) {
  object_lock* lock = nullptr;
  __tarn_protected_init(&lock);
  ASSERT_NE(lock, nullptr);
  run_lock_steps(&lock, {{lock_step::ENTER, 3}, {lock_step::ENTER, 3}});
  EXPECT_EQ(lock->process, 3);
  EXPECT_EQ(lock->count, 2);
  run_lock_steps(&lock, {{lock_step::LEAVE, 3}});
  EXPECT_EQ(lock->process, 3);
  run_lock_steps(&lock, {{lock_step::LEAVE, 3}});
  EXPECT_EQ(lock->process, 0);
  EXPECT_EQ(lock->count, 0);
  run_lock_steps(&lock, {{lock_step::ENTER, 5}, {lock_step::LEAVE, 5}});
  __tarn_protected_fini(&lock);
  EXPECT_EQ(lock, nullptr);
}

TEST(ProtectedLocks, MisuseIsAnInternalError) {
  struct LockCase {
    const char* message;
    std::initializer_list<lock_step> steps;
    object_lock damage;  // written into the lock before the steps, when its count is not -1
    bool fini;
  };
  const LockCase cases[] = {
      {"protected_enter", {{lock_step::ENTER, 1}}, {0, 2}, false},
      {"protected_enter\\(2\\)", {{lock_step::ENTER, 1}, {lock_step::ENTER, 2}}, {0, -1}, false},
      {"protected_leave\\(1\\)", {{lock_step::ENTER, 1}, {lock_step::LEAVE, 2}}, {0, -1}, false},
      {"protected_leave\\(2\\)", {{lock_step::LEAVE, 4}}, {4, 0}, false},
      {"protected_fini", {{lock_step::ENTER, 1}}, {0, -1}, true},
  };
  for (const LockCase& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EXIT(
        {
          object_lock* lock = nullptr;
          __tarn_protected_init(&lock);
          if (c.damage.count != -1) *lock = c.damage;
          run_lock_steps(&lock, c.steps);
          if (c.fini) __tarn_protected_fini(&lock);
          std::exit(0);
        },
        testing::ExitedWithCode(1),
        std::string("^tarn_design:internal error: ") + c.message + "\n$");
  }
}

}  // namespace
