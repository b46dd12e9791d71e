/*
 * Gives a copy of a box model the picture of one car by re-texturing a single polygon. The car
 * number is turned into a texture page and the corner of a cell on it, in texture coordinates from
 * 0 to 1; that page and the four corners of the cell then replace what the polygon had. The
 * caller's model stays unchanged.
 */
#include "convert/car_box.hpp"

#include <algorithm>

#include <glm/vec2.hpp>

#include "convert/mesh_builder.hpp"

namespace dravon_converter::frontend {

namespace {

struct PictureCell {
    std::int16_t page = 0;
    glm::vec2 origin{0.0f};
};

constexpr float texel = 1.0f / 256.0f;
constexpr float cell_step = 85.0f * texel;
constexpr float cell_size = 84.0f * texel;

// The first 27 cars sit in 3 × 3 grids on the pages from 27; car 27 and every
// later one (and a box of no car) have a picture of their own elsewhere.
PictureCell picture_cell(std::int32_t car_id) {
    if (car_id >= 0 && car_id <= 26) {
        // Car 14 gives page 27 + 1 = 28, column 2 and row 5 / 3 = 1, so its cell starts at texel
        // (171, 86).
        const auto page = static_cast<std::int16_t>(27 + car_id / 9);
        const float column = static_cast<float>(car_id % 3);
        const float row = static_cast<float>((car_id % 9) / 3);
        return {page, {column * cell_step + texel, row * cell_step + texel}};
    }
    if (car_id == 27) return {4, {171.0f * texel, 73.0f * texel}};
    return {6, {0.0f, 171.0f * texel}};
}

}  // namespace

std::optional<reader::MeshBlock> car_box_picture(const reader::MeshBlock& model, std::int32_t car_id) {
    reader::MeshBlock box = model;
    const auto picture = std::find_if(box.polygons.begin(), box.polygons.end(), [](const reader::LegacyPolygon& polygon) {
        return (polygon.flags & glb::polygon_flags::environment) != 0;
    });
    if (picture == box.polygons.end()) return std::nullopt;
    const PictureCell cell = picture_cell(car_id);
    const glm::vec2 o = cell.origin;
    // With the flag gone the polygon no longer counts as the picture, so a second call on the
    // result would take the next flagged polygon or return none.
    picture->flags = static_cast<std::uint16_t>(picture->flags & ~glb::polygon_flags::environment);
    picture->texture = cell.page;
    picture->uvs = {glm::vec2(o.x + cell_size, o.y), glm::vec2(o.x + cell_size, o.y + cell_size),
                    glm::vec2(o.x, o.y + cell_size), o};
    return box;
}

}  // namespace dravon_converter::frontend
