#pragma once
// The converter's JSON text inside glb files: compact, keys in ascending byte
// order, 32-bit floats widened to double in their shortest form. JSON cannot
// hold NaN or infinities: they are replaced (json_out::replace_non_finite)
// before writing.

#include <string>

#include "helper/json/value.hpp"
#include "helper/result.hpp"

namespace dravon_converter::glb {

tavik::Result<std::string> compact_text(const tavik::json::Value& value);

}  // namespace dravon_converter::glb
