// The converted sample's pictures, read back through the engine's picture
// decoder: each car wears a paint of its own, evenly, not a checker; the HUD's
// effects page and the menu's title icons hold a drawn glyph in every cell
// that the game reads, each its own.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "converter/glb/gltf_reader.hpp"
#include "converter/sample/sample_conversion.hpp"
#include "state/resources/texture.hpp"

namespace dravon_converter {
namespace {

namespace fs = std::filesystem;

struct Rgb {
    int r = 0, g = 0, b = 0;
    int distance(const Rgb& o) const { return std::abs(r - o.r) + std::abs(g - o.g) + std::abs(b - o.b); }
};

// The pixel at a share of the picture's width and height.
Rgb at(const tavik::Texture& texture, double fx, double fy) {
    const auto x = static_cast<std::uint32_t>(fx * texture.width);
    const auto y = static_cast<std::uint32_t>(fy * texture.height);
    const std::uint8_t* p = &texture.picture.bytes[(std::size_t{y} * texture.width + x) * 4];
    return {p[0], p[1], p[2]};
}

TEST(SamplePictures, EveryCarWearsAPaintOfItsOwnWithTyresOfRubber) {
    const fs::path folder = testing::scratch_dir();
    const testing::SampleRun run = testing::convert_sample(folder);
    const fs::path cars = run.settings.project_dir / "assets" / "cars";
    std::vector<std::pair<std::string, Rgb>> paints;
    for (const auto& entry : fs::directory_iterator(cars)) {
        if (!entry.is_directory()) continue;  // the showroom's floor
        const std::string name = entry.path().filename().string();
        const std::string text = testing::read_file(entry.path() / (name + ".glb"));
        const testing::ParsedGlb glb = testing::parse_glb(std::vector<std::uint8_t>(text.begin(), text.end()));
        ASSERT_TRUE(glb.ok) << name << ": " << glb.error;
        ASSERT_FALSE(glb.model.images.empty()) << name;
        const auto& encoded = glb.model.images.front().image;
        auto texture = tavik::Texture::from_file(name, encoded, std::nullopt, 0);
        ASSERT_TRUE(texture.ok()) << name << ": " << texture.error().message();
        // The paint is even across the body, clear of the stripe and the windows.
        const Rgb paint = at(*texture, 0.2, 0.5);
        for (const auto& [fx, fy] : {std::pair{0.1, 0.4}, {0.15, 0.55}, {0.3, 0.7}, {0.85, 0.5}, {0.8, 0.65}})
            EXPECT_LT(at(*texture, fx, fy).distance(paint), 12) << name << ": the body at " << fx << ", " << fy;
        const Rgb tyre = at(*texture, 0.5, 0.95);
        EXPECT_LT(tyre.r + tyre.g + tyre.b, 150) << name << ": the tyre band is dark";
        EXPECT_GT(paint.distance(tyre), 60) << name << ": the paint stands out from the tyres";
        paints.emplace_back(name, paint);
    }
    ASSERT_EQ(paints.size(), 9u);
    for (std::size_t i = 0; i < paints.size(); ++i)
        for (std::size_t j = i + 1; j < paints.size(); ++j)
            EXPECT_GT(paints[i].second.distance(paints[j].second), 60)
                << paints[i].first << " and " << paints[j].first << " look alike";
}

struct Texel {
    std::uint32_t x = 0, y = 0;
};

// A cell of a converted page: its texels, and which of them are drawn.
struct CellMask {
    std::string name;
    std::uint32_t width = 0, height = 0;
    std::vector<bool> opaque;
    std::vector<std::array<std::uint8_t, 4>> texels;

    std::size_t count() const { return static_cast<std::size_t>(std::count(opaque.begin(), opaque.end(), true)); }
    bool at(std::uint32_t x, std::uint32_t y) const { return opaque[std::size_t{y} * width + x]; }
    // Texels that differ plainly in colour or cover.
    std::size_t differences(const CellMask& other) const {
        std::size_t n = 0;
        for (std::size_t i = 0; i < texels.size(); ++i) {
            int most = 0;
            for (int c = 0; c < 4; ++c) most = std::max(most, std::abs(texels[i][c] - other.texels[i][c]));
            n += most > 48 ? 1 : 0;
        }
        return n;
    }
    // Drawn texels whose mirror image across the cell's middle column differs.
    std::size_t asymmetry() const {
        std::size_t n = 0;
        for (std::uint32_t y = 0; y < height; ++y)
            for (std::uint32_t x = 0; x < width; ++x) n += at(x, y) != at(width - 1 - x, y) ? 1 : 0;
        return n;
    }
};

// The cell of `page` from `low`; a texel is drawn when `drawn` says so of its r, g, b, a.
template <typename Drawn>
CellMask drawn_cell(const tavik::Texture& page, std::string name, Texel low, std::uint32_t width, std::uint32_t height,
                   Drawn drawn) {
    CellMask mask{std::move(name), width, height, {}, {}};
    for (std::uint32_t y = low.y; y < low.y + height; ++y)
        for (std::uint32_t x = low.x; x < low.x + width; ++x) {
            const std::uint8_t* p = &page.picture.bytes[(std::size_t{y} * page.width + x) * 4];
            mask.texels.push_back({p[0], p[1], p[2], p[3]});
            mask.opaque.push_back(drawn(p));
        }
    return mask;
}

CellMask cell_mask(const tavik::Texture& page, std::string name, Texel low, std::uint32_t width, std::uint32_t height,
                   std::uint8_t least_alpha) {
    return drawn_cell(page, std::move(name), low, width, height,
                      [&](const std::uint8_t* p) { return p[3] >= least_alpha; });
}

tavik::Texture converted_page(const fs::path& path) {
    const std::string text = testing::read_file(path);
    auto texture = tavik::Texture::from_file(path.filename().string(),
                                             std::vector<std::uint8_t>(text.begin(), text.end()), std::nullopt, 0);
    EXPECT_TRUE(texture.ok()) << path << ": " << (texture.ok() ? "" : texture.error().message());
    return texture.ok() ? std::move(*texture) : tavik::Texture{};
}

// A glyph on a clear ground: some of the cell is drawn, much of it is not,
// its corners are clear and the drawing sits in the middle of the cell.
void expect_glyph(const CellMask& cell) {
    SCOPED_TRACE(cell.name);
    const std::size_t all = cell.opaque.size();
    EXPECT_GT(cell.count() * 8, all) << "little is drawn";
    EXPECT_LT(cell.count() * 10, all * 8) << "the ground is not clear";
    for (const Texel corner : {Texel{0, 0}, Texel{cell.width - 1, 0}, Texel{0, cell.height - 1},
                               Texel{cell.width - 1, cell.height - 1}})
        EXPECT_FALSE(cell.at(corner.x, corner.y)) << "corner " << corner.x << ", " << corner.y;
    double cx = 0, cy = 0;
    for (std::uint32_t y = 0; y < cell.height; ++y)
        for (std::uint32_t x = 0; x < cell.width; ++x)
            if (cell.at(x, y)) cx += x, cy += y;
    cx /= static_cast<double>(std::max<std::size_t>(cell.count(), 1));
    cy /= static_cast<double>(std::max<std::size_t>(cell.count(), 1));
    EXPECT_NEAR(cx, cell.width / 2.0, cell.width / 5.0) << "the drawing is off the middle";
    EXPECT_NEAR(cy, cell.height / 2.0, cell.height / 5.0) << "the drawing is off the middle";
}

void expect_all_different(const std::vector<CellMask>& cells) {
    for (std::size_t i = 0; i < cells.size(); ++i)
        for (std::size_t j = i + 1; j < cells.size(); ++j)
            EXPECT_GT(cells[i].differences(cells[j]), cells[i].opaque.size() / 20)
                << cells[i].name << " and " << cells[j].name << " look alike";
}

TEST(SamplePictures, EveryWeaponIconOfTheHudIsAGlyphOfItsOwn) {
    const fs::path folder = testing::scratch_dir();
    const testing::SampleRun run = testing::convert_sample(folder);
    const tavik::Texture page = converted_page(run.settings.assets_dir / "gfx" / "fxpage2.png");
    ASSERT_EQ(page.width, 256u);
    ASSERT_EQ(page.height, 256u);
    // The cells the HUD's weapon table reads, 32 by 32 texels from these corners.
    struct Icon {
        const char* weapon;
        Texel cell;
    };
    static constexpr Icon icons[] = {
        {"Shockwave", {0, 224}},      {"Firework", {64, 225}},      {"Firework Pack", {96, 224}},
        {"Putty Bomb", {32, 224}},    {"Water Balloons", {128, 224}}, {"Electro Pulse", {224, 224}},
        {"Oil Slick", {192, 224}},    {"Ball Bearing", {0, 192}},   {"Turbo Battery", {32, 192}},
        {"Clone Pickup", {160, 224}}, {"Global Pulse", {96, 192}},
    };
    std::vector<CellMask> cells;
    for (const Icon& icon : icons) {
        // The bottom row of the Firework's cell is past the page.
        cells.push_back(cell_mask(page, icon.weapon, icon.cell, 32, std::min(32u, 256 - icon.cell.y), 128));
        expect_glyph(cells.back());
    }
    expect_all_different(cells);

    // The frame round the slot: a drawn rim, and clear where the icon shows through.
    const CellMask frame = cell_mask(page, "weapon frame", {190, 157}, 64, 64, 128);
    EXPECT_TRUE(frame.at(32, 4) && frame.at(4, 32) && frame.at(59, 32) && frame.at(32, 59)) << "the rim";
    EXPECT_EQ(cell_mask(page, "slot", {206, 173}, 32, 32, 1).count(), 0u) << "the slot is clear";
}

// The HUD's signs are boards of their own; the turns are read mirrored for
// the other hand, so each turn must differ from its mirror image. The wrong-way
// warning is the red no-entry disc.
TEST(SamplePictures, TheTrackSignsPointTheirWayAndTheWarningIsRed) {
    const fs::path folder = testing::scratch_dir();
    const testing::SampleRun run = testing::convert_sample(folder);
    const tavik::Texture page = converted_page(run.settings.assets_dir / "gfx" / "fxpage2.png");
    ASSERT_EQ(page.width, 256u);
    struct Sign {
        const char* name;
        Texel cell;
        bool a_turn;
    };
    static constexpr Sign signs[] = {
        {"bend", {1, 1}, true},         {"turn", {65, 1}, true},      {"straight on", {129, 1}, false},
        {"double bend", {193, 1}, true}, {"direction arrow", {1, 65}, false}, {"hairpin", {65, 65}, true},
        {"warning", {129, 65}, false},  {"danger", {193, 65}, false},
    };
    std::vector<CellMask> cells;
    for (const Sign& sign : signs) {
        // The sign's drawing itself, apart from its board: the white or light blue texels.
        const CellMask drawn = drawn_cell(page, sign.name, sign.cell, 62, 62, [](const std::uint8_t* p) {
            return p[3] > 128 && p[1] > 200 && p[2] > 200;
        });
        EXPECT_GT(drawn.count() * 10, drawn.opaque.size()) << sign.name;
        if (sign.a_turn) {
            EXPECT_GT(drawn.asymmetry(), drawn.opaque.size() / 20) << sign.name << " reads the same mirrored";
        }
        cells.push_back(drawn);
    }
    expect_all_different(cells);
    // Below the disc's white bar.
    const Rgb warning = at(page, 170.5 / 256.0, 110.5 / 256.0);
    EXPECT_GT(warning.r, 180);
    EXPECT_LT(warning.g + warning.b, 120);
}

// The title icons the menu pages use (48 by 48 texels, five to a row), made
// alpha-blended by the converter: each a glyph of its own.
TEST(SamplePictures, EveryMenuTitleIconIsAGlyphOfItsOwn) {
    const fs::path folder = testing::scratch_dir();
    const testing::SampleRun run = testing::convert_sample(folder);
    const tavik::Texture page = converted_page(run.settings.assets_dir / "gfx" / "menu_icons.png");
    ASSERT_EQ(page.width, 256u);
    ASSERT_EQ(page.height, 256u);
    static constexpr std::pair<std::uint32_t, const char*> icons[] = {
        {0, "best times"}, {1, "car"}, {2, "track"}, {3, "cup"}, {4, "race"}, {5, "standings"}, {7, "settings"},
        {8, "name"}};
    std::vector<CellMask> cells;
    for (const auto& [icon, name] : icons) {
        cells.push_back(cell_mask(page, name, {icon % 5 * 48, icon / 5 * 48}, 48, 48, 100));
        expect_glyph(cells.back());
    }
    expect_all_different(cells);
}

}  // namespace
}  // namespace dravon_converter
