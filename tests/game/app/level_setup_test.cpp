// The level set-up on the converted garden level with the real car build:
// the players' cars and the bots stand on places of their own, the bots in
// front; a car that cannot be spawned gives the start car back its drive and
// camera; a free run with nothing to collect goes back to the menu.

#include "app/level_setup.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include <glm/mat4x4.hpp>

#include "app/app.hpp"
#include "app/front_end.hpp"
#include "app/level_visit.hpp"
#include "engine/helper/log_watch.hpp"
#include "game/cars/car_fixture.hpp"
#include "game/race/garden_level.hpp"
#include "game/race/grid_texts.hpp"
#include "level/node_extras.hpp"
#include "race/grid.hpp"
#include "race/pad.hpp"
#include "race/race_start.hpp"

namespace tavik_quil::app {
namespace {

using tavik::testing_support::LogWatch;
using testing::lines_with;

// The car's chassis box in the world, flattened onto the ground.
struct Footprint {
    // The y of these vectors is the world's z, as height is dropped.
    glm::vec2 min{0.0f}, max{0.0f};
};

// Two boxes overlap when their ranges cross on both axes. The comparisons are strict, so boxes
// that only share an edge, one ending at x = 2 and the other starting there, do not count.
bool overlap(const Footprint& a, const Footprint& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

// The vehicle must already have a chassis box; value() throws when there is none.
Footprint footprint(const tavik::VehicleController& vehicle, const tavik::NodeItem& car) {
    const tavik::BoundingBox box = vehicle.status().chassis_box.value();
    const glm::mat4 world = car.read()->world_transform();
    // Starts inside out, with a huge minimum and a tiny maximum, so the first corner replaces
    // both.
    Footprint print{glm::vec2(1e9f), glm::vec2(-1e9f)};
    // The three low bits of the number choose the side on x, y and z: corner 5 is binary 101 and
    // takes max x, min y and max z.
    for (int corner = 0; corner < 8; ++corner) {
        const glm::vec3 local((corner & 1) ? box.max.x : box.min.x, (corner & 2) ? box.max.y : box.min.y,
                              (corner & 4) ? box.max.z : box.min.z);
        // Each corner is moved into the world before the range is taken, so a turned car gets an
        // upright rectangle around it that is larger than the car. Passing the overlap check is
        // thus a stricter demand than the cars not touching.
        const glm::vec3 at = glm::vec3(world * glm::vec4(local, 1.0f));
        print.min = glm::min(print.min, glm::vec2(at.x, at.z));
        print.max = glm::max(print.max, glm::vec2(at.x, at.z));
    }
    return print;
}

class LevelSetupOnGarden : public testing::GardenLevel {
protected:
    void SetUp() override {
        GardenLevel::SetUp();
        scene_id = load_level();
    }

    // The number counts all cars, the player's among them: the default 4 means one player and
    // three bots. The player list stays empty, which makes it a race for the one named player.
    RaceRequest request(std::string car, std::size_t opponents_and_players = 4) const {
        RaceRequest r;
        r.car = std::move(car);
        r.player_name = "Ann";
        r.settings.cars = opponents_and_players;
        r.scene_id = scene_id;
        return r;
    }

    // Frames of the App and the scene until the race start ran.
    void run_until_field() {
        // At most 20 frames, so a start that never comes fails below instead of looping forever.
        for (int i = 0; i < 20 && app.screens.current != Screen::Race; ++i) {
            app.update(engine);
            step_scene(scene_id);
        }
        // A failed assertion in a helper returns from the helper alone; the calling test goes on
        // and reports its own failures too.
        ASSERT_EQ(app.screens.current, Screen::Race);
    }

    // Each car needs a controller in the scene, since the chassis box comes from there. The cars
    // are compared where they stand at the time of the call.
    void expect_no_overlaps(const std::vector<tavik::NodeItem>& cars) {
        auto scene = engine.scene(scene_id);
        std::vector<Footprint> prints;
        for (const tavik::NodeItem& car : cars) {
            const std::uint32_t id = car.read()->id;
            const tavik::VehicleController* vehicle = race::find_car_controller((*scene)->controllers, id);
            ASSERT_NE(vehicle, nullptr);
            prints.push_back(footprint(*vehicle, car));
        }
        // Starting at i + 1 takes each pair once and never compares a car with itself.
        for (std::size_t i = 0; i < prints.size(); ++i) {
            for (std::size_t j = i + 1; j < prints.size(); ++j) {
                EXPECT_FALSE(overlap(prints[i], prints[j])) << "cars " << i << " and " << j;
            }
        }
    }

    // The fourth column of the world matrix is the translation.
    glm::vec3 position(const tavik::NodeItem& car) const { return glm::vec3(car.read()->world_transform()[3]); }

    std::uint32_t scene_id = 0;
    App app;
};

TEST_F(LevelSetupOnGarden, OnePlayerStandsBehindTheBotsEachOnASlotOfItsOwn) {
    // A trolley is not the car standing on the level's start line, so a car is spawned for the
    // player, as the single entry in player_cars shows.
    ASSERT_TRUE(level_setup(app.flow(), engine, request("trolley")));
    ASSERT_TRUE(app.screens.race().has_value());
    ASSERT_TRUE(app.screens.level_run().has_value());
    ASSERT_EQ(app.screens.level_run()->player_cars.size(), 1u);
    // The expected number already includes the bots, which join the racers only by the time the
    // race screen is reached.
    EXPECT_EQ(app.screens.race()->expected_racers, 4u);
    EXPECT_EQ(app.screens.race()->racers[0].name, "Ann");
    run_until_field();

    const RaceSession& race = *app.screens.race();
    ASSERT_EQ(race.racers.size(), 4u);
    std::vector<tavik::NodeItem> cars;
    for (const Racer& racer : race.racers) cars.push_back(racer.node);
    // The player is racer 0 but takes the last of the four slots; bots 1 to 3 take slots 0 to 2.
    EXPECT_EQ(race.racers[0].start_slot, 3u);
    for (std::size_t i = 1; i < 4; ++i) EXPECT_EQ(race.racers[i].start_slot, i - 1);
    // Each car stands over its slot; the bots ahead of the player along the grid's heading.
    for (const Racer& racer : race.racers) {
        // The slot is optional on a racer and is read here only after the checks above have
        // compared it with a number.
        const StartSlot& slot = race.grid.at(*racer.start_slot);
        const glm::vec3 at = position(racer.node);
        // Only x and z are compared, with some room for the car settling; its height over the slot
        // is left open.
        EXPECT_NEAR(at.x, slot.position.x, 0.3f) << racer.name;
        EXPECT_NEAR(at.z, slot.position.z, 0.3f) << racer.name;
    }
    for (std::size_t i = 1; i < 4; ++i) {
        // The way from the player to the bot, measured along the heading of the first slot, must
        // be more than half a unit forward. A bot beside or behind the player gives zero or less.
        EXPECT_GT(glm::dot(position(cars[i]) - position(cars[0]), race.grid[0].heading), 0.5f) << i;
    }
    expect_no_overlaps(cars);
    EXPECT_EQ(app.screens.race()->opponents.size(), 3u);
}

TEST_F(LevelSetupOnGarden, MorePlayersThanSlotsStillGetAPlaceEachAndTheNinthNoCar) {
    LogWatch log;
    {
        // The scene is held only inside this block, so the handle is released before the set-up
        // works on the same scene.
        auto scene = engine.scene(scene_id);
        const tavik::NodeItem start_car = race::find_start_car((*scene)->nodes);
        // Only two slots are written for a race of eight cars, so six players need places the text
        // does not name.
        set_str(start_car.write()->extras, field::grid_key, testing::grid_text(-90.0, {{5, 0, -6}, {3.8f, 0, -4}}));
    }
    RaceRequest r = request("rc_sedan", 12);
    // Even indexes drive the sedan and odd ones the trolley, so cars of different sizes stand next
    // to each other in the overlap check.
    for (int i = 0; i < 9; ++i) r.players.push_back({"P" + std::to_string(i + 1), i % 2 ? "trolley" : "rc_sedan"});
    ASSERT_TRUE(level_setup(app.flow(), engine, r));
    EXPECT_EQ(lines_with(log, "menu: 9 players - the screen holds 8"), 1u);
    const auto& cars = app.screens.level_run()->player_cars;
    ASSERT_EQ(cars.size(), 8u);
    // One fewer than the cars: the first player's camera is not in this list, which begins with
    // the second player.
    EXPECT_EQ(app.screens.level_run()->camera_ids.size(), 7u);
    EXPECT_EQ(app.screens.race()->racers.size(), 8u);
    // Twelve cars were asked for, yet eight are expected, so no bots fill up a race of several
    // players here.
    EXPECT_EQ(app.screens.race()->expected_racers, 8u);
    expect_no_overlaps(cars);
    for (std::size_t i = 0; i < app.screens.race()->racers.size(); ++i)
        EXPECT_EQ(app.screens.race()->racers[i].name, r.players[i].name);
    EXPECT_EQ(lines_with(log, "menu: no racer for player 9 - its name is left unset"), 1u);
    {
        auto scene = engine.scene(scene_id);
        const tavik::Camera* eighth = (*scene)->find_camera("Dravon player 8");
        ASSERT_NE(eighth, nullptr);
        // Eight players share four columns and two rows. The eighth is in the last column, 3 *
        // 0.25 = 0.75, and in the lower row, which starts at 0.
        EXPECT_EQ(eighth->data.viewport, (tavik::CameraViewport{0.75f, 0.0f, 0.25f, 0.5f}));
        EXPECT_EQ((*scene)->find_camera("Dravon player 9"), nullptr);
    }
    run_until_field();
    // With several players the slot follows the racer's index, also beyond the two slots given
    // above.
    for (std::size_t i = 0; i < app.screens.race()->racers.size(); ++i)
        EXPECT_EQ(app.screens.race()->racers[i].start_slot, i);
}

// The race session knows its split screen: the HUD draws a cell per player and
// blacks out the cell no player uses, and the race step may fill that cell.
TEST_F(LevelSetupOnGarden, ThreePlayersGiveTheSessionTheirCellsAndTheCellNoPlayerUses) {
    RaceRequest r = request("rc_sedan", 3);
    for (int i = 0; i < 3; ++i) r.players.push_back({"P" + std::to_string(i + 1), "rc_sedan"});
    ASSERT_TRUE(level_setup(app.flow(), engine, r));
    ASSERT_TRUE(app.screens.race().has_value());
    const auto& cells = app.screens.race()->screen_cells;
    ASSERT_EQ(cells.size(), 3u);
    auto scene = engine.scene(scene_id);
    // Three players get a grid of two by two, so this list has four cells, and the players use the
    // first three in order.
    const std::vector<tavik::CameraViewport> grid = viewport_cells(3);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cells[i].racer, i);
        EXPECT_EQ(cells[i].viewport, grid[i]);
        // Found by its id rather than by name, which proves that the id stored in the cell belongs
        // to a camera of this scene.
        const tavik::Camera* camera = nullptr;
        for (const tavik::Camera& each : (*scene)->cameras)
            if (each.id == cells[i].camera_id) camera = &each;
        ASSERT_NE(camera, nullptr);
        EXPECT_EQ(camera->data.viewport, grid[i]);
    }
    // The list of camera ids leaves out the first player, so the second player's cell matches its
    // first entry.
    EXPECT_EQ(cells[1].camera_id, app.screens.level_run()->camera_ids[0]);
    ASSERT_EQ(app.screens.race()->free_cells.size(), 1u);
    // The unused cell is the fourth: right column, lower row, as the rows are numbered from the
    // top while y counts from the bottom.
    EXPECT_EQ(app.screens.race()->free_cells[0], (tavik::CameraViewport{0.5f, 0.0f, 0.5f, 0.5f}));
}

// The level brings its own music: the set-up drops what played before for
// the sample garden's one track.
TEST_F(LevelSetupOnGarden, TheSetUpDropsThePreviousMusicForTheLevels) {
    // Put in place before the set-up, so that one track afterwards means the music was replaced;
    // adding to it would leave two.
    objects::Music earlier;
    earlier.tracks.push_back({"earlier", {}});
    app.level.music = std::move(earlier);
    ASSERT_TRUE(level_setup(app.flow(), engine, request("rc_sedan")));
    ASSERT_TRUE(app.level.music.has_value());
    ASSERT_EQ(app.level.music->tracks.size(), 1u);
    EXPECT_EQ(app.level.music->tracks[0].name, "track02");
}

// Each split-screen player drives with the device the menu gave it: the two
// keyboard halves drive two cars, not both cars at once.
TEST_F(LevelSetupOnGarden, EachSplitScreenPlayersCarTakesThatPlayersDevice) {
    RaceRequest r = request("rc_sedan", 2);
    // The third value is the device; the two players differ in nothing else that could change
    // their controls.
    r.players.push_back({"Ann", "rc_sedan", pad::ControlDevice{pad::Wasd{}}});
    r.players.push_back({"Bob", "rc_sedan", pad::ControlDevice{pad::Arrows{}}});
    ASSERT_TRUE(level_setup(app.flow(), engine, r));
    const auto& cars = app.screens.level_run()->player_cars;
    ASSERT_EQ(cars.size(), 2u);
    const std::uint32_t ann_id = cars[0].read()->id;
    const std::uint32_t bob_id = cars[1].read()->id;
    auto scene = engine.scene(scene_id);
    // The controllers are looked up by the id of each player's own node, so a swap of the two
    // devices would fail as well.
    const tavik::VehicleController* ann = race::find_car_controller((*scene)->controllers, ann_id);
    const tavik::VehicleController* bob = race::find_car_controller((*scene)->controllers, bob_id);
    ASSERT_NE(ann, nullptr);
    ASSERT_NE(bob, nullptr);
    EXPECT_EQ(ann->record.controls.throttle, pad::car_controls(pad::Wasd{}).throttle);
    EXPECT_EQ(bob->record.controls.throttle, pad::car_controls(pad::Arrows{}).throttle);
    // Keeps the two checks above meaningful: if both halves of the keyboard had the same throttle
    // binding, they would pass even with one device given to both cars.
    EXPECT_NE(ann->record.controls.throttle, bob->record.controls.throttle);
}

TEST_F(LevelSetupOnGarden, ACarThatCannotBeSpawnedLeavesTheStartCarDrivingWithItsCamera) {
    LogWatch log;
    RaceRequest r = request("rc_sedan");
    // Ann's car can be built and Bob's cannot, so the set-up has to take back a car that was fine,
    // not just skip the bad one.
    r.players = {{"Ann", "rc_sedan"}, {"Bob", "broken_car"}};
    // The set-up still succeeds: a missing car costs the players their own cars, not the race.
    ASSERT_TRUE(level_setup(app.flow(), engine, r));
    EXPECT_EQ(lines_with(log, "menu: assets/cars/broken_car/broken_car.glb: "), 1u);
    EXPECT_EQ(lines_with(log, " - the start car drives"), 1u);
    // The start car races as the first player; the second has no racer to name.
    EXPECT_EQ(lines_with(log, "menu: no racer for player 2 - its name is left unset"), 1u);
    ASSERT_TRUE(app.screens.level_run().has_value());
    EXPECT_TRUE(app.screens.level_run()->player_cars.empty());
    EXPECT_TRUE(app.screens.level_run()->camera_ids.empty());
    // Empty because no start car is parked; it drives in this race itself.
    EXPECT_FALSE(app.screens.level_run()->start_car.has_value());

    auto scene = engine.scene(scene_id);
    const tavik::NodeItem start_car = race::find_start_car((*scene)->nodes);
    EXPECT_EQ((*scene)->find_camera("Dravon player 2"), nullptr);
    // Ann's car must not stay behind in the scene after the fallback.
    for (const tavik::NodeItem& node : (*scene)->nodes) EXPECT_NE(node.read()->name, "rc_sedan_player");
    // A single controller shows both that the start car has its drive back and that no controller
    // of a spawned car is left.
    ASSERT_EQ((*scene)->controllers.size(), 1u);
    const auto* vehicle = dynamic_cast<const tavik::VehicleController*>((*scene)->controllers[0].get());
    ASSERT_NE(vehicle, nullptr);
    EXPECT_EQ(vehicle->record.node.resolved(), start_car);
    // The controller knows its camera by name, so this also checks that the name still leads to a
    // camera of the scene.
    const tavik::Camera* camera = (*scene)->find_camera(vehicle->record.cam_name);
    ASSERT_NE(camera, nullptr);
    EXPECT_TRUE(camera->enabled);
    EXPECT_EQ(camera->node.resolved(), start_car);
    // The whole screen, not the half that one of two players would have had.
    EXPECT_EQ(camera->data.viewport, (tavik::CameraViewport{0.0f, 0.0f, 1.0f, 1.0f}));
    EXPECT_TRUE(start_car.read()->settings.visible);
    EXPECT_TRUE((*scene)->physics_world->has_body(start_car.read()->id));
    ASSERT_TRUE(app.screens.race().has_value());
    ASSERT_EQ(app.screens.race()->racers.size(), 1u);
    EXPECT_EQ(app.screens.race()->racers[0].node, start_car);
    // One racer is present and four cars were asked for, so three bots are still to come, as in a
    // race for one player.
    EXPECT_EQ(app.screens.race()->expected_racers, 4u);
}

// The start car stands on the start line, in the way of the grid: while the
// players' cars race it is hidden and has no body; leaving the level gives it
// back, seen, with its body, its controller and its camera.
TEST_F(LevelSetupOnGarden, ThePlayersCarsRaceWithTheStartCarParkedUntilTheLevelIsLeft) {
    // The handle and the id are kept outside the block, because while the car is parked it has no
    // controller to be found by.
    tavik::NodeItem start_car;
    std::uint32_t start_id = 0;
    {
        auto scene = engine.scene(scene_id);
        start_car = race::find_start_car((*scene)->nodes);
        start_id = start_car.read()->id;
        // The body must be there at first, or its absence during the race would say nothing about
        // the parking.
        ASSERT_TRUE((*scene)->physics_world->has_body(start_id));
    }
    ASSERT_TRUE(level_setup(app.flow(), engine, request("trolley")));
    run_until_field();
    // Takes the scene anew at each call and lets it go on return, so it can be used between frames
    // and after the level is left.
    const auto start_car_state = [&] {
        auto scene = engine.scene(scene_id);
        const bool controlled = race::find_car_controller((*scene)->controllers, start_id) != nullptr;
        return std::tuple(start_car.read()->settings.visible, (*scene)->physics_world->has_body(start_id), controlled);
    };
    EXPECT_EQ(start_car_state(), std::tuple(false, false, false)) << "seen, with a body, with a controller";
    // The race goes on for a while to show that no later frame brings the parked car back.
    for (int i = 0; i < 30; ++i) {
        app.update(engine);
        step_scene(scene_id);
    }
    EXPECT_EQ(start_car_state(), std::tuple(false, false, false));

    // Changing to no screen is enough to leave the level; the scene stays loaded, so the start car
    // can be looked at afterwards.
    change_screen(app.flow(), engine, Screen::None);
    EXPECT_EQ(start_car_state(), std::tuple(true, true, true));
    auto scene = engine.scene(scene_id);
    const auto* vehicle = race::find_car_controller((*scene)->controllers, start_id);
    ASSERT_NE(vehicle, nullptr);
    const tavik::Camera* camera = (*scene)->find_camera(vehicle->record.cam_name);
    ASSERT_NE(camera, nullptr);
    // The camera must hang on the start car again, not on the spawned car it was racing beside.
    EXPECT_EQ(camera->node.resolved(), start_car);
}

TEST_F(LevelSetupOnGarden, TheStartCarsOwnCarDrivesItselfAgainstTheBots) {
    ASSERT_TRUE(level_setup(app.flow(), engine, request("rc_sedan")));
    // The sedan is the car already standing on the start line, so the set-up uses it as it is and
    // spawns nothing for the player.
    EXPECT_TRUE(app.screens.level_run()->player_cars.empty());
    ASSERT_EQ(app.screens.race()->racers.size(), 1u);
    tavik::NodeItem start_car;
    // The scene handle ends with this statement and is not held during the frames below.
    if (auto scene = engine.scene(scene_id)) start_car = race::find_start_car((*scene)->nodes);
    EXPECT_EQ(app.screens.race()->racers[0].node, start_car);
    EXPECT_EQ(app.screens.race()->racers[0].name, "Ann");
    EXPECT_EQ(app.screens.race()->expected_racers, 4u);
    run_until_field();
    ASSERT_EQ(app.screens.race()->racers.size(), 4u);
    // The start car is moved from the start line to the last slot, behind the three bots, just as
    // a spawned car is.
    EXPECT_EQ(app.screens.race()->racers[0].start_slot, 3u);
    std::vector<tavik::NodeItem> cars;
    for (const Racer& racer : app.screens.race()->racers) cars.push_back(racer.node);
    expect_no_overlaps(cars);
}

TEST_F(LevelSetupOnGarden, AFreeRunWithTheStartCarHasNoBots) {
    RaceRequest r = request("rc_sedan");
    r.free_run = true;
    ASSERT_TRUE(level_setup(app.flow(), engine, r));
    ASSERT_TRUE(app.screens.race().has_value());
    // The request still asks for four cars; the free run overrides that number and leaves the
    // player alone.
    EXPECT_EQ(app.screens.race()->expected_racers, 1u);
}

TEST_F(LevelSetupOnGarden, AFreeRunWithoutRaceOrStarsGoesBackToTheMenu) {
    LogWatch log;
    // A scene without nodes has neither a race nor stars nor pickups, which leaves a free run
    // nothing to do.
    const std::uint32_t empty = engine.add_scene("empty");
    RaceRequest r = request("rc_sedan");
    r.scene_id = empty;
    r.free_run = true;
    // False tells the caller that no level was started, and no race session may be left behind in
    // that case.
    EXPECT_FALSE(level_setup(app.flow(), engine, r));
    EXPECT_FALSE(app.screens.race().has_value());
    EXPECT_EQ(lines_with(log, "menu: no race on this scene - back to the menu"), 1u);
    EXPECT_EQ(lines_with(log, "stunt: 0 stars, 0 pickups hidden"), 1u);
}

TEST_F(LevelSetupOnGarden, TheLevelScenesOfEarlierRunsAreUnloaded) {
    const std::uint32_t earlier = scene_id;
    const std::uint32_t later = load_level();
    // Entered by hand as if an earlier run had loaded it; the set-up goes by this list to know
    // which scenes to unload.
    app.level.level_scenes = {earlier};
    RaceRequest r = request("rc_sedan");
    r.scene_id = later;
    ASSERT_TRUE(level_setup(app.flow(), engine, r));
    EXPECT_EQ(app.level.level_scenes, std::vector<std::uint32_t>{later});
    auto scene = engine.scene(earlier);
    // Unloading changes the scene's load state but keeps the scene in the engine, so it can still
    // be fetched by its id.
    ASSERT_TRUE(scene.has_value());
    EXPECT_NE((*scene)->load_state, tavik::Scene::Loaded);
}

TEST(ViewportGrid, CellsFollowThePlayerCount) {
    struct Case {
        std::size_t players, columns, rows;
    };
    // From five players on the grid is four by two, and it grows no further: nine players get the
    // same eight cells.
    const Case cases[] = {{1, 1, 1}, {2, 2, 1}, {3, 2, 2}, {4, 2, 2}, {5, 4, 2}, {9, 4, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.players);
        const ViewportGrid grid = viewport_grid(c.players);
        EXPECT_EQ(grid.columns, c.columns);
        EXPECT_EQ(grid.rows, c.rows);
        const auto cells = viewport_cells(c.players);
        ASSERT_EQ(cells.size(), c.columns * c.rows);
        // The first cell is the upper left one. As y counts from the bottom, it starts at one
        // minus the row height: three players give 1 - 1/2 = 0.5, a single row gives 0.
        EXPECT_EQ(cells.front(), (tavik::CameraViewport{0.0f, 1.0f - 1.0f / c.rows, 1.0f / c.columns, 1.0f / c.rows}));
    }
    // Cells run along a row before going down, so index 3 of two by two is the right one in the
    // lower row.
    EXPECT_EQ(viewport_cells(3)[3], (tavik::CameraViewport{0.5f, 0.0f, 0.5f, 0.5f}));
    EXPECT_TRUE(viewport_cells(0).empty());
}

}  // namespace
}  // namespace tavik_quil::app
