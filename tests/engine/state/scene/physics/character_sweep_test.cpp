// The character's queries against one-sided meshes, of the level or of a
// moving body: the back of a triangle lets the capsule and the ray under its
// feet through, its front holds them.

#include <gtest/gtest.h>

#include "helper/console_log.hpp"
#include "physics_fixtures.hpp"
#include "state/scene/physics/bullet_world.hpp"

namespace tavik {
namespace {

using testing::dynamic_body;
using testing::flat_mesh;
using testing::mesh_of;
using testing::physics_node;
using testing::static_body;

// A square in the plane y = 0 whose front faces up, or down when `facing_down`.
MeshResourceItem sheet_mesh(float half, bool facing_down) {
    if (!facing_down) return flat_mesh(half);
    return mesh_of({{-half, 0, -half}, {half, 0, -half}, {half, 0, half}, {-half, 0, half}}, {{0, 1, 2}, {0, 2, 3}});
}

// A sheet of the level, or of a kinematic body when `moving`.
NodeItem sheet(bool one_sided, bool facing_down, bool moving = false) {
    PhysicsSettings settings = moving ? dynamic_body(ColliderShape::TriMesh) : static_body(ColliderShape::TriMesh);
    if (moving) settings.body_type = BodyType::Kinematic;
    settings.one_sided_meshes = one_sided;
    return physics_node("sheet", sheet_mesh(5.0f, facing_down), settings, {0, 0, 0});
}

struct SheetWorld {
    PhysicsWorldSettings settings = [] {
        PhysicsWorldSettings s;
        s.ground_plane = false;
        return s;
    }();
    BulletPhysicsWorld world{settings};
    explicit SheetWorld(const NodeItem& node) {
        console_log::set_console_enabled(false);
        world.scan_nodes({node});
        world.rebuild(true);
    }
};

TEST(CharacterSweep, TheRayUnderTheFeetPassesTheBackOfAOneSidedSheet) {
    struct Case {
        bool one_sided;
        bool facing_down;
        bool hits;
        bool moving = false;
    };
    for (const Case& c : {Case{true, true, false}, Case{false, true, true}, Case{true, false, true},
                          Case{true, true, false, true}, Case{false, true, true, true}, Case{true, false, true, true}}) {
        SheetWorld sheet_world(sheet(c.one_sided, c.facing_down, c.moving));
        const auto hit = sheet_world.world.character_ground_ray({0, 1, 0}, 2.0f, nullptr);
        EXPECT_EQ(hit.has_value(), c.hits) << c.one_sided << " " << c.facing_down << " " << c.moving;
        if (hit) {
            EXPECT_NEAR(hit->distance, 1.0f, 1e-3f);
        }
    }
}

TEST(CharacterSweep, ACapsuleBehindAOneSidedSheetOverlapsNothing) {
    struct Case {
        bool one_sided;
        float center_y;  // the capsule reaches 0.8 above and below
        bool overlaps;
        bool moving = false;
    };
    for (const Case& c : {Case{true, -0.3f, false}, Case{false, -0.3f, true}, Case{true, 0.3f, true},
                          Case{true, -0.3f, false, true}, Case{false, -0.3f, true, true}, Case{true, 0.3f, true, true}}) {
        SheetWorld sheet_world(sheet(c.one_sided, false, c.moving));
        const CharacterShape capsule{{1.0f, c.center_y, -2.0f}, 0.5f, 0.3f, nullptr};  // off the sheet's diagonal
        EXPECT_EQ(sheet_world.world.character_overlaps(capsule), c.overlaps)
            << c.one_sided << " " << c.center_y << " " << c.moving;
    }
}

TEST(CharacterSweep, ACharacterUnderAOneSidedSheetTouchesNothing) {
    struct Case {
        bool one_sided;
        float center_y;  // the capsule reaches 0.8 above and below: 0.01 short of the sheet
        bool touches;
        bool moving = false;
    };
    for (const Case& c : {Case{true, -0.81f, false}, Case{false, -0.81f, true}, Case{true, 0.81f, true},
                          Case{true, -0.81f, false, true}, Case{false, -0.81f, true, true},
                          Case{true, 0.81f, true, true}}) {
        SheetWorld sheet_world(sheet(c.one_sided, false, c.moving));
        NodeItem hero = Node::create("hero");
        const std::uint32_t id = hero.read()->id;
        sheet_world.world.set_character_capsule(hero, 0.8f, 0.5f, 0.3f);
        sheet_world.world.query_character_contacts(id, {glm::quat(1, 0, 0, 0), {1.0f, c.center_y, -2.0f}}, 0.5f, 0.3f,
                                                   {0, 0, 0});
        sheet_world.world.step(1.0f / 60.0f, false);
        EXPECT_EQ(!sheet_world.world.contacts().empty(), c.touches)
            << c.one_sided << " " << c.center_y << " " << c.moving;
    }
}

// A kinematic body of two sheets, the one met facing up and the other, far
// off, facing down: the sweep, the overlap test and the ray under the feet
// take the sides of the sheet they meet, not of the body's first part.
TEST(CharacterSweep, EachSheetOfAMovingBodyKeepsItsOwnSides) {
    struct Case {
        bool one_sided;
        float from_y;  // the capsule reaches 0.8 above and below
        float move_y;
        bool meets;
    };
    for (const Case& c : {Case{true, -2.0f, 4.0f, false}, Case{false, -2.0f, 4.0f, true}, Case{true, 2.0f, -4.0f, true}}) {
        PhysicsSettings settings = dynamic_body(ColliderShape::TriMesh);
        settings.body_type = BodyType::Kinematic;
        settings.one_sided_meshes = c.one_sided;  // the body's parts take its settings
        NodeItem deck = physics_node("deck", sheet_mesh(1.0f, true), settings, {-8, 0, 0});
        physics_node("sheet", sheet_mesh(5.0f, false), static_body(), {8, 0, 0}, deck);
        SheetWorld sheet_world(deck);
        ASSERT_EQ(sheet_world.world.bodies().size(), 1u);
        ASSERT_EQ(sheet_world.world.bodies()[0].colliders.size(), 2u);
        const ColliderHandle sheet_collider = sheet_world.world.bodies()[0].colliders[1].handle;

        CharacterMoveRequest move;
        move.shape = {{1.0f, c.from_y, -2.0f}, 0.5f, 0.3f, nullptr};  // off the sheet's diagonal
        move.translation = {0, c.move_y, 0};
        move.seconds = 1.0f / 60.0f;
        move.slide = false;
        const CharacterMoveResult result = sheet_world.world.move_character(move);
        EXPECT_EQ(!result.collisions.empty(), c.meets) << c.one_sided << " " << c.from_y;
        if (!result.collisions.empty()) {
            EXPECT_EQ(result.collisions.front().collider, sheet_collider);
        }

        const CharacterShape across{{1.0f, c.from_y > 0.0f ? 0.3f : -0.3f, -2.0f}, 0.5f, 0.3f, nullptr};
        EXPECT_EQ(sheet_world.world.character_overlaps(across), c.meets) << c.one_sided << " " << c.from_y;

        const auto ground = sheet_world.world.character_ground_ray({1.0f, 1.0f, -2.0f}, 2.0f, nullptr);
        ASSERT_TRUE(ground) << "the ray from above meets the front: " << c.one_sided;
        EXPECT_EQ(ground->collider, sheet_collider);
    }
}

}  // namespace
}  // namespace tavik
