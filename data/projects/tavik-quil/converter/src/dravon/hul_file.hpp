#pragma once
// `.hul` hull files: a car's (or a loose prop's) collision shape as convex
// hulls plus interior spheres. Every count is a signed 16-bit number; a
// negative one reads an empty list.

#include <filesystem>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "dravon/ncp.hpp"
#include "helper/result.hpp"

namespace dravon_converter::reader {

struct ConvexHull {
    std::vector<glm::vec3> vertices;  // legacy units and axes
    std::vector<std::pair<std::uint16_t, std::uint16_t>> edges;  // unchecked vertex indices; never used for faces
    std::vector<Plane> faces;
    glm::vec3 offset{0.0f};  // carried unchanged
};

struct HullSphere {
    glm::vec3 centre{0.0f};
    float radius = 0.0f;
};

struct HullFile {
    std::vector<ConvexHull> hulls;
    std::vector<HullSphere> spheres;  // empty when the file ends after the last hull
};

// Fails on an empty file and on a read past the end; bytes after the spheres are accepted.
tavik::Result<HullFile> parse_hull_file(std::vector<std::uint8_t> contents);
tavik::Result<HullFile> read_hull_file(const std::filesystem::path& path);

}  // namespace dravon_converter::reader
