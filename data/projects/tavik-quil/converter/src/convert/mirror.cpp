/*
 * Negates x throughout the legacy records, in place, and corrects what the reflection would
 * otherwise turn inside out: polygon winding, box limits, grid origin and matrices. The world and
 * the instances both run their polygons through mirror_mesh. Texture animations need a pass of
 * their own, because the corner pair to swap depends on the polygons that use them.
 */
#include "convert/mirror.hpp"

#include <optional>
#include <utility>

#include <fmt/format.h>

#include "convert/mesh_builder.hpp"

namespace dravon_converter::mirror {

namespace {

// S·M·S with S = diag(-1, 1, 1): the entries that mix x with y or z change sign.
void mirror_matrix(std::array<glm::vec3, 3>& rows) {
    // rows[0].x is negated from both sides and so stays. A turn about the x axis is unchanged,
    // while turns about y and z run the other way.
    rows[0].y = -rows[0].y;
    rows[0].z = -rows[0].z;
    rows[1].x = -rows[1].x;
    rows[2].x = -rows[2].x;
}

}  // namespace

void mirror_mesh(reader::MeshBlock& mesh) {
    for (auto& vertex : mesh.vertices) {
        vertex.position.x = -vertex.position.x;
        vertex.normal.x = -vertex.normal.x;
    }
    for (auto& polygon : mesh.polygons) {
        const std::size_t other = swapped_corner(polygon.corner_count());
        // Negating x alone would make the face look the other way. A quad 0, 1, 2, 3 becomes 0, 3,
        // 2, 1 and a triangle 0, 1, 2 becomes 0, 2, 1. Colours and UVs belong to corners, so they
        // must move along with the indices.
        std::swap(polygon.indices[1], polygon.indices[other]);
        std::swap(polygon.colors[1], polygon.colors[other]);
        std::swap(polygon.uvs[1], polygon.uvs[other]);
    }
}

void mirror_world(reader::WorldFile& world) {
    for (auto& mesh : world.meshes) {
        mesh.center.x = -mesh.center.x;
        mirror_mesh(mesh.mesh);
    }
    for (auto& cube : world.big_cubes) cube.center.x = -cube.center.x;
}

void mirror_planes(std::vector<reader::MirrorPlane>& planes) {
    for (auto& plane : planes) {
        for (auto& corner : plane.corners) corner.x = -corner.x;
        plane.normal.x = -plane.normal.x;
    }
}

void mirror_collision(reader::CollisionFile& collision) {
    for (auto& polygon : collision.polygons) {
        // The dot product of the normal with a point of the plane stays the same when both change
        // the sign of x, so turning the normals is enough.
        polygon.plane.normal.x = -polygon.plane.normal.x;
        for (auto& edge : polygon.edges) edge.normal.x = -edge.normal.x;
        // Negation swaps the two limits: a box from 2 to 5 becomes -5 to -2. The old minimum is
        // kept aside because the next line overwrites it.
        const float min_x = polygon.bbox_min.x;
        polygon.bbox_min.x = -polygon.bbox_max.x;
        polygon.bbox_max.x = -min_x;
    }
    if (collision.grid) {
        auto& grid = *collision.grid;
        // The mirrored grid begins where the old one ended: 4 cells of size 5 from 0 reach 20, so
        // the new start is -20.
        grid.x_start = -(grid.x_start + static_cast<float>(grid.x_cells) * grid.cell_size);
    }
}

void mirror_instances(instances::InstanceFiles& files) {
    for (auto& instance : files.instances) {
        instance.position.x = -instance.position.x;
        mirror_matrix(instance.matrix);
    }
    for (auto& model : files.models) {
        mirror_mesh(model.mesh);
        if (model.collision) mirror_collision(*model.collision);
    }
}

void mirror_lights(std::vector<reader::LightRecord>& lights) {
    for (auto& light : lights) {
        light.position.x = -light.position.x;
        mirror_matrix(light.axes);
    }
}

void mirror_texture_animations(std::vector<reader::TextureAnimation>& animations,
                               std::span<const reader::MeshBlock* const> meshes, const Reporter& reporter) {
    std::vector<std::optional<std::size_t>> corner_counts(animations.size());
    std::size_t conflicts = 0;
    for (const reader::MeshBlock* mesh : meshes) {
        for (const auto& polygon : mesh->polygons) {
            if ((polygon.flags & glb::polygon_flags::texture_animated) == 0) continue;
            // The page field holds the animation number; a negative one is out of range too.
            const auto number = static_cast<std::size_t>(static_cast<std::uint16_t>(polygon.texture));
            if (polygon.texture < 0 || number >= animations.size()) continue;
            auto& count = corner_counts[number];
            if (!count) {
                count = polygon.corner_count();
            } else if (*count != polygon.corner_count()) {
                ++conflicts;
            }
        }
    }
    for (std::size_t i = 0; i < animations.size(); ++i) {
        // An animation without users is treated like that of a quad, so corners 1 and 3 trade
        // places; one first used by a triangle swaps 1 and 2.
        const std::size_t other = swapped_corner(corner_counts[i].value_or(4));
        for (auto& frame : animations[i].frames) std::swap(frame.uvs[1], frame.uvs[other]);
    }
    if (conflicts > 0) {
        reporter.warning(fmt::format(
            "  mirrored: {} texture animated polygons share an animation with polygons of another corner count - "
            "their first frame is off",
            conflicts));
    }
}

}  // namespace dravon_converter::mirror
