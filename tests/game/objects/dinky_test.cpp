// The front end's clockwork toy car on the converted sample's front-end
// scene: the sample's own is spawned when the menus come up; without the car
// one info line and nothing spawned; with it (the sample's sedan standing in
// for it) it wanders the floor for ten seconds
// under its roaming driver and goes with the front end.

#include "objects/dinky.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include <glm/geometric.hpp>

#include "app/app.hpp"
#include "content/special_cars.hpp"
#include "core/extras_keys.hpp"
#include "engine/helper/log_watch.hpp"
#include "game/race/garden_level.hpp"
#include "race/racer.hpp"

namespace tavik_quil::objects {
namespace {

class DinkyOnTheFrontEnd : public testing::GardenLevel {
protected:
    std::uint32_t front_end() { return load_level("frontend"); }
    // An assets folder holding the sample's sedan as the clockwork car.
    std::string clockwork_assets() {
        // The folder and the model file share one name, cars/<name>/<name>.glb, so both are built
        // from the content constant.
        const std::string car(content::clockwork_car_folder);
        const auto target = scratch / "dinky_assets" / "cars" / car;
        std::filesystem::create_directories(target);
        std::filesystem::copy_file(project() / "assets" / "cars" / "rc_sedan" / "rc_sedan.glb", target / (car + ".glb"),
                                   std::filesystem::copy_options::overwrite_existing);
        // The returned path is relative. It resolves because the scratch folder is added as a
        // resource folder here, and TearDown takes it out again.
        tavik::resources::add_folder(scratch.string());
        return "dinky_assets";
    }
    // Runs after the tests that never added the folder too, and before the base class takes down
    // its own part.
    void TearDown() override {
        tavik::resources::remove_folder(scratch.string());
        GardenLevel::TearDown();
    }
    // The fourth column of the world matrix is the translation, so this is the car's place in the
    // world.
    glm::vec3 car_position(const Dinky& dinky) { return glm::vec3(dinky.car->node.read()->world_transform()[3]); }

    const std::filesystem::path scratch = tavik::testing_support::scratch_folder();
};

// The converted sample's wind-up car put aside while it lives.
class WindUpCarAside {
public:
    // Throws if the model is not there, since this rename reports errors by exception. The object
    // then never comes to life and its destructor does not rename anything.
    explicit WindUpCarAside(const std::filesystem::path& project) {
        const std::string car(content::clockwork_car_folder);
        model_ = project / "assets" / "cars" / car / (car + ".glb");
        std::filesystem::rename(model_, aside());
    }
    // Puts the model back when the test's scope ends, also when an ASSERT returns early, so later
    // tests find the car again.
    ~WindUpCarAside() { std::filesystem::rename(aside(), model_); }
    // A copy would rename the same file back a second time, so copying is ruled out.
    WindUpCarAside(const WindUpCarAside&) = delete;
    WindUpCarAside& operator=(const WindUpCarAside&) = delete;

private:
    // Adds to the full path, so the file stays in its folder. It is worked out from model_, which
    // must therefore be set before this is called.
    std::filesystem::path aside() const { return model_.string() + ".aside"; }
    std::filesystem::path model_;
};

TEST_F(DinkyOnTheFrontEnd, TheSamplesWindUpCarIsSpawnedWhenTheMenusComeUp) {
    const std::uint32_t scene_id = front_end();
    app::App game;
    game.app_name = "dinky-test";
    game.scene_loaded(engine, scene_id);
    ASSERT_TRUE(game.screens.frontend);
    EXPECT_EQ(game.screens.current, app::Screen::Menus);
    ASSERT_TRUE(game.screens.frontend->dinky) << "the sample carries the wind-up car";
    EXPECT_TRUE(game.screens.frontend->dinky->car->node.read()->tags.contains("dravon_car"));
    // Released by hand while the engine and the scene are still there.
    app::release_front_end(game.screens.frontend, engine);
}

TEST_F(DinkyOnTheFrontEnd, WithoutTheCarOneInfoLineAndNothingSpawned) {
    // Has to come before scene_loaded, where the car would be spawned, and lives to the end of the
    // test.
    const WindUpCarAside aside(project());
    const std::uint32_t scene_id = front_end();
    app::App game;
    game.app_name = "dinky-test";  // the save is not read: nothing is stored
    std::size_t roots = 0;
    {
        auto scene = engine.scene(scene_id);
        roots = (*scene)->nodes.size();
    }
    const tavik::testing_support::LogWatch watch;
    game.scene_loaded(engine, scene_id);
    ASSERT_TRUE(game.screens.frontend);
    EXPECT_EQ(game.screens.current, app::Screen::Menus);
    // Counted a second time because the front end adds nodes of its own as it comes up. The frames
    // that follow are held against this number, so a car spawned late would show.
    std::size_t front_end_roots = 0;
    {
        auto scene = engine.scene(scene_id);
        front_end_roots = (*scene)->nodes.size();
    }
    for (int frame = 0; frame < 3; ++frame) game.update(engine);
    EXPECT_FALSE(game.screens.frontend->dinky);
    std::size_t lines = 0;
    // The comparison adds 1 for a record that holds the text and 0 otherwise. It looks at
    // everything logged since before the load, so a line repeated in the three frames would raise
    // the sum.
    for (const tavik::LogRecord& record : watch.since())
        lines += record.message.find("the front end has no clockwork toy car") != std::string::npos;
    EXPECT_EQ(lines, 1u) << "once, not every frame";
    auto scene = engine.scene(scene_id);
    EXPECT_EQ((*scene)->nodes.size(), front_end_roots);
    EXPECT_GE(front_end_roots, roots) << "the front end adds its own, no car";
}

TEST_F(DinkyOnTheFrontEnd, ItWandersTheFloorForTenSecondsAndGoesWithTheFrontEnd) {
    const std::uint32_t scene_id = front_end();
    std::optional<Dinky> dinky = Dinky::setup(engine, scene_id, clockwork_assets());
    ASSERT_TRUE(dinky);
    // A fixed seed, so the car takes the same random choices in each run.
    dinky->rng = 3;
    // Kept as a plain id because `dinky` is moved away before the last checks need it.
    const std::uint32_t car_id = dinky->car->node.read()->id;
    {
        auto scene = engine.scene(scene_id);
        ASSERT_TRUE(race::find_car_controller((*scene)->controllers, car_id));
        EXPECT_TRUE(dinky->car->node.read()->tags.contains(dravon_extras::car));
    }
    const glm::vec3 start = car_position(*dinky);
    EXPECT_LT(glm::distance(start, content::clockwork_frontend_start), 0.5f) << "at its content point";

    float farthest = 0.0f;
    // 600 frames of 1/60 s make the ten seconds. The driver decides first and the scene then steps
    // with its orders.
    for (int frame = 0; frame < 600; ++frame) {
        dinky->update(engine, 1.0f / 60.0f);
        step_scene(scene_id);
        const glm::vec3 at = car_position(*dinky);
        // The largest distance is kept, not the last, because a wandering car may come back to its
        // start. Height is left out so that a fall does not count as driving.
        farthest = std::max(farthest, glm::distance(glm::vec2(at.x, at.z), glm::vec2(start.x, start.z)));
    }
    const glm::vec3 end = car_position(*dinky);
    EXPECT_GT(farthest, 2.0f) << "it drove off";
    EXPECT_GT(end.y, -0.5f) << "on the floor, not through it";
    EXPECT_LT(end.y, 1.0f);
    // The second column is the car's up axis in the world. A y above 0.5 means it leans less than
    // 60° from upright, as cos 60° = 0.5.
    EXPECT_GT(glm::vec3(dinky->car->node.read()->world_transform()[1]).y, 0.5f) << "on its wheels";

    // This App never saw scene_loaded. Its front end is filled in by hand with the scene id and
    // the car, which is enough for the release to find both and take out the node and its
    // controller.
    app::App game;
    game.screens.frontend.emplace();
    game.screens.frontend->scene_id = scene_id;
    game.screens.frontend->dinky = std::move(dinky);
    app::release_front_end(game.screens.frontend, engine);
    auto scene = engine.scene(scene_id);
    EXPECT_FALSE((*scene)->find_node_by_id(car_id));
    EXPECT_FALSE(race::find_car_controller((*scene)->controllers, car_id));
}

}  // namespace
}  // namespace tavik_quil::objects
