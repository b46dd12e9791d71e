/*
 * Works out which texture pages a level's polygons use and loads the level's own ones. The count
 * list from page_use drives load_level_pages: its length sets how many files are looked for, and
 * its numbers appear in the log. Page numbers from own_page_count upward are gathered separately
 * by model_pages. Polygons flagged as animated add to neither result; the frames of the animations
 * are looked at in their place.
 */
#include "convert/level_textures.hpp"

#include <set>

#include <fmt/format.h>

#include "core/files.hpp"
#include "glb/glb_builder.hpp"
#include "convert/mesh_builder.hpp"
#include "helper/utf8.hpp"

namespace dravon_converter::level {

namespace {

bool animated(const reader::LegacyPolygon& polygon) {
    return (polygon.flags & glb::polygon_flags::texture_animated) != 0;
}

// The page must not be negative, as the cast would turn it into a huge slot; both calls check the
// range first. An add of 0 still grows the list: page 6 on a list of three entries makes it seven
// long.
void count_page(std::vector<std::size_t>& counts, std::int32_t page, std::size_t add) {
    const auto slot = static_cast<std::size_t>(page);
    if (counts.size() <= slot) counts.resize(slot + 1, 0);
    counts[slot] += add;
}

}  // namespace

PageUse page_use(std::span<const reader::MeshBlock* const> meshes, std::span<const reader::TextureAnimation> animations) {
    PageUse use;
    for (const reader::MeshBlock* mesh : meshes) {
        for (const auto& polygon : mesh->polygons) {
            if (!animated(polygon) && polygon.texture >= 0 && polygon.texture < own_page_count) {
                count_page(use.polygons, polygon.texture, 1);
            }
        }
    }
    for (const auto& animation : animations) {
        for (const auto& frame : animation.frames) {
            if (frame.texture >= 0 && frame.texture < own_page_count) {
                // Adding 0 makes the list reach this page, so its file is loaded, without counting
                // a polygon for it.
                count_page(use.polygons, frame.texture, 0);
            } else {
                // Counts frames, not distinct pages: two frames on the same foreign page add 2,
                // and a negative page counts here as well.
                ++use.foreign_frame_pages;
            }
        }
    }
    return use;
}

std::vector<std::int32_t> model_pages(std::span<const reader::MeshBlock* const> models) {
    std::set<std::int32_t> pages;
    for (const reader::MeshBlock* mesh : models) {
        for (const auto& polygon : mesh->polygons) {
            if (!animated(polygon) && polygon.texture >= own_page_count) pages.insert(polygon.texture);
        }
    }
    return {pages.begin(), pages.end()};
}

texture::TextureList load_level_pages(std::string_view level_name, const std::filesystem::path& level_folder,
                                      const PageUse& use, const std::function<void(float)>& progress,
                                      const Reporter& reporter) {
    // All slots exist from the start, so entry k stays page k even when an earlier file could not
    // be loaded.
    texture::TextureList pages(use.polygons.size());
    const std::string stem = tavik::utf8::to_lower(level_name);
    for (std::size_t k = 0; k < use.polygons.size(); ++k) {
        // The value stays below 1: with four pages the last call gets 0.75.
        if (progress) progress(static_cast<float>(k) / static_cast<float>(use.polygons.size()));
        // Page 0 is letter "a"; a list made by page_use has at most ten entries, so the letters
        // end at "j".
        const std::string file = fmt::format("{}{}.bmp", stem, static_cast<char>('a' + k));
        const auto found = files::find_ignoring_case(level_folder, file);
        if (!found) {
            reporter.warning(fmt::format("  texture {} missing", file));
            continue;
        }
        reporter.file_read(*found);
        auto bitmap = texture::load_bitmap(*found);
        if (!bitmap) {
            reporter.warning(fmt::format("  texture {}: {}", file, bitmap.error().to_string()));
            continue;
        }
        reporter.info(fmt::format("  {}  {:<14} {}×{} {:>5} polygons  {}", k, file, bitmap->width, bitmap->height,
                                  use.polygons[k], bitmap->has_transparency ? "color key" : ""));
        pages[k] = std::move(bitmap).value();
    }
    return pages;
}

}  // namespace dravon_converter::level
