#pragma once
// The level glb's own nodes: the world report, the world meshes grouped into
// square cells (one node and one mesh per cell), and the mirror-plane nodes.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "convert/converter.hpp"
#include "convert/mesh_builder.hpp"
#include "core/report.hpp"
#include "dravon/mirror_planes.hpp"
#include "dravon/world.hpp"
#include "glb/glb_builder.hpp"

namespace dravon_converter::level {

// The side of a cell, in metres.
inline constexpr float cell_size_metres = 80.0f;

// The Info lines of the world's meshes, polygons, size, flags and texture animations.
void report_world(const reader::WorldFile& world, float scale, const Reporter& reporter);

struct CellGroup {
    std::string name;
    std::vector<std::size_t> meshes;
};

// The cells of the big cubes in key order ("cell_000", ...), then "rest" with
// the meshes no cube names. The first cube that names a mesh keeps it; indices
// past the meshes are ignored.
std::vector<CellGroup> cell_groups(const reader::WorldFile& world, float scale);

// The plane whose corners' box, grown by 2 units, holds the point and whose
// distance from it is at most 2 units: the nearest, the earlier on ties.
std::optional<std::size_t> find_plane_of_point(std::span<const reader::MirrorPlane> planes, const glm::vec3& point);

struct BuiltCells {
    std::vector<std::uint32_t> nodes;
    std::vector<std::string> lines;  // one per node, for the step report
    std::size_t triangles = 0;
    std::vector<std::size_t> mirror_polygons;  // per plane
    std::size_t unplaced_mirror_polygons = 0;
};

// One node per group that has polygons; `progress` gets 0..1 over the groups.
BuiltCells build_cells(glb::GlbBuilder& glb, glb::MeshBuilder& builder, const reader::WorldFile& world,
                       std::span<const CellGroup> groups, std::span<const reader::MirrorPlane> planes,
                       const std::function<void(float)>& progress);

// The "mirror_planes" node with one empty node per plane (extras describe it);
// none without planes.
std::optional<std::uint32_t> mirror_plane_nodes(glb::GlbBuilder& glb, std::span<const reader::MirrorPlane> planes,
                                                std::span<const std::size_t> polygon_counts, float scale,
                                                const Reporter& reporter);

// The box the sky stands on: the middle of the world's bounds in glb axes and
// metres, and 0.75 of their largest extent kept in 100..450 m. A world without
// a finite vertex gives a box of 100 m at the origin and `empty`.
struct LevelExtent {
    glm::vec3 centre{0.0f};
    float half_size = 0.0f;
    bool empty = false;
};
LevelExtent level_extent(const reader::WorldFile& world, float scale);

}  // namespace dravon_converter::level
