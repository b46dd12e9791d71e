// The shots through the real renderer, made of the converted sample's shot
// models: the shockwave's sprites, the firework's rocket, the water balloon
// and the ball bearing each show where they are after their launch, and leave
// the picture with the shots record; a car on turbo glows in its shell.

#include <gtest/gtest.h>

#include "game/objects/level_picture_fixture.hpp"
#include "game/race/garden_level.hpp"
#include "game/weapons/weapons_fixture.hpp"
#include "objects/particles/particles.hpp"
#include "weapons/shots.hpp"

namespace tavik_quil::weapons {
namespace {

// The converted sample's project, which holds the shot models under "assets/models".
struct SampleProject : testing::GardenLevel {
    using GardenLevel::project;
};

class ShotsPicture : public testing::LevelPicture {
protected:
    void SetUp() override {
        tavik::resources::add_folder(SampleProject::project().string());
        // Looking down at the ground just ahead of a car at the origin that faces -z.
        start_level({0.0f, 2.5f, -0.6f}, {0.0f, -1.0f, -0.0001f}, 0.9f);
        racers.emplace_back(testing::placed_node("car", {0.0f, 0.0f, 0.0f}), PlayerDriver{0}, std::nullopt, 0);
        {
            auto access = engine.scene(level);
            (*access)->add_node(racers[0].node);
        }
        racers[0].node_id = racers[0].node.read()->id;
        shots = std::make_unique<Shots>(Shots::create(engine, level, "assets", racers.size()));
        shots->rng = 5;
    }
    void TearDown() override {
        shots.reset();
        tavik::resources::remove_folder(SampleProject::project().string());
        LevelPicture::TearDown();
    }
    // Pixels within `radius` pixels of where the point shows that differ from the bare picture.
    std::size_t changed_near(const tavik::image::ReadbackImage& picture, const tavik::image::ReadbackImage& bare,
                             glm::vec3 point, int radius = 6) const {
        const glm::vec4 clip = camera.projection * camera.view * glm::vec4(point, 1);
        const int cx = static_cast<int>((clip.x / clip.w * 0.5f + 0.5f) * static_cast<float>(size));
        const int cy = static_cast<int>((0.5f - clip.y / clip.w * 0.5f) * static_cast<float>(size));
        std::size_t count = 0;
        for (int y = std::max(cy - radius, 0); y <= std::min(cy + radius, static_cast<int>(size) - 1); ++y) {
            for (int x = std::max(cx - radius, 0); x <= std::min(cx + radius, static_cast<int>(size) - 1); ++x) {
                const std::uint32_t a = picture.at(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
                const std::uint32_t b = bare.at(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
                const int difference = std::abs(red(a) - red(b)) + std::abs(static_cast<int>(green(a) - green(b))) +
                                       std::abs(static_cast<int>(a & 0xFF) - static_cast<int>(b & 0xFF));
                count += difference > 30;
            }
        }
        return count;
    }
    // Fires the kind, draws the picture with the shot, then without the record.
    void expect_shown(WeaponKind kind, const std::function<tavik::NodeItem(const Shots&)>& node_of) {
        const tavik::image::ReadbackImage bare = draw_level();
        shots->fire(engine, racers, 0, kind);
        const tavik::NodeItem node = node_of(*shots);
        ASSERT_TRUE(node) << "the sample's model loads";
        const glm::vec3 at(node.read()->world_transform()[3]);
        const tavik::image::ReadbackImage shown = draw_level();
        EXPECT_GT(changed_near(shown, bare, at), 3u) << "the shot shows where it is";
        EXPECT_EQ(changed_near(shown, bare, at + glm::vec3(0.0f, 0.0f, 0.9f)), 0u) << "and nowhere behind the car";
        shots->teardown(engine, racers);
        const tavik::image::ReadbackImage gone = draw_level();
        EXPECT_EQ(changed_near(gone, bare, at), 0u) << "the teardown takes it out";
    }

    std::vector<Racer> racers;
    std::unique_ptr<Shots> shots;
};

TEST_F(ShotsPicture, TheShockwavesSpritesShowAheadOfTheCar) {
    expect_shown(WeaponKind::Shockwave, [](const Shots& s) {
        return s.shockwaves.empty() ? tavik::NodeItem{} : s.shockwaves[0].sprites[0].node;
    });
}

TEST_F(ShotsPicture, TheFireworksRocketShowsAtItsLaunch) {
    expect_shown(WeaponKind::Firework,
                 [](const Shots& s) { return s.fireworks.empty() ? tavik::NodeItem{} : s.fireworks[0].rocket.node; });
}

TEST_F(ShotsPicture, TheWaterBalloonShowsAtItsLaunch) {
    expect_shown(WeaponKind::WaterBalloons,
                 [](const Shots& s) { return s.balloons.empty() ? tavik::NodeItem{} : s.balloons[0].balloon.node; });
}

TEST_F(ShotsPicture, TheBallBearingShowsBehindTheCar) {
    // The car further ahead, so the ball lands in view.
    testing::move_node(racers[0].node, {0.0f, 0.0f, -1.6f});
    const tavik::image::ReadbackImage bare = draw_level();
    shots->fire(engine, racers, 0, WeaponKind::BallBearing);
    ASSERT_EQ(shots->ball_bearings.size(), 1u);
    const tavik::NodeItem ball = shots->ball_bearings[0].ball.node;
    const glm::vec3 at(ball.read()->world_transform()[3]);
    EXPECT_GT(at.z, -1.6f + 0.5f) << "dropped behind";
    const tavik::image::ReadbackImage shown = draw_level();
    EXPECT_GT(changed_near(shown, bare, at), 3u);
    shots->teardown(engine, racers);
    EXPECT_EQ(changed_near(draw_level(), bare, at), 0u);
}

// The converted sample car on turbo: its shell adds light over its body.
TEST_F(ShotsPicture, ACarOnTurboGlowsInItsShell) {
    tavik::NodeItem car;
    {
        auto spawned = engine.spawn_model({level, "assets/cars/rc_sedan/rc_sedan.glb", "sedan", {}, std::nullopt});
        ASSERT_TRUE(spawned) << spawned.error().message();
        car = *spawned;
    }
    std::vector<Racer> sedan;
    sedan.emplace_back(car, PlayerDriver{0}, std::nullopt, 0);
    shots = std::make_unique<Shots>(Shots::create(engine, level, "assets", 1));
    particles::Particles particles;
    const auto update = [&](float dt) {
        shots->update(engine, sedan, {false}, {std::nullopt}, particles, dt);
        engine.wait_for_spawns();
        engine.finish_spawns();
    };
    update(0.1f);
    const tavik::image::ReadbackImage bare = draw_level();
    shots->fire(engine, sedan, 0, WeaponKind::TurboBattery);
    update(0.1f);
    update(0.5f);
    ASSERT_TRUE(shots->cars[0].shells[1].node) << "the shell is made";
    const tavik::image::ReadbackImage glowing = draw_level();
    std::size_t brighter = 0;
    for (std::uint32_t y = 0; y < size; ++y) {
        for (std::uint32_t x = 0; x < size; ++x) {
            const std::uint32_t a = glowing.at(x, y);
            const std::uint32_t b = bare.at(x, y);
            brighter += red(a) + green(a) + (a & 0xFF) > red(b) + green(b) + (b & 0xFF) + 30;
        }
    }
    EXPECT_GT(brighter, 20u) << "the additive shell over the body";
    EXPECT_EQ(changed_near(glowing, bare, {0.0f, 0.0f, -1.6f}), 0u) << "nothing away from the car";

    shots->teardown(engine, sedan);
    const tavik::image::ReadbackImage after = draw_level();
    EXPECT_EQ(changed_near(after, bare, {0.0f, 0.0f, -0.6f}, 40), 0u) << "the teardown takes the shell out";
}

}  // namespace
}  // namespace tavik_quil::weapons
