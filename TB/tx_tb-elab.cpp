// Elaboration entry of the design. The transmitter and its test bench are
// not compiled in yet: the design is empty.
#include "orb-main.hpp"

extern "C" {
const char __tarn_flag_string[] = "93iT-";
void __tarn_ELABORATE() {}
}
