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

// A sheet in the plane y = 0 whose front faces up, or down when `facing_down`;
// a kinematic body's when `moving`, else the level's.
NodeItem sheet(bool one_sided, bool facing_down, bool moving = false) {
    PhysicsSettings settings = moving ? dynamic_body(ColliderShape::TriMesh) : static_body(ColliderShape::TriMesh);
    if (moving) settings.body_type = BodyType::Kinematic;
    settings.one_sided_meshes = one_sided;
    const MeshResourceItem mesh =
        facing_down ? mesh_of({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}}, {{0, 1, 2}, {0, 2, 3}}) : flat_mesh(5.0f);
    return physics_node("sheet", mesh, settings, {0, 0, 0});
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
        if (hit) EXPECT_NEAR(hit->distance, 1.0f, 1e-3f);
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

}  // namespace
}  // namespace tavik
