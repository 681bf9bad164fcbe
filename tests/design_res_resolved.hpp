// The instance, scenario and trace of the resolution test design.
#pragma once
#include <string>

#include "test_signals_support.hpp"

namespace design_res_resolved {
enum class scenario { two_drivers, guarded, composite };
extern scenario chosen;  // set before the run

struct instance {
  tarn_signal_ptr r;                     // two_drivers
  tarn_signal_ptr bus, reg, bus1, reg1;  // guarded
  tarn_signal_ptr vec[8];                // composite
};
extern instance top;
extern std::string trace;
}  // namespace design_res_resolved
