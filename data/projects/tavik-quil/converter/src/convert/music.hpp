#pragma once
// The soundtrack: fourteen numbered Ogg tracks, copied unchanged into the
// converted assets by the music step (Converter::music).

#include <cstdint>
#include <filesystem>


namespace dravon_converter::music {

inline constexpr int track_count = 14;  // indices 0..13 are the tracks 02..15

// assets/music/trackNN.ogg, NN = index + 2 with two digits.
std::filesystem::path music_file_path(const std::filesystem::path& assets_dir, int track_index);

}  // namespace dravon_converter::music
