#pragma once
// The pictures no single level owns, converted once per run into gfx/ of the
// assets folder: the environment maps, the HUD pages (with the menu icons) and
// the two loading screens. A missing or undecodable source ends its step with an
// error; files written before it stay.

#include "core/report.hpp"
#include "core/settings.hpp"
#include "glb/png_codec.hpp"
#include "helper/result.hpp"

namespace dravon_converter::texture {

tavik::Status convert_env_maps(const ConvertSettings& settings, const Reporter& reporter);
tavik::Status convert_hud_pages(const ConvertSettings& settings, const Reporter& reporter);
tavik::Status convert_loading_screens(const ConvertSettings& settings, const Reporter& reporter);

// The legacy font page: white glyphs whose alpha is their brightness.
void whiten_font(RgbaPicture& picture);
// A HUD page drawn on black: black, and dark grey within two steps of it, becomes
// transparent, and the two rings of dark pixels around what stays fade out.
void clear_black_background(RgbaPicture& picture);

}  // namespace dravon_converter::texture
