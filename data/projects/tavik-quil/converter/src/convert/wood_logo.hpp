#pragma once
// The front end's counter texture (page f) gets the game's own logo carved into
// its wood: the old logo is covered by clean wood rows, the new one is pressed
// in as a shaded relief inside a double ring. Every failure is one warning and
// leaves the page as loaded.

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "convert/texture.hpp"
#include "core/report.hpp"

namespace dravon_converter::frontend {

// The field's side: box_blur works on square fields of this size.
inline constexpr std::uint32_t relief_size = 512;

// Three rounds of a horizontal then a vertical running mean over ±(radius_code / 2)
// samples, each mean taken over the samples inside the row or column only.
std::vector<float> box_blur(std::span<const float> field, std::uint32_t radius_code);

// Carves "tavik-quil_alpha.png" of `project_dir` into page f (index 5) of `pages`.
void wood_logo(texture::TextureList& pages, const std::filesystem::path& project_dir, const Reporter& reporter);

}  // namespace dravon_converter::frontend
