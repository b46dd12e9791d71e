#include "convert/bodies.hpp"

#include <cmath>

#include <fmt/format.h>

#include "dravon/hul.hpp"

namespace dravon_converter::bodies {

namespace json = tavik::json;

namespace {

bool all_finite(const reader::ConvexHull& hull) {
    for (const glm::vec3& v : hull.vertices) {
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return false;
    }
    for (const reader::Plane& face : hull.faces) {
        const glm::vec3& n = face.normal;
        if (!std::isfinite(n.x) || !std::isfinite(n.y) || !std::isfinite(n.z) || !std::isfinite(face.distance)) {
            return false;
        }
    }
    return true;
}

std::uint32_t collider_material(glb::GlbBuilder& glb) {
    constexpr std::string_view unlit = "KHR_materials_unlit";
    glb.use_extension(unlit);
    glb.materials().emplace_back(json::Object{
        {"name", "collision_hull"},
        {"pbrMetallicRoughness",
         json::Object{{"baseColorFactor", json::Array{1.0, 0.0, 1.0, 1.0}}, {"metallicFactor", 0.0}, {"roughnessFactor", 1.0}}},
        {"doubleSided", true},
        {"extensions", json::Object{{unlit, json::Object{}}}},
    });
    return static_cast<std::uint32_t>(glb.materials().size() - 1);
}

float determinant(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
    return a.x * (b.y * c.z - b.z * c.y) - a.y * (b.x * c.z - b.z * c.x) + a.z * (b.x * c.y - b.y * c.x);
}

}  // namespace

HullNodes body_nodes(glb::GlbBuilder& glb, const reader::HullFile& hulls, float scale) {
    HullNodes made;
    const std::uint32_t material = collider_material(glb);
    for (std::size_t i = 0; i < hulls.hulls.size(); ++i) {
        const reader::ConvexHull& hull = hulls.hulls[i];
        if (!all_finite(hull)) {
            ++made.left_out;
            continue;
        }
        const auto polygons = hull::face_polygons(hull);
        if (polygons.size() < 4) {
            ++made.left_out;
            continue;
        }
        // (x, -y, -z) is a rotation, so the outward winding of the faces survives.
        std::vector<glm::vec3> converted;
        glm::vec3 centre(0.0f);
        for (const glm::vec3& v : hull.vertices) {
            converted.emplace_back(v.x * scale, -v.y * scale, -v.z * scale);
            centre += converted.back();
        }
        centre /= static_cast<float>(converted.size());
        std::vector<std::uint32_t> indices;
        for (const auto& polygon : polygons) {
            for (std::size_t j = 1; j + 1 < polygon.size(); ++j) {
                const std::size_t a = polygon[0];
                const std::size_t b = polygon[j];
                const std::size_t c = polygon[j + 1];
                indices.insert(indices.end(), {static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(b),
                                               static_cast<std::uint32_t>(c)});
                made.volume += std::fabs(determinant(converted[a] - centre, converted[b] - centre, converted[c] - centre)) / 6.0f;
            }
        }
        std::vector<float> positions;
        for (const glm::vec3& v : converted) positions.insert(positions.end(), {v.x, v.y, v.z});
        const std::uint32_t position_accessor = glb.add_float_accessor(positions, "VEC3", true);
        const std::uint32_t index_accessor = glb.add_index_accessor(indices);
        const std::uint32_t mesh = glb.add_mesh(
            fmt::format("hull_{}", i),
            json::Array{json::Object{{"attributes", json::Object{{"POSITION", position_accessor}}},
                                     {"indices", index_accessor},
                                     {"material", material}}});
        made.nodes.push_back(glb.add_node(json::Object{
            {"name", fmt::format("collision_hull_{}", i)},
            {"mesh", mesh},
            {"extras", json::Object{{"dravon_collision", true}, {"tavik_camera_collision", false}, {"tavik_visible", false}}},
        }));
    }
    return made;
}

}  // namespace dravon_converter::bodies
