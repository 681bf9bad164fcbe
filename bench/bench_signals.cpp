// Benchmark design of the signal update: one std_logic signal `clk` with a
// direct driver, toggled every nanosecond by a clock process, and one
// sensitized reader. bench/signals.sh counts its instructions with
// callgrind.
#include <cstdio>

#include "orb-main.hpp"
#include "orb-processes.hpp"
#include "orb-signals.hpp"

namespace {
constexpr tarn_time ns = 1000000;
enum : uint8_t { SL_U = 0, SL_0 = 2, SL_1 = 3 };

struct instance {
  tarn_signal_ptr clk;
  uint8_t clk_drv;  // clk_p's storage for clk
  uint32_t reader_runs;
} top;

constexpr tarn_rtin_object rti_clk{
    .common = {.kind = TARN_RTIK_SIGNAL, .depth = 1, .mode = 0, .max_depth = 0},
    .name = "clk",
    .loc = 0,
    .obj_type = nullptr};

// Stands for the std_logic resolver: with one source the signal loses it
// when nets are built, so it is never called.
void std_logic_resolver(void*, void*, const bool*, uint32_t, uint32_t, uint32_t) {}

// clk <= not clk; wait for 1 ns;
void clk_p(void* p) {
  auto* i = static_cast<instance*>(p);
  orb::signals::assign_direct_e8(i->clk, &i->clk_drv, i->clk_drv == SL_0 ? SL_1 : SL_0);
  __tarn_process_wait_timeout(ns);
}

// process (clk)
void reader_p(void* p) { static_cast<instance*>(p)->reader_runs++; }
}  // namespace

extern "C" {
const char __tarn_flag_string[] = "93iT-";

void __tarn_ELABORATE() {
  orb::signals::set_std_logic_resolver(std_logic_resolver);
  __tarn_signal_name_rti(&rti_clk, nullptr, &top);
  top.clk = __tarn_create_signal_e8(SL_U, std_logic_resolver, nullptr);
  top.clk_drv = SL_U;
  __tarn_process_register(&top, clk_p, nullptr, nullptr);
  __tarn_signal_direct_driver(top.clk, &top.clk_drv);
  __tarn_sensitized_process_register(&top, reader_p, nullptr, nullptr);
  __tarn_process_add_sensitivity(top.clk);
}
}

int main(int argc, char** argv) {
  int32_t status = tarn_main(argc, argv);
  // Every run after the first (at initialisation) follows an event of clk.
  std::printf("updates: %u\n", top.reader_runs - 1);
  return status;
}
