// The lightning arc: how long a shape holds, how many pieces a segment gets,
// the zig-zag's points, which way the ribbons face, and an arc drawn in a
// loaded beam model.

#include "race/lightning.hpp"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "race/random.hpp"
#include "state/scene/components/component_lookup.hpp"
#include "state/scene/components/material.hpp"
#include "state/scene/components/mesh.hpp"
#include "state/scene/components/transformation.hpp"
#include "state/scene/scene.hpp"

namespace tavik_quil::lightning {
namespace {

using tavik::NodeItem;

// The node carries one component, its transformation; callers pass only the position, and the two
// vectors after it are fixed at zero and one.
NodeItem node_at(const std::string& name, glm::vec3 position) {
    NodeItem node = tavik::Node::create(name);
    node.write()->add_component(tavik::ComponentItem::make_as<tavik::Transformation>(
        "Transformation", position, glm::vec3(0.0f), glm::vec3(1.0f)));
    return node;
}

// Returns a copy of the mesh's vertices, so a result stays as it was when a later update rebuilds
// the arc. Call it again after each update to see the new ribbons.
std::vector<glm::vec3> arc_vertices(const Lightning& arc) {
    tavik::ComponentItem item = tavik::component::find_mesh(arc.mesh_node.read()->components);
    auto guard = item.read();
    const auto* mesh = tavik::component::as<tavik::Mesh>(*guard);
    return mesh->mesh_resource.resolved().read()->vertices;
}

// Building an arc from a scene alone makes it add its own node there, and its mesh already holds
// the four vertices of one quad before any update has run.
TEST(Lightning, TheArcNodeIsAQuadWithAUnitTransformInTheScene) {
    tavik::Scene scene("battle");
    const Lightning arc(scene);
    ASSERT_EQ(scene.nodes.size(), 1u);
    const std::uint32_t id = arc.node_id();
    {
        auto node = scene.nodes[0].read();
        EXPECT_EQ(node->name, "lightning");
        EXPECT_EQ(node->id, id);
        tavik::ComponentItem transform = tavik::component::find_transformation(node->components);
        ASSERT_TRUE(transform);
        auto t = transform.read();
        EXPECT_EQ(t->name(), "Transform");
        EXPECT_EQ(tavik::component::as<tavik::Transformation>(*t)->data().scale, glm::vec3(1.0f));
    }
    EXPECT_EQ(arc_vertices(arc).size(), 4u);
}

// The time step comes off the timer first, and a timer that has run out is set to the full 0.025 s
// again. Here the steps of 0.01, 0.02 and 0.01 leave 0.025, 0.005 and 0.025: the 0.005 s of
// overshoot in the last step is not carried into the next period.
TEST(Lightning, AShapeHoldsFor25MsAndIsDrawnAnewAfter) {
    tavik::Scene scene("battle");
    Lightning arc(scene);
    // A fixed state makes the drawn variants the same on every run.
    arc.rng = 12345;
    const ArcSegment segment{{0, 0, 0}, {1, 0, 0}, 1.0f};
    arc.update_arc(scene, std::span(&segment, 1), 0.01f);
    EXPECT_FLOAT_EQ(arc.timer, 0.025f);
    const int first = arc.variant;
    EXPECT_GE(first, 0);
    EXPECT_LT(first, variant_count);
    arc.update_arc(scene, std::span(&segment, 1), 0.02f);
    EXPECT_EQ(arc.variant, first) << "within 0.025 s";
    EXPECT_NEAR(arc.timer, 0.005f, 1e-6f);

    // After the timer runs out the shape is drawn from the next draw.
    std::uint32_t probe = arc.rng;
    // The draw is made on a copy, so arc.rng is still untouched when update_arc draws from it. The
    // prediction holds only while the variant is the first number a redraw takes; another draw
    // placed before it would shift the sequence and fail the check.
    const float next = random::next_unit(probe);
    arc.update_arc(scene, std::span(&segment, 1), 0.01f);
    EXPECT_FLOAT_EQ(arc.timer, 0.025f);
    // The unit draw is scaled to an index and cut to a whole number; the modulo turns a product
    // that reaches variant_count back into 0, so the index stays in range.
    EXPECT_EQ(arc.variant, static_cast<int>(next * variant_count) % variant_count);
}

// The length is divided by 0.075 and the result held between 1 and 64: 0.16 m gives 2.13 and so 2
// pieces, 1 m gives 13.33 and so 13, and 100 m would give 1333 but stops at 64. A length of zero
// still gets its one piece.
TEST(Lightning, ASegmentGetsOnePiecePer75MmFromOneToSixtyFour) {
    struct Case {
        float length;
        int pieces;
    };
    for (const Case& c : {Case{0.0f, 1}, Case{0.05f, 1}, Case{0.075f, 1}, Case{0.16f, 2}, Case{1.0f, 13},
                          Case{4.8f, 64}, Case{100.0f, 64}}) {
        EXPECT_EQ(piece_count(c.length), c.pieces) << c.length;
    }
    // A run of n pieces has n + 1 points, so the single piece of this 3 cm segment has just its
    // two ends.
    const std::vector<glm::vec3> points = arc_points({{0, 0, 0}, {0.03f, 0, 0}, 1.0f}, 0, 0, 0.0f);
    EXPECT_EQ(points.size(), 2u) << "a short segment still gets one piece";
}

// With 3 m at 75 mm a piece there are 40 pieces and 41 points. The third field of the segment is
// 0.5, so the ends rise by 0.45 * 0.5 = 0.225, from y = 1 to 1.225.
TEST(Lightning, TheZigZagRunsBetweenTheRaisedEndsWithinItsAmplitude) {
    const ArcSegment segment{{0, 1, 0}, {3, 1, 0}, 0.5f};
    // An amplitude of zero gives the curve without its zig-zag, the baseline from which the bent
    // points are measured one by one below.
    const std::vector<glm::vec3> smooth = arc_points(segment, 1, 3, 0.0f);
    ASSERT_EQ(smooth.size(), 41u);
    EXPECT_NEAR(glm::distance(smooth.front(), glm::vec3(0, 1.225f, 0)), 0.0f, 1e-5f) << "raised by 0.45 B";
    EXPECT_NEAR(glm::distance(smooth.back(), glm::vec3(3, 1.225f, 0)), 0.0f, 1e-5f);
    const std::vector<glm::vec3> bent = arc_points(segment, 1, 3, 0.05f);
    ASSERT_EQ(bent.size(), smooth.size());
    float largest = 0.0f;
    for (std::size_t k = 0; k < bent.size(); ++k) largest = std::max(largest, glm::distance(bent[k], smooth[k]));
    EXPECT_NEAR(largest, 0.05f, 1e-5f) << "each point moved by the amplitude along a unit offset";
    EXPECT_EQ(arc_points(segment, 1, 3, 0.05f), bent) << "the same variant, the same shape";
    // The two calls agree if each segment shifts the variant by five: 3 + 5 * 1 equals 8 + 5 * 0.
    // Segments of one arc therefore differ in shape although they share a variant.
    EXPECT_EQ(arc_points(segment, 0, 8, 0.05f), bent) << "segment 1 of variant 3 is segment 0 of variant 8";
    EXPECT_NE(arc_points(segment, 1, 4, 0.05f), bent);
}

// The hidden node at 0.5 m and the internal one at 0.1 m are both nearer than the rock at 2 m, so
// the rock can only win if they are skipped. The tree stands before the rock in the list, so
// taking the first usable node would fail too. With nothing usable the result is empty.
TEST(Lightning, TheNearestVisibleNamedNodeIsTheReference) {
    const NodeItem near_hidden = node_at("hidden", {0.5f, 0, 0});
    near_hidden.write()->settings.visible = false;
    const NodeItem internal = node_at("__internal_grid", {0.1f, 0, 0});
    const NodeItem far = node_at("tree", {5, 0, 0});
    const NodeItem nearer = node_at("rock", {0, 2, 0});
    EXPECT_EQ(nearest_node_point({0, 0, 0}, {near_hidden, internal, far, nearer}), glm::vec3(0, 2, 0));
    EXPECT_FALSE(nearest_node_point({0, 0, 0}, {near_hidden, internal}));
}

TEST(Lightning, TheRibbonsFaceTheNearestNodeOrTheSky) {
    tavik::Scene scene("battle");
    Lightning arc(scene);
    const ArcSegment segment{{-1, 0, 0}, {1, 0, 0}, 1.0f};
    // How far each piece's width leans toward the reference point: 0 when the ribbon faces it.
    const auto lean_toward = [&](glm::vec3 reference) {
        const std::vector<glm::vec3> v = arc_vertices(arc);
        float largest = 0.0f;
        // Each piece owns four vertices in a row. The step from the first to the second runs
        // across the ribbon's width, and the mean of all four is the piece's centre.
        for (std::size_t q = 0; q + 3 < v.size(); q += 4) {
            const glm::vec3 side = glm::normalize(v[q + 1] - v[q]);
            const glm::vec3 mid = 0.25f * (v[q] + v[q + 1] + v[q + 2] + v[q + 3]);
            // This is the cosine of the angle between the width and the line to the reference: 0
            // when they are square to each other, 1 when the ribbon is seen edge on. The absolute
            // value makes a lean to either side count.
            largest = std::max(largest, std::abs(glm::dot(side, glm::normalize(reference - mid))));
        }
        return largest;
    };
    arc.update_arc(scene, std::span(&segment, 1), 0.01f);
    const glm::vec3 sky(0.0f, 10.0f, 0.0f);
    EXPECT_LT(lean_toward(sky), 1e-4f) << "nothing else in the scene: facing the sky above the centre";

    const glm::vec3 post(0.0f, 0.5f, 20.0f);
    scene.add_node(node_at("camera post", post));
    // Only 0.01 s of the 0.025 s has passed, so the shape is still held, yet the ribbons must
    // already face the new post. The facing therefore has to be worked out on every update and not
    // just when a variant is drawn.
    arc.update_arc(scene, std::span(&segment, 1), 0.01f);
    EXPECT_LT(lean_toward(post), 1e-4f) << "facing the post beside it";
    // Without this check the one above could pass for ribbons that had not turned at all.
    EXPECT_GT(lean_toward(sky), 0.1f);

    const std::pair<glm::vec3, glm::vec3> pairs[] = {{{0, 0, 0}, {1, 0, 0}}, {{0, 0, 0}, {0, 0, 1}}};
    arc.set_arcs(scene, pairs, 0.01f);
    // Each 1 m pair gives 13 pieces, so 26 quads and 104 vertices in all. The new arcs replace the
    // earlier ribbons; adding to them would give more.
    EXPECT_EQ(arc_vertices(arc).size(), 4u * (13u + 13u)) << "two segments of 13 pieces";
}

// A loaded model as the battle's arc: its mesh node draws the ribbons in world
// space, in a mesh of its own, and its material glows in the arc's colour.
TEST(Lightning, AnArcInALoadedModelDrawsInTheModelsMeshNode) {
    tavik::Scene scene("battle");
    // Model and beam both stand off the origin, so the world-space check further down can pass
    // only if the arc takes their offsets out of the mesh node's transform.
    const NodeItem model = node_at("battle_arc", {3.0f, 1.0f, 0.0f});
    const NodeItem beam = node_at("lightning", {0.0f, 0.5f, 0.0f});
    // The test keeps its own handle to the resource, so it can see at the end that the arc wrote
    // its vertices somewhere else.
    const tavik::MeshResourceItem shared = tavik::MeshResourceItem::make(
        tavik::MeshResource::quad("beam", {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}));
    {
        tavik::ComponentItem mesh = tavik::ComponentItem::make_as<tavik::Mesh>("beam");
        tavik::component::as<tavik::Mesh>(*mesh.write())->mesh_resource =
            tavik::RefOrValue<tavik::MeshResourceItem>::value(shared);
        beam.write()->add_component(mesh);
        beam.write()->add_component(tavik::ComponentItem::make_as<tavik::Material>("beam"));
    }
    ASSERT_TRUE(tavik::Node::add_child(model, beam));
    scene.add_node(model);

    const glm::vec3 glow{0.3f, 1.2f, 0.2f};
    Lightning arc(model, glow);
    EXPECT_TRUE(arc.node.same(model));
    EXPECT_TRUE(arc.mesh_node.same(beam));
    EXPECT_EQ(scene.nodes.size(), 1u) << "no node of its own";
    EXPECT_EQ(glm::vec3(beam.read()->world_transform()[3]), glm::vec3(0.0f)) << "the ribbons are in world space";

    const ArcSegment segment{{-1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 1.0f};
    arc.update_arc(scene, std::span(&segment, 1), 0.01f);
    const std::vector<glm::vec3> vertices = arc_vertices(arc);
    // 2 / 0.075 is 26.67, so this count also shows that the fraction is dropped: rounding would
    // give 27.
    EXPECT_EQ(vertices.size(), 4u * 26u) << "26 pieces of 2 m";
    for (const glm::vec3& v : vertices) {
        EXPECT_GT(v.y, 0.3f) << "raised by 0.45, bowed up and bent a little";
        EXPECT_LT(v.y, 0.8f);
        EXPECT_LT(std::abs(v.x), 1.2f);
    }
    EXPECT_EQ(shared.read()->vertices.size(), 4u) << "the model's own mesh resource is left alone";

    tavik::ComponentItem item = tavik::component::find_material(beam.read()->components);
    // The material reference below points into the component this guard holds, so the guard has to
    // stay alive as long as the reference is used.
    auto guard = item.read();
    const tavik::MaterialData& material = tavik::component::as<tavik::Material>(*guard)->data;
    EXPECT_EQ(material.blend_mode, tavik::BlendMode::Additive);
    EXPECT_TRUE(material.unlit_shading);
    EXPECT_FALSE(material.cast_shadow);
    EXPECT_FALSE(material.receive_shadow);
    // The glow flickers in brightness but keeps its colour.
    const float brightness = material.base_color.g / glow.g;
    EXPECT_GE(brightness, 0.15f);
    EXPECT_LE(brightness, 1.0f);
    EXPECT_NEAR(material.base_color.r, glow.r * brightness, 1e-5f);
    EXPECT_NEAR(material.base_color.b, glow.b * brightness, 1e-5f);
}

}  // namespace
}  // namespace tavik_quil::lightning
