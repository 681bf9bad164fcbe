// Support of the signal kernel tests.
//
// Runs a piece of kernel work in a child process, so that every case starts
// from a fresh kernel and fatal paths can be observed: the child's exit
// status, its standard output and error, and the text its body returned.
#pragma once
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

struct isolated_result {
  int status;        // exit status, or 128 + signal number
  std::string out;   // standard output
  std::string err;   // standard error
  std::string text;  // what the body returned (empty when it did not return)
};

namespace isolated_detail {
inline std::string read_all(FILE* f) {
  std::string s;
  std::fflush(f);
  std::rewind(f);
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
  std::fclose(f);
  return s;
}
}  // namespace isolated_detail

template <typename Body>
isolated_result run_isolated(Body body) {
  std::fflush(stdout);
  std::fflush(stderr);
  FILE* out = std::tmpfile();
  FILE* err = std::tmpfile();
  FILE* text = std::tmpfile();
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fileno(out), 1);
    dup2(fileno(err), 2);
    std::string r = body();
    std::fwrite(r.data(), 1, r.size(), text);
    std::fflush(text);
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(0);
  }
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  isolated_result res;
  res.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  res.out = isolated_detail::read_all(out);
  res.err = isolated_detail::read_all(err);
  res.text = isolated_detail::read_all(text);
  return res;
}

// std_logic positions.
enum : uint8_t { SL_U = 0, SL_X = 1, SL_0 = 2, SL_1 = 3, SL_Z = 4 };

#include "orb-signals.hpp"

// What the last call of test_resolver was given.
struct resolver_call {
  int calls;
  uint32_t nbr_active, nbr_drivers, nbr_ports;
};
inline resolver_call last_resolver_call{};

// A std_logic-like resolver over U, X, 0, 1, Z: 'Z' gives way, equal values
// agree, anything else is 'X'; no contribution at all gives 'Z'. It reads
// ports first, then the contributing drivers, as compiled resolvers do.
inline void test_resolver(void*, void* target, const bool* on, uint32_t nbr_active,
                          uint32_t nbr_drivers, uint32_t nbr_ports) {
  auto* sig = static_cast<tarn_signal_ptr>(target);
  uint8_t r = SL_Z;
  auto fold = [&r](uint8_t v) {
    if (r == SL_Z)
      r = v;
    else if (v != SL_Z && v != r)
      r = SL_X;
  };
  for (uint32_t p = 0; p < nbr_ports; p++)
    fold(__tarn_signal_read_port(sig, static_cast<int32_t>(p))->e8);
  for (uint32_t i = 0; i < nbr_drivers; i++)
    if (on[i]) fold(__tarn_signal_read_driver(sig, static_cast<int32_t>(i))->e8);
  sig->driving_value.e8 = r;
  last_resolver_call = {last_resolver_call.calls + 1, nbr_active, nbr_drivers, nbr_ports};
}

// The character of a std_logic position.
inline char sl_char(uint8_t v) { return v < 9 ? "UX01ZWLH-"[v] : '?'; }

#include "orb-processes.hpp"

// "T+D" of the current cycle, T in ns.
inline std::string cycle_image() {
  return std::to_string(__tarn_now / 1000000) + "+" +
         std::to_string(orb::processes::current_delta);
}

// A declaration RTI of a test design: name and mode bits (port mode, signal
// kind, has-active).
constexpr tarn_rtin_object test_signal_rti(const char* name, uint8_t mode = 0) {
  return {.common = {.kind = TARN_RTIK_SIGNAL, .depth = 1, .mode = mode, .max_depth = 0},
          .name = name,
          .loc = 0,
          .obj_type = nullptr};
}

#include <gtest/gtest.h>

#include "orb-main.hpp"
#include "orb-options.hpp"

// A signal kernel as after the run sequence's initialisation, the current
// process being process 1.
inline void fresh_kernel(activity_mode activity = ACTIVITY_MINIMAL) {
  orb_init();
  orb::options::flag_activity = activity;
  orb::signals::init();
  __tarn_now = 0;
  orb::unithread::set_current_process(1, nullptr);
}

// One misuse of the kernel and the line it must end with.
struct FailCase {
  const char* name;
  void (*body)();
  std::string err;
};

// Runs each case in a process of its own on a fresh kernel: it must end
// with status 1, its line, and nothing printed on the way.
template <size_t N>
void check_failures(const FailCase (&cases)[N]) {
  for (const FailCase& c : cases) {
    auto r = run_isolated([&c] {
      fresh_kernel();
      c.body();
      return std::string("returned");
    });
    EXPECT_EQ(r.status, 1) << c.name;
    EXPECT_EQ(r.err, c.err) << c.name;
    EXPECT_EQ(r.text, "") << c.name;
  }
}
