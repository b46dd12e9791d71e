// Object throwers: the trigger text and the marker's parameters, and in a
// headless physics world a car entering a trigger throwing the thrower's
// model once per entry at its speed, never more than `reuse` alive, the
// oldest thrown again, and everything hidden when the level is left.

#include "objects/throwers.hpp"

#include <gtest/gtest.h>

#include "game/app/visit_fixture.hpp"

#include "app/app.hpp"
#include "app/front_end.hpp"
#include "app/level_visit.hpp"
#include "core/extras_keys.hpp"
#include "engine/helper/log_watch.hpp"
#include "engine/helper/scratch_folder.hpp"
#include "objects_fixture.hpp"
#include "resources/resources.hpp"
#include "state/scene/components/component_lookup.hpp"
#include "state/scene/components/transformation.hpp"
#include "throw_texts.hpp"

namespace tavik_quil::objects {
namespace {

using testing::set_extra;
using testing::throw_triggers_text;

TEST(ThrowTriggerText, BoxesThatReadAndOnesSkipped) {
    const auto read = read_throw_triggers(throw_triggers_text({{0, 0, 10, 2, 7}, {5, 0, 0, 1, -3}})).value();
    ASSERT_EQ(read.boxes.size(), 2u);
    EXPECT_EQ(read.boxes[0].id, 7);
    EXPECT_TRUE(read.boxes[0].contains({1.5f, 0.0f, 11.5f}));
    EXPECT_FALSE(read.boxes[0].contains({0.0f, 0.0f, 12.5f}));
    EXPECT_EQ(read.boxes[1].id, -3);
    EXPECT_EQ(read.skipped, 0u);

    const std::string good = throw_triggers_text({{0, 0, 0, 1, 1}});
    // Same exact-match replacing as in the piano's test; a pattern that is missing is reported and
    // the replace then throws.
    const auto with = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return text.replace(at, from.size(), to);
    };
    // Each text holds a single bad entry, and the read itself still succeeds: the entry is counted
    // in skipped and the rest of the list would stand. A null coordinate drops the box here, where
    // the piano's reader takes a null in an axis as 0.
    const std::string skipped[] = {with("\"id\":1", "\"id\":null"), with("\"id\":1", "\"id\":1.5"),
                                   with("\"center\":[0.0", "\"center\":[null"),
                                   with("\"half_size\":[1.0,1.0,1.0]", "\"half_size\":[1.0,1.0]"),
                                   with("\"axes\":[[1.0", "\"axes\":[[0.0"), "[7]"};
    for (const std::string& text : skipped) {
        const auto result = read_throw_triggers(text);
        ASSERT_TRUE(result) << text;
        EXPECT_TRUE(result->boxes.empty()) << text;
        EXPECT_EQ(result->skipped, 1u) << text;
    }
    // A text that is cut short or is not a list has no entries to skip, so the read as a whole
    // fails.
    for (const std::string& text : {good.substr(0, good.size() / 2), std::string(R"({"id": 1})")})
        EXPECT_FALSE(read_throw_triggers(text)) << text;
}

// The extras are built up step by step on one object, and each check depends on what was put in
// before it.
TEST(ThrowerSpecExtras, ReuseBelowOneIsOneAndWithoutASourceNothingIsThrown) {
    tavik::Extras extras;
    // Putting a key again replaces its value; the two later checks on the speed rely on that.
    const auto put = [&](const std::string& key, tavik::ExtraValue value) {
        extras.insert(key, tavik::ExtraEntry{std::move(value), tavik::Origin::Scene});
    };
    put("dravon_param_id", std::int64_t{4});
    put("dravon_param_speed", 12.5);
    // A reuse of 0 would leave no room for even one thrown object, so it is raised to 1.
    put("dravon_param_reuse", std::int64_t{0});
    EXPECT_FALSE(read_thrower_spec(extras)) << "no dravon_thrown_source";
    put(dravon_extras::thrown_source, std::string("barrel.glb"));
    const ThrowerSpec spec = read_thrower_spec(extras).value();
    EXPECT_EQ(spec.trigger_id, 4);
    EXPECT_FLOAT_EQ(spec.speed, 12.5f);
    EXPECT_EQ(spec.reuse, 1u);
    // The source is present by now, so it is the speed alone that makes the read fail, first as no
    // number and then as text.
    put("dravon_param_speed", std::numeric_limits<double>::quiet_NaN());
    EXPECT_FALSE(read_thrower_spec(extras));
    put("dravon_param_speed", std::string("fast"));
    EXPECT_FALSE(read_thrower_spec(extras));
}

// A unit cube model beside the scene file.
constexpr const char* cube_obj = R"(v -0.5 -0.5 -0.5
v 0.5 -0.5 -0.5
v 0.5 0.5 -0.5
v -0.5 0.5 -0.5
v -0.5 -0.5 0.5
v 0.5 -0.5 0.5
v 0.5 0.5 0.5
v -0.5 0.5 0.5
f 1 3 2
f 1 4 3
f 5 6 7
f 5 7 8
f 1 2 6
f 1 6 5
f 4 8 7
f 4 7 3
f 1 5 8
f 1 8 4
f 2 3 7
f 2 7 6
)";

// Sets up a level with one trigger box, one matching thrower and a car, and moves the car by hand.
// The tests step the throwers directly through frame(), not through app.update.
class ThrowerLevel : public testing::LevelObjectsTest {
protected:
    ThrowerLevel() {
        // Runs before any scene_loaded call, and the base class's engine and level already exist
        // at this point.
        app.app_name = "thrower test";  // the save stays unread
        // The game spawns from its converted assets, a resource folder.
        tavik::resources::add_folder(folder.string());
        // Lies under models/ in the same folder that the scene's file is given below, which is
        // what the relative source models/crate.obj is written against.
        tavik::testing_support::write_file(folder / "models" / "crate.obj", cube_obj);
        if (auto access = engine.scene(level))
            (*access)->file = tavik::ResourceFile{(folder / "level.json").generic_string(), "", ""};
        // The box is 2 to each side of z = -20, so the car is inside from about -18 to -22. Its id
        // 5 is what ties it to the thrower below.
        track = testing::node_with("level", {dravon_extras::level});
        set_extra(track, dravon_extras::track_throws, throw_triggers_text({{0, 0, -20, 2, 5}}));
        add_root(level, track);
        thrower = marker("thrower", 5, "models/crate.obj", 3);
        add_root(level, thrower);
        car = testing::node_with("car", {dravon_extras::car});
        car.write()->add_component(tavik::ComponentItem::make_as<tavik::Transformation>(
            "Transformation", glm::vec3(0.0f), glm::vec3(0.0f), glm::vec3(1.0f)));
        add_root(level, car);
    }
    // The list of resource folders outlives the fixture, so the folder is taken off again before
    // the next test adds its own.
    ~ThrowerLevel() override { tavik::resources::remove_folder(folder.string()); }
    // An empty source leaves the extra out altogether. The marker stands 30 up and is not rotated,
    // so its forward axis is -z and its height is easy to tell from the car's.
    static tavik::NodeItem marker(const std::string& name, std::int64_t id, const std::string& source,
                                  std::int64_t reuse) {
        tavik::NodeItem node = testing::node_with(name, {"object_thrower"});
        node.write()->add_component(tavik::ComponentItem::make_as<tavik::Transformation>(
            "Transformation", glm::vec3(0.0f, 30.0f, 0.0f), glm::vec3(0.0f), glm::vec3(1.0f)));
        set_extra(node, "dravon_param_id", id);
        set_extra(node, "dravon_param_speed", 8.0);
        set_extra(node, "dravon_param_reuse", reuse);
        if (!source.empty()) set_extra(node, dravon_extras::thrown_source, source);
        return node;
    }
    void drive_to(float z) {
        const tavik::ComponentItem item = tavik::component::find_transformation(car.read()->components);
        auto locked = item.write();
        auto* transformation = tavik::component::as<tavik::Transformation>(*locked);
        transformation->data_mut().position = {0.0f, 0.0f, z};
        transformation->update_matrix();
    }
    // Drives the car from z = 0 into the trigger at z = -20 and back out, a metre a frame.
    void drive_through() {
        // Steps of one metre give several frames in a row inside the box, which is what shows that
        // staying inside does not throw again. The last jump from -25 back to 0 passes over the
        // box without a frame in it, so one call makes one entry.
        for (int z = 0; z >= -25; --z) frame(static_cast<float>(z));
        frame(0.0f);
    }
    // Models are spawned in the background. Waiting for them and then finishing them in the same
    // frame means that a thrown node is in the scene before the next step or check.
    void frame(float z) {
        drive_to(z);
        app.level.throwers.update(engine);
        engine.wait_for_spawns();
        engine.finish_spawns();
    }
    // Looks at the first thrower of the first level, the one the constructor adds before a test
    // adds more. It throws when no level is loaded, so after a stop the tests check levels
    // instead.
    const std::deque<tavik::NodeItem>& alive() { return app.level.throwers.levels.at(0).throwers.at(0)->alive; }
    tavik::PhysicsWorld& physics() { return *(*engine.scene(level))->physics_world; }

    // Declared before app, so it is built first and destroyed last.
    const std::filesystem::path folder = tavik::testing_support::scratch_folder();
    app::App app;
    tavik::NodeItem track;
    tavik::NodeItem thrower;
    tavik::NodeItem car;
};

TEST_F(ThrowerLevel, ACarEnteringTheTriggerThrowsOncePerEntryAtMostReuseAlive) {
    // Listens for trigger 6, which no box in this level has.
    add_root(level, marker("other trigger", 6, "models/crate.obj", 3));
    const tavik::testing_support::LogWatch watch;
    add_root(level, marker("empty", 5, "", 3));
    app.scene_loaded(engine, level);
    EXPECT_TRUE(watch.saw(tavik::LogLevel::Warning, "thrower 'empty' is skipped - nothing to throw"));
    ASSERT_EQ(app.level.throwers.levels.size(), 1u);
    // The marker without a source is dropped at load, while the one with the unmatched id is kept
    // and simply never throws.
    ASSERT_EQ(app.level.throwers.levels[0].throwers.size(), 2u);

    drive_through();
    ASSERT_EQ(alive().size(), 1u) << "once while the car stays inside";
    EXPECT_TRUE(app.level.throwers.levels[0].throwers[1]->alive.empty()) << "the thrower of another trigger";
    const tavik::NodeItem first = alive().front();
    // The id is kept apart from the node, because it is needed to look for the body and the node
    // after they have been removed.
    const std::uint32_t first_id = first.read()->id;
    ASSERT_TRUE(physics().has_body(first_id));
    const auto body = physics().body_state(first_id);
    ASSERT_TRUE(body);
    // Speed 8 along the unrotated marker's -z. frame() only steps the throwers and the spawns, so
    // the body still has the velocity and height it was launched with.
    EXPECT_NEAR(body->linear_velocity.z, -8.0f, 1e-3f) << "leaves along the marker's forward axis at its speed";
    EXPECT_NEAR(glm::vec3(first.read()->world_transform()[3]).y, 30.0f, 1e-3f) << "from the marker";

    // Passes two and three fill the reuse of 3. The fourth has to take away the oldest, which is
    // at the front, before its own throw goes on at the back.
    drive_through();
    drive_through();
    EXPECT_EQ(alive().size(), 3u);
    drive_through();
    ASSERT_EQ(alive().size(), 3u) << "never more than reuse";
    EXPECT_NE(alive().front(), first) << "the oldest made way";
    EXPECT_FALSE(physics().has_body(first_id));
    EXPECT_FALSE((*engine.scene(level))->find_node_by_id(first_id));
    EXPECT_TRUE(physics().has_body(alive().back().read()->id));

    // Copied first, since the stop empties the levels and the deque goes with them.
    const std::vector<tavik::NodeItem> thrown(alive().begin(), alive().end());
    app.stop(engine);
    for (const tavik::NodeItem& node : thrown) {
        // After a stop the nodes are checked through these handles: they are hidden and have no
        // body, so nothing of them is seen or hit.
        EXPECT_FALSE(node.read()->settings.visible);
        EXPECT_FALSE(physics().has_body(node.read()->id));
    }
    EXPECT_TRUE(app.level.throwers.levels.empty());
}

TEST_F(ThrowerLevel, ARaceRunAgainClearsTheThrownObjectsAndTheThrowerThrowsOnceMore) {
    app.scene_loaded(engine, level);
    drive_through();
    drive_through();
    ASSERT_EQ(alive().size(), 2u);
    // Gathered before the clearing, after which alive() is empty and could not name them.
    std::vector<std::uint32_t> ids;
    for (const tavik::NodeItem& node : alive()) ids.push_back(node.read()->id);

    // An id that is not the loaded level's must leave the thrown objects alone.
    app.level.throwers.clear_thrown(engine, level + 1);
    EXPECT_EQ(alive().size(), 2u) << "another scene's";
    app.level.throwers.clear_thrown(engine, level);
    EXPECT_TRUE(alive().empty());
    for (const std::uint32_t id : ids) {
        EXPECT_FALSE(physics().has_body(id));
        EXPECT_FALSE((*engine.scene(level))->find_node_by_id(id));
    }
    // Clearing removes the objects but keeps the thrower and its trigger, so the next entry throws
    // without another load.
    drive_through();
    EXPECT_EQ(alive().size(), 1u) << "the thrower stays ready";
}

TEST_F(ThrowerLevel, LeavingTheLevelTakesItsThrownObjectsAway) {
    app.scene_loaded(engine, level);
    // Puts the app into a running level by hand, with the visit's run pointing at this scene, so
    // that the screen change below counts as leaving it.
    testing::visit_of(app).run.emplace();
    app.screens.visit->run->scene_id = level;
    app.screens.current = app::Screen::LevelRun;
    drive_through();
    ASSERT_EQ(alive().size(), 1u);
    const std::uint32_t id = alive().front().read()->id;
    // No stop or unload is called here: the change of screen alone has to clear the objects out of
    // a scene that stays loaded.
    app::change_screen(app.flow(), engine, app::Screen::None);
    EXPECT_TRUE(alive().empty());
    EXPECT_FALSE(physics().has_body(id));
    EXPECT_FALSE((*engine.scene(level))->find_node_by_id(id)) << "nothing lies about in the level";
}

TEST_F(ThrowerLevel, AnUnreadableTriggerTextOrASourceOutsideTheProjectThrowsNothing) {
    const tavik::testing_support::LogWatch watch;
    add_root(level, marker("escape", 5, "../../outside.obj", 1));
    app.scene_loaded(engine, level);
    EXPECT_TRUE(watch.saw(tavik::LogLevel::Warning, "thrower 'escape' is skipped - source '../../outside.obj' leaves"));
    ASSERT_EQ(app.level.throwers.levels.size(), 1u);
    // Only the constructor's thrower is left; a source that climbs out with ../ is refused at
    // load, before any file is spawned from it.
    EXPECT_EQ(app.level.throwers.levels[0].throwers.size(), 1u);
    app.stop(engine);

    // The list breaks off after its first id. The throwers are loaded directly here, once the stop
    // has emptied them.
    set_extra(track, dravon_extras::track_throws, std::string(R"([{"id": 5,)"));
    app.level.throwers.scene_loaded(engine, level);
    EXPECT_TRUE(watch.saw(tavik::LogLevel::Warning, "the throw triggers are skipped"));
    EXPECT_TRUE(app.level.throwers.levels.empty());
    // With no level entry the updates have nothing to go through, and driving over the old trigger
    // must neither throw nor add one.
    drive_through();
    EXPECT_TRUE(app.level.throwers.levels.empty());
}

}  // namespace
}  // namespace tavik_quil::objects
