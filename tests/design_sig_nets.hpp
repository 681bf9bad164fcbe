// The instance of the net-code test design.
#pragma once
#include "test_signals_support.hpp"

namespace design_sig_nets {
struct instance {
  tarn_signal_ptr s_direct, s_ordinary, s_resolved, s_none, s_no_src, s_none_res;
  uint8_t a_direct;  // process a's storage for s_direct
};
extern instance top;
}  // namespace design_sig_nets
