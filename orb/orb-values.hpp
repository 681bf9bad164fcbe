// T'value of integer literals.
#pragma once
#include <cstdint>

#include "orb-errors.hpp"

extern "C" int32_t __tarn_value_i32(std_string s);
