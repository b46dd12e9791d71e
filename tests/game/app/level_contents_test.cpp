// The level contents behind the real App's hooks on the converted sample's
// garden1 level: an unloaded level leaves nothing in any kind and a reload
// sets every kind up as the first load did; the game's stop puts back what
// the race took of the level.

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/app.hpp"
#include "app/front_end.hpp"
#include "app/level_request.hpp"
#include "game/race/garden_level.hpp"
#include "state/scene/components/component_lookup.hpp"
#include "state/scene/components/transformation.hpp"

namespace tavik_quil {
namespace {

// Counts what an App holds for the garden1 scene while the tests call its scene_loaded,
// scene_unloaded and stop directly. One table names a counter for each kind of content, and the
// unload test compares snapshots of those counters taken after the load, the unload and the second
// load. The other test starts a race with pickups, copies what their set-up recorded, stops the
// game and compares the scene's nodes with that copy. SetUp loads the scene before a test uses it,
// and TearDown stops the game before the base fixture goes down, so after the stop test the game
// is stopped a second time.
class LevelContentsApp : public testing::GardenLevel {
protected:
    void SetUp() override {
        GardenLevel::SetUp();
        garden = load_level("garden1");
        game.app_name = "level-contents-test";  // the save is not read: nothing is stored
    }
    void TearDown() override {
        game.stop(engine);
        GardenLevel::TearDown();
    }
    // One frame: the App updates first, then the input frame is closed, then the scene is stepped,
    // so the scene moves on with what this update set.
    void frame() {
        game.update(engine);
        engine.input()->end_frame();
        step_scene(garden);
    }

    std::uint32_t garden = 0;
    app::App game;
};

// What each kind holds of a scene, counted.
struct Held {
    std::string kind;
    std::function<std::size_t(const app::App&)> count;
};

// The order of the rows matters: counts() returns its numbers in this order, and the unload test
// reads the car sounds as the last one. A new row belongs above them, or that check has to change.
const std::vector<Held>& held_by_kind() {
    static const std::vector<Held> table = {
        {"ambient sounds", [](const app::App& a) { return a.level.ambient.sounds.size(); }},
        {"animated objects",
         [](const app::App& a) { return a.level.animated.parts.size() + a.level.animated.copters.size(); }},
        {"object sounds", [](const app::App& a) { return a.level.object_sounds.entries.size(); }},
        {"lasers", [](const app::App& a) { return a.level.lasers.beams.size(); }},
        {"animated textures", [](const app::App& a) { return a.level.tex_anim.entries.size(); }},
        {"conveyor belts", [](const app::App& a) { return a.level.conveyors.belts.size(); }},
        {"pianos", [](const app::App& a) { return a.level.pianos.size(); }},
        {"throwers", [](const app::App& a) { return a.level.throwers.levels.size(); }},
        {"car lights", [](const app::App& a) { return a.level.car_lights.levels.size(); }},
        {"weather", [](const app::App& a) { return a.level.weather.scenes.size(); }},
        {"emitters", [](const app::App& a) { return a.level.emitters.scenes.size(); }},
        {"car sounds", [](const app::App& a) { return a.level.car_sounds.set_up_scenes.size(); }},
    };
    return table;
}

// The result has one number per table row, so index i of any two snapshots speaks of the same
// kind.
std::vector<std::size_t> counts(const app::App& game) {
    std::vector<std::size_t> result;
    for (const Held& held : held_by_kind()) result.push_back(held.count(game));
    return result;
}

TEST_F(LevelContentsApp, AnUnloadedLevelLeavesNothingInAnyKindAndAReloadSetsEveryKindUpAgain) {
    game.scene_loaded(engine, garden);
    const std::vector<std::size_t> first = counts(game);
    // Car sounds are the last row of the table, hence back(). This check and the next prove that
    // something was set up; without them the zeros after the unload could pass on a level that
    // never filled anything.
    EXPECT_EQ(first.back(), 1u) << "the level's car sounds are set up";
    EXPECT_EQ(game.level.emitters.scenes.size(), 1u);

    game.scene_unloaded(engine, garden);
    const std::vector<std::size_t> unloaded = counts(game);
    for (std::size_t i = 0; i < held_by_kind().size(); ++i)
        EXPECT_EQ(unloaded[i], 0u) << held_by_kind()[i].kind << " kept the unloaded level";

    // The engine gives the reloaded level the same id.
    game.scene_loaded(engine, garden);
    // Equal counts catch both mistakes a reload can make under the same id: a kind that stays
    // empty because the scene seems known, and a kind that holds its content twice.
    const std::vector<std::size_t> again = counts(game);
    for (std::size_t i = 0; i < held_by_kind().size(); ++i)
        EXPECT_EQ(again[i], first[i]) << held_by_kind()[i].kind << " after the reload";
}

// A pickup as the race's weapons found it at set-up.
struct PickupAtSetUp {
    // The node is a handle to the scene's own node, so reading it after the stop shows the state
    // then; the other fields are the values to compare it with.
    tavik::NodeItem node;
    std::optional<tavik::TransformationData> transform;
    // Ids are kept instead of the sounds themselves, as the check after the stop only asks whether
    // a component with that id is still on the node.
    std::vector<std::uint32_t> added_sounds;
    bool visible = true;
};

// Compares component ids, not kinds, so a sound the level itself put on the node is not mistaken
// for one the race added.
bool has_component(const tavik::NodeItem& node, std::uint32_t id) {
    for (const tavik::ComponentItem& component : node.read()->components)
        if (component.read()->id() == id) return true;
    return false;
}

// The game stops in the middle of a race with pickups (the editor keeps the
// scene): the pickups are as the level had them, their added sounds gone.
TEST_F(LevelContentsApp, TheGamesStopPutsTheRacesPickupsBackAsTheLevelHadThem) {
    game.scene_loaded(engine, garden);
    app::RaceRequest request;
    request.car = "rc_sedan";
    request.player_name = "Player";
    request.settings.laps = 2;
    request.settings.cars = 2;
    // Without pickups in the settings the test would have nothing to record.
    request.settings.pickups = true;
    request.scene_id = garden;
    app::start_request(game.flow(), engine, request);
    ASSERT_TRUE(game.screens.race().has_value());
    // Weapons and shots appear some frames after the start. The loop ends as soon as both are
    // there and gives up after 40 frames, so a race that never gets them fails at the assertions
    // below instead of hanging.
    for (int i = 0; i < 40 && !(game.screens.visit->weapons.weapons && game.screens.visit->weapons.shots); ++i) frame();
    ASSERT_TRUE(game.screens.visit->weapons.weapons.has_value());
    ASSERT_TRUE(game.screens.visit->weapons.shots.has_value());
    ASSERT_FALSE(game.screens.visit->weapons.weapons->pickups.empty()) << "garden1 has pickups";
    // After these frames a pickup's live transformation may differ from the recorded one, which
    // gives the stop something to put back.
    for (int i = 0; i < 30; ++i) frame();  // they spin and scale

    // Copied before the stop, because the stop empties the weapons and their pickup list with
    // them.
    std::vector<PickupAtSetUp> pickups;
    std::size_t sounds_added = 0;
    for (const weapons::Pickup& pickup : game.screens.visit->weapons.weapons->pickups) {
        PickupAtSetUp& kept = pickups.emplace_back();
        kept.node = pickup.node;
        kept.transform = pickup.transform;
        kept.visible = pickup.was_visible;
        for (const tavik::ComponentItem& sound : {pickup.collect_sound, pickup.appear_sound}) {
            // A pickup may lack either sound; an empty item has no id to read.
            if (!sound) continue;
            kept.added_sounds.push_back(sound.read()->id());
            // The sound must be on the node now, otherwise its absence after the stop would prove
            // nothing.
            EXPECT_TRUE(has_component(pickup.node, kept.added_sounds.back()));
            ++sounds_added;
        }
    }
    ASSERT_GT(sounds_added, 0u) << "the race gives the pickups their sounds";

    game.stop(engine);
    EXPECT_FALSE(game.screens.visit->weapons.weapons.has_value());
    EXPECT_FALSE(game.screens.visit->weapons.shots.has_value());
    for (const PickupAtSetUp& pickup : pickups) {
        const std::string name = pickup.node.read()->name;
        EXPECT_EQ(pickup.node.read()->settings.visible, pickup.visible) << name;
        for (const std::uint32_t id : pickup.added_sounds) EXPECT_FALSE(has_component(pickup.node, id)) << name;
        // A pickup recorded without a transformation has nothing to compare; its visibility and
        // sounds were checked above.
        if (!pickup.transform) continue;
        const tavik::ComponentItem item = tavik::component::find_transformation(pickup.node.read()->components);
        ASSERT_TRUE(item);
        // Held in a variable because the reference on the next line points into the component and
        // must not outlive this read access.
        auto locked = item.read();
        const tavik::TransformationData& now = tavik::component::as<tavik::Transformation>(*locked)->data();
        // Compared exactly, without a tolerance: the recorded values have to come back themselves,
        // not values near them. Rotation is not compared.
        EXPECT_EQ(now.position, pickup.transform->position) << name;
        EXPECT_EQ(now.scale, pickup.transform->scale) << name;
    }
}

}  // namespace
}  // namespace tavik_quil
