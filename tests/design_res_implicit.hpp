// The instance, scenario and trace of the implicit-signal test design.
#pragma once
#include <string>

#include "test_signals_support.hpp"

namespace design_res_implicit {
enum class scenario { attributes, guard, clock };
extern scenario chosen;  // set before the run

struct instance {
  tarn_signal_ptr s, en;  // driven by drive_p
  // attributes: s'stable(0 ns), s'quiet(0 ns), s'stable(5 ns), s'quiet(5 ns),
  // s'transaction, s'delayed(0 ns), s'delayed(3 ns)
  tarn_signal_ptr st0, qu0, st5, qu5, tr, de0, de3;
  tarn_signal_ptr g;  // guard: s = '1' and en = '1'
  // clock: c <= not c after 10 ns, with c'stable(10 ns), c'quiet(10 ns),
  // c'delayed(10 ns)
  tarn_signal_ptr c, cst, cqu, cde;
};
extern instance top;
extern std::string trace;
}  // namespace design_res_implicit
