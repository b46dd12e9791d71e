// Tyre marks laid as instances of one node: pieces by segment length, no
// piece across a jump, the ring's growth and reuse, and the piece alpha.

#include "state/scene/scene_controller/vehicle/tire_marks.hpp"

#include <utility>

#include <gtest/gtest.h>

#include "state/scene/components/material.hpp"
#include "state/scene/components/transformation.hpp"
#include "state/scene/instance.hpp"
#include "state/scene/node.hpp"
#include "state/scene/scene.hpp"
#include "state/scene/update_context.hpp"

namespace tavik {
namespace {

TireMarkWheel sliding_at(glm::vec3 point, float slide = 1.0f, float lock = 0.0f) {
    return TireMarkWheel{true, point, {0, 1, 0}, slide, 0.2f, lock};
}

// Slides one wheel along x in steps of `step` metres, `frames` times.
void slide_along(TireMarks& marks, Scene& scene, const TireMarkSettings& settings, float step, int frames,
                 float start = 0.0f) {
    for (int i = 0; i <= frames; ++i) {
        const TireMarkWheel wheel = sliding_at({start + step * i, 0, 0});
        marks.update(scene, settings, std::span(&wheel, 1));
    }
}

glm::vec3 piece_origin(const InstanceItem& piece) {
    ComponentItem transform = component::find_first<Transformation>(piece.read()->components);
    return glm::vec3(component::as<Transformation>(*transform.read())->matrix()[3]);
}

TEST(TireMarks, PiecesFollowTheSegmentLengthAndTheNodeAppearsWithTheFirst) {
    Scene scene("track");
    TireMarks marks;
    const TireMarkSettings settings;  // 0.3 m pieces
    const TireMarkWheel standing = sliding_at({0, 0, 0});
    for (int i = 0; i < 10; ++i) {
        marks.update(scene, settings, std::span(&standing, 1));
    }
    EXPECT_FALSE(marks.node());
    EXPECT_TRUE(scene.nodes.empty());
    slide_along(marks, scene, settings, 0.1f, 9);  // 0.9 m in 0.1 m steps
    EXPECT_EQ(marks.used(), 3u);
    ASSERT_EQ(scene.nodes.size(), 1u);
    EXPECT_EQ(scene.nodes[0].read()->name, "Tire Marks");
    EXPECT_EQ(marks.pieces(), 256u);
    const glm::vec3 first = piece_origin(marks.piece_items()[0]);
    EXPECT_NEAR(first.x, 0.0f, 1e-5f);
    EXPECT_NEAR(first.y, 0.02f, 1e-5f);  // lifted off the ground
}

TEST(TireMarks, AJumpAndAWheelOffTheGroundLayNothing) {
    Scene scene("track");
    TireMarks marks;
    const TireMarkSettings settings;
    slide_along(marks, scene, settings, 4.0f, 5);  // teleports
    EXPECT_EQ(marks.used(), 0u);
    TireMarkWheel airborne = sliding_at({0, 0, 0});
    airborne.on_ground = false;
    marks.update(scene, settings, std::span(&airborne, 1));
    airborne.point.x = 0.5f;
    marks.update(scene, settings, std::span(&airborne, 1));
    EXPECT_EQ(marks.used(), 0u);
    const TireMarkWheel grip = sliding_at({1, 0, 0}, 0.01f, 0.01f);
    marks.update(scene, settings, std::span(&grip, 1));
    EXPECT_EQ(marks.used(), 0u);
}

TEST(TireMarks, TheRingGrowsInBlocksToItsLimitThenReusesTheOldest) {
    Scene scene("track");
    TireMarks marks;
    TireMarkSettings settings;
    settings.max_pieces = 300;
    slide_along(marks, scene, settings, 0.5f, 256);
    EXPECT_EQ(marks.pieces(), 256u);
    slide_along(marks, scene, settings, 0.5f, 43, 0.5f * 257);  // 44 more pieces
    EXPECT_EQ(marks.pieces(), 300u);
    EXPECT_EQ(marks.used(), 300u);
    const glm::vec3 oldest_before = piece_origin(marks.piece_items()[0]);
    EXPECT_EQ(oldest_before.x, 0.0f);
    slide_along(marks, scene, settings, 0.5f, 1, 0.5f * 301);
    EXPECT_EQ(marks.pieces(), 300u);
    EXPECT_NE(piece_origin(marks.piece_items()[0]), oldest_before);

    TireMarks single;
    Scene other("other");
    settings.max_pieces = 0;  // counts as one piece that moves along
    slide_along(single, other, settings, 0.5f, 4);
    EXPECT_EQ(single.pieces(), 1u);
    EXPECT_NEAR(piece_origin(single.piece_items()[0]).x, 1.5f, 1e-5f);
}

// What the frame step relies on: the pieces are placed as they are laid (the
// renderer runs after the vehicles, before the next node update), the node's
// list of changed instances names each laid piece for the renderer, and the
// node update passes the pieces by.
TEST(TireMarks, LaidPiecesArePlacedAtOnceListedByIndexAndPassedByTheNodeUpdate) {
    Scene scene("track");
    TireMarks marks;
    TireMarkSettings settings;
    settings.max_pieces = 300;
    slide_along(marks, scene, settings, 0.5f, 1);
    const NodeItem node = marks.node();
    ASSERT_TRUE(node);
    EXPECT_TRUE(node.read()->lazy_instance_update);
    const auto& pieces = marks.piece_items();
    for (const InstanceItem& piece : pieces) {
        auto p = piece.read();
        EXPECT_FALSE(p->dirty);
        EXPECT_TRUE(p->changed);
    }
    // An unlaid piece is placed as nothing, not as a whole quad at the origin.
    EXPECT_NEAR(pieces[1].read()->world_transform[0].x, 0.0001f, 1e-7f);
    EXPECT_EQ(pieces[0].read()->world_transform[3], glm::vec4(0.0f, 0.02f, 0.0f, 1.0f));

    // As the renderer does after taking the node's instances.
    const auto take = [&node] {
        auto n = node.write();
        n->instances_changed = false;
        for (const InstanceItem& piece : n->instances) piece.write()->changed = false;
        return std::exchange(n->changed_instances, {});
    };
    take();
    int visits = 0;
    for (const InstanceItem& piece : pieces) piece.write()->on_before_update.add([&visits](Instance&) { ++visits; });
    UpdateContext context;
    context.run_mode = 3;
    for (int frame = 0; frame < 2; ++frame) {
        slide_along(marks, scene, settings, 0.5f, 1, 1.0f + frame);
        Node::update(node, context);
    }
    EXPECT_EQ(visits, 0);
    EXPECT_EQ(pieces[4].read()->world_transform[3], glm::vec4(2.0f, 0.02f, 0.0f, 1.0f));
    EXPECT_TRUE(pieces[4].read()->changed);
    EXPECT_FALSE(pieces[5].read()->changed);
    EXPECT_FALSE(node.read()->instances_changed) << "no rebuild of the whole node";
    EXPECT_EQ(take(), (std::vector<std::size_t>{1, 2, 3, 4}));

    // Reusing the ring names the reused piece.
    slide_along(marks, scene, settings, 0.5f, 300, 10.0f);
    take();
    slide_along(marks, scene, settings, 0.5f, 1, 200.0f);
    EXPECT_EQ(marks.pieces(), 300u);
    EXPECT_EQ(take(), (std::vector<std::size_t>{5}));
}

TEST(TireMarks, AlphaComesFromSlideTimesOpacityOrLock) {
    struct Case {
        float slide;
        float lock;
        float alpha;
    };
    for (const Case& c : {Case{0.5f, 0.0f, 0.3f}, Case{0.5f, 1.0f, 1.0f}, Case{3.0f, 0.0f, 1.0f}}) {
        Scene scene("track");
        TireMarks marks;
        const TireMarkSettings settings;  // opacity 0.6
        for (float x : {0.0f, 0.5f}) {
            const TireMarkWheel wheel = sliding_at({x, 0, 0}, c.slide, c.lock);
            marks.update(scene, settings, std::span(&wheel, 1));
        }
        ASSERT_EQ(marks.used(), 1u);
        EXPECT_NEAR(marks.piece_items()[0].read()->color.a, c.alpha, 1e-5f);
    }
}

// The colour follows the settings each frame; the same colour again writes
// nothing, so the walks do not find the marks changed in every frame.
TEST(TireMarks, TheColourIsWrittenOnlyWhenItChanges) {
    Scene scene("track");
    TireMarks marks;
    const TireMarkSettings settings;
    slide_along(marks, scene, settings, 0.5f, 1);
    ASSERT_TRUE(marks.node());
    const ComponentItem material = component::find_first<Material>(marks.node().read()->components);
    ASSERT_TRUE(material);
    marks.set_color(settings.color);
    const std::uint32_t writes = material.change_mark().writes();
    marks.set_color(settings.color);
    EXPECT_EQ(material.change_mark().writes(), writes);
    const glm::vec3 red(1.0f, 0.0f, 0.0f);
    marks.set_color(red);
    EXPECT_EQ(material.change_mark().writes(), writes + 1);
    EXPECT_EQ(component::as<Material>(*material.read())->data.base_color, red);
}

TEST(TireMarks, AZeroNormalLaysFlatAndDisablingRemovesTheNode) {
    Scene scene("track");
    TireMarks marks;
    TireMarkSettings settings;
    for (float x : {0.0f, 0.5f}) {
        TireMarkWheel wheel = sliding_at({x, 0, 0});
        wheel.normal = {0, 0, 0};
        marks.update(scene, settings, std::span(&wheel, 1));
    }
    ASSERT_EQ(marks.used(), 1u);
    ComponentItem transform = component::find_first<Transformation>(marks.piece_items()[0].read()->components);
    const glm::mat4 m = component::as<Transformation>(*transform.read())->matrix();
    EXPECT_NEAR(m[1].y, 1.0f, 1e-4f);  // up stays up
    EXPECT_NEAR(m[2].x, 0.5f, 1e-4f);  // along the slide

    // A scene that lost the node gets a fresh one.
    scene.nodes.clear();
    slide_along(marks, scene, settings, 0.5f, 1, 2.0f);
    EXPECT_EQ(scene.nodes.size(), 1u);

    settings.enabled = false;
    marks.update(scene, settings, {});
    EXPECT_TRUE(scene.nodes.empty());
    EXPECT_EQ(marks.pieces(), 0u);
}

}  // namespace
}  // namespace tavik
