// The HUD's frame step hands the HUD what the weapons left for it this frame:
// the players' lock-on markers and the Global Pulse's flash; and the
// frames-per-second switch from the menus, the save or on by default.

#include <gtest/gtest.h>

#include "app/app.hpp"
#include "app/frame_plan.hpp"
#include "game/objects/particle_fixture.hpp"

namespace tavik_quil::hud {
namespace {

app::Frame hud_frame() {
    app::Frame frame;
    const app::Frame all = app::frame_plan();
    for (const app::FrameStep& step : all.steps())
        if (step.slot == app::FrameSlot::Hud) frame.add(step);
    return frame;
}

TEST(HudFrame, TheWeaponsMarkersAndFlashReachTheHud) {
    testing::EngineScenes scenes;
    app::App app{app::Frame{}};
    app.race.emplace();
    app.hud.emplace("nowhere");
    app.race_weapons.target_markers = {{0.25f, 0.5f, 0}, {0.75f, 0.1f, 1}};
    app.race_weapons.shots.emplace(0, "assets", 0);
    app.race_weapons.shots->global_flash = 0.15f;
    hud_frame().run(app, scenes.engine, 1.0f);
    ASSERT_EQ(app.hud->target_markers.size(), 2u);
    EXPECT_EQ(app.hud->target_markers[0].x, 0.25f);
    EXPECT_EQ(app.hud->target_markers[0].y, 0.5f);
    EXPECT_FALSE(app.hud->target_markers[0].locked) << "a firework's lock-on";
    EXPECT_TRUE(app.hud->target_markers[1].locked);
    EXPECT_FLOAT_EQ(app.hud->flashes.blue_flash, 0.5f) << "half the pulse's 0.3 s left";

    app.race_weapons.shots.reset();
    app.race_weapons.target_markers.clear();
    hud_frame().run(app, scenes.engine, 1.0f);
    EXPECT_TRUE(app.hud->target_markers.empty());
    EXPECT_EQ(app.hud->flashes.blue_flash, 0.0f);
}

TEST(HudFrame, TheFramesPerSecondSwitchComesFromTheMenusElseTheSaveElseIsOn) {
    testing::EngineScenes scenes;
    app::App app{app::Frame{}};
    app.race.emplace();
    app.hud.emplace("nowhere");
    struct Case {
        const char* what;
        std::optional<bool> saved;  // none: no video record saved
        std::optional<bool> menus;  // none: no front end
        bool shown;
    };
    const Case cases[] = {
        {"nothing saved", std::nullopt, std::nullopt, true},
        {"saved off", false, std::nullopt, false},
        {"saved on", true, std::nullopt, true},
        {"the menus' choice over the save", true, false, false},
        {"the menus on, nothing saved", std::nullopt, true, true},
    };
    for (const Case& c : cases) {
        app.save.video.reset();
        if (c.saved) app.save.video.emplace().show_fps = *c.saved;
        app.frontend.reset();
        if (c.menus) app.frontend.emplace().menu.video.show_fps = *c.menus;
        app.hud->show_fps = !c.shown;
        hud_frame().run(app, scenes.engine, 1.0f);
        EXPECT_EQ(app.hud->show_fps, c.shown) << c.what;
    }
}

}  // namespace
}  // namespace tavik_quil::hud
