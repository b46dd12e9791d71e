#pragma once
// The front end's television ("TrackScreen"): one hidden, textured screen per
// level picture and four frames of noise shown while the track changes. The
// game finds the nodes by their extras and switches their visibility.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/report.hpp"
#include "glb/glb_builder.hpp"
#include "glb/png_codec.hpp"

namespace dravon_converter::frontend {

// The level folders under levels/ of the game, the front end left out, in byte order.
std::vector<std::string> track_screen_levels(const std::filesystem::path& game_dir);

// Noise frame `frame` (0 to 3): 160 × 120 grey pixels with a bright band at row 30 × frame.
texture::RgbaPicture screen_noise(std::uint32_t frame);

// Appends the screen nodes to `builder` in the object's frame (legacy units
// times `scale`) and answers their indices: the pictures first, then the noise.
std::vector<std::uint32_t> track_screen(glb::GlbBuilder& builder, const std::filesystem::path& game_dir, float scale,
                                        const Reporter& reporter);

}  // namespace dravon_converter::frontend
