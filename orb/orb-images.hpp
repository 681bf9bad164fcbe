// T'image of scalar values, built on the secondary stack.
#pragma once
#include <cstdint>

#include "orb-errors.hpp"
#include "orb-rtis.hpp"

extern "C" {
void __tarn_image_b2(std_string* res, uint8_t pos, const tarn_rtin_type_enum* rti);
void __tarn_image_e8(std_string* res, uint8_t pos, const tarn_rtin_type_enum* rti);
void __tarn_image_e32(std_string* res, int32_t pos, const tarn_rtin_type_enum* rti);
void __tarn_image_i32(std_string* res, int32_t v);
void __tarn_image_p32(std_string* res, int32_t v, const tarn_rtin_type_physical* rti);
void __tarn_image_p64(std_string* res, int64_t v, const tarn_rtin_type_physical* rti);
void __tarn_image_f64(std_string* res, double v);
}

namespace orb::images {
// Copies `len` characters and their bounds (1 to len) to the secondary stack.
void return_string(std_string* res, const char* text, int32_t len);
void return_enum(std_string* res, const tarn_rtin_type_enum* rti, uint32_t pos);
}  // namespace orb::images
