#pragma once
// The loose props that become dynamic physics bodies, with each type's body.

#include <cstdint>
#include <optional>

#include "convert/bodies.hpp"

namespace dravon_converter::objects {

// The body of a physics type (masses in kilograms); none for every other type.
// No type waits for its first hit.
std::optional<bodies::BodySettings> body_settings(std::int32_t object_type);

}  // namespace dravon_converter::objects
