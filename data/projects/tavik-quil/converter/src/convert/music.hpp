#pragma once
// The soundtrack: fourteen numbered Ogg tracks copied unchanged into the
// converted assets.

#include <cstdint>
#include <filesystem>

#include "convert/report.hpp"
#include "convert/settings.hpp"
#include "helper/result.hpp"

namespace dravon_converter::music {

inline constexpr int track_count = 14;  // indices 0..13 are the tracks 02..15

// assets/music/trackNN.ogg, NN = index + 2 with two digits.
std::filesystem::path music_file_path(const std::filesystem::path& assets_dir, int track_index);

// Copies every track found in music/ (first) or redbook/ that is not already
// there at full size. Missing tracks are one warning; a copy failure ends the step.
tavik::Status copy_tracks(const ConvertSettings& settings, const Reporter& reporter);

}  // namespace dravon_converter::music
