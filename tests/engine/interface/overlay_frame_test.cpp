// The engine's overlay in the frame, read back from screenshots of the real
// shell: what a hook adds lies over the scene and beneath the GUI windows, and
// the next frame starts with an empty overlay.

#include <gtest/gtest.h>
#include <imgui.h>
#include <stb_image.h>

#include <array>

#include "engine/helper/scratch_folder.hpp"
#include "engine/interface/started_shell.hpp"

namespace tavik {
namespace {

// Adds light to the whole frame while `glow` is set, under a small GUI window at the top left.
class GlowHooks : public GameHooks {
public:
    void ui(Engine& engine, GuiArea&) override {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(24, 24));
        ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(0, 0, 0, 1));
        ImGui::Begin("cover", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoInputs);
        ImGui::End();
        ImGui::PopStyleColor();
        if (!glow) return;
        const overlay::Rgba additive(100, 0, 0, 0);
        const std::array<overlay::OverlayVertex, 4> v{{{{0, 0}, {0, 0}, additive},
                                                       {{64, 0}, {0, 0}, additive},
                                                       {{0, 64}, {0, 0}, additive},
                                                       {{64, 64}, {0, 0}, additive}}};
        const std::array<std::uint32_t, 6> i{0, 1, 2, 2, 1, 3};
        engine.overlay().add_mesh({}, v, i);
        engine.request_screenshot();
    }
    bool glow = true;
};

struct Shot {
    std::vector<unsigned char> rgb;
    int red(int x, int y) const { return rgb[std::size_t(3 * (y * 64 + x))]; }
    int blue(int x, int y) const { return rgb[std::size_t(3 * (y * 64 + x) + 2)]; }
};

Shot read_screenshot() {
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = stbi_load("data/screenshot.png", &width, &height, &channels, 3);
    if (pixels == nullptr || width != 64 || height != 64) {
        ADD_FAILURE() << "no 64x64 screenshot";
        if (pixels) stbi_image_free(pixels);
        return {std::vector<unsigned char>(64 * 64 * 3)};
    }
    Shot shot{std::vector<unsigned char>(pixels, pixels + 64 * 64 * 3)};
    stbi_image_free(pixels);
    return shot;
}

TEST(OverlayFrame, TheOverlayLiesOverTheSceneBeneathTheGuiAndLastsOneFrame) {
    const testing_support::WorkingFolder working(testing_support::scratch_folder("overlay_frame_test"));
    testing_support::StartedShell shell(testing_support::small_run());
    auto made = std::make_unique<GlowHooks>();
    GlowHooks& hooks = *made;
    shell.app->set_builtin_app(std::move(made));
    // The shell's scene settles first (its pictures load in the background), so
    // that two frames differ by the overlay alone.
    hooks.glow = false;
    auto plain_frame = [&] {
        shell.app->engine().request_screenshot();
        shell.app->frame_step();
        return read_screenshot();
    };
    Shot before = plain_frame();
    for (int frame = 0; frame < 30; ++frame) {
        const Shot next = plain_frame();
        const bool settled = next.rgb == before.rgb;
        before = next;
        if (settled) break;
    }

    hooks.glow = true;
    shell.app->frame_step();
    const Shot glowing = read_screenshot();
    // The next frame adds nothing: the overlay of the last one is gone.
    hooks.glow = false;
    const Shot plain = plain_frame();
    EXPECT_EQ(plain.rgb, before.rgb) << "the scene did not settle";

    // Over the scene the light is added; beneath the GUI window it is covered.
    EXPECT_LT(plain.red(40, 40), 150) << "the scene leaves room for the light";
    EXPECT_NEAR(glowing.red(40, 40) - plain.red(40, 40), 100, 2);
    EXPECT_NEAR(glowing.red(5, 5), plain.red(5, 5), 1);
    EXPECT_LT(glowing.red(5, 5), 30);
}

// Draws a red-and-blue GUI texture of two texels over the frame, stretched: the
// top half registered with nearest filtering, the bottom half with linear.
class StretchedTextureHooks : public GameHooks {
public:
    void ui(Engine& engine, GuiArea&) override {
        const image::Image picture{image::PixelKind::Rgba8, 2, 1, {255, 0, 0, 255, /**/ 0, 0, 255, 255}};
        auto nearest = engine.register_gui_texture("stripes nearest", picture, {.filter = GuiTextureFilter::Nearest});
        auto linear = engine.register_gui_texture("stripes linear", picture, {.filter = GuiTextureFilter::Linear});
        ASSERT_TRUE(nearest && linear);
        const overlay::Rgba white(255, 255, 255, 255);
        auto band = [&](const GuiTexture& texture, float top) {
            const std::array<overlay::OverlayVertex, 4> v{{{{0, top}, {0, 0}, white},
                                                           {{64, top}, {1, 0}, white},
                                                           {{0, top + 32}, {0, 1}, white},
                                                           {{64, top + 32}, {1, 1}, white}}};
            const std::array<std::uint32_t, 6> i{0, 1, 2, 2, 1, 3};
            engine.overlay().add_mesh(texture.overlay_texture(), v, i);
        };
        band(*nearest, 0);
        band(*linear, 32);
        engine.request_screenshot();
    }
};

TEST(OverlayFrame, AGuiTextureIsSampledAsItWasRegistered) {
    const testing_support::WorkingFolder working(testing_support::scratch_folder("overlay_frame_test"));
    testing_support::StartedShell shell(testing_support::small_run());
    shell.app->set_builtin_app(std::make_unique<StretchedTextureHooks>());
    shell.app->frame_step();
    const Shot shot = read_screenshot();
    // Just left of the middle: all red with nearest texels, a blend of both with linear ones.
    EXPECT_EQ(shot.red(30, 10), 255);
    EXPECT_EQ(shot.blue(30, 10), 0);
    EXPECT_NEAR(shot.red(30, 50), 139, 12);
    EXPECT_NEAR(shot.blue(30, 50), 116, 12);
}

}  // namespace
}  // namespace tavik
