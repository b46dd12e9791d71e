// The HUD's frame step hands the HUD what the weapons left for it this frame:
// the players' lock-on markers and the Global Pulse's flash; and the
// frames-per-second switch from the menus, the save or on by default.

#include <gtest/gtest.h>

#include "app/app.hpp"
#include "app/frame.hpp"
#include "app/frame_hud.hpp"
#include "game/objects/particle_fixture.hpp"

namespace tavik_quil::hud {
namespace {

TEST(HudFrame, TheWeaponsMarkersAndFlashReachTheHud) {
    testing::EngineScenes scenes;
    std::optional<RaceSession> race{std::in_place};
    std::optional<Hud> hud{std::in_place, "nowhere"};
    weapons::RaceWeapons arms;
    const objects::Weather weather;
    app::FrameContext frame{scenes.engine, 1.0f / 60.0f, false};
    arms.target_markers = {{0.25f, 0.5f, 0}, {0.75f, 0.1f, 1}};
    arms.shots.emplace(0, "assets", 0);
    arms.shots->global_flash = 0.15f;
    app::hud_step(hud, race, arms, weather, {}, frame);
    ASSERT_EQ(hud->target_markers.size(), 2u);
    EXPECT_EQ(hud->target_markers[0].x, 0.25f);
    EXPECT_EQ(hud->target_markers[0].y, 0.5f);
    EXPECT_FALSE(hud->target_markers[0].locked) << "a firework's lock-on";
    EXPECT_TRUE(hud->target_markers[1].locked);
    EXPECT_FLOAT_EQ(hud->flashes.blue_flash, 0.5f) << "half the pulse's 0.3 s left";

    arms.shots.reset();
    arms.target_markers.clear();
    app::hud_step(hud, race, arms, weather, {.show_fps = false, .own_results = true, .menu_closed = false}, frame);
    EXPECT_TRUE(hud->target_markers.empty());
    EXPECT_EQ(hud->flashes.blue_flash, 0.0f);
    EXPECT_FALSE(hud->show_fps);
    EXPECT_FALSE(hud->menu_closed);
}

TEST(HudFrame, TheFramesPerSecondSwitchComesFromTheMenusElseTheSaveElseIsOn) {
    app::App app{app::Frame{}};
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
        app.screens.frontend.reset();
        if (c.menus) app.screens.frontend.emplace().menu.video.show_fps = *c.menus;
        EXPECT_EQ(app::hud_shown(app.flow()).show_fps, c.shown) << c.what;
    }
}

}  // namespace
}  // namespace tavik_quil::hud
