/*
 * Checks how shared bitmaps become PNGs: environment maps, HUD pages with font and menu icons, and
 * loading screens, plus the pixel rules for clearing black and whitening a font. Each file test
 * fills a scratch game folder with single-colour bitmaps, runs one conversion step through
 * run_step, then reads the written PNGs back and compares pixels. The tests run a step several
 * times over the same folders, so output from an earlier run is still there when a later one
 * starts. Mixed-case file names in the fixtures check that sources are found whatever their case.
 */
#include "convert/shared_pictures.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "convert/texture.hpp"
#include "converter/dravon/fixture_builder.hpp"
#include "converter/test_support.hpp"

namespace dravon_converter::texture {
namespace {

using Rgb = std::array<std::uint8_t, 3>;
using Rgba = std::array<std::uint8_t, 4>;
using testing::bmp_file;
using testing::drain;
using testing::scratch_dir;
using testing::texts_of;

Rgba at(const RgbaPicture& picture, std::uint32_t x, std::uint32_t y) {
    const std::uint8_t* p = picture.pixel(x, y);
    return {p[0], p[1], p[2], p[3]};
}

RgbaPicture row_of(const std::vector<Rgb>& colours) {
    RgbaPicture picture = RgbaPicture::filled(static_cast<std::uint32_t>(colours.size()), 1, {0, 0, 0, 255});
    // Three bytes are copied per pixel, so the alpha of 255 from the fill stays and every test row
    // starts opaque.
    for (std::uint32_t x = 0; x < picture.width; ++x) std::copy(colours[x].begin(), colours[x].end(), picture.pixel(x, 0));
    return picture;
}

void write_bmp(const std::filesystem::path& path, std::uint32_t width, std::uint32_t height, Rgb colour) {
    // Widening the first factor makes the multiplication run in size_t rather than 32 bits.
    bmp_file(width, height, std::vector<Rgb>(std::size_t{width} * height, colour)).write(path);
}

// Decodes the PNG from disk, so pixel checks cover the encoder as well as the conversion. A failed
// read is recorded with its error text and yields an empty picture.
RgbaPicture written(const std::filesystem::path& path) {
    auto picture = read_picture(path);
    EXPECT_TRUE(picture.ok()) << picture.error().to_string();
    return picture.ok() ? std::move(picture).value() : RgbaPicture{};
}

struct StepRun {
    tavik::Status status;
    std::vector<ReportMessage> messages;
};

// Step is any callable taking the settings and a reporter and returning a status. A failing step
// still hands back its messages, so a test can check both.
template <typename Step>
StepRun run_step(Step step, const ConvertSettings& settings) {
    auto [reporter, receiver] = make_reporter();
    StepRun result{step(settings, reporter), {}};
    // Draining comes after the step has returned, so the messages hold everything it reported.
    result.messages = drain(receiver);
    return result;
}

// Runs the rules on one-pixel-high rows, where distance from the black pixel is simply x. Cleared
// pixels keep their colour and lose their alpha, while faded edge pixels double their channels and
// become partly transparent.
TEST(HudPageRules, BlackAndNearbyDarkGreyClearAndEdgesFade) {
    const Rgb black{0, 0, 0};
    const Rgb grey{12, 14, 13};
    const Rgb white{255, 255, 255};
    struct Case {
        // Printed on a mismatch, together with x, to tell which rule broke.
        const char* what;
        std::vector<Rgb> row;
        std::vector<Rgba> expected;
    };
    const Case cases[] = {
        {"dark grey within two steps of black clears; the third stays and fades as an edge",
         {black, grey, grey, grey, white},
         {{0, 0, 0, 0}, {12, 14, 13, 0}, {12, 14, 13, 0}, {24, 28, 26, 32}, {255, 255, 255, 255}}},
        {"a spread of 4 is not dark grey",
         {black, {12, 16, 13}, white},
         {{0, 0, 0, 0}, {24, 32, 26, 36}, {255, 255, 255, 255}}},
        {"two rings of dark edge pixels fade, one per pass",
         {black, {55, 55, 55}, {55, 55, 55}, {55, 55, 55}},
         {{0, 0, 0, 0}, {110, 110, 110, 127}, {110, 110, 110, 127}, {55, 55, 55, 255}}},
        {"an edge pixel as bright as 110 stays",
         {black, {110, 0, 0}, {40, 40, 40}},
         {{0, 0, 0, 0}, {110, 0, 0, 255}, {40, 40, 40, 255}}},
    };
    for (const Case& c : cases) {
        RgbaPicture picture = row_of(c.row);
        clear_black_background(picture);
        // Row and expected list must be equally long, because x indexes both.
        for (std::uint32_t x = 0; x < picture.width; ++x) EXPECT_EQ(at(picture, x, 0), c.expected[x]) << c.what << ", x " << x;
    }

    // Whitening moves brightness into alpha: the strongest channel, 200, becomes the opacity and
    // the colour turns white. Black therefore ends fully transparent.
    RgbaPicture font = row_of({{10, 200, 30}, black});
    whiten_font(font);
    EXPECT_EQ(at(font, 0, 0), (Rgba{255, 255, 255, 200}));
    EXPECT_EQ(at(font, 1, 0), (Rgba{255, 255, 255, 0}));
}

TEST(SharedPictures, EnvMapsBecomeRgbPngsAndAMissingOneEndsTheStep) {
    const auto dir = scratch_dir();
    const auto settings = ConvertSettings::from_game(dir / "game", dir / "project");
    write_bmp(dir / "game/GFX/EnvStill.BMP", 2, 2, {9, 80, 200});
    write_bmp(dir / "game/GFX/envfront.bmp", 2, 2, {1, 2, 3});
    // The still map is converted before the rolling one is looked for, so this failing run leaves
    // one finished PNG behind.
    const StepRun missing = run_step(convert_env_maps, settings);
    ASSERT_FALSE(missing.status.ok());
    // The message names the path in lower case, not in the spelling used on disk.
    EXPECT_EQ(missing.status.error().message(), "gfx/envroll.bmp missing");
    // What was written before the missing file stays.
    EXPECT_EQ(at(written(settings.assets_dir / "gfx/envstill.png"), 1, 1), (Rgba{9, 80, 200, 255}));

    write_bmp(dir / "game/GFX/envroll.bmp", 2, 2, {4, 5, 6});
    const StepRun whole = run_step(convert_env_maps, settings);
    ASSERT_TRUE(whole.status.ok()) << whole.status.error().to_string();
    for (const char* name : {"envstill", "envroll", "envfront"}) {
        const auto png = testing::read_file(settings.assets_dir / "gfx" / (std::string(name) + ".png"));
        // Guards the index below. Byte 25 follows 8 signature bytes, 8 of chunk length and type, 8
        // of width and height, and 1 of bit depth.
        ASSERT_GT(png.size(), 25u);
        EXPECT_EQ(png[25], 2) << name;  // PNG colour type 2: RGB
    }
    EXPECT_EQ(texts_of(whole.messages, MessageKind::Info).size(), 6u);  // three reads, three writes

    // A bitmap cut short is refused with its path, not filled in.
    auto cut = bmp_file(4, 4, std::vector<Rgb>(16, Rgb{5, 5, 5}));
    cut.truncate(60);
    // Replaces the good bitmap of the previous run under the same name.
    cut.write(dir / "game/GFX/envroll.bmp");
    const StepRun broken = run_step(convert_env_maps, settings);
    ASSERT_FALSE(broken.status.ok());
    EXPECT_NE(broken.status.error().to_string().find("envroll.bmp"), std::string::npos);
    // The refused bitmap does not touch the PNG of the earlier successful run, which still shows
    // 4, 5, 6.
    EXPECT_EQ(at(written(settings.assets_dir / "gfx/envroll.png"), 0, 0), (Rgba{4, 5, 6, 255}));
}

TEST(SharedPictures, HudPagesTakeTheProjectFontOrWhitenTheLegacyOneAndMakeTheMenuIcons) {
    const auto dir = scratch_dir();
    const auto settings = ConvertSettings::from_game(dir / "game", dir / "project");
    write_bmp(dir / "game/gfx/FONT.bmp", 2, 2, {0, 90, 40});
    // An entirely black page, so its output must be fully transparent.
    write_bmp(dir / "game/gfx/fxpage2.bmp", 2, 2, {0, 0, 0});
    // The HUD's sprites come from the sprite page that the levels' page 23 is, not page 29's file.
    write_bmp(dir / "game/gfx/Sprites.bmp", 2, 2, {200, 100, 50});
    // Present as a decoy: its PNG must not appear after the run.
    write_bmp(dir / "game/gfx/fxpage3.bmp", 2, 2, {1, 2, 3});

    const StepRun legacy_font = run_step(convert_hud_pages, settings);
    ASSERT_TRUE(legacy_font.status.ok()) << legacy_font.status.error().to_string();
    EXPECT_EQ(at(written(settings.assets_dir / "gfx/font.png"), 0, 0), (Rgba{255, 255, 255, 90}));
    EXPECT_EQ(at(written(settings.assets_dir / "gfx/fxpage2.png"), 1, 1), (Rgba{0, 0, 0, 0}));
    EXPECT_EQ(at(written(settings.assets_dir / "gfx/sprites.png"), 1, 1), (Rgba{200, 100, 50, 255}));
    EXPECT_FALSE(std::filesystem::exists(settings.assets_dir / "gfx/fxpage3.png"));
    // Missing title icons are a warning and the step still succeeds, unlike the missing sprite
    // page at the end of this test.
    EXPECT_EQ(texts_of(legacy_font.messages, MessageKind::Warning),
              (std::vector<std::string>{"  levels/frontend/frontendf.bmp missing - the menu has no title icons"}));

    // The content is plain text, not a picture. Finding it unchanged in the output shows that the
    // project's font is copied byte for byte, without decoding or whitening.
    testing::write_file(dir / "project/ui/font.png", "the project's own font");
    write_bmp(dir / "game/Levels/FrontEnd/FrontEndF.bmp", 1, 1, {100, 50, 0});
    std::filesystem::remove(dir / "game/gfx/FONT.bmp");  // not needed any more
    const StepRun own_font = run_step(convert_hud_pages, settings);
    ASSERT_TRUE(own_font.status.ok()) << own_font.status.error().to_string();
    EXPECT_EQ(testing::read_file(settings.assets_dir / "gfx/font.png"), "the project's own font");
    // The brightest channel, 100, becomes alpha and the colour is scaled up to full strength: 100
    // * 255 / 100 = 255, and 50 * 255 / 100 = 127 after truncation.
    EXPECT_EQ(at(written(settings.assets_dir / "gfx/menu_icons.png"), 0, 0), (Rgba{255, 127, 0, 100}));
    EXPECT_TRUE(texts_of(own_font.messages, MessageKind::Warning).empty());

    std::filesystem::remove(dir / "game/gfx/Sprites.bmp");
    const StepRun missing = run_step(convert_hud_pages, settings);
    ASSERT_FALSE(missing.status.ok());
    EXPECT_EQ(missing.status.error().message(), "gfx/sprites.bmp missing");
}

TEST(SharedPictures, LoadingScreensTileFourQuartersAndAMissingTileWritesNeither) {
    const auto dir = scratch_dir();
    const auto settings = ConvertSettings::from_game(dir / "game", dir / "project");
    // One colour per quarter, in the order top left, top right, bottom left, bottom right.
    const Rgb colours[] = {{10, 0, 0}, {0, 20, 0}, {0, 0, 30}, {40, 40, 40}};
    for (std::uint32_t i = 1; i <= 4; ++i) {
        write_bmp(dir / "game/gfx" / fmt::format("LoadFront{}.bmp", i), 256, 256, colours[i - 1]);
    }
    write_bmp(dir / "game/gfx/loadlevel1.bmp", 300, 10, {1, 1, 1});  // runs into the next quarter
    write_bmp(dir / "game/gfx/loadlevel2.bmp", 300, 300, {2, 2, 2});  // cut at the canvas edge
    write_bmp(dir / "game/gfx/loadlevel4.bmp", 4, 4, {4, 4, 4});

    const StepRun missing = run_step(convert_loading_screens, settings);
    ASSERT_FALSE(missing.status.ok());
    EXPECT_EQ(missing.status.error().message(), "gfx/loadlevel3.bmp missing");
    EXPECT_FALSE(std::filesystem::exists(settings.assets_dir / "gfx/loading_level.png"));
    // All four front tiles exist, yet that screen is absent too: one missing level tile holds back
    // both outputs.
    EXPECT_FALSE(std::filesystem::exists(settings.assets_dir / "gfx/loading_front.png"));

    write_bmp(dir / "game/gfx/loadlevel3.bmp", 2, 2, {3, 3, 3});
    const StepRun whole = run_step(convert_loading_screens, settings);
    ASSERT_TRUE(whole.status.ok()) << whole.status.error().to_string();
    const RgbaPicture level = written(settings.assets_dir / "gfx/loading_level.png");
    ASSERT_EQ(level.width, 512u);
    ASSERT_EQ(level.height, 512u);
    EXPECT_EQ(at(level, 0, 0), (Rgba{1, 1, 1, 255}));
    // Tile 2 starts at x 256 and is 300 high, so columns past 511 are cut while its rows run down
    // to 299. This is the last pixel it reaches.
    EXPECT_EQ(at(level, 511, 299), (Rgba{2, 2, 2, 255}));  // tile 2 drawn over tile 1's overhang
    EXPECT_EQ(at(level, 0, 256), (Rgba{3, 3, 3, 255}));
    EXPECT_EQ(at(level, 2, 256), (Rgba{0, 0, 0, 255}));  // canvas black where no tile reaches
    // Tile 4 starts at 256, 256 and is 4 pixels wide, so this is its far corner. Tile 2 reaches
    // here as well, which makes the result depend on tile 4 being drawn later.
    EXPECT_EQ(at(level, 259, 259), (Rgba{4, 4, 4, 255}));
    const RgbaPicture front = written(settings.assets_dir / "gfx/loading_front.png");
    // These four samples sit at the seams and outer corners, so a quarter that is swapped or
    // shifted by one pixel shows up.
    EXPECT_EQ(at(front, 255, 255), (Rgba{10, 0, 0, 255}));
    EXPECT_EQ(at(front, 256, 0), (Rgba{0, 20, 0, 255}));
    EXPECT_EQ(at(front, 0, 511), (Rgba{0, 0, 30, 255}));
    EXPECT_EQ(at(front, 511, 511), (Rgba{40, 40, 40, 255}));
}

}  // namespace
}  // namespace dravon_converter::texture
