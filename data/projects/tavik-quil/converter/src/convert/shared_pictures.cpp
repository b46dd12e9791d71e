/*
 * Converts the game's shared bitmaps to PNG in three independent steps: environment maps, HUD
 * pages and loading screens. Each step first resolves its source and target folders, then decodes
 * a bitmap, edits or assembles the pixels in memory where needed, and encodes and writes the
 * result. The HUD edits change RGBA pixels in place: the font turns brightness into alpha, while
 * the other pages lose their black background and get softened edges. The steps share no state
 * beyond the output folder, so none relies on another having run.
 */
#include "convert/shared_pictures.hpp"

#include <algorithm>
#include <array>
#include <deque>
#include <optional>
#include <string>
#include <system_error>

#include <fmt/format.h>

#include "convert/file_copy.hpp"
#include "convert/texture.hpp"
#include "core/files.hpp"
#include "core/legacy_content.hpp"
#include "core/text.hpp"
#include "dravon/reader.hpp"
#include "glb/additive_png.hpp"
#include "helper/atomic_file.hpp"

namespace dravon_converter::texture {

using tavik::Error;
using tavik::Result;
using tavik::Status;

namespace {

// Where a step reads and writes: gfx/ of the game (none when it has none) and
// gfx/ of the assets, created here.
struct PictureFolders {
    std::optional<std::filesystem::path> source;
    std::filesystem::path target;
};

// A game without a gfx folder is no error here: source stays empty and the first read_source call
// reports the missing file by name. Failing to create the target folder does end the step.
Result<PictureFolders> picture_folders(const ConvertSettings& settings) {
    PictureFolders folders{files::find_ignoring_case(settings.game_dir, "gfx"), settings.assets_dir / "gfx"};
    std::error_code error;
    std::filesystem::create_directories(folders.target, error);
    if (error) return Error(fmt::format("cannot create {}: {}", text::path_text(folders.target), error.message()));
    return folders;
}

// "<name>.bmp" of the game's gfx folder, read and decoded.
Result<RgbaPicture> read_source(const PictureFolders& folders, const std::string& name, const Reporter& reporter) {
    const std::string file = name + ".bmp";
    std::optional<std::filesystem::path> path;
    if (folders.source) path = files::find_ignoring_case(*folders.source, file);
    if (!path) return Error(fmt::format("gfx/{} missing", file));
    reporter.file_read(*path);
    return read_picture(*path);
}

// Takes the encoder's Result as it is, so callers can pass the encode call straight in and an
// encoding error gains the target path here. The file is reported as written after the write has
// succeeded.
Status write_png(const std::filesystem::path& path, Result<std::vector<std::uint8_t>> png, const Reporter& reporter) {
    if (!png) return png.error().context(fmt::format("cannot encode {}", text::path_text(path)));
    const auto& bytes = png.value();
    DRAVON_CHECK(tavik::atomic_file::write(
        path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
    reporter.file_written(path);
    return {};
}

// Needs both a low brightness and nearly equal channels, so dark but tinted pixels survive: (20,
// 18, 19) passes, (20, 17, 18) does not because its spread is 3.
bool is_dark_grey(const std::uint8_t* p) {
    const std::uint8_t high = std::max({p[0], p[1], p[2]});
    const std::uint8_t low = std::min({p[0], p[1], p[2]});
    return high <= 20 && high - low <= 2;
}

// One ring of edge softening: every opaque pixel beside a less opaque one fades
// by its brightness, so a dark rim does not outline the shapes.
void soften_edges(RgbaPicture& picture) {
    const std::uint32_t w = picture.width;
    const std::uint32_t h = picture.height;
    // The ring is collected before a pixel changes. Fading during the scan would make the next
    // pixel look like an edge too, and the fade would run on through the whole shape.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> edge;
    for (std::uint32_t y = 0; y < h; ++y) {
        for (std::uint32_t x = 0; x < w; ++x) {
            if (picture.pixel(x, y)[3] != 255) continue;
            // The picture's border does not count as transparent, so a shape cut off by the border
            // keeps its full edge there.
            const bool beside = (x + 1 < w && picture.pixel(x + 1, y)[3] < 255) ||
                                (x > 0 && picture.pixel(x - 1, y)[3] < 255) ||
                                (y + 1 < h && picture.pixel(x, y + 1)[3] < 255) ||
                                (y > 0 && picture.pixel(x, y - 1)[3] < 255);
            if (beside) edge.emplace_back(x, y);
        }
    }
    for (const auto& [x, y] : edge) {
        std::uint8_t* p = picture.pixel(x, y);
        // Brightness is the strongest channel, with 110 and above counting as full; such pixels
        // stay opaque. A grey of 55 gives b = 0.5 and k = 2, so the colour becomes 110 and the
        // alpha 127.
        const float b = std::min(static_cast<float>(std::max({p[0], p[1], p[2]})) / 110.0f, 1.0f);
        if (b >= 1.0f) continue;
        // The lower bound of 0.001 avoids dividing by zero for black, and the gain is capped at 2
        // so that very dark pixels are not blown up to full brightness.
        const float k = std::min(1.0f / std::max(b, 0.001f), 2.0f);
        for (int c = 0; c < 3; ++c) p[c] = static_cast<std::uint8_t>(std::min(p[c] * k, 255.0f));
        // The result stays below 255, which marks the pixel as less opaque and lets a second call
        // find the next ring inwards.
        p[3] = static_cast<std::uint8_t>(b * 254.0f);
    }
}

}  // namespace

void whiten_font(RgbaPicture& picture) {
    for (std::size_t i = 0; i + 4 <= picture.pixels.size(); i += 4) {
        std::uint8_t* p = picture.pixels.data() + i;
        // Alpha has to be taken before the colour is overwritten with white. A pixel (10, 200, 90)
        // becomes (255, 255, 255, 200), and black becomes fully transparent.
        p[3] = std::max({p[0], p[1], p[2]});
        p[0] = p[1] = p[2] = 255;
    }
}

void clear_black_background(RgbaPicture& picture) {
    struct Entry {
        std::uint32_t x, y, distance;
    };
    // A breadth-first fill that starts from every pure black pixel at once, including black inside
    // a shape. Alpha 0 doubles as the visited mark, so a pixel is not queued twice.
    std::deque<Entry> queue;
    for (std::uint32_t y = 0; y < picture.height; ++y) {
        for (std::uint32_t x = 0; x < picture.width; ++x) {
            std::uint8_t* p = picture.pixel(x, y);
            if (p[0] == 0 && p[1] == 0 && p[2] == 0) {
                p[3] = 0;
                queue.push_back({x, y, 0});
            }
        }
    }
    const std::int64_t w = picture.width;
    const std::int64_t h = picture.height;
    constexpr std::array<std::array<int, 2>, 4> steps = {{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}};
    while (!queue.empty()) {
        const Entry entry = queue.front();
        queue.pop_front();
        // Pixels at distance 0 and 1 still spread, so grey is cleared up to distance 2. In a row
        // of 0, 15, 18, 19 the 15 and 18 vanish, while the 19 stays and is left to the softening.
        if (entry.distance > 1) continue;
        for (const auto& [dx, dy] : steps) {
            // Signed 64-bit coordinates let a step off the left or top edge show up as -1 instead
            // of wrapping round.
            const std::int64_t nx = std::int64_t{entry.x} + dx;
            const std::int64_t ny = std::int64_t{entry.y} + dy;
            if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
            std::uint8_t* p = picture.pixel(static_cast<std::uint32_t>(nx), static_cast<std::uint32_t>(ny));
            if (p[3] == 0 || !is_dark_grey(p)) continue;
            p[3] = 0;
            queue.push_back({static_cast<std::uint32_t>(nx), static_cast<std::uint32_t>(ny), entry.distance + 1});
        }
    }
    // The second pass works one ring further in, because the first lowered the alpha of the dark
    // outer ring. It must follow the fill, which creates the transparent pixels that define the
    // edges.
    soften_edges(picture);
    soften_edges(picture);
}

Status convert_env_maps(const ConvertSettings& settings, const Reporter& reporter) {
    PictureFolders folders;
    DRAVON_READ(folders, picture_folders(settings));
    for (const std::string name : {"envstill", "envroll", "envfront"}) {
        RgbaPicture picture;
        DRAVON_READ(picture, read_source(folders, name, reporter));
        DRAVON_CHECK(write_png(folders.target / (name + ".png"), encode_png_rgb(picture), reporter));
    }
    return {};
}

Status convert_hud_pages(const ConvertSettings& settings, const Reporter& reporter) {
    PictureFolders folders;
    DRAVON_READ(folders, picture_folders(settings));
    // The extension is dropped because the name is reused for both the .bmp source and the .png
    // target.
    const std::string sprite_page = std::filesystem::path(legacy_content::sprite_page_file).stem().string();
    std::vector<std::string> pages = {"font", "fxpage2", sprite_page};
    // The project's own font replaces the legacy one.
    const auto own_font = settings.source_project_dir / "ui" / "font.png";
    if (std::filesystem::is_regular_file(own_font)) {
        reporter.file_read(own_font);
        DRAVON_CHECK(copy_file_atomically(own_font, folders.target / "font.png"));
        reporter.file_written(folders.target / "font.png");
        // Relies on "font" being the first entry. The project's font is copied unchanged, so it
        // must already have its final colours and alpha.
        pages.erase(pages.begin());
    }
    for (const std::string& name : pages) {
        RgbaPicture picture;
        DRAVON_READ(picture, read_source(folders, name, reporter));
        if (name == "font") {
            whiten_font(picture);
        } else {
            clear_black_background(picture);
        }
        DRAVON_CHECK(write_png(folders.target / (name + ".png"), encode_png_rgba(picture), reporter));
    }

    const auto icons = files::resolve_ignoring_case(settings.game_dir, "levels/frontend/frontendf.bmp");
    // Unlike the pages above, missing icons do not fail the step; icons that exist but cannot be
    // decoded do.
    if (!icons) {
        reporter.warning_str("  levels/frontend/frontendf.bmp missing - the menu has no title icons");
        return {};
    }
    reporter.file_read(*icons);
    std::vector<std::uint8_t> bytes;
    DRAVON_READ(bytes, reader::read_whole_file(*icons, reader::file_formats::picture));
    auto blended = additive_png(bytes);
    if (!blended) return blended.error().context(fmt::format("cannot decode {}", text::path_text(*icons)));
    return write_png(folders.target / "menu_icons.png", std::move(blended), reporter);
}

Status convert_loading_screens(const ConvertSettings& settings, const Reporter& reporter) {
    PictureFolders folders;
    DRAVON_READ(folders, picture_folders(settings));
    constexpr std::uint32_t size = 512;
    constexpr std::uint32_t half = size / 2;
    const std::pair<std::string, std::string> screens[] = {{"loadlevel", "loading_level.png"},
                                                           {"loadfront", "loading_front.png"}};
    for (const auto& [prefix, file] : screens) {
        RgbaPicture canvas = RgbaPicture::filled(size, size, {0, 0, 0, 255});
        for (std::uint32_t i = 1; i <= 4; ++i) {
            RgbaPicture tile;
            DRAVON_READ(tile, read_source(folders, fmt::format("{}{}", prefix, i), reporter));
            // Tiles 1 to 4 run left to right, then top to bottom: tile 3 is odd and above 2, so it
            // lands at left 0, top 256.
            const std::uint32_t left = i % 2 == 1 ? 0 : half;
            const std::uint32_t top = i <= 2 ? 0 : half;
            // Clips the tile to the canvas so the row copy cannot run past it. A smaller tile
            // leaves black around it, and a larger one is overdrawn where a later tile covers the
            // same area.
            const std::uint32_t width = std::min(tile.width, size - left);
            const std::uint32_t height = std::min(tile.height, size - top);
            for (std::uint32_t y = 0; y < height; ++y) {
                std::copy_n(tile.pixel(0, y), std::size_t{width} * 4, canvas.pixel(left, top + y));
            }
        }
        DRAVON_CHECK(write_png(folders.target / file, encode_png_rgb(canvas), reporter));
    }
    return {};
}

}  // namespace dravon_converter::texture
