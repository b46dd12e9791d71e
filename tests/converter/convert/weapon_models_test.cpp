// The weapon models, the spark burst and the effect models and pictures cut
// from a synthesised effect page, read back from the files written.
#include <gtest/gtest.h>

#include <cmath>

#include "convert/converter.hpp"
#include "convert/effects.hpp"
#include "converter/dravon/fixture_builder.hpp"
#include "converter/glb/glb_test_support.hpp"
#include "converter/test_support.hpp"
#include "core/extras_keys.hpp"
#include "glb/png_codec.hpp"
#include "helper/json/parse.hpp"

namespace dravon_converter {
namespace {

namespace fs = std::filesystem;
namespace json = tavik::json;

using testing::GlbFile;

// A square of 100 units in the plane y = -50. Its offsets in x, y and z differ, so the scale and
// the sign changes can be read off vertex 0: (100, -50, 20) becomes (1, 0.5, -0.2).
reader::MeshBlock quad_model() {
    reader::MeshBlock block;
    block.vertices = {{{100, -50, 20}, {0, -1, 0}}, {{200, -50, 20}, {0, -1, 0}}, {{200, -50, 120}, {0, -1, 0}},
                      {{100, -50, 120}, {0, -1, 0}}};
    reader::LegacyPolygon quad;
    quad.flags = reader::polygon_flag_quad;
    quad.indices = {0, 1, 2, 3};
    // The first colour has a top byte of 0, which would make the vertex invisible if it were read
    // as alpha. Its green byte 0x80 shows whether sRGB is converted to linear, since 0 and 0xFF
    // look the same either way.
    quad.colors = {0x00FF8000, 0xFFFFFFFF, 0xFF000000, 0xFF808080};
    reader::LegacyPolygon broken;
    broken.indices = {0, 1, 9, 0};  // no vertex 9: skipped
    block.polygons = {quad, broken};
    return block;
}

// 256 × 128, black but for the lightning strips, the laser column and one white spark cell.
void write_effect_page(const fs::path& gfx, std::uint32_t width = 256, std::uint32_t height = 128) {
    std::vector<std::array<std::uint8_t, 3>> rgb(std::size_t{width} * height, {0, 0, 0});
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            auto& p = rgb[std::size_t{y} * width + x];
            // Seven columns by fifteen rows, with three different channels so that each can be
            // followed through the conversion. On the 64 x 32 page neither condition is met and
            // the page stays black.
            if (x >= 209 && x <= 215 && y >= 33 && y <= 47) p = {100, 50, 25};
            if (x >= 192 && x < 208 && y < 16) p = {200, 200, 200};
        }
    }
    // Stored in upper case but looked up as gfx/fxpage1.bmp, so the search must ignore case.
    testing::bmp_file(width, height, rgb).write(gfx / "FXPAGE1.BMP");
}

// Sets up a game folder with the three model files and no effect page. A test that needs the page
// calls write_effect_page before run(), and run() may be called again after the folder has
// changed.
class WeaponModels : public ::testing::Test {
protected:
    WeaponModels() {
        settings.scale = 0.01f;
        const std::vector<reader::MeshBlock> lods = {quad_model()};
        for (const char* name : {"FIREWORK.M", "ball.m", "wbomb.m"}) testing::model_file(lods).write(models / name);
        fs::create_directories(gfx);
    }

    // messages is replaced on each call, so a test that runs twice sees those of the latest run
    // alone. They are collected after a failed step too.
    tavik::Status run() {
        auto [reporter, receiver] = make_reporter();
        auto status = Converter::weapon_models(settings, reporter);
        messages = testing::drain(receiver);
        return status;
    }
    fs::path out(std::string_view name) const { return settings.assets_dir / "models" / name; }

    // Members are initialised in this order, before the constructor body. settings, models and gfx
    // are built from dir, so dir has to stay first.
    fs::path dir = testing::scratch_dir();
    ConvertSettings settings = ConvertSettings::from_game(dir / "game", dir / "project");
    fs::path models = dir / "game" / "Models";
    fs::path gfx = dir / "game" / "GFX";
    std::vector<ReportMessage> messages;
};

TEST_F(WeaponModels, LegacyModelsBecomeUnlitColouredModels) {
    write_effect_page(gfx);
    ASSERT_TRUE(run().ok());
    EXPECT_TRUE(testing::texts_of(messages, MessageKind::Warning).empty());
    const auto infos = testing::texts_of(messages, MessageKind::Info);
    // The count is that of the source file: the polygon with the bad index is included here
    // although the mesh leaves it out.
    EXPECT_NE(std::find(infos.begin(), infos.end(), "  firework.m: 2 polygons --> firework.glb"), infos.end());

    const GlbFile firework(out("firework.glb"));
    EXPECT_EQ(*firework.at("nodes", 0).find("name")->as_string(), "firework");
    // Compared as a whole, so an additional extra fails as well as a missing one.
    EXPECT_EQ(*firework.at("nodes", 0).find("extras"),
              json::Value(json::Object{{"tavik_camera_collision", false}, {"tavik_collision", false}}));
    const json::Object& primitive = *(*firework.at("meshes", 0).find("primitives")->as_array())[0].as_object();
    const json::Object& attributes = *primitive.find("attributes")->as_object();
    const auto positions = firework.floats(*attributes.find("POSITION")->as_u64());
    ASSERT_EQ(positions.size(), 12u);  // the broken triangle is left out
    EXPECT_FLOAT_EQ(positions[0], 1.0f);
    EXPECT_FLOAT_EQ(positions[1], 0.5f);
    EXPECT_FLOAT_EQ(positions[2], -0.2f);
    const auto colours = firework.floats(*attributes.find("COLOR_0")->as_u64());
    EXPECT_FLOAT_EQ(colours[0], 1.0f);
    // 0x80 is 128 / 255 = 0.502 in sRGB, which is 0.2159 in linear light, the form glTF expects
    // for vertex colours.
    EXPECT_NEAR(colours[1], 0.2159f, 1e-4f);
    EXPECT_FLOAT_EQ(colours[2], 0.0f);
    EXPECT_FLOAT_EQ(colours[3], 1.0f);  // the colour word's top byte is not alpha
    const auto indices = firework.values<std::uint32_t>(*primitive.find("indices")->as_u64());
    // The quad is split into a fan from vertex 0, with the last two corners of each triangle
    // exchanged: 0, 1, 2 is written as 0, 2, 1 and 0, 2, 3 as 0, 3, 2.
    EXPECT_EQ(indices, (std::vector<std::uint32_t>{0, 2, 1, 0, 3, 2}));
    // glTF reads a missing alphaMode as OPAQUE.
    EXPECT_EQ(firework.at("materials", 0).find("alphaMode"), nullptr);

    const GlbFile putty(out("putty_bomb.glb"));
    const json::Object& blended = putty.at("materials", 0);
    EXPECT_EQ(*blended.find("alphaMode")->as_string(), "BLEND");
    EXPECT_EQ(*blended.find("doubleSided")->as_bool(), true);
    EXPECT_EQ(*(*blended.find("pbrMetallicRoughness")->as_object()->find("baseColorFactor")->as_array())[3].as_f64(),
              0.44999998807907104);

    const GlbFile bearing(out("ball_bearing.glb"));
    const auto grey = bearing.floats(2);  // POSITION, NORMAL, COLOR_0
    // Four floats per vertex, red to alpha. The source models all carry the coloured quad, so one
    // uniform grey shows that the colours were replaced and not passed on.
    for (std::size_t i = 0; i < grey.size(); i += 4) {
        EXPECT_EQ((std::vector<float>(grey.begin() + i, grey.begin() + i + 4)), (std::vector<float>{0.45f, 0.45f, 0.47f, 1.0f}));
    }
    // glTF reads a missing doubleSided as false.
    EXPECT_EQ(bearing.at("materials", 0).find("doubleSided"), nullptr);

    const GlbFile burst(out("burst.glb"));
    const auto spark_positions = burst.floats(0);
    ASSERT_EQ(spark_positions.size(), 192u * 3);
    // Spark 0's outer end: its direction (0.2857, 0.9583, 0) plus half its width across.
    EXPECT_NEAR((spark_positions[6] + spark_positions[9]) / 2, 0.2857f, 1e-4f);
    // Vertices 2 and 3 are the corners of the outer end, so their mean cancels the width and
    // leaves the end point. It lies at distance 1 from the origin, since the squares of 0.2857 and
    // 0.9583 add up to 1.
    EXPECT_NEAR((spark_positions[7] + spark_positions[10]) / 2, 0.9583f, 1e-4f);
    EXPECT_NEAR((spark_positions[8] + spark_positions[11]) / 2, 0.0f, 1e-4f);
    EXPECT_EQ(burst.at("materials", 0).find("emissiveFactor")->as_array()->size(), 3u);
}

TEST_F(WeaponModels, EffectModelsTakeTheirPageRegions) {
    write_effect_page(gfx);
    ASSERT_TRUE(run().ok());
    // The strip's (100, 50, 25) with its largest channel moved into alpha; black goes transparent.
    const texture::RgbaPicture strip = GlbFile(out("lightning.glb")).image(0);
    // The strip is 7 columns by 15 rows on the page and 15 by 7 here, because it is turned on its
    // side.
    ASSERT_EQ(strip.width, 15u);
    ASSERT_EQ(strip.height, 7u);
    // Alpha takes the largest channel, 100, and the colour is divided by it: 50 * 255 / 100 =
    // 127.5 and 25 * 255 / 100 = 63.75, both cut down and not rounded, give 127 and 63.
    EXPECT_EQ((std::vector<std::uint8_t>(strip.pixel(3, 2), strip.pixel(3, 2) + 4)),
              (std::vector<std::uint8_t>{255, 127, 63, 100}));
    // Cut from an area the page leaves black. The largest channel is 0 there, so no division is
    // possible and the pixel has to come out as zeros.
    const texture::RgbaPicture black = GlbFile(out("lightning_blue.glb")).image(0);
    EXPECT_EQ((std::vector<std::uint8_t>(black.pixel(0, 0), black.pixel(0, 0) + 4)),
              (std::vector<std::uint8_t>{0, 0, 0, 0}));

    const GlbFile sprite(out("shock_sprite.glb"));
    EXPECT_EQ(sprite.image(0).width, 64u);
    const json::Object& material = sprite.at("materials", 0);
    // Core glTF has no additive blend mode, so the request travels as an extra on the material.
    EXPECT_EQ(*material.find("extras"), json::Value(json::Object{{dravon_extras::blend, "additive"}}));
    EXPECT_NE(material.find("extensions")->as_object()->find("KHR_materials_emissive_strength"), nullptr);

    // The file is read once into t because both iterators must belong to the same string; two
    // calls of read_file would give iterators into two strings.
    const auto sparks = texture::decode_picture_rgba(
        [&] { const auto t = testing::read_file(out("sparks.png")); return std::vector<std::uint8_t>(t.begin(), t.end()); }());
    ASSERT_TRUE(sparks.ok());
    // This pixel and the next one checked both lie in the cell painted 200. Near the middle it
    // stays opaque, while the corner is cleared, so the mask goes by position in the cell and not
    // by brightness.
    EXPECT_EQ((std::vector<std::uint8_t>(sparks->pixel(199, 7), sparks->pixel(199, 7) + 4)),
              (std::vector<std::uint8_t>{200, 200, 200, 255}));
    EXPECT_EQ((std::vector<std::uint8_t>(sparks->pixel(192, 0), sparks->pixel(192, 0) + 4)),
              (std::vector<std::uint8_t>{0, 0, 0, 0}));
    EXPECT_TRUE(fs::exists(out("fxpage1.png")));

    // The test creates no level folder, so the writer has to make it.
    const fs::path laser = dir / "level" / "laser.glb";
    ASSERT_TRUE(effects::write_laser_glb(laser, settings.game_dir, make_reporter().first).ok());
    // The 16 pixels of width are rows 32 to 47 of a single page column.
    EXPECT_EQ(GlbFile(laser).image(0).width, 16u);
}

// The models are converted in a fixed order and the first failure ends the step. Files written
// before it remain, and nothing that comes later is started, not even the effects that do not use
// the missing model.
TEST_F(WeaponModels, AMissingModelEndsTheStepThere) {
    fs::remove(models / "wbomb.m");
    const auto status = run();
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().to_string(), "models/wbomb.m missing");
    EXPECT_TRUE(fs::exists(out("firework.glb")));
    EXPECT_TRUE(fs::exists(out("putty_bomb.glb")));
    for (const char* later : {"water_balloon.glb", "ball_bearing.glb", "burst.glb", "lightning.glb", "sparks.png"}) {
        EXPECT_FALSE(fs::exists(out(later))) << later;
    }
}

// Without a page, and with a page too small for the fixed regions, every effect
// model still comes out, with the plain beam texture and a warning each.
TEST_F(WeaponModels, AMissingOrSmallPageGivesPlainEffects) {
    ASSERT_TRUE(run().ok());
    // Lightning is named twice because two models use it, lightning.glb and lightning_blue.glb,
    // and each falls back by itself.
    EXPECT_EQ(testing::texts_of(messages, MessageKind::Warning),
              (std::vector<std::string>{"  lightning: gfx/fxpage1.bmp: missing - a plain beam",
                                        "  lightning: gfx/fxpage1.bmp: missing - a plain beam",
                                        "  sprite: gfx/fxpage1.bmp: missing - a plain one",
                                        "  skins: gfx/fxpage1.bmp: missing - plain skins"}));
    const texture::RgbaPicture plain = GlbFile(out("shock_sprite.glb")).image(0);
    EXPECT_EQ(plain.width, 16u);
    EXPECT_EQ(plain.height, 2u);
    EXPECT_EQ((std::vector<std::uint8_t>(plain.pixel(0, 0), plain.pixel(0, 0) + 4)),
              (std::vector<std::uint8_t>{255, 0, 0, 255}));  // stays opaque after the additive rule
    EXPECT_FALSE(fs::exists(out("fxpage1.png")));

    write_effect_page(gfx, 64, 32);
    ASSERT_TRUE(run().ok());
    const auto warnings = testing::texts_of(messages, MessageKind::Warning);
    // Three warnings, not four: the page can be read now, so the skins need no fallback, and only
    // the two lightning models and the sprite do.
    ASSERT_EQ(warnings.size(), 3u);
    EXPECT_EQ(warnings[0],
              "  lightning: gfx/fxpage1.bmp: the page is 64 x 32 pixels, too small for columns 209 to 215 of rows 33 to 47 "
              "- a plain beam");
    // The square would start at row 64, below the last of the 32 rows.
    EXPECT_EQ(warnings[2],
              "  sprite: gfx/fxpage1.bmp: the page is 64 x 32 pixels, too small for the square at (0, 64) - a plain one");
    EXPECT_TRUE(fs::exists(out("sparks.png")));  // its cells are clipped to the page
    auto [reporter, receiver] = make_reporter();
    // The laser is written by its own call and checks its own column. A page that is too small
    // gives a warning and a plain beam, while the status stays ok.
    ASSERT_TRUE(effects::write_laser_glb(dir / "laser.glb", settings.game_dir, reporter).ok());
    EXPECT_EQ(testing::texts_of(testing::drain(receiver), MessageKind::Warning),
              std::vector<std::string>{
                  "  laser: gfx/fxpage1.bmp: the page is 64 x 32 pixels, too small for column 230 of rows 32 to 47 - a plain red beam"});
}

TEST(EffectMeshes, PlainBeamAndUpNormals) {
    const auto picture = texture::decode_picture_rgba(effects::plain_beam_png()).value();
    // Alpha is 15 at the edge column and 239 at column 7, next to the middle of the 16, while the
    // colour goes from pure red to a paler tone. The beam is thus soft at the side and bright
    // inside.
    EXPECT_EQ((std::vector<std::uint8_t>(picture.pixel(0, 1), picture.pixel(0, 1) + 4)),
              (std::vector<std::uint8_t>{255, 0, 0, 15}));
    EXPECT_EQ((std::vector<std::uint8_t>(picture.pixel(7, 0), picture.pixel(7, 0) + 4)),
              (std::vector<std::uint8_t>{255, 140, 112, 239}));
    // Three floats per vertex, pointing along +y: 2 vertices give 6 floats.
    EXPECT_EQ(effects::up_normals(2), (std::vector<float>{0, 1, 0, 0, 1, 0}));
}

}  // namespace
}  // namespace dravon_converter
