#pragma once
// Effect models and pictures cut from the legacy effect page gfx/fxpage1.bmp:
// beams and a sprite with additive textures, and the effect pictures. A page
// that is missing, unreadable or too small never fails a writer: the model
// gets the plain beam texture instead, with a warning.

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

#include "core/report.hpp"
#include "glb/glb_builder.hpp"
#include "helper/json/value.hpp"
#include "helper/result.hpp"

namespace dravon_converter::effects {

using Emissive = std::array<float, 3>;

struct PageRectangle {
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// Three crossed 1 m quads along -z, textured with the additive variant of `png`.
tavik::Status write_beam_glb(const std::filesystem::path& path, std::string_view name,
                             std::span<const std::uint8_t> png, const Emissive& emissive, const Reporter& reporter);
// A beam textured with the 7-column strip of the page from `first_column`, turned a quarter.
tavik::Status write_lightning_glb(const std::filesystem::path& path, const std::filesystem::path& game_dir,
                                  std::uint32_t first_column, const Emissive& emissive, const Reporter& reporter);
// One 1 m square facing +z, textured with a rectangle of the page.
tavik::Status write_sprite_glb(const std::filesystem::path& path, const std::filesystem::path& game_dir,
                               const PageRectangle& rectangle, const Emissive& emissive, const Reporter& reporter);
// laser.glb: a beam textured with one column of the page.
tavik::Status write_laser_glb(const std::filesystem::path& path, const std::filesystem::path& game_dir,
                              const Reporter& reporter);
// The stand-by beam texture: red edges fading to a light middle.
std::vector<std::uint8_t> plain_beam_png();

// fxpage1.png (the page as RGB) and sparks.png (its spark cells faded out to
// round edges) in `out_dir`; without a readable page, one warning and neither.
tavik::Status write_effect_pictures(const std::filesystem::path& game_dir, const std::filesystem::path& out_dir,
                                    const Reporter& reporter);

// Writes the glb of a weapon or effect model: one primitive of the attributes,
// indices and material in one mesh on the only root node, which neither cars
// nor the camera collide with; mesh and node bear the name.
tavik::Status write_model_glb(glb::GlbBuilder& glb, const std::filesystem::path& path, std::string_view name,
                              tavik::json::Object attributes, std::span<const std::uint32_t> indices,
                              std::uint32_t material, const Reporter& reporter);

// (0, 1, 0) per vertex, three floats each.
std::vector<float> up_normals(std::size_t vertex_count);

}  // namespace dravon_converter::effects
