#pragma once
// The converter's JSON text inside glb files: compact, keys in ascending byte
// order, 32-bit floats widened to double in their shortest form. JSON cannot
// hold NaN or infinities, so they are replaced (and counted) before writing.

#include <cstdint>
#include <string>

#include "helper/json/value.hpp"
#include "helper/result.hpp"

namespace dravon_converter::glb {

// Sets every number that is not finite to 0 and returns how many there were.
std::uint64_t replace_non_finite(tavik::json::Value& value);

tavik::Result<std::string> compact_text(const tavik::json::Value& value);

}  // namespace dravon_converter::glb
