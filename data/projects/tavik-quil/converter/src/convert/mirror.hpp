#pragma once
// The mirrored variant of a level: every legacy record negates its x before
// anything is converted, the way the game's mirror mode shows the track.
// Polygons swap one corner pair so corner 0 stays first and the winding
// reverses; the texture animations' frames swap the same pair. Mirroring twice
// restores every record.

#include <span>
#include <vector>

#include "convert/instance_files.hpp"
#include "core/report.hpp"
#include "dravon/lights.hpp"
#include "dravon/mirror_planes.hpp"
#include "dravon/model.hpp"
#include "dravon/ncp.hpp"
#include "dravon/world.hpp"

namespace dravon_converter::mirror {

// The corner that trades places with corner 1: the last one.
inline std::size_t swapped_corner(std::size_t corner_count) { return corner_count - 1; }

void mirror_mesh(reader::MeshBlock& mesh);
// Meshes (centres, vertices, polygons) and big cube centres.
void mirror_world(reader::WorldFile& world);
void mirror_planes(std::vector<reader::MirrorPlane>& planes);
void mirror_collision(reader::CollisionFile& collision);
// Placements, and each model's mesh and collision once.
void mirror_instances(instances::InstanceFiles& files);
void mirror_lights(std::vector<reader::LightRecord>& lights);

// Swaps the frame UVs of each animation like the polygons that use it, after
// those polygons were mirrored. An animation shared by triangles and quads
// follows its first user and is reported once.
void mirror_texture_animations(std::vector<reader::TextureAnimation>& animations,
                               std::span<const reader::MeshBlock* const> meshes, const Reporter& reporter);

}  // namespace dravon_converter::mirror
