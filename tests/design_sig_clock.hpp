// The instance and trace of the clock test design.
#pragma once
#include <string>

#include "test_signals_support.hpp"

namespace design_sig_clock {
struct instance {
  tarn_signal_ptr clk, q;
  uint8_t clk_drv;  // clk_p's storage for clk
};
extern instance top;
extern std::string trace;
}  // namespace design_sig_clock
