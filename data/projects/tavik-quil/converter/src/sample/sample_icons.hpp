#pragma once
// The sample's icon pages, drawn in code on black (the colour the converter
// makes transparent): the HUD's effects page and the menu's title icons.

#include "dravon/legacy_writer.hpp"

namespace dravon_converter::sample {

// gfx/fxpage2.bmp, 256 by 256: the track signs, the wrong-way warning and the
// direction arrow in the upper half, the weapon frame, and the eleven weapon
// icons in 32 by 32 cells along the foot, each where the HUD's weapon table
// looks for it.
legacy_writer::LegacyFileBuilder effects_page();

// levels/frontend/frontendf.bmp, 256 by 256: the menu pages' title icons in
// cells of 48 by 48, five to a row: best times, car, track, cup, race flag,
// standings, (unused), settings and name.
legacy_writer::LegacyFileBuilder menu_icons_page();

}  // namespace dravon_converter::sample
