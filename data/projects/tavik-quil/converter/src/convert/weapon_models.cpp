// The weapon and effect models of the game: legacy weapon models as untextured
// unlit glbs, a generated spark star, and the models and pictures cut from the
// effect page.
#include <array>
#include <cmath>
#include <optional>
#include <span>

#include <fmt/format.h>
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include "convert/converter.hpp"
#include "convert/effects.hpp"
#include "convert/mesh_builder.hpp"
#include "core/files.hpp"
#include "dravon/model.hpp"
#include "glb/glb_builder.hpp"
#include "glb/write_glb.hpp"

namespace dravon_converter {

namespace json = tavik::json;
using tavik::Error;
using tavik::Status;

namespace {

// Each row gives one glb: the name serves for both the material and the output file, while blend
// and alpha go to the unlit material. A fixed colour, when set, replaces the polygon colours of
// the source on every vertex.
struct WeaponModelSpec {
    bool blend = false;
    float alpha = 1.0f;
    std::string_view source;
    std::string_view name;
    std::optional<std::array<float, 4>> fixed_color;
};

// ball.m serves twice, once blended at alpha 0.45 with its own polygon colours and once opaque in
// a single grey. A fixed colour goes into the vertex colours as it stands, without srgb_to_linear,
// so it has to be given in linear values.
const std::array<WeaponModelSpec, 4> weapon_model_specs = {{
    {false, 1.0f, "firework.m", "firework", std::nullopt},
    {true, 0.45f, "ball.m", "putty_bomb", std::nullopt},
    {false, 1.0f, "wbomb.m", "water_balloon", std::nullopt},
    {false, 1.0f, "ball.m", "ball_bearing", std::array<float, 4>{0.45f, 0.45f, 0.47f, 1.0f}},
}};

// Parallel arrays with three floats of position, three of normal and four of colour per vertex.
// They must grow together, or the attributes of the glb would differ in length. Indices count
// vertices, not floats.
struct ColouredMesh {
    std::vector<float> positions;
    std::vector<float> normals;
    std::vector<float> colors;
    std::vector<std::uint32_t> indices;

    std::uint32_t vertex_count() const { return static_cast<std::uint32_t>(positions.size() / 3); }
};

// Every polygon gets vertices of its own; one naming a vertex the model lacks is skipped.
ColouredMesh weapon_mesh(const reader::MeshBlock& model, float scale, const std::optional<std::array<float, 4>>& fixed) {
    ColouredMesh mesh;
    for (const reader::LegacyPolygon& polygon : model.polygons) {
        const std::size_t corners = polygon.corner_count();
        bool in_range = true;
        // All corners are checked before anything is appended, so a skipped polygon leaves no
        // stray vertices behind.
        for (std::size_t k = 0; k < corners; ++k) in_range = in_range && polygon.indices[k] < model.vertices.size();
        if (!in_range) continue;
        // Taken before the corners are appended, so it is the index this polygon's first vertex
        // will get.
        const std::uint32_t b = mesh.vertex_count();
        std::array<glm::vec3, 4> positions;
        for (std::size_t k = 0; k < corners; ++k) {
            const glm::vec3& p = model.vertices[polygon.indices[k]].position;
            // The positions get a loop of their own because make_unit_normal below is handed all
            // corners of the polygon for each single vertex. The scale applies here and not to the
            // normals.
            positions[k] = glm::vec3(p.x * scale, -p.y * scale, -p.z * scale);
        }
        for (std::size_t k = 0; k < corners; ++k) {
            const reader::LegacyVertex& v = model.vertices[polygon.indices[k]];
            glm::vec3 normal(v.normal.x, -v.normal.y, -v.normal.z);
            glb::make_unit_normal(normal, std::span(positions.data(), corners));
            mesh.positions.insert(mesh.positions.end(), {positions[k].x, positions[k].y, positions[k].z});
            mesh.normals.insert(mesh.normals.end(), {normal.x, normal.y, normal.z});
            if (fixed) {
                mesh.colors.insert(mesh.colors.end(), fixed->begin(), fixed->end());
            } else {
                // The colour is packed as 0xRRGGBB and each cast keeps the low byte of its shift:
                // 0xFF8000 gives 255, 128 and 0. glTF takes COLOR_0 as linear, hence the
                // conversion. The top byte is dropped and alpha is 1.
                const std::uint32_t c = polygon.colors[k];
                mesh.colors.insert(mesh.colors.end(),
                                   {glb::srgb_to_linear(static_cast<std::uint8_t>(c >> 16)),
                                    glb::srgb_to_linear(static_cast<std::uint8_t>(c >> 8)),
                                    glb::srgb_to_linear(static_cast<std::uint8_t>(c)), 1.0f});
            }
        }
        // The flip of the axes reverses the winding.
        mesh.indices.insert(mesh.indices.end(), {b, b + 2, b + 1});
        // A quad is split along the diagonal from corner 0 to corner 2: with b = 8 the two
        // triangles are 8, 10, 9 and 8, 11, 10.
        if (corners == 4) mesh.indices.insert(mesh.indices.end(), {b, b + 3, b + 2});
    }
    return mesh;
}

Status write_coloured_glb(const std::filesystem::path& path, std::string_view name, const ColouredMesh& mesh,
                          std::uint32_t material, glb::GlbBuilder& glb, const Reporter& reporter) {
    // The accessors go into the builder that already holds the material, since the material index
    // means something only within that one file.
    json::Object attributes{{"POSITION", glb.add_float_accessor(mesh.positions, "VEC3", true)},
                            {"NORMAL", glb.add_float_accessor(mesh.normals, "VEC3", false)},
                            {"COLOR_0", glb.add_float_accessor(mesh.colors, "VEC4", false)}};
    return effects::write_model_glb(glb, path, name, std::move(attributes), mesh.indices, material, reporter);
}

// With two quads per spark this gives 192 vertices and 288 indices.
constexpr std::uint32_t burst_sparks = 24;

// Sparks 1 m long spread evenly over the sphere (a Fibonacci sphere), each two
// crossed quads fading from a white-hot centre to a transparent orange tip.
ColouredMesh burst_mesh() {
    ColouredMesh mesh;
    for (std::uint32_t i = 0; i < burst_sparks; ++i) {
        // The middle of one of 24 equal height bands, from 0.958 for the first spark to -0.958 for
        // the last. The poles are never hit, so r stays above zero.
        const float y = 1.0f - 2.0f * (static_cast<float>(i) + 0.5f) / static_cast<float>(burst_sparks);
        const float r = std::sqrt(1.0f - y * y);
        // Each spark turns on by the golden angle in radians, about 137.5 degrees, which keeps
        // neighbouring bands from lining up.
        const float theta = static_cast<float>(i) * 2.3999631f;
        const glm::vec3 d(r * std::cos(theta), y, r * std::sin(theta));
        // A reference nearly parallel to the spark would give a cross product close to zero. Here
        // the first and the last spark, at heights of ±0.958, take the x axis; the next ones, at
        // ±0.875, still use y.
        const glm::vec3 reference = std::fabs(y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
        const glm::vec3 cross = glm::cross(d, reference);
        const glm::vec3 s0 = cross / std::max(glm::length(cross), 1e-6f);
        const glm::vec3 s1 = glm::cross(d, s0);
        for (const glm::vec3& side : {s0, s1}) {
            // Half the width, so a spark is 0.05 across.
            const glm::vec3 w = side * 0.025f;
            const glm::vec3 normal = glm::cross(d, side);
            const std::uint32_t b = mesh.vertex_count();
            // Two corners at the centre come first, then two at the tip. The colours below rely on
            // this order: the first two are opaque, the last two have alpha 0.
            for (const glm::vec3& p : {-w, w, d + w, d - w}) {
                mesh.positions.insert(mesh.positions.end(), {p.x, p.y, p.z});
                mesh.normals.insert(mesh.normals.end(), {normal.x, normal.y, normal.z});
            }
            mesh.colors.insert(mesh.colors.end(), {1.0f, 1.0f, 0.9f, 1.0f, 1.0f, 1.0f, 0.9f, 1.0f,  //
                                                   1.0f, 0.45f, 0.1f, 0.0f, 1.0f, 0.45f, 0.1f, 0.0f});
            mesh.indices.insert(mesh.indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
        }
    }
    return mesh;
}

}  // namespace

// Writes the files one after the other and returns the first failure. Files written before it stay
// on disk.
Status Converter::weapon_models(const ConvertSettings& settings, const Reporter& reporter) {
    const std::filesystem::path out_dir = settings.assets_dir / "models";
    std::error_code error;
    std::filesystem::create_directories(out_dir, error);
    if (error) return Error(fmt::format("cannot create {}: {}", out_dir.string(), error.message()));
    const auto models_dir = files::find_ignoring_case(settings.game_dir, "models");

    for (const WeaponModelSpec& spec : weapon_model_specs) {
        // A missing models folder is not reported by itself but shows up here as the first source
        // missing.
        const auto source = models_dir ? files::find_ignoring_case(*models_dir, spec.source) : std::nullopt;
        if (!source) return Error(fmt::format("models/{} missing", spec.source));
        reporter.file_read(*source);
        auto model = reader::read_model_first_lod(*source);
        if (!model) return model.error();
        // A fresh builder per model, so that no glb carries the meshes of the one before.
        glb::GlbBuilder glb;
        const std::uint32_t material = glb.add_unlit_material(spec.name, spec.blend, spec.alpha, std::nullopt);
        const std::filesystem::path path = out_dir / fmt::format("{}.glb", spec.name);
        auto written = write_coloured_glb(path, spec.name, weapon_mesh(model->mesh, settings.scale, spec.fixed_color),
                                          material, glb, reporter);
        if (!written) return written;
        // This counts the polygons of the source, including those weapon_mesh skipped.
        reporter.info(fmt::format("  {}: {} polygons --> {}.glb", spec.source, model->mesh.polygons.size(), spec.name));
        reporter.file_written(path);
    }

    glb::GlbBuilder burst;
    // Blending has to be on, because the sparks fade out through the alpha of their vertex
    // colours.
    const std::uint32_t material = burst.add_unlit_material("burst", true, 1.0f, std::array{1.0f, 0.6f, 0.25f});
    const std::filesystem::path burst_path = out_dir / "burst.glb";
    if (auto written = write_coloured_glb(burst_path, "burst", burst_mesh(), material, burst, reporter); !written) {
        return written;
    }
    reporter.info(fmt::format("  burst.glb: {}, sparks of 1 m (the app scales and tints it)", burst_sparks));
    reporter.file_written(burst_path);

    if (auto written = effects::write_lightning_glb(out_dir / "lightning.glb", settings.game_dir, 209,
                                                    {0.3f, 1.0f, 0.2f}, reporter);
        !written) {
        return written;
    }
    if (auto written = effects::write_lightning_glb(out_dir / "lightning_blue.glb", settings.game_dir, 216,
                                                    {0.3f, 0.4f, 1.0f}, reporter);
        !written) {
        return written;
    }
    // Its blue above 1 reaches the file as the emissive strength extension.
    if (auto written = effects::write_sprite_glb(out_dir / "shock_sprite.glb", settings.game_dir, {0, 64, 64, 64},
                                                 {0.3f, 0.5f, 1.4f}, reporter);
        !written) {
        return written;
    }
    return effects::write_effect_pictures(settings.game_dir, out_dir, reporter);
}

}  // namespace dravon_converter
