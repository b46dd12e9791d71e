#pragma once
// `.w` world files: a level's visible world as meshes with bounding spheres,
// the big cubes that group them in space, the texture animations and the env
// colours of the polygons that take one. Values stay in legacy units and axes.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

#include <glm/vec3.hpp>

#include "dravon/model.hpp"
#include "dravon/texture_animation.hpp"
#include "helper/result.hpp"

namespace dravon_converter::reader {

// A polygon with this flag takes the next colour of the world's env colour list.
inline constexpr std::uint16_t polygon_flag_env = 0x0800;

struct WorldMesh {
    glm::vec3 center{0.0f};
    float radius = 0.0f;
    MeshBlock mesh;
};

struct BigCube {
    glm::vec3 center{0.0f};
    float radius = 0.0f;
    std::vector<std::size_t> mesh_indices;  // into WorldFile::meshes, not checked against it
};

struct WorldFile {
    std::vector<WorldMesh> meshes;
    std::vector<BigCube> big_cubes;
    std::vector<TextureAnimation> tex_anims;
    // One per env polygon, over all meshes in order; the bytes are not interpreted.
    std::vector<std::uint32_t> env_colors;
};

// The polygons of `meshes` that take an env colour.
std::size_t count_env_polygons(const std::vector<WorldMesh>& meshes);

tavik::Result<WorldFile> parse_world(std::vector<std::uint8_t> contents);
tavik::Result<WorldFile> read_world(const std::filesystem::path& path);

}  // namespace dravon_converter::reader
