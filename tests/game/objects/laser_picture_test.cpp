// A laser beam through the real renderer: the frame's stretch to the level's
// wall shows as red where the short beam left the ground bare.

#include <gtest/gtest.h>

#include "engine/state/scene/physics/physics_fixtures.hpp"
#include "game/app/node_fixture.hpp"
#include "game/objects/level_picture_fixture.hpp"
#include "objects/lasers.hpp"

namespace tavik_quil::objects {
namespace {

// Draws the level with the real renderer before and after one laser update and compares how red
// two spots are. The beam is both a drawn node and a laser object, while the wall exists for the
// physics alone.
class LaserPictureTest : public testing::LevelPicture {
protected:
    void SetUp() override {
        start_level({0, 6, 2}, {0, -6, -4}, 1.2f);
        auto access = engine.scene(level);
        tavik::Scene& scene = **access;

        // A unit beam along −z from the origin, a metre wide; the wall that ends it at z = -4.5.
        beam = testing::object_node("beam", 33);
        testing::set_extra(beam, "dravon_param_width", std::int64_t{84});  // 84 × 0.012 m
        beam.write()->add_component(tavik::ComponentItem::make_as<tavik::Transformation>("Transformation"));
        auto mesh = tavik::ComponentItem::make_as<tavik::Mesh>("beam mesh");
        // A box from z = 0 to z = -1. Its near end lies on the node's origin, so scaling along z
        // moves the far end and leaves the start where it is.
        tavik::component::as<tavik::Mesh>(*mesh.write())->mesh_resource =
            tavik::RefOrValue<tavik::MeshResourceItem>::value(tavik::testing::mesh_of(
                {{-0.5f, -0.5f, -1}, {0.5f, -0.5f, -1}, {-0.5f, 0.5f, -1}, {0.5f, 0.5f, -1},
                 {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}},
                {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                 {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}}));
        beam.write()->add_component(mesh);
        testing::add_material(beam);
        beam.write()->add_instance(tavik::Instance::create_empty("self", beam));
        scene.add_node(beam);
        // The box reaches 0.5 m to either side of z = -5, so the beam meets its face at -4.5.
        const tavik::NodeItem wall =
            tavik::testing::physics_node("wall", tavik::testing::box_mesh(glm::vec3(2.0f, 2.0f, 0.5f)),
                                         tavik::testing::static_body(tavik::ColliderShape::Box), {0, 0, -5});
        scene.physics_world = std::make_unique<tavik::BulletPhysicsWorld>(tavik::testing::weightless());
        // The wall goes into the physics world and not into the scene, so it stops the beam but
        // cannot show up in the picture.
        scene.physics_world->add_nodes({wall});
    }

    tavik::NodeItem beam;
    Lasers lasers;
};

// Both spots are on the beam's upper side at y = 0.5. The one at z = -0.5 lies within the unit
// beam; the one at z = -3 lies beyond it but before the wall, so it turns red only if the mesh is
// stretched.
TEST_F(LaserPictureTest, TheBeamReachesTheWallInTheFrameItIsMeasured) {
    lasers.scene_loaded(engine, level);
    // Drawn before any update: loading already gives the glow, but the length is not yet applied.
    const tavik::image::ReadbackImage short_beam = draw_level();
    EXPECT_GT(redness_at(short_beam, {0, 0.5f, -0.5f}), 2.0f) << "the unit beam glows red";
    EXPECT_LT(redness_at(short_beam, {0, 0.5f, -3.0f}), 1.5f) << "nothing there yet";

    std::uint32_t spark_state = 1;
    // One update has to both measure and stretch, or the next picture would still show the short
    // beam. This beam lacks the object flag and throws no sparks, so an empty callback will do.
    lasers.update(engine, 1.0f / 60.0f, spark_state, {});
    ASSERT_TRUE(lasers.beams[0].length);
    EXPECT_NEAR(*lasers.beams[0].length, 4.5f, 1e-3f);
    const tavik::image::ReadbackImage long_beam = draw_level();
    EXPECT_GT(redness_at(long_beam, {0, 0.5f, -0.5f}), 2.0f);
    EXPECT_GT(redness_at(long_beam, {0, 0.5f, -3.0f}), 2.0f) << "stretched to the wall";
}

}  // namespace
}  // namespace tavik_quil::objects
