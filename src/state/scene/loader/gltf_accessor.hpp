#pragma once
// Reading glTF accessors from the document's buffers: byte strides, every
// component type, normalised integers and sparse substitution. An accessor
// whose data lies outside its buffer is an error, never read past its end.

#include <cstdint>
#include <vector>

#include "helper/result.hpp"
#include "state/scene/loader/loader.hpp"

namespace tavik::gltf {

// count × components values, converted to float (normalised integers to
// -1..1 or 0..1, others by value).
Result<std::vector<float>> read_floats(const tinygltf::Model& document, int accessor);
// count × components integer values (indices, joints); float accessors are refused.
Result<std::vector<std::uint32_t>> read_uints(const tinygltf::Model& document, int accessor);
// The number of components of one element (3 for VEC3, 16 for MAT4).
int component_count(const tinygltf::Model& document, int accessor);

}  // namespace tavik::gltf
