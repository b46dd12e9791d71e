#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <btBulletCollisionCommon.h>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "helper/console_log.hpp"
#include "physics_fixtures.hpp"
#include "state/scene/components/component_lookup.hpp"
#include "state/scene/components/transformation.hpp"
#include "state/scene/physics/bullet_world.hpp"
#include "state/scene/physics/collider_shape.hpp"
#include "state/scene/physics/mass_properties.hpp"

namespace tavik {
namespace {

using namespace testing;

void expect_near(const glm::mat3& got, const glm::mat3& want, float tolerance, const std::string& what) {
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) EXPECT_NEAR(got[c][r], want[c][r], tolerance) << what << " [" << c << "][" << r << "]";
}

void expect_near(const glm::vec3& got, const glm::vec3& want, float tolerance, const std::string& what) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], tolerance) << what << " [" << i << "]";
}

glm::mat3 diagonal(const glm::vec3& d) {
    return glm::mat3(glm::vec3(d.x, 0, 0), glm::vec3(0, d.y, 0), glm::vec3(0, 0, d.z));
}

// The body's tensor in the frame its parts were placed in.
glm::mat3 tensor_of(const BodyMass& mass) {
    const glm::mat3 axes = glm::mat3_cast(mass.axes);
    return axes * diagonal(mass.inertia) * glm::transpose(axes);
}

ShapeGeometry box_geometry(const glm::vec3& lo, const glm::vec3& hi) {
    ShapeGeometry box;
    for (int i = 0; i < 8; ++i) box.vertices.emplace_back(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
    box.triangles = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                     {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
    return box;
}

// A wedge over x in [0, 2], y in [0, 1], z in [0, 1]: its top slopes from
// full height at x = 0 down to nothing at x = 2, so its mass sits at x = 2/3,
// not at the middle of its bounds.
ShapeGeometry wedge() {
    ShapeGeometry g;
    g.vertices = {{0, 0, 0}, {2, 0, 0}, {0, 1, 0}, {0, 0, 1}, {2, 0, 1}, {0, 1, 1}};
    g.triangles = {{0, 2, 1}, {3, 4, 5}, {0, 1, 4}, {0, 4, 3}, {0, 3, 5}, {0, 5, 2}, {1, 2, 5}, {1, 5, 4}};
    return g;
}

// A rod along x with its mesh turned about z by `degrees`: its principal
// axes are off the node's.
ShapeGeometry turned_rod(float half_length, float half_width, float degrees) {
    ShapeGeometry rod = box_geometry({-half_length, -half_width, -half_width}, {half_length, half_width, half_width});
    const glm::mat3 turn = glm::mat3(glm::rotate(glm::mat4(1.0f), glm::radians(degrees), glm::vec3(0, 0, 1)));
    for (auto& v : rod.vertices) v = turn * v;
    return rod;
}

// The tensor about the centroid of the points of a grid inside `inside`, one
// unit of density each cell.
template <typename Inside>
ShapeMass grid_mass(const glm::vec3& lo, const glm::vec3& hi, int cells, Inside inside) {
    const glm::dvec3 step = glm::dvec3(hi - lo) / static_cast<double>(cells);
    const double cell = step.x * step.y * step.z;
    double volume = 0.0;
    glm::dvec3 first(0.0);
    glm::dmat3 second(0.0);
    for (int i = 0; i < cells; ++i)
        for (int j = 0; j < cells; ++j)
            for (int k = 0; k < cells; ++k) {
                const glm::dvec3 p = glm::dvec3(lo) + (glm::dvec3(i, j, k) + 0.5) * step;
                if (!inside(glm::vec3(p))) continue;
                volume += cell;
                first += cell * p;
                second += cell * glm::outerProduct(p, p);
            }
    const glm::dvec3 c = first / volume;
    const glm::dmat3 about = second - volume * glm::outerProduct(c, c);
    const double trace = about[0][0] + about[1][1] + about[2][2];
    return {static_cast<float>(volume), glm::vec3(c), glm::mat3(glm::dmat3(trace) - about)};
}

// Solids from their formulas and from their surfaces agree with each other
// and with a brute count of their volume.
TEST(MassProperties, SolidsWeighAndTurnAsTheirShapes) {
    const glm::vec3 at{0.3f, -1.0f, 2.0f};
    const glm::vec3 half{1.0f, 0.5f, 0.25f};
    const ShapeMass box = box_mass(at, half);
    ShapeGeometry box_surface = box_geometry(at - half, at + half);
    ShapeGeometry inward = box_surface;
    for (Triangle& t : inward.triangles) std::swap(t[1], t[2]);
    const ShapeGeometry octa = octahedron();
    const ShapeGeometry round = ball();
    // The regular octahedron with corners 1 from its middle: I = m / 5 about each axis.
    const float octa_volume = 4.0f / 3.0f;
    const ShapeMass octa_exact{octa_volume, glm::vec3(0.0f), diagonal(glm::vec3(octa_volume / 5.0f))};
    const auto in_capsule = [](const glm::vec3& p) {
        const float straight = std::clamp(p.y, -0.5f, 0.5f);
        return glm::length(p - glm::vec3(0, straight, 0)) <= 0.4f;
    };
    const ShapeGeometry slope = wedge();
    // Over the wedge: var x = 2/9, var y = 1/18, var z = 1/12, and x and y covary by -1/18.
    glm::mat3 slope_inertia = diagonal({1.0f / 18 + 1.0f / 12, 2.0f / 9 + 1.0f / 12, 2.0f / 9 + 1.0f / 18});
    slope_inertia[0][1] = slope_inertia[1][0] = 1.0f / 18;
    const ShapeMass slope_exact{1.0f, {2.0f / 3, 1.0f / 3, 0.5f}, slope_inertia};
    struct Case {
        std::string name;
        std::optional<ShapeMass> got;
        ShapeMass want;
        float tolerance;  // a share of the volume and of the largest inertia
    };
    const Case cases[] = {
        {"a closed box surface", closed_mass(box_surface), box, 1e-5f},
        {"the same surface facing inward", closed_mass(inward), box, 1e-5f},
        {"a box's hull", hull_mass(box_surface.vertices), box, 1e-5f},
        {"an octahedron", closed_mass(octa), octa_exact, 1e-5f},
        {"its hull", hull_mass(octa.vertices), octa_exact, 1e-5f},
        {"a round mesh against the ball it stands for", closed_mass(round), ball_mass(glm::vec3(0.0f), 1.0f), 0.04f},
        {"a capsule against a count of its cells", capsule_mass(glm::vec3(0.0f), 0.4f, 0.5f),
         grid_mass({-0.4f, -0.9f, -0.4f}, {0.4f, 0.9f, 0.4f}, 80, in_capsule), 0.01f},
        {"a wedge's hull", hull_mass(slope.vertices), slope_exact, 1e-5f},
        {"its surface", closed_mass(slope), slope_exact, 1e-5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.got);
        const float largest = std::max({c.want.inertia[0][0], c.want.inertia[1][1], c.want.inertia[2][2]});
        EXPECT_NEAR(c.got->volume, c.want.volume, c.tolerance * c.want.volume);
        expect_near(c.got->centroid, c.want.centroid, c.tolerance, "centroid");
        expect_near(c.got->inertia, c.want.inertia, c.tolerance * largest, "inertia");
    }
    EXPECT_FALSE(closed_mass(ShapeGeometry{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}, {0, 2, 1}}}))
        << "a surface folded flat holds nothing";
}

// Boxes, whose library inertia is exact, give the library's own principal
// axes and centre when placed and turned in one body.
TEST(MassProperties, PlacedBoxesMeetAsTheLibraryJoinsThem) {
    struct Box {
        glm::vec3 half;
        glm::quat rotation;
        glm::vec3 translation;
    };
    const std::vector<Box> boxes{
        {{1.0f, 0.2f, 0.3f}, glm::angleAxis(0.4f, glm::normalize(glm::vec3(1, 2, 3))), {0.5f, 0.0f, -0.2f}},
        {{0.3f, 0.6f, 0.1f}, glm::angleAxis(-1.1f, glm::normalize(glm::vec3(0, 1, -1))), {-1.0f, 0.8f, 0.4f}},
        {{0.2f, 0.2f, 0.9f}, glm::quat(1, 0, 0, 0), {0.1f, -0.7f, 1.2f}},
    };
    constexpr float density = 2.5f;
    btCompoundShape compound(false, 3);
    std::vector<std::unique_ptr<btBoxShape>> shapes;
    std::vector<btScalar> masses;
    std::vector<PlacedShape> placed;
    for (const Box& b : boxes) {
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(b.half.x, b.half.y, b.half.z)));
        compound.addChildShape(btTransform(btQuaternion(b.rotation.x, b.rotation.y, b.rotation.z, b.rotation.w),
                                           btVector3(b.translation.x, b.translation.y, b.translation.z)),
                               shapes.back().get());
        masses.push_back(density * 8.0f * b.half.x * b.half.y * b.half.z);
        placed.push_back({box_mass(glm::vec3(0.0f), b.half), b.rotation, b.translation});
    }
    btTransform principal;
    btVector3 inertia;
    compound.calculatePrincipalAxisTransform(masses.data(), principal, inertia);
    const btQuaternion q = principal.getRotation();
    const glm::mat3 library_axes = glm::mat3_cast(glm::quat(q.w(), q.x(), q.y(), q.z()));
    const glm::mat3 library_tensor =
        library_axes * diagonal(glm::vec3(inertia.x(), inertia.y(), inertia.z())) * glm::transpose(library_axes);

    const std::optional<BodyMass> mass = body_mass(placed, density);
    ASSERT_TRUE(mass);
    EXPECT_NEAR(mass->mass, masses[0] + masses[1] + masses[2], 1e-4f);
    const btVector3& centre = principal.getOrigin();
    expect_near(mass->centre, {centre.x(), centre.y(), centre.z()}, 1e-5f, "centre");
    expect_near(tensor_of(*mass), library_tensor, 1e-4f * std::max({inertia.x(), inertia.y(), inertia.z()}), "tensor");
    const glm::mat3 axes = glm::mat3_cast(mass->axes);
    const glm::mat3 in_axes = glm::transpose(axes) * tensor_of(*mass) * axes;
    EXPECT_NEAR(in_axes[0][1], 0.0f, 1e-4f) << "the axes are principal";
    EXPECT_NEAR(in_axes[0][2], 0.0f, 1e-4f);
    EXPECT_NEAR(in_axes[1][2], 0.0f, 1e-4f);

    EXPECT_FALSE(body_mass({}, density)) << "no parts, no mass";
    const PlacedShape hollow{ShapeMass{}};
    EXPECT_FALSE(body_mass({&hollow, 1}, density)) << "no volume, no mass";
    const PlacedShape speck{box_mass(glm::vec3(0.0f), glm::vec3(0.01f))};
    EXPECT_FLOAT_EQ(body_mass({&speck, 1}, 1.0f)->mass, 0.001f) << "the least mass a body may have";
}

struct BodyMassTest : ::testing::Test {
    void SetUp() override { console_log::set_console_enabled(false); }
};

void place(const NodeItem& node, const glm::vec3& position, const glm::quat& rotation) {
    ComponentItem t = component::find_transformation(node.read()->components);
    component::as<Transformation>(*t.write())
        ->set_from_matrix(glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation));
}

// A body of two parts sits on its volume-weighted centre: each part's own
// centre of volume, not the middle of its bounds nor of the whole body's.
TEST_F(BodyMassTest, ABodyOfTwoPartsBalancesOnItsVolumeWeightedCentre) {
    struct Case {
        std::string name;
        ShapeGeometry second;
        glm::vec3 second_at;
        ColliderShape kind;
        glm::vec3 centre;  // in the owner's frame
    };
    // The owner's box: 2 x 2 x 2 about its origin, volume 8.
    const Case cases[] = {
        // A unit cube 3 m along x: (8 * 0 + 1 * 3) / 9; the bounds' middle would be 1.25.
        {"two unequal boxes", box_geometry({2.5f, -0.5f, -0.5f}, {3.5f, 0.5f, 0.5f}), {0, 0, 0}, ColliderShape::Box,
         {3.0f / 9.0f, 0, 0}},
        // The wedge (volume 1) 2 m along x weighs at x = 2 + 2/3, y = 1/3, z = 1/2.
        {"a box and a wedge", wedge(), {2, 0, 0}, ColliderShape::ConvexHull,
         glm::vec3(2.0f + 2.0f / 3.0f, 1.0f / 3.0f, 0.5f) / 9.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsSettings settings = dynamic_body(c.kind);
        settings.combine_children = true;
        settings.density = 2.0f;
        const ShapeGeometry own = box_geometry(glm::vec3(-1.0f), glm::vec3(1.0f));
        NodeItem owner = physics_node("owner", mesh_of(own.vertices, own.triangles), settings, {0, 5, 0});
        physics_node("second", mesh_of(c.second.vertices, c.second.triangles), static_body(), c.second_at, owner);
        const glm::quat turn = glm::angleAxis(0.7f, glm::normalize(glm::vec3(1, 1, 0)));
        place(owner, {1, 5, -2}, turn);
        BulletPhysicsWorld world(weightless());
        world.scan_nodes({owner});
        ASSERT_EQ(world.bodies().size(), 1u);
        const std::optional<BodyState> state = world.body_state(owner.read()->id);
        ASSERT_TRUE(state);
        EXPECT_NEAR(1.0f / state->inverse_mass, 2.0f * 9.0f, 1e-3f) << "density times both volumes";
        expect_near(state->centre_of_mass, glm::vec3(1, 5, -2) + turn * c.centre, 1e-4f, "centre of mass");
        EXPECT_NEAR(std::abs(glm::dot(state->rotation, turn)), 1.0f, 1e-5f) << "the body's own frame is the owner's";
    }
}

// A long thin rod spins up about its length far faster than across it under
// the same twist, and about the very axis it is twisted about: its frame is
// on its principal axes even when its mesh lies turned in its node.
TEST_F(BodyMassTest, ARodSpinsUpAboutItsLengthFasterThanAcrossIt) {
    constexpr float degrees = 30.0f;
    const ShapeGeometry rod = turned_rod(2.0f, 0.1f, degrees);
    const glm::vec3 along{std::cos(glm::radians(degrees)), std::sin(glm::radians(degrees)), 0.0f};
    const glm::vec3 across{0.0f, 0.0f, 1.0f};
    const glm::quat node_turn = glm::angleAxis(0.5f, glm::normalize(glm::vec3(0, 1, 1)));
    BulletPhysicsWorld world(weightless());
    std::vector<NodeItem> nodes;
    for (int i = 0; i < 2; ++i) {
        nodes.push_back(physics_node("rod", mesh_of(rod.vertices, rod.triangles), dynamic_body(ColliderShape::ConvexHull),
                                     {static_cast<float>(10 * i), 5, 0}));
        place(nodes.back(), {static_cast<float>(10 * i), 5, 0}, node_turn);
    }
    world.scan_nodes(nodes);
    ASSERT_EQ(world.bodies().size(), 2u);
    const std::uint32_t spun_along = nodes[0].read()->id, spun_across = nodes[1].read()->id;
    constexpr float twist = 0.01f;  // N m s
    ASSERT_TRUE(world.apply_angular_impulse(spun_along, node_turn * along * twist));
    ASSERT_TRUE(world.apply_angular_impulse(spun_across, node_turn * across * twist));

    // Mass 4 * 0.2 * 0.2 = 0.16: along, I = m (0.2^2 + 0.2^2) / 12; across, m (4^2 + 0.2^2) / 12.
    const float mass = 0.16f;
    const float along_inertia = mass * 0.08f / 12.0f, across_inertia = mass * 16.04f / 12.0f;
    const glm::vec3 spin_along = world.body_state(spun_along)->angular_velocity;
    const glm::vec3 spin_across = world.body_state(spun_across)->angular_velocity;
    EXPECT_NEAR(glm::length(spin_along), twist / along_inertia, 0.01f * twist / along_inertia);
    EXPECT_NEAR(glm::length(spin_across), twist / across_inertia, 0.01f * twist / across_inertia);
    EXPECT_GT(glm::length(spin_along), 100.0f * glm::length(spin_across));
    EXPECT_GT(glm::dot(glm::normalize(spin_along), node_turn * along), 0.9999f) << "about the very axis twisted about";
    EXPECT_GT(glm::dot(glm::normalize(spin_across), node_turn * across), 0.9999f);

    // About a principal axis the spin keeps its direction as the rod turns.
    world.rebuild(true);
    play(world, 30);
    const glm::vec3 later = world.body_state(spun_along)->angular_velocity;
    EXPECT_GT(glm::dot(glm::normalize(later), node_turn * along), 0.9999f) << "no wobble about the length";
    EXPECT_NEAR(glm::length(later), glm::length(spin_along), 0.01f * glm::length(spin_along));
}

// Off, the given point takes the centre's place; the principal inertia and its
// axes stay those the shapes give.
TEST_F(BodyMassTest, AGivenCentreOfMassKeepsTheShapesInertia) {
    const ShapeGeometry rod = turned_rod(1.0f, 0.2f, 25.0f);
    const glm::quat turn = glm::angleAxis(-0.6f, glm::normalize(glm::vec3(1, 0, 2)));
    PhysicsSettings given = dynamic_body(ColliderShape::ConvexHull);
    given.center_of_mass_auto = false;
    given.center_of_mass = {0.5f, -0.25f, 0.1f};
    NodeItem automatic =
        physics_node("automatic", mesh_of(rod.vertices, rod.triangles), dynamic_body(ColliderShape::ConvexHull), {});
    NodeItem placed = physics_node("placed", mesh_of(rod.vertices, rod.triangles), given, {});
    place(automatic, {0, 5, 0}, turn);
    place(placed, {4, 5, 0}, turn);
    BulletPhysicsWorld world(weightless());
    world.scan_nodes({automatic, placed});
    const BodyState free = *world.body_state(automatic.read()->id);
    const BodyState held = *world.body_state(placed.read()->id);
    expect_near(free.centre_of_mass, {0, 5, 0}, 1e-4f, "the shape's centre");
    expect_near(held.centre_of_mass, glm::vec3(4, 5, 0) + turn * given.center_of_mass, 1e-4f, "the given centre");
    EXPECT_FLOAT_EQ(held.inverse_mass, free.inverse_mass);
    expect_near(held.world_inverse_inertia, free.world_inverse_inertia, 1e-4f * free.world_inverse_inertia[0][0],
                "the same inertia");
    EXPECT_GT(std::abs(free.world_inverse_inertia[0][1]), 1e-3f) << "turned off the world's axes";

    // Switched back on, the kept body turns about the shape's centre again, its node where it was.
    world.rebuild(true);
    placed.write()->settings.physics.center_of_mass_auto = true;
    world.add_nodes({automatic, placed});
    play(world, 1);
    expect_near(world_position(placed), {4, 5, 0}, 1e-3f, "the node stays");
    expect_near(world.body_state(placed.read()->id)->centre_of_mass, {4, 5, 0}, 1e-3f, "back to the shape's centre");
    expect_near(world.body_state(placed.read()->id)->world_inverse_inertia, free.world_inverse_inertia,
                1e-3f * free.world_inverse_inertia[0][0], "still the same inertia");
}

// A part scaled in the scene reweighs the body it belongs to.
TEST_F(BodyMassTest, AScaledPartReweighsItsBody) {
    PhysicsSettings combined = dynamic_body(ColliderShape::Box);
    combined.combine_children = true;
    NodeItem crate = physics_node("crate", box_mesh(glm::vec3(0.5f)), combined, {0, 5, 0});
    NodeItem grip = physics_node("grip", box_mesh(glm::vec3(0.5f)), static_body(), {2, 0, 0}, crate);
    BulletPhysicsWorld world(weightless());
    world.scan_nodes({crate});
    const std::uint32_t id = crate.read()->id;
    EXPECT_NEAR(1.0f / world.body_state(id)->inverse_mass, 2.0f, 1e-4f);
    expect_near(world.body_state(id)->centre_of_mass, {1, 5, 0}, 1e-4f, "between the equal parts");

    ComponentItem t = component::find_transformation(grip.read()->components);
    component::as<Transformation>(*t.write())
        ->set_from_matrix(glm::translate(glm::mat4(1.0f), {2, 0, 0}) * glm::scale(glm::mat4(1.0f), glm::vec3(2.0f)));
    world.sync_from_scene(true, false);
    EXPECT_NEAR(1.0f / world.body_state(id)->inverse_mass, 9.0f, 1e-3f) << "1 + 8";
    expect_near(world.body_state(id)->centre_of_mass, {16.0f / 9.0f, 5, 0}, 1e-3f, "toward the larger part");
    expect_near(world_position(crate), {0, 5, 0}, 1e-3f, "the owner stays where it was");
}

}  // namespace
}  // namespace tavik
