/*
 * Turns four small legacy models into lists of coloured triangles and writes them as one JSON
 * file. Every polygon is checked against its model's vertices before corner_json turns its corners
 * into number arrays. All four models are collected in one document first, and the output folder
 * and file are touched only after the last has been read, so an early return leaves an existing
 * file as it was.
 */
#include "convert/countdown.hpp"

#include <cmath>

#include <fmt/format.h>

#include "core/files.hpp"
#include "glb/json_text.hpp"
#include "helper/atomic_file.hpp"

namespace dravon_converter::countdown {

namespace json = tavik::json;

namespace {

// In the order the models are read; the file lists them sorted.
constexpr const char* model_names[] = {"go3", "go2", "go1", "gogo"};

// JSON has no NaN or infinity, so a coordinate that is not finite becomes null.
json::Value coordinate(float value) {
    if (!std::isfinite(value)) return nullptr;
    return static_cast<double>(value);
}

}  // namespace

// Does no range check: the caller must have tested the polygon's index for this corner. The colour
// is packed with red highest of the three, so 0xFF8000 gives 255, 128, 0; the byte above red is
// dropped.
json::Value corner_json(const std::vector<reader::LegacyVertex>& vertices, const reader::LegacyPolygon& polygon,
                        std::size_t corner) {
    const glm::vec3& p = vertices[polygon.indices[corner]].position;
    const std::uint32_t color = polygon.colors[corner];
    return json::Array{coordinate(p.x), coordinate(p.y), coordinate(p.z), (color >> 16) & 0xFF, (color >> 8) & 0xFF,
                       color & 0xFF};
}

tavik::Status convert_countdown(const ConvertSettings& settings, const Reporter& reporter) {
    const auto models_folder = files::find_ignoring_case(settings.game_dir, "models").value_or(settings.game_dir / "models");
    json::Object document;
    for (const char* name : model_names) {
        const auto path = files::find_ignoring_case(models_folder, fmt::format("{}.m", name));
        if (!path) return tavik::Error(fmt::format("models/{}.m missing", name));
        reporter.file_read(*path);
        reader::ModelFirstLod model;
        DRAVON_READ(model, reader::read_model_first_lod(*path));
        const auto& mesh = model.mesh;
        json::Array triangles;
        for (const auto& polygon : mesh.polygons) {
            const std::size_t corners = polygon.corner_count();
            bool valid = true;
            // One bad index drops the whole polygon without a message, and the rest of the model
            // is still converted.
            for (std::size_t c = 0; c < corners; ++c) valid = valid && polygon.indices[c] < mesh.vertices.size();
            if (!valid) continue;
            triangles.push_back(json::Array{corner_json(mesh.vertices, polygon, 0), corner_json(mesh.vertices, polygon, 1),
                                            corner_json(mesh.vertices, polygon, 2)});
            // A quad becomes triangles 0-1-2 and 0-2-3, which share the diagonal 0-2 and keep the
            // same winding.
            if (corners == 4) {
                triangles.push_back(json::Array{corner_json(mesh.vertices, polygon, 0),
                                                corner_json(mesh.vertices, polygon, 2),
                                                corner_json(mesh.vertices, polygon, 3)});
            }
        }
        // The count has to be read here, because the next step moves the triangles away.
        reporter.info(fmt::format("  {}: {} triangles", name, triangles.size()));
        document.set(name, std::move(triangles));
    }
    std::string text;
    DRAVON_READ(text, glb::compact_text(json::Value(std::move(document))));
    const auto path = settings.assets_dir / "models" / "countdown.json";
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    if (error) return tavik::Error(fmt::format("cannot create {}: {}", path.parent_path().string(), error.message()));
    DRAVON_CHECK(tavik::atomic_file::write(path, text));
    reporter.file_written(path);
    return {};
}

}  // namespace dravon_converter::countdown
