// Benchmark design of the process switch:
//   bench_processes TICKERS IDLERS [simulation options...]
// TICKERS waiting processes wait 1 fs after every run, so each is resumed
// and suspended once per cycle; IDLERS waiting processes wait one hour, so
// the cycle scans them but never runs them. bench/processes.sh counts the
// instructions of runs that differ only in how many processes tick.
#include <cstdio>
#include <cstdlib>

#include "orb-main.hpp"
#include "orb-processes.hpp"

namespace {
constexpr tarn_time fs = 1;
constexpr tarn_time hr = 3600000000000000000;

int32_t tickers = 1, idlers = 0;
uint32_t ticks = 0;

// loop: wait for 1 fs;
void ticker_p(void*) {
  ticks++;
  __tarn_process_wait_timeout(fs);
}

// loop: wait for 1 hr;
void idler_p(void*) { __tarn_process_wait_timeout(hr); }
}  // namespace

extern "C" {
const char __tarn_flag_string[] = "93iT-";

void __tarn_ELABORATE() {
  for (int32_t i = 0; i < tickers; i++) __tarn_process_register(nullptr, ticker_p, nullptr, nullptr);
  for (int32_t i = 0; i < idlers; i++) __tarn_process_register(nullptr, idler_p, nullptr, nullptr);
}
}

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: bench_processes TICKERS IDLERS [options...]\n");
    return 2;
  }
  tickers = std::atoi(argv[1]);
  idlers = std::atoi(argv[2]);
  argv[2] = argv[0];
  int32_t status = tarn_main(argc - 2, argv + 2);
  std::printf("round trips: %u\n", ticks);
  return status;
}
