// The instance, scenario and trace of the port and conversion test design.
#pragma once
#include <string>

#include "test_signals_support.hpp"

namespace design_res_ports {
enum class scenario { in_port, out_conversion, in_conversion };
extern scenario chosen;  // set before the run

struct instance {
  tarn_signal_ptr a, i;       // in_port
  tarn_signal_ptr fo, co, ao; // out_conversion
  tarn_signal_ptr ai[2], fi;  // in_conversion
};
extern instance top;
extern std::string trace;
}  // namespace design_res_ports
