#pragma once
// A level's texture pages: its own bitmaps (pages 0 to 9, "<level><letter>.bmp")
// counted by the polygons that use them, and the shared pages its models use.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "convert/texture.hpp"
#include "core/report.hpp"
#include "dravon/model.hpp"
#include "dravon/texture_animation.hpp"

namespace dravon_converter::level {

// Pages 0 to 9 belong to the level folder; higher ones are shared.
inline constexpr std::int32_t own_page_count = 10;

// Polygons per own page over the meshes' non-animated polygons; the list ends
// at the highest own page that a polygon or an animation frame uses. Frame pages
// outside the own pages are counted apart.
struct PageUse {
    std::vector<std::size_t> polygons;
    std::size_t foreign_frame_pages = 0;
};
PageUse page_use(std::span<const reader::MeshBlock* const> meshes, std::span<const reader::TextureAnimation> animations);

// The shared pages (10 and above) of the models' non-animated polygons, ascending, once each.
std::vector<std::int32_t> model_pages(std::span<const reader::MeshBlock* const> models);

// The own pages found ignoring case in the level folder, one entry per counted
// page (empty when missing or unreadable, with a warning); `progress` gets k / pages.
texture::TextureList load_level_pages(std::string_view level_name, const std::filesystem::path& level_folder,
                                      const PageUse& use, const std::function<void(float)>& progress,
                                      const Reporter& reporter);

}  // namespace dravon_converter::level
