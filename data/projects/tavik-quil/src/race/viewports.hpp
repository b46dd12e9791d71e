#pragma once
// Split-screen viewports: the grid of cells on the window, the extra scene
// cameras that copy an existing camera's settings into one cell, and the
// viewport and resolution read from a camera's JSON form.

#include <cstdint>
#include <string>
#include <vector>

#include "helper/json/value.hpp"
#include "state/scene/camera.hpp"
#include "state/scene/scene.hpp"

namespace tavik_quil::race {

// x, y, width, height as shares of the window; y counts from the bottom.
using Viewport = tavik::CameraViewport;

struct Resolution {
    std::uint32_t width = 1920;
    std::uint32_t height = 1080;
    float aspect() const { return static_cast<float>(width) / static_cast<float>(height); }
};

// Cells first to end - 1 of a grid numbered row by row from the top left.
std::vector<Viewport> split_cells(int first, int end, int columns, float cell_width, float cell_height);

// The grid that shows `cars` views on a window of that aspect: rows, then columns.
struct SplitGrid {
    int rows = 1;
    int columns = 1;
};
SplitGrid split_grid(std::size_t cars, float aspect);

// The camera JSON object's "viewport"; the whole window where parts are missing.
Viewport viewport_from_json(const tavik::json::Value& camera);
// "resolution_width" and "resolution_height" when each is a whole number from
// 1 up; 1920 and 1080 otherwise (a camera of height 0 would have no aspect).
Resolution resolution_from_json(const tavik::json::Value& camera);
// The camera's stored settings in their JSON form.
tavik::json::Value camera_json(const tavik::Camera& camera);

// A new scene camera with the settings of the camera JSON object (the
// defaults where they do not read) in the given viewport; answers its id.
std::uint32_t add_camera(tavik::Scene& scene, const tavik::json::Value& camera, const std::string& name,
                         const Viewport& viewport);

}  // namespace tavik_quil::race
