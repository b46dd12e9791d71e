/*
 * Decodes legacy pictures, settles their transparency and encodes them as PNG texture pages. The
 * three bitmap loaders share the reading and the final packing, and differ in what they do to the
 * pixels between. The fixed-page loader maps a page number to a file name, searches a short list
 * of folders, and stores the loaded page at its number. Loader errors are returned to the caller,
 * but the fixed-page loader turns them into warnings and goes on with the next page.
 */
#include "convert/texture.hpp"

#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "core/files.hpp"
#include "core/legacy_content.hpp"
#include "core/text.hpp"
#include "dravon/reader.hpp"
#include "helper/utf8.hpp"

namespace dravon_converter::texture {

using tavik::Error;
using tavik::Result;

namespace {

// Takes the encoder's result as it is and passes its error on, so each loader can end in a single
// call. The page is named after the file without its extension.
Result<TexturePage> page_of(const std::filesystem::path& path, const RgbaPicture& picture,
                            Result<std::vector<std::uint8_t>> png, bool color_keyed) {
    if (!png) return png.error();
    return TexturePage{text::path_text(path.stem()), std::move(png).value(), picture.width, picture.height, color_keyed};
}

// Which file a fixed page is and where it is looked for first.
struct FixedPage {
    std::string_view file;
    bool in_own_folder = false;
};

// The folder name must already be lower-cased, because it is compared exactly. None means that the
// number has no known file.
std::optional<FixedPage> fixed_page(std::int32_t page, const std::string& folder_name) {
    const bool frontend = folder_name == "frontend";
    switch (page) {
        case 23:
            return FixedPage{legacy_content::sprite_page_file, false};
        case 24:
        case 32:
            return FixedPage{legacy_content::shared_car_page_file, true};
        case 26:
            return FixedPage{"shadow.bmp", false};
        case 27:
        case 28:
        case 29: {
            // Pages 27 to 29 become slots 0 to 2, so page 28 is fxpage2.bmp. The frontend has its
            // own files for these numbers, looked up in its own folder first.
            const auto slot = static_cast<std::size_t>(page - 27);
            static constexpr std::string_view effect_pages[] = {"fxpage1.bmp", "fxpage2.bmp", "fxpage3.bmp"};
            if (frontend) return FixedPage{legacy_content::frontend_box_page_files[slot], true};
            return FixedPage{effect_pages[slot], false};
        }
        case 31:
            // This page differs by level and exists only for those in the table; a car's empty
            // folder name normally ends in none.
            for (const auto& level : legacy_content::page31_levels) {
                if (level.level == folder_name) return FixedPage{level.file, true};
            }
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

}  // namespace

Result<RgbaPicture> read_picture(const std::filesystem::path& path) {
    std::vector<std::uint8_t> bytes;
    DRAVON_READ(bytes, reader::read_whole_file(path, reader::file_formats::picture));
    auto picture = decode_picture_rgba(bytes);
    // The decoder sees only bytes, so the path is added to its error here.
    if (!picture) return picture.error().context(fmt::format("cannot decode {}", text::path_text(path)));
    return picture;
}

bool apply_colour_key(RgbaPicture& picture) {
    bool keyed = false;
    // The bound on i + 3 keeps an incomplete last pixel from being touched. Only exact 0, 0, 0
    // counts; a pixel of 0, 0, 1 keeps its alpha.
    for (std::size_t i = 0; i + 3 < picture.pixels.size(); i += 4) {
        if (picture.pixels[i] == 0 && picture.pixels[i + 1] == 0 && picture.pixels[i + 2] == 0) {
            picture.pixels[i + 3] = 0;
            keyed = true;
        }
    }
    return keyed;
}

// The grid must hold width times height values, row by row. Radius 0 returns the values unchanged,
// and the work per cell grows with the radius.
std::vector<float> box_blur(std::span<const float> grid, std::uint32_t width, std::uint32_t height,
                            std::uint32_t radius) {
    const auto r = static_cast<std::int64_t>(radius);
    const float taps = static_cast<float>(2 * r + 1);
    // The index is signed, so positions left of or above the picture clamp to 0 instead of
    // wrapping around.
    auto clamp_index = [](std::int64_t i, std::uint32_t size) {
        return static_cast<std::size_t>(std::clamp<std::int64_t>(i, 0, static_cast<std::int64_t>(size) - 1));
    };
    std::vector<float> across(grid.size());
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            float sum = 0.0f;
            // With radius 1, the first cell of the row 1, 0, 0, 0 reads cells 0, 0 and 1 and gives
            // 2/3.
            for (std::int64_t k = -r; k <= r; ++k) sum += grid[std::size_t{y} * width + clamp_index(x + k, width)];
            across[std::size_t{y} * width + x] = sum / taps;
        }
    }
    // The second pass reads the finished first pass, not the input; writing in place would mix
    // blurred and raw values.
    std::vector<float> out(grid.size());
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            float sum = 0.0f;
            for (std::int64_t k = -r; k <= r; ++k) sum += across[clamp_index(y + k, height) * width + x];
            out[std::size_t{y} * width + x] = sum / taps;
        }
    }
    return out;
}

Result<TexturePage> load_bitmap(const std::filesystem::path& path) {
    RgbaPicture picture;
    DRAVON_READ(picture, read_picture(path));
    // Has to come before the encoding, which must see the new alpha values.
    const bool keyed = apply_colour_key(picture);
    return page_of(path, picture, encode_png_rgba(picture), keyed);
}

Result<TexturePage> load_bitmap_rgb(const std::filesystem::path& path) {
    RgbaPicture picture;
    DRAVON_READ(picture, read_picture(path));
    return page_of(path, picture, encode_png_rgb(picture), false);
}

Result<TexturePage> load_cloud_bitmap(const std::filesystem::path& path, std::uint32_t radius) {
    RgbaPicture picture;
    DRAVON_READ(picture, read_picture(path));
    const std::size_t count = static_cast<std::size_t>(picture.width) * picture.height;
    // 1 for a pixel with any colour, 0 for pure black.
    std::vector<float> mask(count);
    std::array<std::uint64_t, 3> sum{};
    std::uint64_t coloured = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* p = picture.pixels.data() + i * 4;
        if (p[0] != 0 || p[1] != 0 || p[2] != 0) {
            mask[i] = 1.0f;
            for (std::size_t c = 0; c < 3; ++c) sum[c] += p[c];
            ++coloured;
        }
    }
    // Blurring twice gives a smoother ramp than a single box does.
    const std::vector<float> once = box_blur(mask, picture.width, picture.height, radius);
    const std::vector<float> blurred = box_blur(once, picture.width, picture.height, radius);
    std::array<std::uint8_t, 3> average{};
    // A fully black picture has no average; the colour then stays black and every pixel ends up
    // transparent.
    if (coloured > 0) {
        for (std::size_t c = 0; c < 3; ++c) average[c] = static_cast<std::uint8_t>(sum[c] / coloured);
    }
    for (std::size_t i = 0; i < count; ++i) {
        std::uint8_t* p = picture.pixels.data() + i * 4;
        if (mask[i] == 0.0f) std::copy(average.begin(), average.end(), p);
        // Alpha falls to 0 where half of the weighted surroundings are black and is full where
        // none are. A coloured pixel with a blurred value of 0.75 gets 0.5, stored as 127. The
        // mask factor keeps black pixels at 0.
        const float alpha = std::clamp(mask[i] * (2.0f * blurred[i] - 1.0f), 0.0f, 1.0f);
        p[3] = static_cast<std::uint8_t>(alpha * 255.0f);
    }
    return page_of(path, picture, encode_png_rgba(picture), true);
}

void load_texture_page(const std::filesystem::path& game_dir, const std::filesystem::path& own_folder,
                       std::string_view folder_name, std::span<const std::int32_t> pages, TextureList& list,
                       const Reporter& reporter) {
    const std::string folder = tavik::utf8::to_lower(folder_name);
    for (const std::int32_t page : pages) {
        const auto fixed = fixed_page(page, folder);
        if (!fixed) {
            reporter.warning(fmt::format("  page {}: unknown file - untextured", page));
            continue;
        }
        // Searched in this order, and the first folder that has the file wins. A folder that does
        // not exist is an empty entry and is skipped.
        std::vector<std::optional<std::filesystem::path>> folders;
        folders.push_back(fixed->in_own_folder ? std::optional(own_folder) : files::find_ignoring_case(game_dir, "gfx"));
        folders.push_back(files::resolve_ignoring_case(game_dir, fmt::format("levels/{}", legacy_content::shared_pages_level)));
        folders.push_back(files::resolve_ignoring_case(game_dir, "cars/misc"));
        std::optional<std::filesystem::path> found;
        for (const auto& candidate : folders) {
            if (candidate && (found = files::find_ignoring_case(*candidate, fixed->file))) break;
        }
        if (!found) {
            reporter.warning(fmt::format("  page {}: {} missing - untextured", page, fixed->file));
            continue;
        }
        reporter.file_read(*found);
        auto bitmap = load_bitmap(*found);
        if (!bitmap) {
            reporter.warning(fmt::format("  page {} {}: {}", page, fixed->file, bitmap.error().to_string()));
            continue;
        }
        // Reported before the page is moved into the list, which leaves the local one without its
        // contents.
        reporter.info(fmt::format("  {}  {:<14} {}×{} (not a level page){}", page, fixed->file, bitmap->width,
                                  bitmap->height, bitmap->has_transparency ? "  color key" : ""));
        const auto slot = static_cast<std::size_t>(page);
        // The list grows only for pages that load and keeps its other entries. It can end before a
        // page that failed, so check its size before indexing.
        if (list.size() <= slot) list.resize(slot + 1);
        list[slot] = std::move(bitmap).value();
    }
}

}  // namespace dravon_converter::texture
