// The converted sample's pictures, read back through the engine's picture
// decoder: each car wears a paint of its own, evenly, not a checker; the HUD's
// effects page and the menu's title icons hold a drawn glyph in every cell
// that the game reads, each its own; the particle page holds in each cell
// what the particles cut from it stand for, each car box front shows its car
// in that car's paint, and the models on the tracks wear one paint each.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "converter/glb/gltf_reader.hpp"
#include "converter/sample/sample_conversion.hpp"
#include "sample/sample_cars.hpp"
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

// ---- the effect and sprite pages and the car boxes ----

struct Square {
    const char* name;
    Texel low;
    std::uint32_t size;
};

int brightness(const std::uint8_t* p) { return p[0] + p[1] + p[2]; }

const std::uint8_t* texel_at(const tavik::Texture& page, std::uint32_t x, std::uint32_t y) {
    return &page.picture.bytes[(std::size_t{y} * page.width + x) * 4];
}

// A checker's mark: a 4 by 4 block plainly brighter (or darker) than its four
// side neighbours and near its four corner neighbours. A drawing has few such
// crossings of light and dark; a checker is made of them.
std::size_t checker_blocks(const tavik::Texture& page) {
    const std::uint32_t columns = page.width / 4, rows = page.height / 4;
    std::vector<int> mean(std::size_t{columns} * rows, 0);
    for (std::uint32_t y = 0; y < rows * 4; ++y)
        for (std::uint32_t x = 0; x < columns * 4; ++x) mean[(y / 4) * columns + x / 4] += brightness(texel_at(page, x, y));
    constexpr int plain = 16 * 40;  // a mean step of 40 across the three channels
    std::size_t marked = 0;
    for (std::uint32_t y = 1; y + 1 < rows; ++y)
        for (std::uint32_t x = 1; x + 1 < columns; ++x) {
            const auto block = [&](std::uint32_t bx, std::uint32_t by) { return mean[by * columns + bx]; };
            const int here = block(x, y);
            int above = 0, below = 0, alike = 0;
            for (const int n : {block(x, y - 1), block(x, y + 1), block(x - 1, y), block(x + 1, y)}) {
                above += here - n > plain ? 1 : 0;
                below += n - here > plain ? 1 : 0;
            }
            for (const int n : {block(x - 1, y - 1), block(x + 1, y - 1), block(x - 1, y + 1), block(x + 1, y + 1)})
                alike += std::abs(n - here) < plain / 2 ? 1 : 0;
            marked += (above == 4 || below == 4) && alike == 4 ? 1 : 0;
        }
    return marked;
}

// The sums of the drawn (not black) texels of a square and how many there are.
struct Drawn {
    std::size_t count = 0;
    double r = 0, g = 0, b = 0;
    int most_grey_off = 0;  // the largest spread of a drawn texel's channels
};
Drawn drawn_in(const tavik::Texture& page, const Square& square) {
    Drawn d;
    for (std::uint32_t y = square.low.y; y < square.low.y + square.size; ++y)
        for (std::uint32_t x = square.low.x; x < square.low.x + square.size; ++x) {
            const std::uint8_t* p = texel_at(page, x, y);
            if (brightness(p) == 0) continue;
            ++d.count, d.r += p[0], d.g += p[1], d.b += p[2];
            d.most_grey_off = std::max(d.most_grey_off, std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}));
        }
    return d;
}

// The particles, the shock sprite, the trails, the lightning strips and the
// laser take their cells of fxpage1 (additive or keyed on black): each cell is
// a shape brightest at its middle on black corners, coloured as what it is.
TEST(SamplePictures, TheParticleCellsHoldWhatTheParticlesCutFromThem) {
    const fs::path folder = testing::scratch_dir();
    const testing::SampleRun run = testing::convert_sample(folder);
    const tavik::Texture page = converted_page(run.settings.assets_dir / "models" / "fxpage1.png");
    ASSERT_EQ(page.width, 256u);
    ASSERT_EQ(page.height, 256u);
    enum class Colour { YellowWhite, Grey, Orange, Blue, Any };
    struct Expected {
        Square square;
        Colour colour;
        bool glow;  // brightest within two texels of the middle
    };
    static constexpr Expected cells[] = {
        {{"spark", {240, 0}, 16}, Colour::YellowWhite, true}, {{"smoke", {0, 0}, 64}, Colour::Grey, false},
        {{"fire", {64, 0}, 64}, Colour::Orange, false},       {{"shock", {0, 64}, 64}, Colour::Blue, true},
        {{"snow", {224, 0}, 16}, Colour::Any, true},          {{"electric", {224, 16}, 16}, Colour::Blue, true},
        {{"orange", {192, 32}, 16}, Colour::Orange, true},    {{"smoke trail", {224, 48}, 16}, Colour::Grey, true},
        {{"smoke trail end", {240, 48}, 16}, Colour::Grey, true}, {{"gravel", {192, 0}, 16}, Colour::Any, false},
        {{"water", {192, 16}, 16}, Colour::Blue, false},     {{"red star", {240, 32}, 16}, Colour::Any, false},
        {{"grass", {208, 0}, 16}, Colour::Any, false},       {{"dirt", {208, 16}, 16}, Colour::Orange, false},
    };
    for (const Expected& cell : cells) {
        const Square& sq = cell.square;
        SCOPED_TRACE(sq.name);
        const std::uint32_t last = sq.size - 1;
        for (const Texel corner : {Texel{0, 0}, Texel{last, 0}, Texel{0, last}, Texel{last, last}})
            EXPECT_EQ(brightness(texel_at(page, sq.low.x + corner.x, sq.low.y + corner.y)), 0) << "a corner is not black";
        const Drawn d = drawn_in(page, sq);
        ASSERT_GT(d.count * 10, std::size_t{sq.size} * sq.size) << "little is drawn";
        const double r = d.r / d.count, g = d.g / d.count, b = d.b / d.count;
        switch (cell.colour) {
            case Colour::YellowWhite: EXPECT_TRUE(r > 200 && g > 170 && b < g) << r << " " << g << " " << b; break;
            case Colour::Grey: EXPECT_LE(d.most_grey_off, 12) << "coloured, not grey"; break;
            case Colour::Orange: EXPECT_TRUE(r > g + 30 && g > b) << r << " " << g << " " << b; break;
            case Colour::Blue: EXPECT_TRUE(b > r + 30 && b > g) << r << " " << g << " " << b; break;
            case Colour::Any: break;
        }
        if (!cell.glow) continue;
        const std::uint32_t mid = sq.size / 2;
        int brightest_middle = 0, brightest = 0;
        for (std::uint32_t y = 0; y < sq.size; ++y)
            for (std::uint32_t x = 0; x < sq.size; ++x) {
                const int here = brightness(texel_at(page, sq.low.x + x, sq.low.y + y));
                brightest = std::max(brightest, here);
                if (std::max(x, mid) - std::min(x, mid) <= 2 && std::max(y, mid) - std::min(y, mid) <= 2)
                    brightest_middle = std::max(brightest_middle, here);
            }
        EXPECT_EQ(brightest_middle, brightest) << "brighter off the middle than in it";
        // Halfway out from the middle is darker than the middle.
        EXPECT_LT(brightness(texel_at(page, sq.low.x + mid / 2, sq.low.y + mid)), brightest_middle);
    }
    // The laser takes column 230 of rows 32 to 47 across its beam: red edges, a light middle.
    const std::uint8_t* edge = texel_at(page, 230, 33);
    const std::uint8_t* middle = texel_at(page, 230, 40);
    EXPECT_GT(edge[0], 2 * edge[1]) << "the laser's edge is red";
    EXPECT_GT(brightness(middle), brightness(edge) + 150) << "the laser's middle is light";
    // The two lightning strips (columns 209 to 215 and 216 to 222) run through every row 33 to 47.
    for (const std::uint32_t first : {209u, 216u})
        for (std::uint32_t y = 33; y <= 47; ++y) {
            int brightest = 0;
            for (std::uint32_t x = first; x < first + 7; ++x) brightest = std::max(brightest, brightness(texel_at(page, x, y)));
            EXPECT_GT(brightest, 300) << "the strip from column " << first << " breaks off in row " << y;
        }
    EXPECT_EQ(checker_blocks(page), 0u);
}

// The pages without cells that the sample names, and the car boxes' page:
// drawings on black, none a checker.
TEST(SamplePictures, TheGlowSpriteAndCarBoxPagesAreNoCheckers) {
    const fs::path folder = testing::scratch_dir();
    const testing::SampleRun run = testing::convert_sample(folder);
    // The sample's levels take no model picture from fxpage3: it is read as the sample writes it.
    const std::string glows = testing::read_file(folder / "legacy" / "gfx" / "fxpage3.bmp");
    auto glow_page = tavik::Texture::from_file("fxpage3", std::vector<std::uint8_t>(glows.begin(), glows.end()),
                                               std::nullopt, 0);
    ASSERT_TRUE(glow_page.ok()) << glow_page.error().message();
    const tavik::Texture sprites = converted_page(run.settings.assets_dir / "gfx" / "sprites.png");
    ASSERT_EQ(sprites.width, 64u);
    for (const tavik::Texture* page : {static_cast<const tavik::Texture*>(&*glow_page), &sprites}) {
        SCOPED_TRACE(page->name);
        EXPECT_EQ(checker_blocks(*page), 0u);
        const std::uint32_t cell = page->width / 4;
        for (std::uint32_t i = 0; i < 4; ++i) {
            const Square square{"glow", {i * cell, 0}, cell};
            EXPECT_GT(drawn_in(*page, square).count * 4, std::size_t{cell} * cell) << "glow " << i;
            EXPECT_EQ(brightness(texel_at(*page, i * cell, 0)), 0) << "glow " << i << "'s corner";
            EXPECT_GT(brightness(texel_at(*page, i * cell + cell / 2, cell / 2)), 400) << "glow " << i << "'s middle";
        }
        EXPECT_EQ(drawn_in(*page, {"below", {0, cell}, cell}).count, 0u) << "the page is black below the glows";
    }
}

// Each front end box takes its car's cell of box1 on its picture face: the
// box's frame round the car side on in its paint, wheels down at the face's
// foot (the face takes the cell turned a quarter: its foot is the cell's left).
TEST(SamplePictures, EachCarBoxShowsItsCarInItsPaintInsideTheFrame) {
    const fs::path folder = testing::scratch_dir();
    const testing::SampleRun run = testing::convert_sample(folder);
    const auto cars = sample::sample_cars();
    for (std::size_t car = 0; car < 2; ++car) {
        const std::string name = fmt::format("carbox_{:02}", car);
        SCOPED_TRACE(name);
        const std::string text = testing::read_file(run.settings.assets_dir / "levels" / "frontend" / "objects" / (name + ".glb"));
        const testing::ParsedGlb glb = testing::parse_glb(std::vector<std::uint8_t>(text.begin(), text.end()));
        ASSERT_TRUE(glb.ok) << glb.error;
        const auto material = std::find_if(glb.model.materials.begin(), glb.model.materials.end(),
                                           [](const auto& m) { return m.name == "box1"; });
        ASSERT_NE(material, glb.model.materials.end());
        const int material_index = static_cast<int>(material - glb.model.materials.begin());
        const auto& image = glb.model.images.at(static_cast<std::size_t>(
            glb.model.textures.at(static_cast<std::size_t>(material->pbrMetallicRoughness.baseColorTexture.index)).source));
        auto page = tavik::Texture::from_file(name, image.image, std::nullopt, 0);
        ASSERT_TRUE(page.ok()) << page.error().message();
        // The face's texture rectangle.
        float low_u = 1, low_v = 1, high_u = 0, high_v = 0;
        for (const auto& mesh : glb.model.meshes)
            for (const auto& primitive : mesh.primitives) {
                if (primitive.material != material_index) continue;
                const std::vector<float> uvs = testing::accessor_floats(glb.model, primitive.attributes.at("TEXCOORD_0"));
                for (std::size_t i = 0; i + 1 < uvs.size(); i += 2) {
                    low_u = std::min(low_u, uvs[i]), high_u = std::max(high_u, uvs[i]);
                    low_v = std::min(low_v, uvs[i + 1]), high_v = std::max(high_v, uvs[i + 1]);
                }
            }
        ASSERT_LT(low_u, high_u);
        const auto left = static_cast<std::uint32_t>(std::lround(low_u * page->width));
        const auto top = static_cast<std::uint32_t>(std::lround(low_v * page->height));
        const auto size = static_cast<std::uint32_t>(std::lround((high_u - low_u) * page->width));
        ASSERT_GE(size, 80u);
        const Rgb paint{cars[car].tint[0], cars[car].tint[1], cars[car].tint[2]};
        std::size_t painted = 0, tyres = 0;
        double painted_x = 0, tyres_x = 0;
        for (std::uint32_t y = top; y < top + size; ++y)
            for (std::uint32_t x = left; x < left + size; ++x) {
                const std::uint8_t* p = texel_at(*page, x, y);
                if (Rgb{p[0], p[1], p[2]}.distance(paint) < 30) ++painted, painted_x += x;
                if (brightness(p) < 120) ++tyres, tyres_x += x;
            }
        EXPECT_GT(painted * 10, std::size_t{size} * size) << "little of the car's paint";
        ASSERT_GT(tyres, 40u);
        EXPECT_LT(tyres_x / tyres, painted_x / painted) << "the wheels are not at the face's foot";
        // The frame: the same colour all round the cell's rim, unlike the paint.
        const std::uint8_t* frame = texel_at(*page, left + 2, top + size / 2);
        const Rgb rim{frame[0], frame[1], frame[2]};
        for (const Texel t : {Texel{left + size / 2, top + 2}, Texel{left + size - 3, top + size / 2},
                              Texel{left + size / 2, top + size - 3}}) {
            const std::uint8_t* p = texel_at(*page, t.x, t.y);
            EXPECT_LT((Rgb{p[0], p[1], p[2]}.distance(rim)), 12) << "the frame at " << t.x << ", " << t.y;
        }
        EXPECT_GT(rim.distance(paint), 60);
        EXPECT_EQ(checker_blocks(*page), 0u);
    }
}

// A model's corners carry one paint, which the level's lights baked into them
// shade a little: none shows the legacy writer's red, green and blue running
// across its faces.
TEST(SamplePictures, EveryModelOnTheTracksWearsOnePaint) {
    const fs::path folder = testing::scratch_dir();
    const testing::SampleRun run = testing::convert_sample(folder);
    std::size_t models = 0;
    for (const char* level : {"garden1", "toy1", "nhood1", "market1"}) {
        for (const char* kind : {"models", "objects"}) {
            const fs::path dir = run.settings.assets_dir / "levels" / level / kind;
            ASSERT_TRUE(fs::is_directory(dir)) << dir;
            for (const auto& entry : fs::directory_iterator(dir)) {
                if (entry.path().extension() != ".glb") continue;
                SCOPED_TRACE(entry.path().string());
                ++models;
                const std::string text = testing::read_file(entry.path());
                const testing::ParsedGlb glb = testing::parse_glb(std::vector<std::uint8_t>(text.begin(), text.end()));
                ASSERT_TRUE(glb.ok) << glb.error;
                for (const auto& mesh : glb.model.meshes)
                    for (const auto& primitive : mesh.primitives) {
                        const auto colour = primitive.attributes.find("COLOR_0");
                        if (colour == primitive.attributes.end()) continue;
                        const std::vector<float> rgba = testing::accessor_floats(glb.model, colour->second);
                        ASSERT_GE(rgba.size(), 4u);
                        for (std::size_t i = 4; i < rgba.size(); ++i)
                            ASSERT_NEAR(rgba[i], rgba[i % 4], 0.25f) << mesh.name << " vertex " << i / 4;
                    }
            }
        }
    }
    EXPECT_GE(models, 20u) << "the posts, pickups, barrels, planes, stars and toys";
}

}  // namespace
}  // namespace dravon_converter
