#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "helper/console_log.hpp"
#include "physics_fixtures.hpp"
#include "state/scene/physics/bullet_world.hpp"

namespace tavik {
namespace {

using namespace testing;

// A box whose middle is off the node's origin, so a placed part sits off it too.
MeshResourceItem offset_box(glm::vec3 half, glm::vec3 centre) {
    ShapeGeometry box{{}, {}};
    for (int i = 0; i < 8; ++i)
        box.vertices.push_back(centre + glm::vec3(i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y,
                                                  i & 4 ? half.z : -half.z));
    box.triangles = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                     {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
    return mesh_of(box.vertices, box.triangles);
}

// The two blocks, a quarter of their size and centred on the node.
MeshResourceItem small_blocks() {
    ShapeGeometry blocks = two_blocks();
    for (auto& v : blocks.vertices) v = v * 0.25f - glm::vec3(0.5f, 0.75f, 0.125f);
    return mesh_of(blocks.vertices, blocks.triangles);
}

struct BodyPartsTest : ::testing::Test {
    void SetUp() override { console_log::set_console_enabled(false); }
};

// A cart whose own box takes no contact reports carries a reporting part,
// both of each kind, below it or on top; the floor reports nothing either. Only a
// contact put down to the part itself is reported.
TEST_F(BodyPartsTest, ContactsOfAGroupedBodyArePutDownToThePartThatTouches) {
    struct Part {
        std::string name;
        ColliderShape kind;
        MeshResourceItem mesh;
    };
    const std::vector<Part> parts{
        {"box", ColliderShape::Box, offset_box({0.6f, 0.2f, 0.6f}, {0.1f, 0, 0})},
        {"sphere", ColliderShape::Sphere, offset_box(glm::vec3(0.3f), {0.1f, 0, 0.05f})},
        {"capsule", ColliderShape::Capsule, offset_box({0.2f, 0.5f, 0.2f}, {0.1f, 0, 0})},
        {"decomposition", ColliderShape::ConvexDecomposition, small_blocks()},
        {"moving mesh", ColliderShape::TriMesh, offset_box({0.6f, 0.2f, 0.6f}, {0.1f, 0, 0})},
        {"hull", ColliderShape::ConvexHull, offset_box({0.6f, 0.2f, 0.6f}, {0.1f, 0, 0})},
    };
    for (const ColliderShape floor_kind : {ColliderShape::Box, ColliderShape::TriMesh})
        for (const bool below : {true, false})
            for (const Part& part : parts) {
                const std::string label = part.name + (below ? " below" : " on top") +
                                          (floor_kind == ColliderShape::Box ? ", on a box" : ", on a mesh");
                NodeItem floor =
                    physics_node("floor", box_mesh({5, 0.5f, 5}), static_body(floor_kind), {0, -0.5f, 0});
                // The parts of a body take the owner's settings, its shape kind among them. A
                // cart carrying its part on top is let down just above the floor: dropped from
                // high, its first touch is one corner, which would tip the tall body over.
                NodeItem cart = physics_node("cart", box_mesh(glm::vec3(0.5f)), dynamic_body(part.kind),
                                             {0, below ? 3.0f : 0.55f, 0});
                PhysicsSettings reporting = static_body(ColliderShape::Auto);
                reporting.report_contacts = true;
                physics_node(part.name, part.mesh, reporting, {0, below ? -1.5f : 1.5f, 0}, cart);
                BulletPhysicsWorld world(without_ground());
                world.scan_nodes({floor, cart});
                ASSERT_EQ(world.bodies().size(), 2u) << label;
                ASSERT_EQ(world.bodies()[1].colliders.size(), 2u) << label;
                ASSERT_EQ(world.bodies()[1].colliders[1].kind, part.kind) << label;
                world.rebuild(true);

                const std::uint32_t cart_id = cart.read()->id, floor_id = floor.read()->id;
                int started = 0;
                float cart_y_at_first_start = 0.0f;
                for (int frame = 0; frame < 120; ++frame) {
                    play(world, 1);
                    for (const ContactInfo& c : contacts_of_node(world.contacts(), cart_id))
                        if (c.kind == ContactKind::Started && node_id_of(c.body_b) == floor_id && started++ == 0)
                            cart_y_at_first_start = world_position(cart).y;
                }
                if (below) {
                    EXPECT_GE(started, 1) << label;
                    // Two joined balls tip over later, so the height is taken at the touch.
                    EXPECT_GT(cart_y_at_first_start, 0.9f) << label << ": the part touches down, holding the cart up";
                } else {
                    EXPECT_EQ(started, 0) << label << ": only the cart's own shape touches";
                    // Hulls, decompositions and moving meshes rest on their collision margin.
                    EXPECT_NEAR(world_position(cart).y, 0.5f, 0.06f) << label;
                }
            }
}

// A kinematic deck holding a part off to its side, both of each kind: a ray and a
// falling capsule over the part name the part, a ray over the deck the deck.
TEST_F(BodyPartsTest, RaysAndSweepsIntoAGroupedBodyNameThePartTheyMeet) {
    const std::vector<std::pair<ColliderShape, MeshResourceItem>> parts{
        {ColliderShape::Box, offset_box({0.6f, 0.2f, 0.6f}, {0.1f, 0, 0})},
        {ColliderShape::Sphere, offset_box(glm::vec3(0.3f), {0.1f, 0, 0.05f})},
        {ColliderShape::Capsule, offset_box({0.2f, 0.5f, 0.2f}, {0.1f, 0, 0})},
        {ColliderShape::ConvexDecomposition, small_blocks()},
        {ColliderShape::TriMesh, offset_box({0.6f, 0.2f, 0.6f}, {0.1f, 0, 0})},
        {ColliderShape::ConvexHull, offset_box({0.6f, 0.2f, 0.6f}, {0.1f, 0, 0})},
    };
    for (const auto& [kind, mesh] : parts) {
        const int label = static_cast<int>(kind);
        PhysicsSettings moved_by_the_scene = dynamic_body(kind);
        moved_by_the_scene.body_type = BodyType::Kinematic;
        NodeItem deck = physics_node("deck", box_mesh(glm::vec3(0.5f)), moved_by_the_scene, {-4, 0, 0});
        physics_node("part", mesh, static_body(ColliderShape::Auto), {4, 0, 0}, deck);
        BulletPhysicsWorld world(without_ground());
        world.scan_nodes({deck});
        ASSERT_EQ(world.bodies().size(), 1u);
        ASSERT_EQ(world.bodies()[0].colliders.size(), 2u);
        ASSERT_EQ(world.bodies()[0].colliders[1].kind, kind) << label;
        const ColliderHandle deck_collider = world.bodies()[0].colliders[0].handle;
        const ColliderHandle part_collider = world.bodies()[0].colliders[1].handle;

        const auto on_part = world.character_ground_ray({0.05f, 5, 0}, 10.0f, nullptr);
        ASSERT_TRUE(on_part) << label;
        EXPECT_EQ(on_part->collider, part_collider) << label;
        const auto on_deck = world.character_ground_ray({-4, 5, 0}, 10.0f, nullptr);
        ASSERT_TRUE(on_deck) << label;
        EXPECT_EQ(on_deck->collider, deck_collider) << label;

        CharacterMoveRequest fall;
        fall.shape = {{0.05f, 3, 0}, 0.3f, 0.2f, nullptr};
        fall.translation = {0, -5, 0};
        fall.seconds = 1.0f / 60.0f;
        fall.slide = false;
        const CharacterMoveResult result = world.move_character(fall);
        ASSERT_FALSE(result.collisions.empty()) << label;
        EXPECT_EQ(result.collisions.front().collider, part_collider) << label;
    }
}

}  // namespace
}  // namespace tavik
