#pragma once
// The sample's effect and sprite pages and the front end's car box page, drawn
// in code on black: the colour key of the keyed pages and nothing at all where
// the page is blended additively.

#include <span>

#include "dravon/legacy_writer.hpp"
#include "sample/sample_canvas.hpp"

namespace dravon_converter::sample {

// gfx/fxpage1.bmp, 256 by 256: smoke and fire in the 64 by 64 cells of the top
// left, the shock wave's sprite below them, and the 16 by 16 cells of the top
// right where the particles, the trails, the lightning strips and the laser
// column take their pictures.
legacy_writer::LegacyFileBuilder particle_page();

// gfx/fxpage3.bmp, 256 by 256: round glows of white, yellow, orange and blue in
// the 64 by 64 cells of its top row, for the level models that take this page.
legacy_writer::LegacyFileBuilder glow_page();

// gfx/sprites.bmp, 64 by 64: the same four glows in cells of 16 by 16.
legacy_writer::LegacyFileBuilder sprite_page();

// levels/frontend/box1.bmp, 256 by 256: the box fronts of the first nine cars
// in cells of 84 by 84, 85 apart from (1, 1), three to a row, each a car side
// on in its paint (`paints`, by car number) inside the box's frame. The box
// model's picture face takes its cell turned a quarter (its top edge runs down
// the cell's right edge), so the drawing is turned to stand upright on the box.
constexpr std::uint32_t car_box_cell = 84;
legacy_writer::LegacyFileBuilder car_box_page(std::span<const Pixel> paints);

}  // namespace dravon_converter::sample
