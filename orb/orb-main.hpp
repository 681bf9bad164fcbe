// Program entry, library initialisation and the run sequence.
#pragma once
#include <cstdint>

extern "C" {
// Supplied by the compiled design.
extern const char __tarn_flag_string[];
void __tarn_ELABORATE();

int32_t tarn_main(int32_t argc, char** argv);
void orb_init();
void orb_final();
}

namespace orb::main {
void run();
}
