// The battle's arc made of the converted "lightning.glb": loaded once into the
// race scene, drawn green between the battle's end points through the real
// renderer, and a model that cannot be loaded leaves the battle without an
// arc after one warning.

#include "race/battle_arc.hpp"

#include <gtest/gtest.h>

#include "engine/helper/log_watch.hpp"
#include "game/cars/car_fixture.hpp"
#include "game/objects/level_picture_fixture.hpp"
#include "game/race/garden_level.hpp"

namespace tavik_quil {
namespace {

// The converted sample's project, which holds the effect models under "assets/models".
struct SampleProject : testing::GardenLevel {
    using GardenLevel::project;
};

class BattleArcPicture : public testing::LevelPicture {
protected:
    void SetUp() override {
        tavik::resources::add_folder(SampleProject::project().string());
        start_level({0, 6, 0.01f}, {0, -1, -0.001f}, 1.0f);
        race.scene_id = level;
        race.battle = Battle{};
    }
    void TearDown() override {
        tavik::resources::remove_folder(SampleProject::project().string());
        LevelPicture::TearDown();
    }
    // Pixels in the camera's view whose green rose by 40 over the bare picture.
    static std::size_t greener(const tavik::image::ReadbackImage& picture, const tavik::image::ReadbackImage& bare,
                               std::uint32_t size) {
        std::size_t count = 0;
        for (std::uint32_t y = 0; y < size; ++y)
            for (std::uint32_t x = 0; x < size; ++x) count += green(picture.at(x, y)) > green(bare.at(x, y)) + 40.0f;
        return count;
    }

    RaceSession race;
};

TEST_F(BattleArcPicture, TheArcShowsGreenBetweenItsEndPoints) {
    const tavik::image::ReadbackImage bare = draw_level();
    battle::set_up_arc(engine, race, "assets");
    Battle& battle = *race.battle;
    ASSERT_TRUE(battle.arc_set_up);
    ASSERT_TRUE(battle.arc.has_value()) << "the sample's lightning.glb loads";
    {
        auto access = engine.scene(level);
        EXPECT_EQ(battle.arc->node.read()->name, "battle_arc") << "under its node name";
        // The arc's shape and brightness are drawn from its own generator: a fixed state draws the same arc every run.
        battle.arc->rng = 1u;
        const std::pair<glm::vec3, glm::vec3> ends{{-1.5f, 0.0f, 0.0f}, {1.5f, 0.0f, 0.0f}};
        battle.arc->set_arcs(**access, std::span(&ends, 1), 0.01f);
    }
    const tavik::image::ReadbackImage drawn = draw_level();
    EXPECT_GT(greener(drawn, bare, size), 30u) << "the arc glows green across the view";
    EXPECT_EQ(pixel_at(drawn, {0.0f, 0.0f, 2.5f}), pixel_at(bare, {0.0f, 0.0f, 2.5f})) << "nothing beside it";

    // No car in reach: the arc is gone.
    {
        auto access = engine.scene(level);
        battle.arc->update_arc(**access, {}, 0.01f);
    }
    EXPECT_EQ(greener(draw_level(), bare, size), 0u);
    // Once per battle.
    battle::set_up_arc(engine, race, "assets");
    auto access = engine.scene(level);
    std::size_t arcs = 0;
    for (const tavik::NodeItem& node : (*access)->nodes) arcs += node.read()->name == "battle_arc";
    EXPECT_EQ(arcs, 1u);
}

TEST_F(BattleArcPicture, AMissingModelLeavesNoArcAfterOneWarning) {
    const tavik::testing_support::LogWatch log;
    battle::set_up_arc(engine, race, "nowhere");
    battle::set_up_arc(engine, race, "nowhere");
    EXPECT_TRUE(race.battle->arc_set_up);
    EXPECT_FALSE(race.battle->arc.has_value());
    EXPECT_EQ(testing::lines_with(log, "- no arc (re-convert)"), 1u);
    EXPECT_TRUE(log.saw(tavik::LogLevel::Warning, "battle: nowhere/models/lightning.glb"));
}

}  // namespace
}  // namespace tavik_quil
