// Leaving a race on the converted sample's garden1 level through the race's
// menu ("Main Menu"), with the real App's frame: what the race took over of
// the level goes back, so that the next race there starts as the first did.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/app.hpp"
#include "app/front_end.hpp"
#include "app/level_request.hpp"
#include "engine/helper/log_watch.hpp"
#include "game/helper/game_keys.hpp"
#include "game/app/node_fixture.hpp"
#include "game/cars/car_fixture.hpp"
#include "game/race/garden_level.hpp"
#include "game/weapons/weapons_fixture.hpp"
#include "cars/env_maps.hpp"
#include "level/object_type.hpp"
#include "race/battle.hpp"
#include "race/race_start.hpp"
#include "race/race_step.hpp"
#include "race/racer.hpp"
#include "weapons/weapon_kind.hpp"

namespace tavik_quil {
namespace {

using tavik::input::Key;

class LeaveLevel : public testing::GardenLevel {
protected:
    void SetUp() override {
        GardenLevel::SetUp();
        garden = load_level("garden1");
        front = load_front_end();
        game.app_name = "leave-level-test";  // the save is not read: nothing is stored
        game.scene_loaded(engine, front);
        ASSERT_TRUE(game.screens.frontend.has_value());
    }
    void TearDown() override {
        game.stop(engine);
        GardenLevel::TearDown();
    }

    app::RaceRequest request(PhysicsMode mode = PhysicsMode::Arcade) const {
        app::RaceRequest r;
        r.car = "rc_sedan";  // the level's start car: the player drives it
        r.player_name = "Player";
        r.settings.laps = 2;
        r.settings.cars = 4;
        r.settings.pickups = false;
        r.settings.mode = mode;
        r.scene_id = garden;
        return r;
    }
    // The race as the menus start it, run until its field is in.
    void start_race(const app::RaceRequest& r) {
        app::start_request(game.flow(), engine, r);
        ASSERT_TRUE(game.screens.race().has_value());
        game.screens.visit->race->rng = 20270101u;
        for (int i = 0; i < 30 && game.screens.current != app::Screen::Race; ++i) frame();
        ASSERT_EQ(game.screens.current, app::Screen::Race);
        ASSERT_EQ(game.screens.race()->racers.size(), 4u);
    }
    void frame() {
        game.update(engine);
        engine.input()->end_frame();
        step_scene(garden);
    }
    void tap(Key key) {
        testing::tap_key(engine, key, [&] { frame(); });
    }
    // Escape, down to "Main Menu" by its label, Enter.
    void leave_through_menu() {
        tap(Key::Escape);
        ASSERT_TRUE(game.screens.race_menu().has_value());
        for (std::size_t i = 0; i < game.screens.race_menu()->items.size(); ++i) {
            if (game.screens.race_menu()->items[game.screens.race_menu()->cursor].label == "Main Menu") break;
            tap(Key::ArrowDown);
        }
        ASSERT_EQ(game.screens.race_menu()->items[game.screens.race_menu()->cursor].label, "Main Menu");
        tap(Key::Enter);
        ASSERT_FALSE(game.screens.race().has_value());
        ASSERT_FALSE(game.screens.race_menu().has_value());
    }
    std::vector<std::string> race_cameras() {
        std::vector<std::string> names;
        auto scene = engine.scene(garden);
        for (const tavik::Camera& camera : (*scene)->cameras)
            if (camera.name.starts_with("Dravon view") || camera.name.starts_with("Dravon cell"))
                names.push_back(camera.name);
        return names;
    }
    tavik::VehicleController* start_car_controller() {
        auto scene = engine.scene(garden);
        const tavik::NodeItem car = race::find_start_car((*scene)->nodes);
        if (!car) return nullptr;
        const std::uint32_t id = car.read()->id;
        return race::find_car_controller((*scene)->controllers, id);
    }

    std::size_t nodes_named(const std::string& name) {
        std::size_t count = 0;
        auto scene = engine.scene(garden);
        app::walk_nodes((*scene)->nodes, [&](const tavik::NodeItem& node) {
            if (node.read()->name == name) ++count;
        });
        return count;
    }

    std::uint32_t garden = 0;
    std::uint32_t front = 0;
    app::App game;
};

// V splits the view into cells of every car; leaving by the menu gives the
// player's camera its whole screen back, and the next race starts unsplit.
TEST_F(LeaveLevel, TheSplitViewGoesWithTheRaceAndTheNextRaceHasTheWholeScreen) {
    const tavik::testing_support::LogWatch log;
    start_race(request());
    tap(Key::V);
    ASSERT_FALSE(game.screens.race()->split_cells.empty());
    ASSERT_FALSE(race_cameras().empty());

    leave_through_menu();
    EXPECT_TRUE(race_cameras().empty()) << "no cell camera stays in the kept scene";
    EXPECT_EQ(tavik_quil::testing::lines_with(log, "race: split view off"), 1u);

    start_race(request());
    EXPECT_TRUE(game.screens.race()->split_cells.empty());
    EXPECT_TRUE(race_cameras().empty());
    auto scene = engine.scene(garden);
    const tavik::Camera* own = (*scene)->find_camera("");
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->data.viewport, tavik::CameraViewport{}) << "the whole screen";
}

// A Simulation race turns the start car's wall slide and centre hits off;
// leaving by the menu puts them back.
TEST_F(LeaveLevel, ASimulationRaceGivesTheStartCarItsChassisBack) {
    tavik::VehicleController* before = start_car_controller();
    ASSERT_NE(before, nullptr);
    const float wall_slide = before->record.chassis.wall_slide;
    const bool center_hits = before->record.chassis.center_hits;
    ASSERT_GT(wall_slide, 0.0f);
    start_race(request(PhysicsMode::Simulation));
    for (int i = 0; i < 5; ++i) frame();
    ASSERT_EQ(start_car_controller()->record.chassis.wall_slide, 0.0f) << "the race took it over";

    leave_through_menu();
    tavik::VehicleController* after = start_car_controller();
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->record.chassis.wall_slide, wall_slide);
    EXPECT_EQ(after->record.chassis.center_hits, center_hits);
}

// A battle's star goes back where the level had it when the battle is left,
// at its own size, and its arc's model goes with the battle: a second battle
// on the level starts as the first did.
TEST_F(LeaveLevel, ASecondBattleStartsWithTheStarsWhereTheLevelHadThemAndOneArc) {
    take_out_level_stars(garden);  // the battle's one star is this one
    const glm::vec3 star_at{2.0f, 0.5f, -6.0f};
    tavik::NodeItem star = testing::placed_node("battle star", star_at);
    star.write()->tags["dravon_object"] = tavik::TagData{};
    testing::set_extra(star, "dravon_object_type", std::int64_t{static_cast<std::int64_t>(ObjectType::Star)});
    engine.scene(garden).value()->nodes.push_back(star);
    app::RaceRequest battle = request();
    battle.settings.battle = true;
    battle.settings.one_star = true;

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        start_race(battle);
        ASSERT_TRUE(game.screens.race()->battle.has_value());
        ASSERT_FALSE(game.screens.race()->battle->stars.empty());
        for (int i = 0; i < 3; ++i) frame();
        EXPECT_EQ(nodes_named("battle_arc"), 1u) << "one arc while a battle runs";
        EXPECT_EQ(testing::transform_of(star).position, star_at);
        // The holder carries the star off, grown.
        battle::place_star(game.screens.race()->battle->stars.front(), true, 0.6f, {5.0f, 1.0f, 5.0f});
        ASSERT_NE(testing::transform_of(star).position, star_at);
        leave_through_menu();
        EXPECT_EQ(nodes_named("battle_arc"), 0u);
        EXPECT_EQ(testing::transform_of(star).position, star_at);
        EXPECT_EQ(testing::transform_of(star).scale, glm::vec3(1.0f));
        EXPECT_TRUE(star.read()->settings.visible);
    }
}

// While the race's menu is open the results offer no "Enter: menu".
TEST_F(LeaveLevel, TheHudKnowsWhenTheRaceMenuIsOpen) {
    start_race(request());
    ASSERT_TRUE(game.screens.hud().has_value());
    EXPECT_TRUE(game.screens.hud()->menu_closed);
    tap(Key::Escape);
    ASSERT_TRUE(game.screens.race_menu().has_value());
    EXPECT_FALSE(game.screens.hud()->menu_closed);
    tap(Key::Escape);
    ASSERT_FALSE(game.screens.race_menu().has_value());
    frame();
    EXPECT_TRUE(game.screens.hud()->menu_closed);
    leave_through_menu();
    EXPECT_FALSE(game.screens.hud().has_value()) << "the HUD goes with its race";
}

// The level's lightning flashes the whole view white, fading with the flash.
TEST_F(LeaveLevel, TheLevelsLightningFlashesTheHud) {
    start_race(request());
    objects::SceneWeather storm;
    storm.scene_id = garden;
    storm.flashes.emplace(std::vector<tavik::NodeItem>{});
    storm.flashes->wait = 100.0f;
    game.level.weather.scenes.push_back(std::move(storm));
    frame();
    EXPECT_EQ(game.screens.hud()->flashes.white_flash, 0.0f) << "between flashes";
    game.level.weather.scenes.back().flashes->flash_age = 0.0f;
    frame();
    const float lit = game.screens.hud()->flashes.white_flash;
    EXPECT_GT(lit, 0.5f);
    EXPECT_LE(lit, 1.0f);
    frame();
    EXPECT_LT(game.screens.hud()->flashes.white_flash, lit) << "it fades";
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_EQ(game.screens.hud()->flashes.white_flash, 0.0f) << "the flash is over";
}

// The level's own cars carry the level light, the reflections and no wheel pins
// as a spawned car does; the train's whistle hears the race's cars once they
// are spawned, and only the level's own again after the race.
TEST_F(LeaveLevel, TheLevelsCarsLookAsSpawnedOnesAndTheTrainHearsTheRacersUntilTheyGo) {
    tavik::NodeItem train = testing::node_with("train", {"dravon_object", "dravon_animated"});
    testing::set_extra(train, "dravon_object_type", std::int64_t{static_cast<std::int64_t>(ObjectType::Train)});
    testing::add_child(train, testing::node_with("train"));
    tavik::NodeItem start_car;
    {
        auto scene = engine.scene(garden);
        (*scene)->nodes.push_back(train);
        start_car = race::find_start_car((*scene)->nodes);
    }
    ASSERT_TRUE(start_car);
    std::vector<tavik::NodeItem> pins;
    app::walk_nodes({start_car}, [&](const tavik::NodeItem& node) {
        if (node.read()->name.starts_with("pin_")) pins.push_back(node);
    });
    if (pins.empty()) {  // the sample's cars have none: one as the legacy cars have them
        pins.push_back(testing::node_with("pin_front_left"));
        testing::add_child(start_car, pins.back());
    }
    std::vector<tavik::NodeItem> shiny;
    cars::collect_env_nodes(start_car, shiny);
    ASSERT_FALSE(shiny.empty()) << "the sample's cars have reflecting parts";
    game.scene_loaded(engine, garden);
    for (const tavik::NodeItem& pin : pins) EXPECT_FALSE(pin.read()->settings.visible) << pin.read()->name;
    const auto reflects = [](const tavik::NodeItem& car) {
        std::vector<tavik::NodeItem> parts;
        cars::collect_env_nodes(car, parts);
        std::size_t count = 0;
        for (const tavik::NodeItem& part : parts) {
            const std::vector<tavik::ComponentItem> materials =
                tavik::component::find_all<tavik::Material>(part.read()->components);
            if (!materials.empty() && testing::material_data(materials.front()).texture_environment) ++count;
        }
        return count;
    };
    const std::size_t start_car_reflects = reflects(start_car);

    const auto train_cars = [&] {
        for (const objects::ObjectSoundEntry& entry : game.level.object_sounds.entries)
            if (entry.node == train) return entry.cars;
        ADD_FAILURE() << "the train has no entry";
        return std::vector<tavik::NodeItem>{};
    };
    EXPECT_EQ(train_cars(), std::vector<tavik::NodeItem>{start_car});
    start_race(request());
    std::vector<tavik::NodeItem> heard = train_cars();
    for (const Racer& racer : game.screens.race()->racers) {
        if (racer.node != start_car) {
            EXPECT_EQ(reflects(racer.node), start_car_reflects) << "as a spawned car's";
        }
    }
    for (const Racer& racer : game.screens.race()->racers)
        EXPECT_NE(std::find(heard.begin(), heard.end(), racer.node), heard.end()) << racer.name;

    leave_through_menu();
    EXPECT_EQ(train_cars(), std::vector<tavik::NodeItem>{start_car}) << "the opponents went";
}

// Leaving, unloading and loading the level again: the menu's lists follow the
// unload, and the level's loose objects are scanned again for their knocks.
TEST_F(LeaveLevel, AnUnloadedLevelIsForgottenAndSetUpAgainWhenItComesBack) {
    game.scene_loaded(engine, garden);
    ASSERT_TRUE(game.level.car_sounds.set_up_scenes.contains(garden));
    start_race(request());
    leave_through_menu();
    frame();
    ASSERT_FALSE(game.screens.frontend->scenes_changed) << "the menu frame built its lists";

    game.scene_unloaded(engine, garden);
    EXPECT_TRUE(game.screens.frontend->scenes_changed);
    EXPECT_FALSE(game.level.car_sounds.set_up_scenes.contains(garden));
    const tavik::testing_support::LogWatch log;
    game.scene_loaded(engine, garden);
    EXPECT_EQ(tavik_quil::testing::lines_with(log, "physics objects with hit sounds"), 1u)
        << "the reloaded scene is scanned again";
}

// What the race spawned and armed goes with it: the next race on the level
// spawns its own opponents, builds its weapons afresh and starts with no shot
// asked for and no lock-on marker of the last one.
TEST_F(LeaveLevel, TheNextRaceStartsWithNoneOfTheLastRacesOpponentsWeaponsOrMarkers) {
    app::RaceRequest armed = request();
    armed.settings.pickups = true;
    start_race(armed);
    frame();
    ASSERT_EQ(game.screens.race()->opponents.size(), 3u);
    ASSERT_TRUE(game.screens.visit->weapons.weapons && game.screens.visit->weapons.shots);
    std::vector<tavik::NodeItem> first;
    for (const auto& [folder, node] : game.screens.race()->opponents) first.push_back(node);
    game.screens.visit->weapons.weapons->slots[0].weapon = weapons::WeaponKind::TurboBattery;
    game.screens.visit->weapons.weapons->slots[0].shots = 1;

    leave_through_menu();
    EXPECT_FALSE(game.screens.visit->weapons.weapons);
    EXPECT_FALSE(game.screens.visit->weapons.shots);
    EXPECT_TRUE(game.screens.visit->weapons.fire_requests.empty());
    EXPECT_TRUE(game.screens.visit->weapons.target_markers.empty());
    std::vector<tavik::NodeItem> in_level;
    {
        auto scene = engine.scene(garden);
        app::walk_nodes((*scene)->nodes, [&](const tavik::NodeItem& node) { in_level.push_back(node); });
    }
    for (const tavik::NodeItem& opponent : first)
        EXPECT_EQ(std::find(in_level.begin(), in_level.end(), opponent), in_level.end()) << "an opponent stayed";

    start_race(armed);
    frame();
    ASSERT_EQ(game.screens.race()->opponents.size(), 3u) << "the last race's opponents are not counted again";
    for (const auto& [folder, node] : game.screens.race()->opponents)
        EXPECT_EQ(std::find(first.begin(), first.end(), node), first.end()) << folder;
    ASSERT_TRUE(game.screens.visit->weapons.weapons);
    EXPECT_FALSE(game.screens.visit->weapons.weapons->slots[0].weapon) << "the slots start empty";
    EXPECT_TRUE(game.screens.visit->weapons.fire_requests.empty());
    EXPECT_TRUE(game.screens.visit->weapons.target_markers.empty());
}

}  // namespace
}  // namespace tavik_quil
