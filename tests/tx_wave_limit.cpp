// The test bench with the highest wave-file position the directory may
// record lowered to the value of TARN_WAVE_LIMIT, so that a small file
// reaches it.
#include <cstdlib>

#include "orb-main.hpp"
#include "orb-waves.hpp"

int main(int argc, char** argv) {
  if (const char* limit = std::getenv("TARN_WAVE_LIMIT"))
    orb::waves::set_position_limit(std::strtoull(limit, nullptr, 10));
  return tarn_main(argc, argv);
}
