#pragma once
// The sky of a level without sky bitmaps: an unlit box in the fog colour and,
// outdoors (a Clouds object), a sun and clouds cut out of gfx/clouds.bmp on a
// dome inside it, written as skybox.glb.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "core/report.hpp"
#include "core/settings.hpp"
#include "dravon/fob.hpp"
#include "helper/json/value.hpp"
#include "helper/result.hpp"

namespace dravon_converter::clouds {

// A sprite's cut-out of the picture in pixels, both ends inclusive: x0, y0, x1, y1.
using PixelRect = std::array<std::uint32_t, 4>;

// The sprite primitive's vertices, four and six indices per sprite.
struct CloudMesh {
    std::vector<float> positions;
    std::vector<float> normals;
    std::vector<float> uvs;
    std::vector<std::uint32_t> indices;
    glm::vec2 picture_size{1.0f, 1.0f};
    glm::vec3 centre{0.0f};
};

// Where a sprite stands and how it is turned: across lies level, up is the
// direction × across.
struct SpriteFrame {
    glm::vec3 centre;
    glm::vec3 across;
    glm::vec3 up;
    float half_width;
    float half_height;
};

// Corner signs (s, t) of -1 or +1; (-1, +1) is the top left.
glm::vec3 sprite_corner(glm::vec2 signs, const SpriteFrame& frame);

// One sprite `distance` from the mesh centre along the unit `direction`, facing the centre.
void add_dome_sprite(CloudMesh& mesh, const glm::vec3& direction, float distance, float half_width, float half_height,
                     const PixelRect& rect);

// Writes skybox.glb into the level's folder and returns its scene entry. A
// Clouds object without gfx/clouds.bmp, a picture that does not load and a
// failed write fail the step and write nothing.
tavik::Result<tavik::json::Value> convert_clouds(std::span<const reader::ObjectRecord> objects, std::string_view level_name,
                                                 const glm::vec3& centre, float half_size, const tavik::json::Object& root_extras,
                                                 const ConvertSettings& settings, const Reporter& reporter);

}  // namespace dravon_converter::clouds
