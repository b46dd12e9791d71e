/*
 * Adds a level's lights to the corner colours of its meshes and writes lights as JSON.
 * convert_lights sorts the baked kinds by flag into world and model lights; for each placed mesh
 * select_lights narrows them down and bake_mesh adds what light_amount yields. World meshes change
 * in place, while a lit instance or object gets its own copy of the shared model, appended to the
 * model list. Light is added to the colours already there, so baking the same mesh twice adds it
 * twice.
 */
#include "convert/lights.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include "convert/object_entries.hpp"
#include "core/json_out.hpp"
#include "dravon/fin.hpp"
#include "glb/json_text.hpp"
#include "helper/checked.hpp"

namespace dravon_converter::lights {

namespace json = tavik::json;

namespace {

// Checked in lights_where only; bake_mesh does not look at it, so whoever calls it directly has to
// leave other kinds out.
bool is_baked_kind(std::uint8_t kind) { return kind <= 3; }
bool uses_normal(std::uint8_t kind) { return kind == 1 || kind == 3; }
bool is_spot(std::uint8_t kind) { return kind == 2 || kind == 3; }

// Leaves the translation out so that it serves normals too; callers add it for positions.
glm::vec3 place(const Placement& placement, const glm::vec3& v) {
    return glm::vec3(glm::dot(placement.rows[0], v), glm::dot(placement.rows[1], v), glm::dot(placement.rows[2], v));
}

// How much of the light reaches the corner, 0 when none.
float light_amount(const reader::LightRecord& light, const glm::vec3& position, const glm::vec3& normal) {
    const glm::vec3 d = light.position - position;
    const float t = glm::dot(d, d);
    const float reach_squared = light.reach * light.reach;
    // The negated comparisons also return 0 for a NaN. A corner exactly at the light has t = 0 and
    // must stop here, before the divisions by the distance.
    if (!(t > 0.0f) || !(t < reach_squared)) return 0.0f;
    // Falls off with the squared distance: at reach 100 and distance 50 this is 1 - 2500 / 10000 =
    // 0.75.
    float a = 1.0f - t / reach_squared;
    const float distance = std::sqrt(t);
    if (uses_normal(light.light_type)) {
        // d is not normalized, so c still contains the distance, which the division below takes
        // out. Corners facing away from the light get nothing.
        const float c = glm::dot(normal, d);
        if (!(c > 0.0f)) return 0.0f;
        a = a * c / distance;
    }
    if (is_spot(light.light_type) && light.cone > 0.0f) {
        // The quotient is the cosine between the light's axis and the direction back to it, -1 for
        // a corner straight ahead, where s is 1. With a cone of 90 the factor is 2: a cosine of
        // -0.75 gives 0.5, and -0.5 gives 0. A cone of 0 or less skips this step, which also
        // avoids dividing by zero.
        const float s = 1.0f + (180.0f / light.cone) * (-1.0f - glm::dot(light.axes[2], d) / distance);
        if (!(s > 0.0f)) return 0.0f;
        a *= s;
    }
    return a;
}

// One channel of 0xAARRGGBB at `shift` plus the light's share, kept in 0..255
// however large the light's colour or strength: both saturate and the product
// is taken in 64 bits (two 32-bit factors cannot overflow it).
std::uint32_t lit_channel(std::uint32_t color, int shift, float light_channel, std::int64_t k) {
    const auto light = tavik::checked::saturating_cast<std::int32_t>(light_channel);
    // k is the light amount times 256, and the shift takes that factor out again: a light channel
    // of 200 with k = 192 adds 150. A corner channel of 100 then becomes 250, and one of 120 stops
    // at 255. A negative light channel darkens, down to 0.
    const std::int64_t added = (static_cast<std::int64_t>(light) * k) >> 8;
    const std::int64_t value = std::clamp<std::int64_t>(added + ((color >> shift) & 0xFF), 0, 255);
    return static_cast<std::uint32_t>(value) << shift;
}

// The two flags work in opposite directions: the world takes a light only with its bit set, models
// take it unless theirs is set. Flag 0 lights models only, 1 both, 16 neither and 17 the world
// only.
std::vector<reader::LightRecord> lights_where(const std::vector<reader::LightRecord>& lights, bool for_world) {
    std::vector<reader::LightRecord> chosen;
    for (const auto& light : lights) {
        if (!is_baked_kind(light.light_type)) continue;
        const bool wanted = for_world ? (light.flag & light_flags::bake_into_world) != 0
                                      : (light.flag & light_flags::not_into_models) == 0;
        if (wanted) chosen.push_back(light);
    }
    return chosen;
}

}  // namespace

std::string_view kind_name(std::uint8_t kind) {
    switch (kind) {
        case 0: return "omni";
        case 1: return "omni (normal)";
        case 2: return "spot";
        case 3: return "spot (normal)";
        case 4: return "square shadow (not baked)";
        default: return "unknown";
    }
}

std::vector<reader::LightRecord> select_lights(const reader::MeshBlock& mesh, const Placement& placement,
                                               const std::vector<reader::LightRecord>& lights) {
    // Without vertices the mean below would divide by zero.
    if (mesh.vertices.empty()) return {};
    glm::vec3 centre(0.0f);
    for (const auto& vertex : mesh.vertices) centre += placement.translation + place(placement, vertex.position);
    centre /= static_cast<float>(mesh.vertices.size());
    float radius = 0.0f;
    for (const auto& vertex : mesh.vertices) {
        // Measured on placed vertices, so any scaling in the rows is part of the radius.
        radius = std::max(radius, glm::distance(placement.translation + place(placement, vertex.position), centre));
    }
    std::vector<reader::LightRecord> selected;
    for (const auto& light : lights) {
        // A light with reach 50 and a mesh of radius 10 match at a distance of 59 but not at 60.
        // This is a coarse test: a selected light may still reach no corner, which bake_mesh finds
        // out.
        if (light.reach + radius > glm::distance(light.position, centre)) selected.push_back(light);
    }
    return selected;
}

bool bake_mesh(reader::MeshBlock& mesh, const Placement& placement, const std::vector<reader::LightRecord>& lights) {
    bool changed = false;
    for (auto& polygon : mesh.polygons) {
        for (std::size_t corner = 0; corner < polygon.corner_count(); ++corner) {
            const std::size_t index = polygon.indices[corner];
            // A corner pointing past the vertex list keeps its colour.
            if (index >= mesh.vertices.size()) continue;
            const glm::vec3 position = placement.translation + place(placement, mesh.vertices[index].position);
            const glm::vec3 normal = place(placement, mesh.vertices[index].normal);
            // Colours belong to polygon corners, not to vertices, so a vertex shared by several
            // polygons is lit once in each of them.
            std::uint32_t& color = polygon.colors[corner];
            // Each light starts from the clamped result of the one before, so the order can matter
            // when a light colour is negative: 200 + 100 - 100 ends at 155, while 200 - 100 + 100
            // ends at 200.
            for (const auto& light : lights) {
                const float a = light_amount(light, position, normal);
                if (!(a > 0.0f)) continue;
                const std::int64_t k = tavik::checked::saturating_cast<std::int32_t>(std::round(static_cast<double>(a) * 256.0));
                // The top byte is kept, and all three channels are computed from the old colour
                // before the assignment.
                color = (color & 0xFF000000u) | lit_channel(color, 16, light.color[0], k) |
                        lit_channel(color, 8, light.color[1], k) | lit_channel(color, 0, light.color[2], k);
                changed = true;
            }
        }
    }
    return changed;
}

std::string lit_model_name(std::string_view model, std::string_view variant, std::size_t index) {
    if (variant.empty()) return fmt::format("{}_lit{:03}", model, index);
    return fmt::format("{}_{}_lit{:03}", model, variant, index);
}

namespace {

// Objects that move, spin, animate or are bodies of their own keep the shared,
// unlit model.
bool unlit_object_type(std::int32_t type) {
    static constexpr std::int32_t unlit[] = {0,  1,  2,  3,  4,  5,  7,  8,  10, 11, 12, 13, 15, 17, 30, 36,
                                             40, 43, 50, 52, 56, 57, 58, 59, 66, 67};
    return std::find(std::begin(unlit), std::end(unlit), type) != std::end(unlit);
}

}  // namespace

BakeCounts convert_lights(std::vector<reader::WorldMesh>& world, instances::InstanceFiles& instances,
                          objects::LevelObjects& objects, bool mirrored, const std::vector<reader::LightRecord>& lights,
                          std::string_view variant, const Reporter& reporter) {
    for (std::size_t i = 0; i < lights.size(); ++i) {
        const auto& l = lights[i];
        reporter.info(fmt::format("  light {}: {} at ({}, {}, {}), reach {}, cone {}°, color ({}, {}, {}), flag {}, speed {}", i,
                                  kind_name(l.light_type), l.position.x, l.position.y, l.position.z, l.reach, l.cone,
                                  l.color[0], l.color[1], l.color[2], l.flag, l.speed));
    }
    BakeCounts counts;
    const auto world_lights = lights_where(lights, true);
    const Placement unplaced;
    for (auto& mesh : world) {
        // World vertices are used as they stand, since the default placement is the identity.
        const auto selected = select_lights(mesh.mesh, unplaced, world_lights);
        if (!selected.empty() && bake_mesh(mesh.mesh, unplaced, selected)) ++counts.world_meshes;
    }

    const auto model_lights = lights_where(lights, false);
    for (std::size_t i = 0; i < instances.instances.size(); ++i) {
        const auto& instance = instances.instances[i];
        const auto model_index = instances.model_of[i];
        if ((instance.flags & (reader::instance_flags::hide | reader::instance_flags::no_lights)) != 0 || !model_index) continue;
        const Placement placement{instance.position, instance.matrix};
        const auto selected = select_lights(instances.models[*model_index].mesh, placement, model_lights);
        if (selected.empty()) continue;
        // A real copy, because other instances may use the same model and the push_back below can
        // move the list's elements. If no corner is lit, the copy is dropped and the instance
        // keeps the shared model.
        instances::InstanceModel lit = instances.models[*model_index];
        if (!bake_mesh(lit.mesh, placement, selected)) continue;
        lit.name = lit_model_name(lit.name, variant, i);
        lit.lit_copy_of = *model_index;
        // The size before the push_back is the slot the copy will fill: with 12 models the
        // instance now points at 12. Only entry i changes, so later instances still start from the
        // unlit model.
        instances.model_of[i] = instances.models.size();
        instances.models.push_back(std::move(lit));
        ++counts.instances;
    }

    const std::vector<reader::ObjectRecord> placed = objects::placed_objects(objects.objects, mirrored);
    // Index i has to mean the same object in both lists; the shorter one sets the limit.
    const std::size_t object_count = std::min(placed.size(), objects.object_models.size());
    for (std::size_t i = 0; i < object_count; ++i) {
        const reader::ObjectRecord& object = placed[i];
        const auto model_index = objects.object_models[i];
        if (!model_index || unlit_object_type(object.object_type)) continue;
        const Placement placement{object.position, objects::orientation_rows(object)};
        const auto selected = select_lights(objects.models[*model_index].mesh, placement, model_lights);
        if (selected.empty()) continue;
        motion::LoadedModel lit = objects.models[*model_index];
        if (!bake_mesh(lit.mesh, placement, selected)) continue;
        lit.name = lit_model_name(lit.name, variant, i);
        objects.object_models[i] = objects.models.size();
        // model_paths runs parallel to models, so the copy repeats its source's path to keep the
        // indices matching.
        objects.model_paths.push_back(objects.model_paths[*model_index]);
        objects.models.push_back(std::move(lit));
        ++counts.objects;
    }
    return counts;
}

bool kept_for_cars(const reader::LightRecord& light) {
    // Flag 2 is needed for every kind. With flag 18 a spot is refused because of the 16, while a
    // square shadow is still kept.
    if ((light.flag & light_flags::for_cars) == 0) return false;
    return light.light_type == square_shadow_kind ||
           (light.light_type < square_shadow_kind && (light.flag & light_flags::not_into_models) == 0);
}

tavik::Result<std::string> lights_json(const std::vector<reader::LightRecord>& lights, float scale) {
    json::Array array;
    for (const auto& l : lights) {
        json::Array axes;
        // Directions get the same y and z sign change as the position but no scale, which applies
        // to lengths only.
        for (const auto& axis : l.axes) axes.push_back(json_out::vec3(axis.x, -axis.y, -axis.z));
        json::Object light{
            {"axes", std::move(axes)},
            {"cone", json_out::number(l.cone)},
            {"kind", l.light_type},
            {"position", json_out::vec3(l.position.x * scale, -l.position.y * scale, -l.position.z * scale)},
            {"reach", json_out::number(l.reach * scale)},
        };
        if (l.light_type == square_shadow_kind) {
            // For this kind the three colour numbers are extents, so they are scaled like lengths
            // but keep their signs; other kinds write them unscaled as a colour.
            light.set("half_size", json_out::vec3(l.color[0] * scale, l.color[1] * scale, l.color[2] * scale));
        } else {
            light.set("color", json_out::vec3(l.color[0], l.color[1], l.color[2]));
        }
        array.push_back(std::move(light));
    }
    json::Value value(std::move(array));
    // A value that is not a number is written as null, as in every track text.
    json_out::replace_non_finite(value, nullptr);
    return glb::compact_text(value);
}

}  // namespace dravon_converter::lights
