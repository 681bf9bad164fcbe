// An empty design: no signals, no processes.
#include "orb-main.hpp"

extern "C" {
const char __tarn_flag_string[] = "93iT-";
void __tarn_ELABORATE() {}
}
