// The particle systems over a headless engine: the shared cap, what a spawn
// draws, the step (life, gravity, drag, bounces off a real Bullet floor,
// growth), trails, the drawing nodes and what leaves with a scene.

#include "objects/particles/particles.hpp"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string_view>
#include <vector>

#include "engine/helper/log_watch.hpp"
#include "engine/helper/scratch_folder.hpp"
#include "engine/state/resources/picture_bytes.hpp"
#include "game/objects/particle_fixture.hpp"
#include "objects/particles/particle_step.hpp"
#include "resources/resources.hpp"
#include "state/scene/scene.hpp"

namespace tavik_quil::particles {
namespace {

using tavik::testing_support::LogWatch;

// Steps particles over real scenes without drawing them. Emitting adds to a per-scene list chosen
// by kind; update then steps the lists against the scene's physics world, drops what has expired
// and writes the rest as instances of one root node per kind. Tests that need exact numbers call
// spawn_particle and step_particle directly or push a particle into a list, which leaves out the
// random draws.
class ParticlesTest : public ::testing::Test {
protected:
    std::size_t roots_named(std::uint32_t scene_id, const std::string& name) {
        auto scene = scenes.engine.scene(scene_id);
        std::size_t count = 0;
        for (const tavik::NodeItem& node : (*scene)->nodes) count += node.read()->name == name ? 1 : 0;
        return count;
    }

    testing::EngineScenes scenes;
    Particles particles;
};

TEST_F(ParticlesTest, TheCapOf1024CountsEveryKindInEveryScene) {
    const std::uint32_t first = scenes.add_scene("first");
    const std::uint32_t second = scenes.add_scene("second");
    // 1000 and 23 leave one place under the cap of 1024, spread over two scenes and two kinds, so
    // a count kept per scene or per kind would let the later ones in.
    for (int i = 0; i < 1000; ++i) particles.emit(first, ParticleKind::Smoke2, {}, {}, 0.0f);
    for (int i = 0; i < 23; ++i) particles.emit(second, ParticleKind::Spark, {}, {}, 0.0f);
    ASSERT_EQ(particles.live_count(), 1023u);
    particles.emit(second, ParticleKind::Water, {}, {}, 0.0f);
    EXPECT_EQ(particles.live_count(), 1024u) << "1023 alive: one more";
    EXPECT_EQ(particles.system_for(second).lists[index_of(ParticleKind::Water)].size(), 1u);
    particles.emit(first, ParticleKind::Water, {}, {}, 0.0f);
    particles.emit(second, ParticleKind::Snow, {}, {}, 0.0f);
    EXPECT_EQ(particles.live_count(), 1024u) << "1024 alive: none";
}

TEST_F(ParticlesTest, AKindOutsideTheTableIsRefusedWithOneWarning) {
    const std::uint32_t id = scenes.add_scene("level");
    const LogWatch watch;
    // Kinds run from 0 to 32, so 33 is the first one refused. 200 is refused too but adds no
    // second warning, though it is another kind.
    particles.emit(id, static_cast<ParticleKind>(33), {}, {}, 0.0f);
    particles.emit(id, static_cast<ParticleKind>(200), {}, {}, 0.0f);
    particles.emit(id, ParticleKind::DragonSmoke, {}, {}, 0.0f);
    std::size_t warnings = 0;
    for (const tavik::LogRecord& record : watch.since()) {
        if (record.level == tavik::LogLevel::Warning && record.message.find("particles: kind") != std::string::npos)
            ++warnings;
    }
    EXPECT_EQ(warnings, 1u);
    EXPECT_EQ(particles.live_count(), 1u) << "kind 32 is the last kind";
}

TEST(ParticleSpawn, TheDrawsGiveSpreadLifeAngleSpinSizeAndGrowth) {
    ParticleParams row = params(index_of(ParticleKind::Smoke1));
    const std::array<float, 8> draws = {0.75f, 0.25f, 0.5f, 1.0f, 0.5f, 0.75f, 0.5f, 0.5f};
    const Particle smoke = spawn_particle(ParticleKind::Smoke1, row, {1, 2, 3}, {0, 1, 0}, 2.0f, draws);
    EXPECT_EQ(smoke.position, glm::vec3(1, 2, 3));
    // Each axis moves by (2 * draw - 1) * spread: 0.75 gives +1 on x, 0.25 gives -1 on y, which
    // cancels the 1 given, and 0.5 gives 0 on z.
    EXPECT_EQ(smoke.velocity, glm::vec3(1.0f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(smoke.life, 0.4f);
    EXPECT_FLOAT_EQ(smoke.angle, 3.14159275f);
    EXPECT_FLOAT_EQ(smoke.spin, 1.5f);
    EXPECT_FLOAT_EQ(smoke.size, 0.01f);
    EXPECT_FLOAT_EQ(smoke.grow, 0.18f);
    EXPECT_FALSE(smoke.trail);
    EXPECT_EQ(smoke.age, 0.0f);

    // A spread of 0 keeps the velocity exactly, whatever the draws.
    const glm::vec3 given{0.1f, -0.3f, 7.7f};
    EXPECT_EQ(spawn_particle(ParticleKind::Smoke1, row, {}, given, 0.0f, draws).velocity, given);

    // A life drawn below 0.02 s is raised to it.
    row.life = 0.1f;
    // A range wider than the life lets a draw take the life below zero, as far as 0.1 - 0.5 =
    // -0.4.
    row.life_range = 0.5f;
    EXPECT_FLOAT_EQ(spawn_particle(ParticleKind::Smoke1, row, {}, {}, 0.0f, draws).life, 0.02f);

    const Particle red = spawn_particle(ParticleKind::Red, params(16), {4, 5, 6}, {}, 0.0f, draws);
    ASSERT_TRUE(red.trail);
    EXPECT_TRUE(red.trail->points.empty());
    EXPECT_EQ(red.trail->head, glm::vec3(4, 5, 6));
    EXPECT_EQ(red.trail->style, 0);
    EXPECT_FALSE(red.trail->stopped);
}

TEST(ParticleStep, AParticleGoesInTheStepItsAgeReachesItsLife) {
    Particle particle;
    // 0.25 and 0.5 are exact in binary, so the second step lands on the life exactly and tests the
    // tie.
    particle.life = 0.5f;
    const StepWorld world;
    EXPECT_FALSE(step_particle(particle, params(0), world, 0.25f));
    EXPECT_TRUE(step_particle(particle, params(0), world, 0.25f)) << "age 0.5 = life 0.5";
}

TEST_F(ParticlesTest, AFrameWithoutTimeMovesAndRemovesNothing) {
    const std::uint32_t id = scenes.add_scene("level");
    particles.emit(id, ParticleKind::Water, {0, 3, 0}, {1, 0, 0}, 0.0f);
    const Particle before = particles.system_for(id).lists[8][0];
    particles.update(scenes.engine, 0.0f);
    particles.update(scenes.engine, -0.1f);
    const Particle& after = particles.system_for(id).lists[8].at(0);
    EXPECT_EQ(after.position, before.position);
    EXPECT_EQ(after.velocity, before.velocity);
    EXPECT_EQ(after.age, 0.0f);
}

TEST_F(ParticlesTest, WaterFallsAndBouncesOffARealFloorWithItsFrictionAndBounce) {
    const std::uint32_t id = scenes.add_scene("level");
    scenes.add_floor(id);
    // Pushed straight into the list, the drop skips emit and its random draws, so position, speed
    // and life are known exactly.
    auto& water = particles.system_for(id).lists[index_of(ParticleKind::Water)];
    Particle drop;
    drop.position = {0.0f, 0.05f, 0.0f};
    drop.velocity = {1.0f, -3.0f, 0.0f};
    drop.life = 10.0f;
    water.push_back(drop);

    // Gravity, then drag, then the move that meets the floor within this step.
    const float dt = 0.02f;
    // Gravity takes the fall to -3.196 and drag scales by 0.9976, so v is about (0.998, -3.189).
    // The step would move the drop 0.064 down from 0.05, through the floor at 0. It hits at x =
    // 0.0156 and leaves with about (0.2, 0.638).
    glm::vec3 v = drop.velocity + glm::vec3(0.0f, -9.81f, 0.0f) * dt;
    v *= 1.0f - 120.0f * 0.001f * dt;
    particles.update(scenes.engine, dt);
    const Particle& bounced = water.at(0);
    EXPECT_NEAR(bounced.position.y, 0.005f, 1e-4f) << "just off the floor";
    EXPECT_NEAR(bounced.position.x, 0.05f * v.x / -v.y, 1e-4f) << "where the ray met it";
    EXPECT_NEAR(bounced.velocity.x, v.x * (1.0f - 0.8f), 1e-4f) << "friction 0.8 along the floor";
    EXPECT_NEAR(bounced.velocity.y, -v.y * 0.2f, 1e-4f) << "bounce 0.2 away from it";
}

TEST_F(ParticlesTest, Smoke2DoesNotFallButStopsAtTheWorldAndGrows) {
    const std::uint32_t id = scenes.add_scene("level");
    scenes.add_floor(id);
    for (int i = 0; i < 20; ++i) particles.emit(id, ParticleKind::Smoke2, {0, 5, 0}, {1, 0, 0}, 0.0f);
    // This one is last in the list. Drag leaves 20 * 0.76 = 15.2 of its speed, a fall of 1.52 in
    // 0.1 s from a height of 0.3.
    particles.emit(id, ParticleKind::Smoke2, {0, 0.3f, 0}, {0, -20, 0}, 0.0f);
    const std::vector<Particle> start = particles.system_for(id).lists[11];
    particles.update(scenes.engine, 0.1f);
    const auto& now = particles.system_for(id).lists[11];
    ASSERT_EQ(now.size(), start.size());
    // Leaves out the falling puff at the end; pairs by index hold because nothing expired, as the
    // size check showed.
    for (std::size_t i = 0; i + 1 < now.size(); ++i) {
        EXPECT_EQ(now[i].velocity.y, 0.0f) << "no gravity";
        EXPECT_NEAR(now[i].velocity.x, 1.0f - 120.0f * 0.02f * 0.1f, 1e-5f) << "drag";
        // Size grows at a rate drawn for each particle, so the change over the step divided by its
        // 0.1 s gives that rate back; the small margins are for rounding.
        const float growth = (now[i].size - start[i].size) / 0.1f;
        EXPECT_GE(growth, 0.4f - 1e-4f);
        EXPECT_LE(growth, 0.6f + 1e-4f);
    }
    // The falling one would pass the floor by more than a metre in this step.
    EXPECT_NEAR(now.back().position.y, 0.005f, 1e-4f);
    EXPECT_NEAR(now.back().velocity.y, 0.0f, 1e-5f) << "bounce 0";
}

TEST(ParticleTrail, ARedParticleLaysAPointEvery25MsAndEachLasts300Ms) {
    Particle red = spawn_particle(ParticleKind::Red, params(16), {}, {0, 0, 0}, 0.0f, {});
    // Long enough to outlast the 500 steps of 1 ms, so only the trail's own timing is measured.
    red.life = 100.0f;
    const StepWorld world{{0.0f, 0.0f, 0.0f}, nullptr};
    const float dt = 0.001f;
    std::vector<float> laid_at;
    float time = 0.0f;
    for (int frame = 1; frame <= 500; ++frame) {
        time += dt;
        const std::size_t before = red.trail->points.size();
        // A point has age 0 right after the step that lays it and is older after the next, so a
        // fresh newest point marks a laying; asking before the step as well keeps one point from
        // counting twice.
        const bool newest_was_fresh = before > 0 && red.trail->points.back().age == 0.0f;
        step_particle(red, params(16), world, dt);
        const Trail& trail = *red.trail;
        const bool laid = !trail.points.empty() && trail.points.back().age == 0.0f && !newest_was_fresh;
        if (laid) laid_at.push_back(time);
        for (const TrailPoint& point : trail.points) EXPECT_LT(point.age, 0.3f);
    }
    // 0.5 / 0.025 = 20 gaps, with a point at both ends 21; summed rounding can push the last one
    // past the end.
    ASSERT_GE(laid_at.size(), 20u) << "0.5 s at one point per 0.025 s, the first at once";
    ASSERT_LE(laid_at.size(), 21u);
    // Points are laid on whole steps, so a gap may miss 25 ms by one step of 1 ms.
    for (std::size_t k = 1; k < laid_at.size(); ++k) EXPECT_NEAR(laid_at[k] - laid_at[k - 1], 0.025f, 1.01e-3f) << k;
    // The points of the last 0.3 s are left: twelve, or thirteen when the oldest is a hair below 0.3 s.
    EXPECT_GE(red.trail->points.size(), 12u);
    EXPECT_LE(red.trail->points.size(), 13u);
    EXPECT_NEAR(red.trail->points.back().position.x, red.position.x, 1e-5f) << "laid at the head";
}

// A loose trail follows what moves it by id, laying its style's points at its
// head; one left unmoved for 0.5 s stops as a finished one does, and goes once
// its points have faded. Ids of trails that are gone are passed over.
TEST_F(ParticlesTest, ALooseTrailFollowsItsIdUntilFinishedOrLeftAlone) {
    const std::uint32_t scene_id = scenes.add_scene("level");
    const std::uint32_t moved = particles.add_trail(scene_id, 1, {0, 0, 0});
    // Style 7 lies past the table, and this trail is not moved again, which makes it the one left
    // alone.
    const std::uint32_t left = particles.add_trail(scene_id, 7, {5, 0, 0});
    EXPECT_NE(moved, 0u);
    EXPECT_NE(moved, left);
    const std::vector<LooseTrail>& trails = particles.system_for(scene_id).trails;
    ASSERT_EQ(trails.size(), 2u);
    EXPECT_EQ(trails[1].trail.style, trail_style_count - 1) << "a style past the table takes the last row";

    // Style 1 lays a point every 0.4 / 12 s; moved every frame, it never stops.
    for (int frame = 1; frame <= 30; ++frame) {
        // Thirty frames of 0.02 s are 0.6 s, past the 0.5 s an unmoved trail is given, but its
        // points have not all faded, so both entries are still there afterwards.
        particles.move_trail(scene_id, moved, {0.1f * static_cast<float>(frame), 0, 0});
        particles.update(scenes.engine, 0.02f);
    }
    ASSERT_EQ(trails.size(), 2u);
    EXPECT_FALSE(trails[0].trail.stopped);
    EXPECT_TRUE(trails[1].trail.stopped) << "not moved for 0.5 s";
    EXPECT_GE(trails[0].trail.points.size(), 11u);
    // The head ends at 3.0 and moves 0.1 a frame. The newest point may be a frame old, so it may
    // lie 0.1 behind.
    EXPECT_NEAR(trails[0].trail.points.back().position.x, 3.0f, 0.11f) << "laid at the head";

    particles.finish_trail(scene_id, moved);
    particles.move_trail(scene_id, 999, {1, 1, 1});
    // 21 frames are 0.42 s, longer than the 0.4 s a point of style 1 lasts.
    for (int frame = 0; frame < 21; ++frame) particles.update(scenes.engine, 0.02f);
    EXPECT_TRUE(trails.empty()) << "both faded out";
    particles.finish_trail(scene_id, moved);
}

TEST_F(ParticlesTest, EachKindIsDrawnAsOneInstancePerParticleOfItsNode) {
    // Without gravity the spark keeps its motion along x, which the stretch check below relies on.
    const std::uint32_t id = scenes.add_scene("level", glm::vec3(0.0f));
    for (int i = 0; i < 3; ++i) particles.emit(id, ParticleKind::Gravel, {0, 0, 0}, {}, 0.0f);
    particles.emit(id, ParticleKind::Spark, {0, 0, 0}, {2, 0, 0}, 0.0f);
    particles.update(scenes.engine, 0.01f);
    SceneParticles& system = particles.system_for(id);
    // The nodes are indexed by kind: 4 is gravel and 0 sparks. Water, 8, was never emitted here
    // and so has no node.
    ASSERT_TRUE(system.nodes[4]);
    ASSERT_TRUE(system.nodes[0]);
    EXPECT_FALSE(system.nodes[8]);
    EXPECT_EQ(roots_named(id, "particles 4"), 1u);
    EXPECT_EQ(system.nodes[4]->node.read()->instances.size(), 3u);
    {
        // Seen only: the world's node scan builds no collider of them.
        auto scene = scenes.engine.scene(id);
        (*scene)->physics_world->add_nodes((*scene)->nodes);
        EXPECT_EQ((*scene)->physics_world->collider_count(), 0u);
    }
    {
        // Gravel fades by opacity, sparks by brightness.
        const Particle& gravel = system.lists[4][0];
        auto instance = system.nodes[4]->node.read()->instances[0].read();
        EXPECT_NEAR(instance->color.a, 1.0f - gravel.age / gravel.life, 1e-5f);
        EXPECT_FLOAT_EQ(instance->color.r, 0.5f);
        const Particle& spark = system.lists[0][0];
        auto bright = system.nodes[0]->node.read()->instances[0].read();
        // A spark starts at 1.4, above full white, and loses brightness in step with its age; its
        // opacity stays 1.
        EXPECT_NEAR(bright->color.r, 1.4f * (1.0f - spark.age / spark.life), 1e-5f);
        EXPECT_FLOAT_EQ(bright->color.a, 1.0f);
        // The spark is stretched along its motion across the view, the gravel a square.
        const glm::mat4& m = bright->world_transform;
        EXPECT_GT(glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[0])));
        // The second column is the quad's long axis; its x part being its whole length means it
        // has no y or z part, so it lies along the spark's motion.
        EXPECT_NEAR(std::abs(glm::vec3(m[1]).x), glm::length(glm::vec3(m[1])), 1e-5f);
    }

    // Expired particles take their instances with them; the node stays for the next ones.
    particles.update(scenes.engine, 5.0f);
    EXPECT_EQ(particles.live_count(), 0u);
    EXPECT_EQ(system.nodes[4]->node.read()->instances.size(), 0u);
    EXPECT_EQ(roots_named(id, "particles 4"), 1u);
}

TEST_F(ParticlesTest, AMissingTextureIsLoggedOnceAndTheQuadsStayPlain) {
    const std::uint32_t id = scenes.add_scene("level");
    const LogWatch watch;
    particles.emit(id, ParticleKind::Smoke2, {}, {}, 0.0f);
    particles.update(scenes.engine, 0.01f);
    particles.emit(id, ParticleKind::Snow, {}, {}, 0.0f);
    particles.update(scenes.engine, 0.01f);
    std::size_t warnings = 0;
    for (const tavik::LogRecord& record : watch.since()) {
        if (record.message.starts_with("particles: assets/models/sparks.png: ") &&
            record.message.ends_with(" - plain quads"))
            ++warnings;
    }
    EXPECT_EQ(warnings, 1u);
    EXPECT_FALSE(particles.system_for(id).texture);
    EXPECT_TRUE(particles.system_for(id).nodes[2]);
}

// The picture lies in the project's assets, wherever the program was started from.
TEST_F(ParticlesTest, TheTextureIsFoundInTheProjectsAssetsWhateverTheWorkingFolder) {
    const std::filesystem::path project = tavik::testing_support::scratch_folder();
    const std::vector<std::uint8_t> png = tavik::testing_support::png_bytes(4, 4, 4);
    tavik::testing_support::write_file(project / "assets" / "models" / "sparks.png",
                                       std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
    tavik::resources::add_folder(project.string());
    scenes.state.write()->project_path = (project / "app.project").string();
    // From here a path relative to the working folder no longer leads to the picture, so the
    // project path has to.
    const tavik::testing_support::WorkingFolder elsewhere(tavik::testing_support::scratch_folder("elsewhere"));

    const std::uint32_t id = scenes.add_scene("level");
    particles.emit(id, ParticleKind::Smoke2, {}, {}, 0.0f);
    particles.update(scenes.engine, 0.01f);
    EXPECT_TRUE(particles.system_for(id).texture);
    tavik::resources::remove_folder(project.string());
}

TEST_F(ParticlesTest, TeardownTakesTheNodesOutAndAnUnloadedSceneLeavesNoRecord) {
    const std::uint32_t kept = scenes.add_scene("kept");
    const std::uint32_t gone = scenes.add_scene("gone");
    particles.emit(kept, ParticleKind::Smoke2, {}, {}, 0.0f);
    particles.emit(gone, ParticleKind::Smoke2, {}, {}, 0.0f);
    particles.update(scenes.engine, 0.01f);
    ASSERT_EQ(roots_named(kept, "particles 11"), 1u);

    // Only the particles' record goes; the scene itself stays in the engine. Its particle leaves
    // the shared count, which drops from 2 to 1.
    particles.scene_unloaded(gone);
    ASSERT_EQ(particles.systems.size(), 1u);
    EXPECT_EQ(particles.systems[0].scene_id, kept);
    EXPECT_EQ(particles.live_count(), 1u);

    // The nodes belong to the scenes, so clearing the records alone would leave them on show; stop
    // needs the engine to reach them.
    particles.stop(scenes.engine);
    EXPECT_TRUE(particles.systems.empty());
    EXPECT_EQ(roots_named(kept, "particles 11"), 0u);
}

}  // namespace
}  // namespace tavik_quil::particles
