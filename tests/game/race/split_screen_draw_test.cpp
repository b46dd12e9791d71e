// Two players on the converted garden level: after the race start each
// player's camera draws its own half of the window. The race scene is drawn
// by the engine's scene renderer on a hidden window's GL context (software
// GL under xvfb-run) and the picture's pixels are read back.

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "app/app.hpp"
#include "app/level_visit.hpp"
#include "app/level_setup.hpp"
#include "game/race/garden_level.hpp"
#include "rendering/gpu/device.hpp"
#include "rendering/gpu/gl_context.hpp"
#include "rendering/render_state.hpp"
#include "rendering/scene_renderer.hpp"

namespace tavik_quil {
namespace {

constexpr std::uint32_t width = 128;
constexpr std::uint32_t height = 64;
constexpr std::uint32_t clear_bgra = 0xFFFF00FFu;  // magenta: red and blue full, green none

class SplitScreenOnGarden : public testing::GardenLevel {
protected:
    void SetUp() override {
        GardenLevel::SetUp();
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        tavik::gpu::GlContext::set_window_attributes();
        window = SDL_CreateWindow("split screen", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        auto created = tavik::gpu::GlContext::create(window);
        ASSERT_TRUE(created.ok()) << created.error().to_string();
        context = std::move(created).value();
        device = std::make_unique<tavik::gpu::Device>();
        scene_id = load_level();
    }
    void TearDown() override {
        device.reset();
        context.reset();
        if (window != nullptr) SDL_DestroyWindow(window);
        SDL_Quit();
        GardenLevel::TearDown();
    }

    // The race scene as the players' cameras show it.
    tavik::image::ReadbackImage draw() {
        tavik::Rendering rendering;
        rendering.ssao = false;
        rendering.clear_color = {1.0f, 0.0f, 1.0f};
        tavik::gpu::TextureDesc desc;
        desc.label = "split screen";
        desc.width = width;
        desc.height = height;
        desc.format = tavik::gpu::TextureFormat::Rgba8Unorm;
        desc.usage = tavik::gpu::TextureUsage::RenderAttachment | tavik::gpu::TextureUsage::CopySrc;
        const tavik::gpu::TextureHandle target = device->create_texture(desc);
        tavik::image::ReadbackImage picture;
        {
            auto locked = state.write();
            tavik::Scene* scene = locked->find_scene(scene_id);
            tavik::RenderState render_state(*device);
            tavik::SceneRenderer renderer(*device, rendering, scene->settings,
                                          tavik::SceneRendererOptions{.width = width, .height = height});
            renderer.update(*scene, rendering);
            tavik::Scene* scenes[] = {scene};
            render_state.update(*locked, scenes, renderer.draw_lists().materials);
            drawn_cameras = renderer.render_camera({target, {}, width, height}, *scene, render_state, 3).size();
            picture = device->read_texture(target);
        }
        device->destroy(target);
        return picture;
    }
    // The share of a half's pixels that show the scene rather than the clear colour.
    static float drawn_share(const tavik::image::ReadbackImage& picture, bool right_half) {
        std::size_t drawn = 0;
        const std::uint32_t from = right_half ? width / 2 : 0;
        for (std::uint32_t y = 0; y < height; ++y) {
            for (std::uint32_t x = from; x < from + width / 2; ++x) drawn += picture.at(x, y) != clear_bgra;
        }
        return static_cast<float>(drawn) / static_cast<float>(width / 2 * height);
    }

    SDL_Window* window = nullptr;
    std::unique_ptr<tavik::gpu::GlContext> context;
    std::unique_ptr<tavik::gpu::Device> device;
    std::uint32_t scene_id = 0;
    std::size_t drawn_cameras = 0;
};

TEST_F(SplitScreenOnGarden, EachPlayersCameraDrawsItsHalfOfTheWindow) {
    app::App game;
    app::RaceRequest request;
    request.car = "trolley";
    request.players = {{"Ann", "trolley"}, {"Bo", "rc_sedan"}};
    request.settings.cars = 2;
    request.settings.pickups = false;
    request.scene_id = scene_id;
    ASSERT_TRUE(app::level_setup(game.flow(), engine, request));
    ASSERT_TRUE(game.screens.race().has_value());
    for (int frame = 0; frame < 90; ++frame) {
        game.update(engine);
        step_scene(scene_id);
    }
    ASSERT_EQ(game.screens.race()->player_racers().size(), 2u);

    const tavik::image::ReadbackImage picture = draw();
    ASSERT_EQ(picture.width, width);
    EXPECT_EQ(drawn_cameras, 2u);
    EXPECT_GT(drawn_share(picture, false), 0.5f) << "the first player's half";
    EXPECT_GT(drawn_share(picture, true), 0.5f) << "the second player's half";
    // Each half sees from its own car: the two pictures differ.
    std::size_t different = 0;
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width / 2; ++x) different += picture.at(x, y) != picture.at(x + width / 2, y);
    }
    EXPECT_GT(different, width / 2 * height / 20);

    // The right half is the second player's camera's alone.
    ASSERT_EQ(game.screens.level_run()->camera_ids.size(), 1u);
    {
        auto scene = engine.scene(scene_id);
        for (tavik::Camera& camera : (*scene)->cameras) {
            if (camera.id == game.screens.level_run()->camera_ids.front()) camera.enabled = false;
        }
    }
    const tavik::image::ReadbackImage alone = draw();
    EXPECT_GT(drawn_share(alone, false), 0.5f);
    EXPECT_LT(drawn_share(alone, true), 0.01f);
}

}  // namespace
}  // namespace tavik_quil
