// The converted sample's scenery, read back through the engine's picture
// decoder: garden1's sky box is a sky whose sides meet without a seam, the
// reflection maps show sky over horizon over ground in the layout the
// renderer samples, the shadow page is a dark blob in the sense the fixed
// pages are blended (dark colour shades, pure black is the colour key), and
// each track's picture is the top view of its road loop.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "convert/texture.hpp"
#include "converter/glb/gltf_reader.hpp"
#include "converter/sample/sample_conversion.hpp"
#include "state/resources/texture.hpp"

namespace dravon_converter {
namespace {

namespace fs = std::filesystem;

// Channels are widened to int so that differences can go below zero. distance adds up the red,
// green and blue gaps, 0 to 765, and leaves alpha out, while == compares alpha too: a clear and an
// opaque black are 0 apart and still unequal.
struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;
    int distance(const Rgba& o) const { return std::abs(r - o.r) + std::abs(g - o.g) + std::abs(b - o.b); }
    int brightness() const { return r + g + b; }
    int blueness() const { return b - r; }
    bool operator==(const Rgba&) const = default;
};

// Rows lie one after another at four bytes a texel: x 2, y 1 of a picture 64 wide starts at byte
// (64 + 2) * 4 = 264. There is no range check, so callers must keep x and y inside the picture.
Rgba at(const tavik::Texture& texture, std::uint32_t x, std::uint32_t y) {
    const std::uint8_t* p = &texture.picture.bytes[(std::size_t{y} * texture.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// A picture that does not decode is recorded as a failure without ending the test, since a gtest
// ASSERT cannot return from a function that yields a value. The caller then gets a default
// Texture.
tavik::Texture decoded(const std::string& name, std::vector<std::uint8_t> png) {
    auto texture = tavik::Texture::from_file(name, png, std::nullopt, 0);
    EXPECT_TRUE(texture.ok()) << name << ": " << (texture.ok() ? "" : texture.error().message());
    return texture.ok() ? std::move(*texture) : tavik::Texture{};
}

tavik::Texture converted_page(const fs::path& path) {
    const std::string text = testing::read_file(path);
    return decoded(path.filename().string(), std::vector<std::uint8_t>(text.begin(), text.end()));
}

// The pictures of a glb by their names.
std::map<std::string, tavik::Texture> glb_pictures(const fs::path& path) {
    const std::string text = testing::read_file(path);
    const testing::ParsedGlb glb = testing::parse_glb(std::vector<std::uint8_t>(text.begin(), text.end()));
    EXPECT_TRUE(glb.ok) << path << ": " << glb.error;
    std::map<std::string, tavik::Texture> pictures;
    // The key is the image's name as the glb holds it, ending included, which is why the sky test
    // looks up "sky_ft.png". If two images share a name, emplace keeps the first.
    for (const auto& image : glb.model.images) pictures.emplace(image.name, decoded(image.name, image.image));
    return pictures;
}

// A checker of 4 x 4 cells: four cells side by side whose brightness jumps up, down and up again.
std::size_t checker_cells(const tavik::Texture& texture) {
    // The mean brightness of one cell's 16 texels, on the 0 to 765 scale of three channels added
    // up.
    const auto cell = [&](std::uint32_t cx, std::uint32_t cy) {
        int sum = 0;
        for (std::uint32_t y = cy * 4; y < cy * 4 + 4; ++y)
            for (std::uint32_t x = cx * 4; x < cx * 4 + 4; ++x) sum += at(texture, x, y).brightness();
        return sum / 16;
    };
    std::size_t found = 0;
    // Dividing by 4 drops a partial cell at the right or bottom, and cx + 3 keeps the fourth cell
    // inside the row. Runs overlap: a picture 128 wide has 32 cells, so a full checker scores 29
    // in each row of cells. Only runs along a row are looked at.
    for (std::uint32_t cy = 0; cy < texture.height / 4; ++cy)
        for (std::uint32_t cx = 0; cx + 3 < texture.width / 4; ++cx) {
            // Means of 100, 200, 100, 200 give steps of 100, -100, 100 and count; a ramp of 100,
            // 200, 300, 400 has steps of one sign and does not. Down, up, down counts as well.
            const int steps[] = {cell(cx + 1, cy) - cell(cx, cy), cell(cx + 2, cy) - cell(cx + 1, cy),
                                 cell(cx + 3, cy) - cell(cx + 2, cy)};
            bool alternating = true;
            for (std::size_t i = 0; i < 3; ++i) alternating = alternating && std::abs(steps[i]) > 40;
            for (std::size_t i = 1; i < 3; ++i) alternating = alternating && (steps[i] > 0) != (steps[i - 1] > 0);
            found += alternating ? 1 : 0;
        }
    return found;
}

TEST(SampleScenery, TheSkyBoxSidesRunFromDeepBlueToAHazeWithCloudsAndMeetWithoutASeam) {
    const fs::path folder = testing::scratch_dir();
    const testing::SampleRun run = testing::convert_sample(folder);
    const auto pictures = glb_pictures(run.settings.assets_dir / "levels" / "garden1" / "skybox.glb");
    for (const char* face : {"sky_ft", "sky_rt", "sky_bk", "sky_lt", "sky_tp", "sky_bt"}) {
        // This has to be an ASSERT: the lookups by pictures.at here and below throw on a name that
        // is not in the map.
        ASSERT_TRUE(pictures.contains(std::string(face) + ".png")) << face;
        const tavik::Texture& picture = pictures.at(std::string(face) + ".png");
        EXPECT_EQ(picture.width, 128u) << face;
        EXPECT_EQ(picture.height, 128u) << face;
        EXPECT_EQ(checker_cells(picture), 0u) << face << " is a checker";
    }
    const tavik::Texture& top = pictures.at("sky_tp.png");
    const tavik::Texture& bottom = pictures.at("sky_bt.png");
    EXPECT_GT(at(top, 64, 64).blueness(), 100) << "the top is deep blue";
    const Rgba ground = at(bottom, 64, 64);
    EXPECT_LT(std::abs(ground.blueness()), 40) << "the bottom is no sky";
    EXPECT_LT(ground.brightness(), 400) << "the bottom is a dull ground";

    // Going round, each side's right edge meets the next one's left edge.
    const char* const sides[] = {"sky_ft.png", "sky_rt.png", "sky_bk.png", "sky_lt.png"};
    // For each side, the middle column's texels above the horizon, kept for the comparison after
    // the loop.
    std::vector<std::vector<Rgba>> side_rows;
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(sides[i]);
        const tavik::Texture& side = pictures.at(sides[i]);
        // The remainder closes the ring, so the last side, sky_lt, is checked against sky_ft.
        const tavik::Texture& next = pictures.at(sides[(i + 1) % 4]);
        const std::uint32_t last = side.width - 1;
        for (std::uint32_t y = 0; y < side.height; ++y) {
            // A side's own two edge columns must also agree, so one column of edge colours serves
            // all four sides to within the tolerance.
            EXPECT_LE(at(side, 0, y).distance(at(side, last, y)), 3) << "row " << y << " differs across the side";
            EXPECT_LE(at(side, last, y).distance(at(next, 0, y)), 3) << "row " << y << " has a seam with " << sides[(i + 1) % 4];
        }
        const std::uint32_t horizon = side.height / 2;
        EXPECT_GT(at(side, 0, 0).blueness(), at(side, 0, horizon).blueness() + 80) << "bluer at the top than at the horizon";
        EXPECT_GT(at(side, 0, horizon).brightness(), at(side, 0, 0).brightness() + 150) << "a pale haze at the horizon";
        // The sides meet the top and the bottom in their colours.
        EXPECT_LE(at(side, 0, 0).distance(at(top, 0, 0)), 12) << "the top row against the top";
        EXPECT_LE(at(side, 0, side.height - 1).distance(at(bottom, 0, 0)), 12) << "the bottom row against the bottom";
        // Light clouds stand out of the sky above the horizon, softly.
        int lightest = 0;
        for (std::uint32_t y = 0; y < horizon; ++y)
            for (std::uint32_t x = 0; x < side.width; ++x) {
                // Column 0 of the same row is the reference, which takes the sky's downward
                // gradient out of the measure: a texel of 600 in a row that starts at 400 stands
                // out by 200. A cloud lying across column 0 would hide part of that difference.
                lightest = std::max(lightest, at(side, x, y).brightness() - at(side, 0, y).brightness());
                // The first column has no left neighbour, and x - 1 would wrap round as an
                // unsigned number. The limit of 60 is a step of 20 in each channel; steps from row
                // to row are not checked.
                if (x > 0) {
                    EXPECT_LE(at(side, x, y).distance(at(side, x - 1, y)), 60) << "a hard edge at " << x << ", " << y;
                }
            }
        EXPECT_GT(lightest, 150) << "no cloud";
        std::vector<Rgba> rows;
        for (std::uint32_t y = 0; y < horizon; ++y) rows.push_back(at(side, side.width / 2, y));
        side_rows.push_back(rows);
    }
    EXPECT_NE(side_rows[0], side_rows[1]) << "the clouds differ from side to side";
}

TEST(SampleScenery, TheEnvMapsShowASkyOverAHorizonOverGroundAllRound) {
    const fs::path folder = testing::scratch_dir();
    const testing::SampleRun run = testing::convert_sample(folder);
    std::vector<Rgba> zeniths;
    for (const char* name : {"envstill", "envroll", "envfront"}) {
        SCOPED_TRACE(name);
        const tavik::Texture map = converted_page(run.settings.assets_dir / "gfx" / (std::string(name) + ".png"));
        // Stops the test before middle - 1 could wrap round on an empty map.
        ASSERT_GE(map.height, 16u);
        // The renderer reads the top row straight up and the middle row at the horizon, u once round.
        const std::uint32_t middle = map.height / 2;
        // The horizon lies between two rows: middle - 1 is the last row of sky and middle the
        // first of ground. In a map 64 high these are rows 31 and 32.
        const Rgba zenith = at(map, 0, 0), horizon = at(map, 0, middle - 1), below = at(map, 0, middle),
                   nadir = at(map, 0, map.height - 1);
        EXPECT_GT(horizon.brightness(), zenith.brightness() + 100) << "a pale horizon under the sky";
        // Red may exceed blue by up to 59, so a sky of a warm tint passes too.
        EXPECT_GT(zenith.b, zenith.r - 60) << "a sky above";
        EXPECT_GT(horizon.brightness(), below.brightness() + 100) << "the ground under the horizon";
        EXPECT_GT(below.brightness(), nadir.brightness()) << "the ground darkens away from the horizon";
        // Row middle is left out of both branches, because the step into it is the sharp drop from
        // sky to ground tested above. Equal neighbouring rows pass on either side.
        for (std::uint32_t y = 1; y < map.height; ++y) {
            const int step = at(map, 0, y).brightness() - at(map, 0, y - 1).brightness();
            if (y < middle) {
                EXPECT_GE(step, 0) << "the sky brightens down to the horizon, row " << y;
            } else if (y > middle) {
                EXPECT_LE(step, 0) << "the ground darkens down from the horizon, row " << y;
            }
            EXPECT_EQ(at(map, 0, y).distance(at(map, map.width - 1, y)), 0) << "a seam where u goes round, row " << y;
        }
        EXPECT_EQ(at(map, 0, 0).a, 255) << "no colour key";
        zeniths.push_back(zenith);
    }
    // Each pair is compared once. The distance covers all three channels, so two zeniths that
    // differ only in lightness also count as different.
    for (std::size_t i = 0; i < zeniths.size(); ++i)
        for (std::size_t j = i + 1; j < zeniths.size(); ++j)
            EXPECT_GT(zeniths[i].distance(zeniths[j]), 30) << "maps " << i << " and " << j << " share a hue";
}

// The page as the converter reads a fixed page for a model that names it.
tavik::Texture fixed_page(const fs::path& path, bool& keyed) {
    auto page = texture::load_bitmap(path);
    EXPECT_TRUE(page.ok()) << path;
    // On a failed load keyed is left as it was, so the caller must give it a value first.
    if (!page.ok()) return {};
    keyed = page->has_transparency;
    return decoded(path.filename().string(), page->png);
}

TEST(SampleScenery, TheShadowIsADarkRoundBlobThatFadesOutTowardsItsEdge) {
    const fs::path folder = testing::scratch_dir();
    // The returned run is not needed: the page is read from the legacy folder that the conversion
    // leaves in the scratch folder, not from the converted assets.
    testing::convert_sample(folder);
    bool keyed = false;
    const tavik::Texture page = fixed_page(folder / "legacy" / "gfx" / "shadow.bmp", keyed);
    ASSERT_EQ(page.width, 32u);
    ASSERT_EQ(page.height, 32u);
    EXPECT_TRUE(keyed) << "the ground round the blob is the colour key";
    // How much a texel darkens what it is drawn over: its cover times its darkness.
    const auto shade = [&](std::uint32_t x, std::uint32_t y) {
        const Rgba p = at(page, x, y);
        // An opaque texel of 20, 20, 20 shades by about 0.92, a black one at alpha 128 by about
        // 0.5. A clear texel and an opaque white one both shade by 0. The brightest channel
        // decides how dark a colour is.
        return p.a / 255.0 * (1.0 - std::max({p.r, p.g, p.b}) / 255.0);
    };
    // The mean shade in rings of a tenth of the radius each, from the centre out.
    std::array<double, 11> sum{}, count{};
    for (std::uint32_t y = 0; y < page.height; ++y)
        for (std::uint32_t x = 0; x < page.width; ++x) {
            // The half moves the measure to the texel's centre, and 16 is both the page's middle
            // and the radius. Texel 16, 16 lies at 0.04 and falls in ring 0; the corner 0, 0 lies
            // at 1.37.
            const double r = std::hypot(x + 0.5 - 16.0, y + 0.5 - 16.0) / 16.0;
            // Ring 10 gathers all that lies at or beyond the radius, so the corner's 13.7 is cut
            // to 10 and stays inside the array.
            const auto ring = static_cast<std::size_t>(std::min(r * 10.0, 10.0));
            sum[ring] += shade(x, y), count[ring] += 1;
        }
    std::array<double, 11> ring{};
    for (std::size_t i = 0; i < ring.size(); ++i) ring[i] = count[i] > 0 ? sum[i] / count[i] : 0.0;
    EXPECT_GT(ring[0], 0.8) << "the centre is dark and covered";
    EXPECT_GT(ring[7], 0.05) << "the blob reaches out towards its edge";
    EXPECT_LT(ring[9], 0.2) << "the edge has faded out";
    // An exact comparison works here because a sum of zeros is exactly zero; a single shaded texel
    // past the radius fails it.
    EXPECT_EQ(ring[10], 0.0) << "nothing past the edge";
    // From the centre outwards the shade may rise by no more than 0.03 from one ring to the next,
    // which leaves room for the unevenness of rings made of few texels.
    for (std::size_t i = 1; i < ring.size(); ++i) EXPECT_LE(ring[i], ring[i - 1] + 0.03) << "ring " << i;
    // Alpha is tested by itself because a shade of 0 would also come from an opaque white corner.
    for (const auto& [x, y] : {std::pair{0u, 0u}, {31u, 0u}, {0u, 31u}, {31u, 31u}}) EXPECT_EQ(at(page, x, y).a, 0);
}

// The track's picture as the front end's track screen reads it.
tavik::Texture track_picture(const fs::path& legacy, const std::string& track) {
    auto page = texture::load_bitmap_rgb(legacy / "gfx" / (track + ".bmp"));
    EXPECT_TRUE(page.ok()) << track;
    return page.ok() ? decoded(track, page->png) : tavik::Texture{};
}

TEST(SampleScenery, EachTracksPictureIsATopViewOfItsRoadLoop) {
    const fs::path folder = testing::scratch_dir();
    testing::convert_sample(folder);
    std::vector<std::pair<std::string, Rgba>> grounds;
    for (const char* track : {"garden1", "toy1"}) {
        SCOPED_TRACE(track);
        const tavik::Texture picture = track_picture(folder / "legacy", track);
        ASSERT_EQ(picture.width, 64u);
        ASSERT_EQ(picture.height, 64u);
        const auto road = [&](std::uint32_t x, std::uint32_t y) {
            const Rgba p = at(picture, x, y);
            // Road is a near grey that is not dark: 120, 122, 118 has a spread of 4 and a sum of
            // 360 and counts, while 90, 140, 70 has a spread of 70 and does not. One stray texel
            // of this kind outside the loop would stretch the box found below.
            return std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b}) <= 8 && p.brightness() > 180;
        };
        // The box starts inside out, so a picture without road leaves low_x at 64 and high_x at 0
        // and fails the ASSERT, before the unsigned subtractions below could wrap round.
        std::uint32_t low_x = 64, low_y = 64, high_x = 0, high_y = 0;
        for (std::uint32_t y = 0; y < 64; ++y)
            for (std::uint32_t x = 0; x < 64; ++x)
                if (road(x, y)) low_x = std::min(low_x, x), high_x = std::max(high_x, x), low_y = std::min(low_y, y),
                                high_y = std::max(high_y, y);
        ASSERT_LT(low_x, high_x) << "no road";
        // The loop is a square whose road is a quarter of its side wide, in the middle of the picture.
        const double side = high_x - low_x + 1.0;
        EXPECT_NEAR(high_y - low_y + 1.0, side, 1.0) << "a square loop";
        EXPECT_GT(side, 32.0) << "the loop fills the picture";
        // Texels run from 0 to 63, so the picture's middle is at 31.5.
        EXPECT_NEAR((low_x + high_x) / 2.0, 31.5, 1.0);
        EXPECT_NEAR((low_y + high_y) / 2.0, 31.5, 1.0);
        std::size_t on_road = 0, ring = 0;
        for (std::uint32_t y = low_y; y <= high_y; ++y)
            for (std::uint32_t x = low_x; x <= high_x; ++x) {
                // The texel's centre as a share of the box: with a side of 40, the eleventh column
                // gives 10.5 / 40 = 0.2625. Dividing v by the width's side as well relies on the
                // box being square to within a texel.
                const double u = (x + 0.5 - low_x) / side, v = (y + 0.5 - low_y) / side;
                const bool in_hole = u > 0.25 && u < 0.75 && v > 0.25 && v < 0.75;
                // One texel inside the hole's rim is let off, as road and ground may blend there.
                // With a side of 40 the bounds become 0.275 and 0.725, so the texel at 0.2625 lies
                // in the hole but is not tested; it is not counted as ring either.
                const bool clear_of_rim = u > 0.25 + 1.0 / side && u < 0.75 - 1.0 / side && v > 0.25 + 1.0 / side &&
                                          v < 0.75 - 1.0 / side;
                if (clear_of_rim) {
                    EXPECT_FALSE(road(x, y)) << "road inside the loop at " << x << ", " << y;
                }
                if (!in_hole) ++ring, on_road += road(x, y) ? 1 : 0;
            }
        // More than nine tenths, in whole numbers: a side of 40 has 1600 - 400 = 1200 ring texels,
        // of which over 1080 must be road.
        EXPECT_GT(on_road * 10, ring * 9) << "the road runs all round the loop";
        // A texel near the corner stands for the colour of the ground round the loop.
        grounds.emplace_back(track, at(picture, 1, 1));
    }
    // Both entries exist here, because a failed ASSERT in the loop would have ended the test.
    EXPECT_GT(grounds[0].second.distance(grounds[1].second), 60) << "the two tracks' pictures look alike";
}

}  // namespace
}  // namespace dravon_converter
