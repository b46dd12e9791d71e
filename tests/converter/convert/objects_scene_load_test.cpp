// A level's converted objects, loaded by the engine the way the game opens the
// level: the loose props come in with their colliders.

#include <cmath>

#include <gtest/gtest.h>

#include "convert/objects.hpp"
#include "convert/scene_file.hpp"
#include "converter/test_support.hpp"
#include "helper/console_log.hpp"
#include "resources/resources.hpp"
#include "state/project/loader.hpp"
#include "state/project/scene_file.hpp"
#include "state/scene/physics/physics_world.hpp"
#include "state/state.hpp"

namespace dravon_converter {
namespace {

// Builds a cube with a side of 100 units around the origin. Bits 0, 1 and 2 of the vertex number
// choose the sign of x, y and z: vertex 5 is binary 101, so it lies at (50, -50, 50). The normals
// point from the centre through the corners.
reader::MeshBlock cube_mesh() {
    reader::MeshBlock mesh;
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 p((i & 1) ? 50.0f : -50.0f, (i & 2) ? 50.0f : -50.0f, (i & 4) ? 50.0f : -50.0f);
        mesh.vertices.push_back({p, glm::normalize(p)});
    }
    // The four corners of a face share one bit, and neighbours in the list differ by one bit, so
    // the order runs around the edge and never crosses it. For 0, 1, 3, 2 the shared bit is the
    // one for z, which is the face at z = -50.
    constexpr std::array<std::array<std::uint16_t, 4>, 6> faces = {
        {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}}};
    for (const auto& face : faces) {
        reader::LegacyPolygon quad;
        quad.flags = 0x0001;
        quad.indices = face;
        quad.colors = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
        mesh.polygons.push_back(quad);
    }
    return mesh;
}

// Goes the whole way from object records to a running physics world: convert the objects, write
// the scene, load it with the engine, then step the world. Each stage reads what the one before it
// left, so the order can't be changed.
TEST(ConvertedObjectsScene, LooseBallsLoadWithTheirColliders) {
    const auto folder = testing::scratch_dir();
    ConvertSettings settings = ConvertSettings::from_game(folder / "game", folder / "project");
    settings.add_to_project = false;
    objects::LevelObjects level;
    level.models = {{"ball", cube_mesh()}, {"sign", cube_mesh()}};
    level.model_paths = {"models/ball.m", "models/sign.m"};
    // Two objects of type 1 use the ball model and one of type 44 uses the sign. They stand 300
    // units apart along x, which leaves 200 between the cubes, so they don't touch.
    for (const auto& [type, x] : {std::pair{1, 300.0f}, std::pair{1, 600.0f}, std::pair{44, 900.0f}}) {
        reader::ObjectRecord object;
        object.object_type = type;
        object.position = {x, -100.0f, 0.0f};
        object.orientation = {glm::vec3(0, 1, 0), glm::vec3(0, 0, 1)};
        level.objects.push_back(object);
        // The level keeps parallel lists: an object, its model index and its further models share
        // one position, so every object must add to all three.
        level.object_models.push_back(type == 1 ? 0 : 1);
        level.further_models.emplace_back();
    }
    auto entries = objects::convert_objects(level, "garden1", {}, {}, settings, make_reporter().first, {});
    ASSERT_TRUE(entries.ok()) << entries.error().to_string();

    LevelScene scene_input;
    scene_input.level = "garden1";
    scene_input.scene = "garden1";
    // The sign's converted model doubles as the level's own mesh. It has to exist before the scene
    // is loaded, so the objects are converted first.
    scene_input.level_model = settings.level_dir("garden1") / "objects" / "sign.glb";
    scene_input.objects = std::move(*entries);
    ASSERT_TRUE(write_scene(std::move(scene_input), settings, make_reporter().first).ok());

    tavik::console_log::set_console_enabled(false);
    tavik::resources::add_folder(settings.project_dir.string());
    // The log is shared by the whole process, so the count taken here keeps records of earlier
    // work from failing this test.
    const std::size_t logged_before = tavik::console_log::snapshot().size();
    auto file = tavik::SceneFile::from_json(testing::read_file(settings.project_dir / "garden1.scene"));
    ASSERT_TRUE(file.ok()) << file.error().message();
    tavik::State state;
    tavik::Scene& scene = state.add_scene("garden1");
    // The id names the scene in the load request and in the lookup afterwards.
    const std::uint32_t id = scene.id;
    // The runner calls the work at once on this thread instead of handing it to another, so there
    // is no background work to wait for.
    tavik::ProjectLoader loader(tavik::engine_model_loader(), [](std::function<void()> body) { body(); });
    std::vector<tavik::SceneFileRequest> requests;
    requests.push_back({std::move(*file), id, (settings.project_dir / "garden1.scene").generic_string()});
    loader.load_scenes_async(state, std::move(requests), tavik::LoadingFlag::make(false), tavik::ProgressCell::make(0.0f),
                             "garden1", [](tavik::State&) {});
    // Finished loads are handed over through this queue. The scene is looked at after it has been
    // drained, since nothing else in the test runs it.
    state.execution_queue.drain(state);
    tavik::Scene& loaded = *state.find_scene(id);
    ASSERT_EQ(loaded.load_state, tavik::Scene::Loaded);
    const auto records = tavik::console_log::snapshot();
    for (std::size_t i = logged_before; i < records.size(); ++i) {
        // An error the engine merely logs would leave the load state untouched, so the new records
        // are searched as well.
        if (records[i].level == tavik::LogLevel::Error) ADD_FAILURE() << records[i].message;
    }

    // The level model's mesh and one sphere per ball; the sign has no collision.
    EXPECT_EQ(loaded.readd_physics_nodes(), 3u);
    std::size_t spheres = 0;
    for (const auto& node : tavik::Scene::collect_nodes_recursive(loaded.nodes)) {
        if (node.read()->name == "collision_sphere") ++spheres;
    }
    EXPECT_EQ(spheres, 2u);
    // Each ball is a dynamic body with a mass of its own that falls once play
    // starts the world (both stand clear of the level's mesh at the origin).
    tavik::PhysicsWorld& world = *loaded.physics_world;
    std::vector<std::uint32_t> dynamic;
    for (const auto& node : tavik::Scene::collect_nodes_recursive(loaded.nodes)) {
        const std::uint32_t node_id = node.read()->id;
        // Nodes without a body are passed over. A body found on any node not named ball, such as
        // the sign, fails the test.
        if (!world.has_body(node_id)) continue;
        EXPECT_EQ(node.read()->name, "ball");
        const auto state = world.body_state(node_id);
        ASSERT_TRUE(state);
        EXPECT_EQ(state->kind, tavik::BodyType::Dynamic);
        // A positive inverse mass rules out a body that can't be moved, and a finite one rules out
        // a mass of zero.
        EXPECT_GT(state->inverse_mass, 0.0f);
        EXPECT_TRUE(std::isfinite(state->inverse_mass));
        dynamic.push_back(node_id);
    }
    ASSERT_EQ(dynamic.size(), 2u);
    std::vector<float> heights;
    // Taken before the world is rebuilt and stepped, in the same order as the ids, so entry k of
    // both lists is the same ball.
    for (std::uint32_t node_id : dynamic) heights.push_back(world.body_state(node_id)->centre_of_mass.y);
    world.rebuild(true);
    // Thirty steps of a sixtieth make half a second. An undamped fall at 9.8 would cover about 1.2
    // units in that time, so the 0.01 margin below asks for real movement and not rounding noise.
    for (int frame = 0; frame < 30; ++frame) world.step(1.0f / 60.0f, false);
    for (std::size_t k = 0; k < dynamic.size(); ++k) {
        EXPECT_LT(world.body_state(dynamic[k])->centre_of_mass.y, heights[k] - 0.01f) << "ball " << k;
    }
}

}  // namespace
}  // namespace dravon_converter
