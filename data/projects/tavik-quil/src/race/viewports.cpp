/*
 * Lays out split-screen cells and builds scene cameras from a camera's JSON settings. split_grid
 * picks the rows and columns for a number of views, and split_cells turns a run of cell numbers
 * into shares of the window. camera_json writes the settings in the form that add_camera reads
 * back, with a viewport of the caller's choice. A setting that is missing or does not read falls
 * back to a default instead of failing the call.
 */
#include "race/viewports.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "helper/json/codec.hpp"
#include "state/scene/camera_json.hpp"

namespace tavik_quil::race {

namespace {

const tavik::json::Value* member(const tavik::json::Value& object, std::string_view key) {
    const tavik::json::Object* fields = object.as_object();
    return fields ? fields->find(key) : nullptr;
}

// Each number falls back on its own: a viewport holding only an x of 0.5 keeps a width of 1.
float number_or(const tavik::json::Value* object, std::string_view key, float fallback) {
    if (!object) return fallback;
    const tavik::json::Value* value = member(*object, key);
    if (!value) return fallback;
    const auto number = value->as_f64();
    return number ? static_cast<float>(*number) : fallback;
}

std::uint32_t whole_or(const tavik::json::Value& camera, std::string_view key, std::uint32_t fallback) {
    const tavik::json::Value* value = member(camera, key);
    const auto number = value ? value->as_u64() : std::nullopt;
    // 0 is refused because Resolution::aspect divides by the height, and 4294967296 because the
    // cast would turn it into 0.
    if (!number || *number == 0 || *number > std::numeric_limits<std::uint32_t>::max()) return fallback;
    return static_cast<std::uint32_t>(*number);
}

}  // namespace

std::vector<Viewport> split_cells(int first, int end, int columns, float cell_width, float cell_height) {
    std::vector<Viewport> cells;
    // Fewer than one column would divide by zero below.
    const int c = std::max(columns, 1);
    for (int k = first; k < end; ++k) {
        // Rows count from the top but y is the cell's bottom edge, hence the + 1. With 2 columns
        // and cells of 0.5 by 0.5, cell 2 is column 0 of row 1: x 0, y 1 - 2 * 0.5 = 0.
        cells.push_back({static_cast<float>(k % c) * cell_width,
                         1.0f - static_cast<float>(k / c + 1) * cell_height, cell_width, cell_height});
    }
    return cells;
}

SplitGrid split_grid(std::size_t cars, float aspect) {
    const double n = static_cast<double>(cars);
    // For 5 cars at 16:9 the root is about 1.68, so 2 rows, then 5 / 2 rounded up to 3 columns;
    // one cell stays empty.
    const double wanted = std::ceil(std::sqrt(n / static_cast<double>(aspect)));
    // No more rows than cars, and at least one: 0 cars still give a grid of 1 by 1.
    const double rows = std::max(1.0, std::min(wanted, std::max(n, 1.0)));
    const double columns = std::ceil(n / rows);
    return {static_cast<int>(rows), std::max(1, static_cast<int>(columns))};
}

Viewport viewport_from_json(const tavik::json::Value& camera) {
    const tavik::json::Value* viewport = member(camera, "viewport");
    return {number_or(viewport, "x", 0.0f), number_or(viewport, "y", 0.0f), number_or(viewport, "width", 1.0f),
            number_or(viewport, "height", 1.0f)};
}

Resolution resolution_from_json(const tavik::json::Value& camera) {
    return {whole_or(camera, "resolution_width", 1920), whole_or(camera, "resolution_height", 1080)};
}

tavik::json::Value camera_json(const tavik::Camera& camera) { return tavik::json::to_value(camera.data); }

std::uint32_t add_camera(tavik::Scene& scene, const tavik::json::Value& camera, const std::string& name,
                         const Viewport& viewport) {
    const Resolution resolution = resolution_from_json(camera);
    tavik::Camera added(name);
    if (auto data = tavik::json::read<tavik::CameraData>(camera)) added.data = *data;
    // Comes after the copied settings so that the given viewport has the last word.
    added.set_viewport_and_resolution(viewport, resolution.width, resolution.height);
    // Read before the move, which leaves `added` unspecified.
    const std::uint32_t id = added.id;
    scene.cameras.push_back(std::move(added));
    return id;
}

}  // namespace tavik_quil::race
