#pragma once
// The sample's scenery: a sky box's faces, the reflection maps, the cars'
// shadow and each track's top view for the menus' track page.

#include <cstdint>
#include <span>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "dravon/legacy_writer.hpp"
#include "sample/sample_canvas.hpp"

namespace dravon_converter::sample {

constexpr std::uint32_t sky_face_size = 128;

// A side of the sky box, `side` 0 to 3 going round (front, right, back, left):
// deep blue at the top row, a pale haze at the middle row (the horizon) and
// the ground's colour at the bottom row, with a few soft clouds that keep clear
// of the left and right edges, so that the sides meet without a seam.
legacy_writer::LegacyFileBuilder sky_side(int side);
// The top: deep blue, the sides' top row, with a faint cloud inside its edges.
legacy_writer::LegacyFileBuilder sky_top();
// The bottom: the ground's colour, the sides' bottom row.
legacy_writer::LegacyFileBuilder sky_bottom();

// A reflection map in the latitude-longitude layout the renderer samples: the
// top row straight up, the middle row the horizon, the same all the way round;
// a sky tinted by `sky` over a pale horizon over dull ground.
constexpr std::uint32_t env_map_size = 64;
legacy_writer::LegacyFileBuilder env_map(Pixel sky);

// The cars' shadow page: a dark round blob whose cover thins out towards its
// edge. Pure black is the converter's colour key for the fixed pages, so the
// blob's ground is pure black and the blob itself never is; the cover thins
// by an ordered dither, which the filter and mip levels smooth into a soft edge.
constexpr std::uint32_t shadow_size = 32;
legacy_writer::LegacyFileBuilder shadow_page();

// A track's top view: its road through the points of `loop` (the road's
// centre line, round and back to the first, in legacy x and z seen from
// above, z up the picture), `road_width` wide, grey on `ground`, with a white
// line across the road at `start`. The picture frames the loop with half a
// road's width to spare.
constexpr std::uint32_t track_picture_size = 64;
legacy_writer::LegacyFileBuilder track_picture(std::span<const glm::vec3> loop, float road_width, glm::vec2 start,
                                               Pixel ground);

}  // namespace dravon_converter::sample
