#pragma once
// An independent glTF reader for tests: the library parses what the writer
// produced. It lives in a namespace of its own so that its symbols cannot meet
// another copy of the same library in the programs' libraries.

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
namespace dravon_test_gltf {
#include <tiny_gltf.h>
}  // namespace dravon_test_gltf

namespace dravon_converter::testing {

namespace gltf = dravon_test_gltf::tinygltf;

struct ParsedGlb {
    bool ok = false;
    std::string error;
    std::string warning;
    gltf::Model model;
};

// Parses glb bytes; images are kept as their encoded bytes.
ParsedGlb parse_glb(const std::vector<std::uint8_t>& bytes);

// The floats of a float accessor (tightly packed, as the writer makes them).
std::vector<float> accessor_floats(const gltf::Model& model, int accessor);
std::vector<std::uint32_t> accessor_indices(const gltf::Model& model, int accessor);

}  // namespace dravon_converter::testing
