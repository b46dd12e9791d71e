/*
 * Checks the hidden pictures of the track selection screen that are added to a glb scene. The
 * first test builds a game folder with level folders and pictures in mixed letter case, lets
 * track_screen add its nodes to a GlbBuilder and follows the returned indexes back to names,
 * extras, textures and messages. The second measures the generated noise frames directly through
 * screen_noise. Level pictures come before noise frames, and a level without a usable picture gets
 * no node.
 */
#include "convert/track_screen.hpp"

#include <gtest/gtest.h>

#include "converter/dravon/fixture_builder.hpp"
#include "converter/test_support.hpp"
#include "core/extras_keys.hpp"

namespace dravon_converter::frontend {
namespace {

using Rgb = std::array<std::uint8_t, 3>;
using testing::scratch_dir;
using testing::texts_of;

void write_picture(const std::filesystem::path& path) {
    testing::bmp_file(2, 2, std::vector<Rgb>(4, Rgb{30, 60, 90})).write(path);
}

// A missing key or a value that is no string gives an empty text, so a wrong node fails its
// comparison instead of crashing the test.
std::string text_of(const tavik::json::Value* value) { return value && value->as_string() ? *value->as_string() : ""; }

TEST(TrackScreen, OneHiddenPictureNodePerLevelPictureInByteOrderThenFourNoiseFrames) {
    const auto dir = scratch_dir();
    const auto game = dir / "game";
    for (const char* level : {"FRONTEND", "b", "A", "c", "d"}) std::filesystem::create_directories(game / "Levels" / level);
    testing::write_file(game / "Levels/not_a_folder.txt", "x");
    write_picture(game / "GFX/a.BMP");
    write_picture(game / "GFX/B.bmp");
    write_picture(game / "GFX/frontend.bmp");
    testing::write_file(game / "GFX/d.bmp", "BM cut short");  // c has no picture at all
    // The front end's own folder and the plain file are left out; c and d stay, since this list
    // does not depend on pictures.
    EXPECT_EQ(track_screen_levels(game), (std::vector<std::string>{"A", "b", "c", "d"}));

    glb::GlbBuilder builder;
    auto [reporter, receiver] = make_reporter();
    const std::vector<std::uint32_t> nodes = track_screen(builder, game, 0.01f, reporter);
    const auto messages = testing::drain(receiver);

    // Two levels have a readable picture, A and b, and four noise frames follow. frontend.bmp is a
    // good picture too, but belongs to no listed level.
    ASSERT_EQ(nodes.size(), 6u);
    const char* names[] = {"screen_A", "screen_b", "screen_static_0", "screen_static_1", "screen_static_2", "screen_static_3"};
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        // track_screen returns indexes into the builder's node list, not the nodes themselves.
        const auto* node = builder.nodes()[nodes[i]].as_object();
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(text_of(node->find("name")), names[i]);
        const auto* extras = node->find("extras")->as_object();
        EXPECT_FALSE(*extras->find("tavik_visible")->as_bool());
        EXPECT_FALSE(*extras->find("tavik_collision")->as_bool());
        if (i < 2) {
            EXPECT_EQ(text_of(extras->find(dravon_extras::track_picture)), i == 0 ? "A" : "b");
        } else {
            // The noise nodes start at index 2, so the frame number is i - 2, from 0 to 3.
            EXPECT_EQ(extras->find(dravon_extras::track_static)->as_u64(), i - 2);
        }
    }
    EXPECT_EQ(builder.texture_count(), 6u);
    // The one screen quad serves every mesh: 4 attribute and index accessors in all.
    EXPECT_EQ(builder.accessors().size(), 4u);
    // Accessor 0 has to hold the quad's positions, as its bounds are read as y and z of a corner.
    // Writing another attribute first would break this.
    const auto* bounds = builder.accessors()[0].as_object();
    EXPECT_NEAR(*bounds->find("max")->as_array()->at(1).as_f64(), 7.264, 1e-5);
    EXPECT_NEAR(*bounds->find("min")->as_array()->at(2).as_f64(), -0.02, 1e-5);

    // The broken picture costs one warning naming it; the missing one costs nothing.
    const auto warnings = texts_of(messages, MessageKind::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(warnings[0].starts_with("  track screen: cannot decode ")) << warnings[0];
    EXPECT_NE(warnings[0].find("d.bmp"), std::string::npos);
    const auto infos = texts_of(messages, MessageKind::Info);
    EXPECT_NE(std::find(infos.begin(), infos.end(), "  track screen: 2 hidden pictures screen_<level> (gfx/<level>.bmp)"),
              infos.end());
    EXPECT_EQ(infos.back(),
              "  track screen: 4 hidden static frames screen_static_N (own noise, shown on a change of track)");
}

TEST(TrackScreen, NoiseFramesCarryTheirBrightBandThirtyRowsApart) {
    // Mean brightness of the even rows near `centre` against the even rows far from it.
    auto contrast = [](const texture::RgbaPicture& picture, int centre) {
        double near = 0, far = 0;
        int near_rows = 0, far_rows = 0;
        for (int y = 0; y < static_cast<int>(picture.height); y += 2) {
            double sum = 0;
            for (std::uint32_t x = 0; x < picture.width; ++x) sum += picture.pixel(x, static_cast<std::uint32_t>(y))[0];
            // Rows 3 to 20 away from the centre count for neither side, so the soft edge of a band
            // does not blur the ratio. The number of near rows varies, two around 0 but three
            // around 30, hence the means per row.
            if (std::abs(y - centre) <= 2) {
                near += sum;
                ++near_rows;
            } else if (std::abs(y - centre) > 20) {
                far += sum;
                ++far_rows;
            }
        }
        return (near / near_rows) / (far / far_rows);
    };
    for (std::uint32_t frame = 0; frame < 4; ++frame) {
        const texture::RgbaPicture noise = screen_noise(frame);
        ASSERT_EQ(noise.width, 160u);
        ASSERT_EQ(noise.height, 120u);
        // The band of frame 2, say, is looked for at row 60, where it must stand out by a quarter.
        // At row 75 there must be hardly any contrast, because the band then lies 15 rows off, in
        // the range that is left out.
        EXPECT_GT(contrast(noise, static_cast<int>(30 * frame)), 1.25) << "frame " << frame;
        EXPECT_LT(contrast(noise, static_cast<int>(30 * frame) + 15), 1.15) << "frame " << frame;
        const std::uint8_t* p = noise.pixel(7, 3);
        // Noise has to be grey and opaque. The brightness above is read from the red channel
        // alone, which is enough for grey pixels.
        EXPECT_TRUE(p[0] == p[1] && p[1] == p[2] && p[3] == 255);
    }
    // Frames that were all alike would show no flicker, so the pixels of two of them have to
    // differ.
    EXPECT_NE(screen_noise(0).pixels, screen_noise(1).pixels);
}

}  // namespace
}  // namespace dravon_converter::frontend
