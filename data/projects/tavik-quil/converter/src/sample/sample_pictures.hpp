#pragma once
// The sample's pictures made of bands and fields: the stand-in checker, the
// level pages of road, grass, wall and pool, and the cars' paint pages.

#include <cstdint>

#include "dravon/legacy_writer.hpp"
#include "sample/sample_canvas.hpp"

namespace dravon_converter::sample {

// A picture of bands and a checker, tinted by `tint`, for pages that stand
// for no particular thing; `black_corner` puts the colour key (pure black)
// into the top left pixel.
legacy_writer::LegacyFileBuilder checker_picture(std::uint32_t size, Pixel tint, bool black_corner = false);

// A level's page is four quarters of 32 x 32 pixels, one surface each; the
// world's faces take their texture coordinates inside their surface's quarter.
enum class Surface : std::uint8_t { Road, Grass, Wall, Pool };
constexpr std::uint32_t level_page_size = 64;

// Asphalt, grass, a red and white kerb wall and the level's own colour for
// the pool; the front end's room (`room`) paints floorboards and wallpaper.
legacy_writer::LegacyFileBuilder level_page(Pixel tint, bool room);

// A car's page: its paint with a white stripe down the middle and dark
// windows across, over a band of tyre rubber `tyre_rows` high at the foot for the wheels.
constexpr std::uint32_t car_page_size = 32;
constexpr std::uint32_t tyre_rows = 4;
legacy_writer::LegacyFileBuilder car_page(Pixel paint);

// Loading tile `tile` (1 to 4) of a loading screen: the conversion lays four tiles of 256 by 256
// out as the quarters of one picture, a plain dark ground, so that the text drawn
// over it reads, between two chequered bands along the top and bottom edges tinted by `tint`.
constexpr std::uint32_t loading_tile_size = 256;
legacy_writer::LegacyFileBuilder loading_tile(int tile, Pixel tint);

}  // namespace dravon_converter::sample
