// The display settings and the menus' volumes put in force with the real App
// and engine: what a change asks of the engine and what it leaves, the F key
// with and without menus, and what goes back to the engine when the game stops.

#include "app/video_settings.hpp"

#include <gtest/gtest.h>

#include "app/app.hpp"
#include "engine/input/manual_clock.hpp"
#include "game/helper/game_keys.hpp"
#include "game/app/node_fixture.hpp"
#include "game/objects/objects_fixture.hpp"
#include "app/screen.hpp"
#include "menu/live_settings.hpp"

namespace tavik_quil::app {
namespace {

using tavik::input::Key;

class VideoSettings : public testing::LevelObjectsTest {
protected:
    VideoSettings() {
        app.app_name = "video-settings-test";  // the save is not read: nothing is stored
        auto s = state.write();
        s->settings.gpu_limits.max_samples = 8;
        s->settings.gpu_limits.max_texture_dimension_2d = 8192;
    }
    // The rendering changes asked since the last call, and those flags lowered.
    struct Asked {
        bool msaa = false;
        bool shadows = false;
        bool map_size = false;
    };
    Asked take_asked() {
        auto s = state.write();
        tavik::RenderingInForce& rendering = s->settings.rendering;
        const Asked asked{rendering.msaa_changed, rendering.shadow_changed, rendering.shadow_map_resolution_changed};
        rendering.msaa_changed = rendering.shadow_changed = rendering.shadow_map_resolution_changed = false;
        return asked;
    }
    tavik::Rendering in_force() { return state.read()->settings.rendering.values; }
    float render_scale() { return state.read()->settings.rendering.render_scale; }
    // A tap: the key goes down in one frame and up in the next, as the shell's events come before its frame.
    void press(Key key) {
        testing::tap_key(engine, key, [&] {
            app.update(engine);
            engine.input()->end_frame();
            clock.advance(16);
        });
    }
    void front_end() {
        const std::uint32_t id = engine.add_scene("frontend");
        {
            auto access = engine.scene(id);
            (*access)->cameras.emplace_back("camera");
            (*access)->add_node(testing::node_with("stand"));
        }
        engine.set_active_scene(id);
        app.scene_loaded(engine, id);
        ASSERT_TRUE(app.screens.frontend.has_value());
    }

    tavik::input::testing::ManualClock clock;
    App app;
};

TEST_F(VideoSettings, TheFirstFrameAsksForTheSavedSettingsAndOnlyTheFramesPerSecondChangeAsksNothing) {
    app.save.video = save::Video{false, true, 4, ShadowQuality::High};
    app.update(engine);
    EXPECT_EQ(in_force().msaa, 4u);
    EXPECT_TRUE(in_force().shadow);
    EXPECT_EQ(in_force().shadow_map_resolution, 4096u);
    take_asked();

    app.save.video->show_fps = false;
    app.update(engine);
    const Asked none = take_asked();
    EXPECT_FALSE(none.msaa || none.shadows || none.map_size) << "show_fps alone sends no request";

    app.save.video->msaa = 2;
    app.update(engine);
    EXPECT_TRUE(take_asked().msaa);
    EXPECT_EQ(in_force().msaa, 2u);
}

TEST_F(VideoSettings, ShadowsOffTurnThemOffAndLeaveTheMapSize) {
    app.save.video = save::Video{false, true, 8, ShadowQuality::Low};
    app.update(engine);
    EXPECT_EQ(in_force().shadow_map_resolution, 1024u);
    take_asked();
    app.save.video->shadows = ShadowQuality::Off;
    app.update(engine);
    const Asked asked = take_asked();
    EXPECT_TRUE(asked.shadows);
    EXPECT_FALSE(asked.map_size);
    EXPECT_FALSE(in_force().shadow);
    EXPECT_EQ(in_force().shadow_map_resolution, 1024u);
}

TEST_F(VideoSettings, FWithNoSavedVideoStoresTheDefaultsWithFullscreenOn) {
    ASSERT_FALSE(app.save.video.has_value());
    press(Key::F);
    ASSERT_TRUE(app.save.video.has_value());
    EXPECT_EQ(*app.save.video, (save::Video{true, true, {}, {}})) << "no samples or shadows chosen";
    EXPECT_EQ(app.video_settings.applied_fullscreen, true);
    press(Key::F);
    EXPECT_FALSE(app.save.video->fullscreen);
    EXPECT_EQ(app.video_settings.applied_fullscreen, false);
}

TEST_F(VideoSettings, OnTheNamePageFTypesALetterAndElsewhereSwitchesTheMenusCopy) {
    front_end();
    app.screens.frontend->menu.page = menu::MenuPage::EnterName;
    press(Key::F);
    EXPECT_EQ(app.screens.frontend->menu.name, "F");
    EXPECT_FALSE(app.screens.frontend->menu.video.fullscreen);
    EXPECT_EQ(app.video_settings.applied_fullscreen, false);

    app.screens.frontend->menu.page = menu::MenuPage::Options;
    press(Key::F);
    EXPECT_TRUE(app.screens.frontend->menu.video.fullscreen);
    ASSERT_TRUE(app.save.video.has_value());
    EXPECT_TRUE(app.save.video->fullscreen) << "the menus' copy goes into the save";
    EXPECT_TRUE(app.screens.frontend->menu.save.video->fullscreen);
    EXPECT_EQ(app.video_settings.applied_fullscreen, true);
}

// What the menus' room is drawn with, and the race after it, on each kind of
// renderer with and without the player's own choice of shadows. SSAO follows
// the engine's own setting wherever the room is not plain.
TEST_F(VideoSettings, OnASoftwareRendererTheRoomIsPlainUntilThePlayerChoosesShadows) {
    struct Case {
        const char* name;
        bool software;
        std::optional<save::Video> saved;
        bool room_shadows;
        bool room_ssao;
        std::uint32_t map_size;  // the race's, kept in the room
    };
    const Case cases[] = {
        {"software, nothing saved", true, std::nullopt, false, false, 1024},
        {"software, a record without shadows", true, save::Video{true, false, 4, {}}, false, false, 1024},
        {"software, Low chosen", true, save::Video{false, true, {}, ShadowQuality::Low}, true, true, 1024},
        {"software, Off chosen", true, save::Video{false, true, {}, ShadowQuality::Off}, false, true, 1024},
        {"GPU, nothing saved", false, std::nullopt, true, true, 2048},
    };
    const std::uint32_t level = engine.add_scene("level");
    engine.scene(level).value()->add_node(testing::node_with("ground"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state.write()->settings.gpu_limits.software = c.software;
        app.save.video = c.saved;
        front_end();
        app.update(engine);
        ASSERT_EQ(app.screens.current, Screen::Menus);
        EXPECT_EQ(in_force().shadow, c.room_shadows);
        EXPECT_EQ(in_force().ssao, c.room_ssao);
        EXPECT_EQ(in_force().shadow_map_resolution, c.map_size);
        EXPECT_EQ(render_scale(), c.room_ssao ? 1.0f : 0.5f) << "a plain room's 3D at half the size";

        enter_level(app.flow(), engine, level);
        app.update(engine);
        EXPECT_EQ(in_force().shadow, !c.saved || c.saved->shadows != ShadowQuality::Off) << "the race's shadows";
        EXPECT_TRUE(in_force().ssao);
        EXPECT_EQ(in_force().shadow_map_resolution, c.map_size);
        EXPECT_EQ(render_scale(), 1.0f);
        change_screen(app.flow(), engine, Screen::Menus);
        app.update(engine);
        EXPECT_EQ(in_force().ssao, c.room_ssao) << "back on the menus";
        EXPECT_EQ(app.save.video.has_value() && app.save.video->shadows.has_value(), c.saved && c.saved->shadows)
            << "the default is not stored as a choice";
    }
}

// The room goes back to its shadows as soon as the player picks a level on
// the video page, and the save holds that choice and no other.
TEST_F(VideoSettings, ChoosingShadowsOnTheVideoPageDrawsTheRoomWithThem) {
    state.write()->settings.gpu_limits.software = true;
    front_end();
    app.update(engine);
    EXPECT_FALSE(in_force().shadow);
    menu::Menu& menu = app.screens.frontend->menu;
    menu.page = menu::MenuPage::VideoSettings;
    menu.cursors[static_cast<std::size_t>(menu::MenuPage::VideoSettings)] = 3;  // Shadows
    press(Key::ArrowRight);
    app.update(engine);
    EXPECT_EQ(menu.video.shadows, ShadowQuality::Medium);
    EXPECT_TRUE(in_force().shadow);
    EXPECT_TRUE(in_force().ssao);
    EXPECT_EQ(in_force().shadow_map_resolution, 2048u);
    EXPECT_EQ(render_scale(), 1.0f);
    ASSERT_TRUE(app.save.video.has_value());
    EXPECT_EQ(*app.save.video, (save::Video{false, true, {}, ShadowQuality::Medium}));
}

TEST_F(VideoSettings, TheMenusVolumesScaleTheMixersAndTheEngineGetsItsOwnBackWhenTheGameStops) {
    {
        auto output = audio.write();
        output->master_volume = 0.8f;
        output->music_volume = 0.5f;
    }
    {
        auto s = state.write();
        s->settings.rendering.values.msaa = 2;
        s->settings.rendering.values.shadow_map_resolution = 512;
    }
    front_end();
    app.screens.frontend->menu.volumes = {5, 10, 0};
    app.update(engine);
    {
        auto output = audio.read();
        EXPECT_FLOAT_EQ(output->master_volume, 0.4f);
        EXPECT_FLOAT_EQ(output->music_volume, 0.5f);
        EXPECT_FLOAT_EQ(output->effects_volume, 0.0f);
    }
    EXPECT_EQ(in_force().msaa, 1u) << "the menus' copy, held to the headless adapter's one sample";

    front_end();  // built again: the volumes from before the first front end stay the base
    app.screens.frontend->menu.volumes = {10, 10, 5};
    app.update(engine);
    {
        auto output = audio.read();
        EXPECT_FLOAT_EQ(output->master_volume, 0.8f);
        EXPECT_FLOAT_EQ(output->effects_volume, 0.5f);
    }

    app.stop(engine);
    auto output = audio.read();
    EXPECT_FLOAT_EQ(output->master_volume, 0.8f);
    EXPECT_FLOAT_EQ(output->music_volume, 0.5f);
    EXPECT_FLOAT_EQ(output->effects_volume, 1.0f);
    EXPECT_EQ(in_force().msaa, 2u);
    EXPECT_EQ(in_force().shadow_map_resolution, 512u);
    EXPECT_TRUE(in_force().ssao);
    EXPECT_EQ(render_scale(), 1.0f);
}

}  // namespace
}  // namespace tavik_quil::app
