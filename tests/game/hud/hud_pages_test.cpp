// The HUD's pages and countdown models loaded from the converted assets through
// the real engine: a missing page leaves the race without a HUD after one
// warning, a missing countdown file leaves it without numbers, and text and
// countdown drawn on the loaded pages are read back from a screenshot.

#include "hud/hud_pages.hpp"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <optional>

#include "engine/helper/log_watch.hpp"
#include "engine/helper/scratch_folder.hpp"
#include "engine/interface/started_shell.hpp"
#include "game/helper/shell_screenshot.hpp"
#include "game/hud/countdown_file.hpp"
#include "helper/image.hpp"
#include "hud/countdown.hpp"
#include "hud/overlay2d.hpp"
#include "resources/resources.hpp"

namespace tavik_quil::hud {
namespace {

namespace fs = std::filesystem;
using tavik::LogLevel;
using tavik::testing_support::LogWatch;

constexpr int width = 640;
constexpr int height = 480;

// A page of 256 by 256 texels, clear but for one opaque white cell of the font's grid.
tavik::image::Image page_with_cell(int column, int row) {
    tavik::image::Image picture{tavik::image::PixelKind::Rgba8, 256, 256, std::vector<std::uint8_t>(256 * 256 * 4, 0)};
    for (int y = row * 16; y < row * 16 + 16; ++y)
        for (int x = column * 8; x < column * 8 + 8; ++x)
            std::fill_n(picture.bytes.begin() + (y * 256 + x) * 4, 4, std::uint8_t{255});
    return picture;
}

// Draws the HUD's text "A!" at the top left and, when asked, the start signal, on the pages it loads.
class PagesHooks : public tavik::GameHooks {
public:
    explicit PagesHooks(std::string asset_folder) : loader(std::move(asset_folder)) {}
    void ui(tavik::Engine& engine, tavik::GuiArea&) override {
        const HudPages* pages = loader.pages(engine);
        if (pages == nullptr || !draw) return;
        const glm::vec2 screen = engine.screen_size();
        Overlay2d overlay = Overlay2d::fitted({{0, 0}, screen}, pages->overlay_pages());
        overlay.draw_text(OverlayAnchor::Left, 16, 32, 8, 16, Rgba(255, 255, 255, 255), "A!");
        draw_countdown_model(overlay, pages->countdown_models.models[0], *countdown_pose(0.0, 0.5), false);
        std::move(overlay).paint_all(engine.overlay());
    }
    HudPageLoader loader;
    bool draw = true;
};

class HudPagesShell : public ::testing::Test {
protected:
    void SetUp() override {
        folder = tavik::testing_support::scratch_folder("hud_pages_test");
        // The screenshot goes to the working folder; the next test gets its own back.
        working.emplace(folder);
        tavik::resources::add_folder(folder.string());
        assets = (folder / "assets").generic_string();
        fs::create_directories(folder / "assets" / "gfx");
        options = tavik::testing_support::small_run();
        options.window_width = width;
        options.window_height = height;
    }
    void TearDown() override {
        tavik::resources::remove_folder(folder.string());
        working.reset();
    }

    void write_pages() {
        // 'A' (code 65) is the first glyph of the font's second row; '!' stays clear.
        ASSERT_TRUE(tavik::image::save(page_with_cell(0, 1), folder / "assets" / "gfx" / "font.png").ok());
        ASSERT_TRUE(tavik::image::save(page_with_cell(3, 3), folder / "assets" / "gfx" / "fxpage2.png").ok());
    }
    void write_countdown() {
        tavik::testing_support::write_file(folder / "assets" / "models" / "countdown.json",
                                           testing::sample_countdown_file());
    }
    std::size_t warnings_with(const LogWatch& watch, std::string_view text) const {
        const auto records = watch.since();
        return std::size_t(std::count_if(records.begin(), records.end(), [&](const tavik::LogRecord& r) {
            return r.level == LogLevel::Warning && r.message.find(text) != std::string::npos;
        }));
    }

    std::optional<tavik::testing_support::WorkingFolder> working;
    fs::path folder;
    std::string assets;
    tavik::RunOptions options;
};

TEST_F(HudPagesShell, AMissingFontWarnsOnceAndTheRaceRunsOnWithoutAHud) {
    write_countdown();
    LogWatch watch;
    tavik::testing_support::StartedShell shell(options);
    auto made = std::make_unique<PagesHooks>(assets);
    PagesHooks& hooks = *made;
    shell.app->set_builtin_app(std::move(made));
    for (int frame = 0; frame < 3; ++frame) shell.app->frame_step();

    EXPECT_TRUE(hooks.loader.failed());
    EXPECT_EQ(warnings_with(watch, "re-convert to get the HUD pages"), 1u);
    EXPECT_EQ(warnings_with(watch, "hud: " + assets + "/gfx/font.png: "), 1u);
    // Nothing of the HUD is looked at once a page failed, the countdown neither.
    EXPECT_EQ(warnings_with(watch, "countdown"), 0u);
    EXPECT_TRUE(shell.app->engine().overlay().empty());
}

TEST_F(HudPagesShell, AMissingCountdownFileWarnsAndLeavesTheNumbersOut) {
    write_pages();
    LogWatch watch;
    tavik::testing_support::StartedShell shell(options);
    HudPageLoader loader(assets);
    const HudPages* pages = loader.pages(shell.app->engine());
    ASSERT_NE(pages, nullptr);
    EXPECT_TRUE(pages->countdown_models.empty());
    EXPECT_EQ(pages->font_page.name(), "dravon_font");
    EXPECT_EQ(pages->effects_page.name(), "dravon_fxpage2");
    EXPECT_EQ(loader.pages(shell.app->engine()), pages);
    EXPECT_EQ(warnings_with(watch, "hud: " + assets + "/models/countdown.json missing - re-convert for the countdown numbers"), 1u);
    EXPECT_EQ(warnings_with(watch, "HUD pages"), 0u);
}

TEST_F(HudPagesShell, ABrokenPagePictureFailsLikeAMissingOne) {
    write_pages();
    tavik::testing_support::write_file(folder / "assets" / "gfx" / "fxpage2.png", "not a picture");
    LogWatch watch;
    tavik::testing_support::StartedShell shell(options);
    HudPageLoader loader(assets);
    EXPECT_EQ(loader.pages(shell.app->engine()), nullptr);
    EXPECT_EQ(warnings_with(watch, "hud: " + assets + "/gfx/fxpage2.png: "), 1u);
}

TEST_F(HudPagesShell, TextAndTheCountdownShowOnTheLoadedPages) {
    write_pages();
    write_countdown();
    LogWatch watch;
    tavik::testing_support::StartedShell shell(options);
    auto made = std::make_unique<PagesHooks>(assets);
    PagesHooks& hooks = *made;
    shell.app->set_builtin_app(std::move(made));
    const testing::ShellShot drawn = testing::shell_screenshot(*shell.app, width, height);
    hooks.draw = false;
    const testing::ShellShot plain = testing::shell_screenshot(*shell.app, width, height);
    EXPECT_EQ(warnings_with(watch, "hud: "), 0u);

    // 'A' covers its cell of 8 by 16 pixels at (16, 32) in white; the clear '!' beside it leaves the scene.
    for (const glm::ivec2 p : {glm::ivec2(16, 32), glm::ivec2(19, 40), glm::ivec2(23, 47)})
        EXPECT_EQ(drawn.at(p.x, p.y), glm::ivec3(255)) << p.x << ", " << p.y;
    EXPECT_EQ(drawn.at(27, 40), plain.at(27, 40));
    EXPECT_EQ(drawn.at(15, 40), plain.at(15, 40));
    EXPECT_EQ(drawn.at(19, 49), plain.at(19, 49));
    // The start signal: a green square 64 units across at depth 256, 160 pixels wide about the middle.
    EXPECT_EQ(drawn.at(320, 240), glm::ivec3(0, 255, 0));
    EXPECT_EQ(drawn.at(245, 165), glm::ivec3(0, 255, 0));
    EXPECT_EQ(drawn.at(235, 240), plain.at(235, 240));
    EXPECT_EQ(drawn.at(320, 325), plain.at(320, 325));
}

// The converter copies the project's own font picture unchanged as the HUD's
// font page, and every glyph's texture rectangle is taken on a 256 by 256 page:
// a shorter picture would stretch each glyph over rows of other glyphs.
TEST(ShippedFontPage, IsTheSquarePageTheTextIsLaidOutOn) {
    const fs::path font = fs::path(TAVIK_SOURCE_DIR) / "data/projects/tavik-quil/project/ui/font.png";
    int page_width = 0, page_height = 0, channels = 0;
    ASSERT_EQ(stbi_info(font.string().c_str(), &page_width, &page_height, &channels), 1) << font;
    EXPECT_EQ(page_width, 256);
    EXPECT_EQ(page_height, 256);
}

}  // namespace
}  // namespace tavik_quil::hud
