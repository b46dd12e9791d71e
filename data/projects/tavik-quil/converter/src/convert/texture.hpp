#pragma once
// Legacy bitmaps loaded as texture pages (PNG bytes ready for a glb), and the
// loader of the fixed pages that every level and car shares.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/report.hpp"
#include "glb/png_codec.hpp"
#include "glb/texture_page.hpp"
#include "helper/result.hpp"

namespace dravon_converter::texture {

// Indexed by legacy page number; a page that did not load is empty.
using TextureList = std::vector<std::optional<TexturePage>>;

// The file decoded to RGBA, as it is (format from its content).
tavik::Result<RgbaPicture> read_picture(const std::filesystem::path& path);
// The file decoded (format from its content) to RGBA, every pure black pixel
// made transparent (the legacy colour key), encoded as PNG.
tavik::Result<TexturePage> load_bitmap(const std::filesystem::path& path);
// The same without colour key, as an RGB PNG.
tavik::Result<TexturePage> load_bitmap_rgb(const std::filesystem::path& path);
// Clouds: black is transparent and takes the average colour of the rest, so
// filtering shows no dark fringe; colour fades out near black over a blur of `radius`.
tavik::Result<TexturePage> load_cloud_bitmap(const std::filesystem::path& path, std::uint32_t radius);

// Pure black pixels get alpha 0; true when there was one.
bool apply_colour_key(RgbaPicture& picture);
// A horizontal then a vertical box blur; samples beyond an edge repeat the edge.
std::vector<float> box_blur(std::span<const float> grid, std::uint32_t width, std::uint32_t height,
                            std::uint32_t radius);

// Loads the named fixed pages (23 to 32) into `list` at their numbers. `folder_name`
// is the level's folder name (empty for a car), `own_folder` the legacy folder of
// the level or car. Every problem is one warning and an empty page.
void load_texture_page(const std::filesystem::path& game_dir, const std::filesystem::path& own_folder,
                       std::string_view folder_name, std::span<const std::int32_t> pages, TextureList& list,
                       const Reporter& reporter);

}  // namespace dravon_converter::texture
