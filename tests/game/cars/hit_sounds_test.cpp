// The knocks of loose level objects: the table's loudness and pitch at the
// edges of its rows, the six-update rest of an entry, both sides of one
// collision, and a ball that falls on a real floor in a level scene.

#include "cars/hit_sounds.hpp"

#include <gtest/gtest.h>

#include "app/app.hpp"
#include "cars/car_sounds.hpp"
#include "core/extras_keys.hpp"
#include "engine/helper/log_watch.hpp"
#include "game/app/node_fixture.hpp"
#include "game/cars/car_fixture.hpp"
#include "game/cars/car_sounds_fixture.hpp"
#include "level/node_extras.hpp"

namespace tavik_quil::cars {
namespace {

using tavik::testing::box_mesh;
using tavik::testing::dynamic_body;
using tavik::testing::physics_node;
using tavik::testing::static_body;

// One equal-tempered semitone up, 2^(1/12) - 1. The expected speeds use it linearly, 1 + semitone
// * steps, so one step down is 0.940537 and not the exact ratio 0.943874.
constexpr float semitone = 0.059463f;

// Only for types that have a row, since the lookup result is unwrapped unchecked. The reference
// points into the table itself.
const HitSoundSpec& row_of(std::int64_t type) { return hit_sound_table[hit_sound_row(type).value()]; }

TEST(HitSoundTable, LoudnessAndPitchFollowTheImpactSpeed) {
    struct Case {
        std::int64_t type;
        float impact;  // centimetres per second
        float volume;
        float speed;
    };
    // Loudness is a fifth of the speed over 127, held at 1. The beach ball at 350 gives 70 / 127 =
    // 0.551 and a pitch of -1 + 50 / 2000 = -0.975 steps, so speed 0.9420. The cone at 320 is
    // expected at 170 / 5 = 34 of 127, which is 150 less than its impact, while its pitch still
    // counts from 300: 20 / 20000 = 0.001 steps.
    const Case cases[] = {
        {1, 350.0f, 70.0f / 127.0f, 1.0f + semitone * (-1.0f + 50.0f / 2000.0f)},  // beach ball just above its threshold
        {59, 10000.0f, 1.0f, 1.0f + semitone * (9700.0f / 20000.0f)},             // a road cone at 100 m/s
        {52, 5000.0f, 127.0f / 127.0f, 1.0f},                                     // the tumbleweed never changes pitch
        {67, 5000.0f, 1.0f, 1.0f + semitone * (-1.0f + 2.0f)},                    // pitch held at the row's maximum
        {59, 320.0f, 170.0f / 5.0f / 127.0f, 1.0f + semitone * (20.0f / 20000.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const auto voice = hit_voice(row_of(c.type), c.impact);
        // Must be fatal, because the lines below dereference the voice.
        ASSERT_TRUE(voice.has_value());
        EXPECT_NEAR(voice->volume, c.volume, 1e-6f);
        EXPECT_NEAR(voice->speed, c.speed, 1e-6f);
    }
    // Silence comes about in two ways: a type with a row gives no voice when the impact is too
    // slow, and a type without a row is not looked at any further. Exactly 300 is still too slow,
    // so the comparison is strict.
    EXPECT_FALSE(hit_voice(row_of(1), 300.0f).has_value()) << "3.0 m/s is not above the beach ball's threshold";
    EXPECT_FALSE(hit_voice(row_of(57), 100.0f).has_value());
    EXPECT_FALSE(hit_sound_row(68).has_value()) << "a water box knocks not";
    EXPECT_FALSE(hit_sound_row(0).has_value());
}

// Two registered objects, a ball of two nodes and a single cone, fed with made-up contacts.
// `collect` only fills a queue, so the sources can do without sample bytes; the tests compare them
// and never play them.
struct HitEntries : ::testing::Test {
    tavik::Scene scene{"level"};
    HitSounds hits;
    tavik::SoundSourceItem ball_sound = tavik::SoundSourceItem::make("beachball", tavik::AudioOutputHandle(),
                                                                     std::vector<std::uint8_t>{}, "beachball.wav");
    tavik::SoundSourceItem cone_sound = tavik::SoundSourceItem::make("hood_roadcone", tavik::AudioOutputHandle(),
                                                                     std::vector<std::uint8_t>{}, "hood_roadcone.wav");
    tavik::NodeItem ball = tavik::Node::create("ball");
    tavik::NodeItem ball_part = tavik::Node::create("ball part");
    tavik::NodeItem cone = tavik::Node::create("cone");

    void SetUp() override {
        // Linked before `add`, so that the part already belongs to the ball when the ball's nodes
        // are registered.
        tavik::Node::add_child(ball, ball_part);
        hits.add(scene, ball, row_of(1), ball_sound);
        hits.add(scene, cone, row_of(59), cone_sound);
    }
    // An empty `b` stands for the ground. The speed is in metres per second while the table counts
    // centimetres, so 3.5 here meets the table as 350.
    static tavik::ContactInfo hit(const tavik::NodeItem& a, const tavik::NodeItem& b, float metres_per_second) {
        // The kind keeps its default, which `collect` takes for a new collision.
        tavik::ContactInfo contact;
        contact.body_a = tavik::ContactNode{a.read()->id, std::nullopt};
        // Both branches are wrapped in `ContactBody` because a conditional expression needs one
        // common type.
        contact.body_b = b ? tavik::ContactBody{tavik::ContactNode{b.read()->id, std::nullopt}} : tavik::ContactBody{tavik::ContactGround{}};
        contact.point = glm::vec3(1, 2, 3);
        contact.impact_speed = metres_per_second;
        return contact;
    }
};

TEST_F(HitEntries, EveryNodeOfAnObjectSoundsAndItsRootReportsContacts) {
    std::vector<QueuedSound> queue;
    // Update 6 is the first at which a new entry may sound. The silent 3.0 m/s contact comes first
    // on purpose: if it started the entry's rest, the 3.5 m/s contact behind it would be lost.
    hits.collect({hit(ball_part, {}, 3.0f), hit(ball_part, {}, 3.5f)}, 6, queue);
    ASSERT_EQ(queue.size(), 1u) << "3.0 m/s stays silent, 3.5 m/s sounds";
    EXPECT_EQ(queue[0].source, ball_sound);
    EXPECT_EQ(queue[0].position, glm::vec3(1, 2, 3));
    EXPECT_NEAR(queue[0].play.volume, 70.0f / 127.0f, 1e-6f);
    EXPECT_TRUE(ball.read()->settings.physics.report_contacts);
    EXPECT_FALSE(ball_part.read()->settings.physics.report_contacts) << "the root's switch covers its subtree";
    // The roots of the ball and the cone; the ball's part is not among them.
    EXPECT_EQ(hits.flagged_nodes.size(), 2u);
}

TEST_F(HitEntries, AnEntryRestsSixUpdatesAfterItSounded) {
    std::vector<std::uint64_t> sounded;
    for (std::uint64_t update = 1; update <= 14; ++update) {
        // A new queue for each update, so that a sound in it belongs to this update alone.
        std::vector<QueuedSound> queue;
        hits.collect({hit(ball, {}, 5.0f)}, update, queue);
        if (!queue.empty()) sounded.push_back(update);
    }
    // 6 - 0 and 12 - 6 both reach the rest of six. The contacts at 7 to 11 do not push the rest
    // further out, and the next sound would come at 18, after the loop.
    EXPECT_EQ(sounded, (std::vector<std::uint64_t>{6, 12})) << "a new entry counts as played at update 0";
}

TEST_F(HitEntries, BothStruckSidesOfOneCollisionSoundButOnlyNewCollisionsCount) {
    std::vector<QueuedSound> queue;
    tavik::ContactInfo going_on = hit(ball, cone, 50.0f);
    // A contact that goes on must neither sound nor start a rest. If it counted, both entries
    // would sound for it at 50 m/s and then skip the real collision behind it. The queue would
    // still hold two sounds, so the size alone does not tell.
    going_on.kind = tavik::ContactKind::Persisting;
    hits.collect({going_on, hit(cone, ball, 100.0f)}, 10, queue);
    ASSERT_EQ(queue.size(), 2u);
    // Body a is queued first, and the cone is body a only in the new collision. The ball in front
    // would mean that the persisting contact was used.
    EXPECT_EQ(queue[0].source, cone_sound);
    EXPECT_NEAR(queue[0].play.volume, 1.0f, 1e-6f);
    // 100 m/s gives 9700 / 20000 = 0.485 steps, so 1.0288; the 50 m/s of the persisting contact
    // would give 1.0140.
    EXPECT_NEAR(queue[0].play.speed, 1.0f + semitone * (9700.0f / 20000.0f), 1e-6f);
    EXPECT_EQ(queue[1].source, ball_sound);
}

TEST_F(HitEntries, ClearingTurnsOffOnlyTheSwitchesItSet) {
    tavik::NodeItem bottle = tavik::Node::create("bottle");
    bottle.write()->settings.physics.report_contacts = true;  // the scene file's own choice
    // The switch was already on, so the bottle is not noted as flagged and the count stays at the
    // ball and the cone. Which sound it gets does not matter here.
    hits.add(scene, bottle, row_of(57), ball_sound);
    EXPECT_EQ(hits.flagged_nodes.size(), 2u);

    tavik::Engine engine(tavik::Shared<tavik::State>::make(tavik::AudioOutputHandle::make()));
    hits.clear(engine);
    EXPECT_FALSE(ball.read()->settings.physics.report_contacts);
    EXPECT_FALSE(cone.read()->settings.physics.report_contacts);
    EXPECT_TRUE(bottle.read()->settings.physics.report_contacts);
    std::vector<QueuedSound> queue;
    // 9 m/s is far above the ball's threshold and update 100 is long past its rest, so only a
    // removed entry explains the silence.
    hits.collect({hit(ball, {}, 9.0f)}, 100, queue);
    EXPECT_TRUE(queue.empty());
}

using CarSoundsLevel = testing::CarSoundsWorld;

// `physics` decides whether the object gets the physics tag beside the object tag; without it, the
// scan leaves the object out although its type has a sound.
tavik::NodeItem level_object(const std::string& name, std::int64_t type, bool physics, glm::vec3 position) {
    tavik::NodeItem node = physics_node(name, box_mesh(glm::vec3(0.3f)), dynamic_body(tavik::ColliderShape::Sphere), position);
    auto locked = node.write();
    locked->tags[dravon_extras::object] = tavik::TagData{};
    if (physics) locked->tags[dravon_extras::physics] = tavik::TagData{};
    locked->extras.insert(dravon_extras::object_type, tavik::ExtraEntry{std::int64_t{type}, tavik::Origin::Scene});
    return node;
}

TEST_F(CarSoundsLevel, ABallFallingOnTheFloorKnocksOnceWhereItLands) {
    // The floor is half a metre thick to each side of its centre at -0.5, so its top lies at y =
    // 0, where the knock is expected.
    level->add_node(physics_node("floor", box_mesh({5.0f, 0.5f, 5.0f}), static_body(tavik::ColliderShape::Box),
                                 {0.0f, -0.5f, 0.0f}));
    level->add_node(level_object("ball", 1, true, {0.0f, 1.8f, 0.0f}));
    level->add_node(level_object("loose ball", 1, false, {3.0f, 1.8f, 0.0f}));  // not under physics: silent
    const tavik::testing_support::LogWatch watch;
    CarSounds sounds;
    sounds.setup(engine, level_id(), assets);
    sounds.setup(engine, level_id(), assets);
    EXPECT_EQ(testing::lines_with(watch, "sounds: 1 physics objects with hit sounds, 0 water boxes"), 1u)
        << "a scene is scanned once";

    // 90 frames are 1.5 s. The fall takes about 0.55 s, so the rest of the loop covers the
    // bouncing and settling, which must add no second knock.
    for (int i = 0; i < 90; ++i) {
        // The level steps first, so that `update` finds the contacts of this same frame.
        run_level_frame();
        sounds.update(engine, assets, {}, 1.0f / 60.0f);
    }
    const auto knocks = played_named("beachball");
    ASSERT_EQ(knocks.size(), 1u);
    EXPECT_TRUE(knocks[0].spatial);
    EXPECT_NEAR(knocks[0].position.y, 0.0f, 0.05f) << "at the contact point on the floor";
    EXPECT_NEAR(knocks[0].position.x, 0.0f, 0.05f);
    EXPECT_FLOAT_EQ(knocks[0].distance_scale, 6.0f);
    // 1.5 m of fall: about 5.4 m/s when it lands.
    EXPECT_NEAR(knocks[0].volume, 540.0f / 5.0f / 127.0f, 0.06f);
    // The landing speed depends on the physics steps and is known only roughly, so it is worked
    // back from the loudness, which lets the pitch be checked closely: volume 0.8504 gives 540,
    // then -1 + 240 / 2000 = -0.88 steps and speed 0.9477.
    const float impact = knocks[0].volume * 127.0f * 5.0f;  // below the clamp: volume = m / 5 / 127
    EXPECT_NEAR(knocks[0].speed, 1.0f + semitone * (-1.0f + (impact - 300.0f) / 2000.0f), 1e-5f);
}

TEST_F(CarSoundsLevel, NothingSoundsWhilePausedOrInAnInactiveScene) {
    level->add_node(physics_node("floor", box_mesh({5.0f, 0.5f, 5.0f}), static_body(tavik::ColliderShape::Box),
                                 {0.0f, -0.5f, 0.0f}));
    level->add_node(level_object("ball", 1, true, {0.0f, 1.8f, 0.0f}));
    CarSounds sounds;
    sounds.setup(engine, level_id(), assets);
    engine.set_game_paused(true);
    for (int i = 0; i < 90; ++i) {
        run_level_frame();
        sounds.update(engine, assets, {}, 1.0f / 60.0f);
    }
    EXPECT_TRUE(played.empty());
    EXPECT_EQ(sounds.update_count, 90u) << "the updates are counted all the same";

    engine.set_game_paused(false);
    level->active = false;
    // Node 1 is the ball, as the floor was added first. It goes back to its starting height so
    // that this part has a drop of its own.
    tavik::testing::move_node(level->nodes[1], {0.0f, 1.8f, 0.0f});
    for (int i = 0; i < 90; ++i) {
        run_level_frame();
        sounds.update(engine, assets, {}, 1.0f / 60.0f);
    }
    EXPECT_TRUE(played.empty());

    // The control for the two silent parts: the same objects, without another `setup`, do sound
    // once nothing holds them back.
    level->active = true;
    tavik::testing::move_node(level->nodes[1], {0.0f, 1.8f, 0.0f});
    for (int i = 0; i < 90; ++i) {
        run_level_frame();
        sounds.update(engine, assets, {}, 1.0f / 60.0f);
    }
    EXPECT_EQ(played_named("beachball").size(), 1u) << "the same drop, played and active";
}

// The App's hooks and frame: a level unloaded and loaded again (its scene
// keeps its id) is scanned afresh, so its balls knock again, and nothing of
// the unloaded nodes is kept.
TEST_F(CarSoundsLevel, AReloadedLevelsBallKnocksAgain) {
    // Without a project the App's converted assets are "assets", read through the resource folders.
    std::uint32_t samples = 100;
    for (const char* name : testing::converted_car_sounds) testing::write_wave(assets_path / "assets", name, samples += 10);
    tavik::NodeItem ball;
    // Each call replaces the level's nodes with new ones and rebuilds the physics world, which
    // would otherwise still be built from the old nodes. `ball` then names the new ball.
    const auto fill_level = [&] {
        level->nodes.clear();
        level->add_node(physics_node("floor", box_mesh({5.0f, 0.5f, 5.0f}), static_body(tavik::ColliderShape::Box),
                                     {0.0f, -0.5f, 0.0f}));
        ball = level_object("ball", 1, true, {0.0f, 1.8f, 0.0f});
        level->add_node(ball);
        level->physics_world->rebuild(true);
    };
    app::App game;
    game.app_name = "car sounds test";  // the save stays unread
    fill_level();
    game.scene_loaded(engine, level_id());
    // One entry: the floor has no object tags and is not registered.
    ASSERT_EQ(game.level.car_sounds.hits.entries.size(), 1u);
    const tavik::NodeItem first_ball = ball;

    // Unloading comes before the nodes are replaced, while the flagged nodes are still those of
    // the scene. The lists are checked in between, as the next load would fill them again.
    game.scene_unloaded(engine, level_id());
    EXPECT_TRUE(game.level.car_sounds.hits.entries.empty());
    EXPECT_TRUE(game.level.car_sounds.hits.nodes.empty());
    EXPECT_TRUE(game.level.car_sounds.hits.flagged_nodes.empty()) << "the unloaded nodes are let go";
    fill_level();
    game.scene_loaded(engine, level_id());
    ASSERT_EQ(game.level.car_sounds.hits.entries.size(), 1u);
    // Makes sure that the reload brought another node, so that the knock below cannot come from
    // the old registration.
    EXPECT_NE(ball, first_ball);
    for (int i = 0; i < 90; ++i) {
        run_level_frame();
        game.update(engine);
    }
    EXPECT_EQ(played_named("beachball").size(), 1u);
    game.stop(engine);
}

TEST_F(CarSoundsLevel, AThrownObjectKnocksAndAMissingSampleRegistersNothing) {
    CarSounds sounds;
    // Removed before the first request for it, since a sound already in the store would be found
    // without its file.
    std::filesystem::remove(assets_path / "sounds" / "bottle.wav");
    const tavik::testing_support::LogWatch watch;
    sounds.add_hit_object(engine, level_id(), assets, testing::object_node("bottle", 57));
    EXPECT_TRUE(watch.saw(tavik::LogLevel::Warning, "sounds: bottle - "));
    sounds.add_hit_object(engine, level_id(), assets, testing::object_node("crate", 46));
    // An id that is not the level's. The same kind of cone is accepted below with the right id, so
    // the scene is what turns this one away.
    sounds.add_hit_object(engine, level_id() + 100, assets, testing::object_node("cone", 59));
    EXPECT_TRUE(sounds.hits.entries.empty());

    const tavik::NodeItem cone = testing::object_node("cone", 59);
    sounds.add_hit_object(engine, level_id(), assets, cone);
    ASSERT_EQ(sounds.hits.entries.size(), 1u);
    EXPECT_EQ(sounds.hits.entries[0].source.read()->name, "hood_roadcone");
    EXPECT_TRUE(cone.read()->settings.physics.report_contacts);
    // Stopping undoes what adding did: the contact switch goes off and the entry is dropped.
    sounds.stop(engine);
    EXPECT_FALSE(cone.read()->settings.physics.report_contacts);
    EXPECT_TRUE(sounds.hits.entries.empty());
}

}  // namespace
}  // namespace tavik_quil::cars
