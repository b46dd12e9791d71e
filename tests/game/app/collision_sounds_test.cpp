// The cars' impact sounds: strength, cool-down, the four strongest, who is
// heard in place, a missing sound source, a wrong kind of "Hit" component,
// and a car driven into a wall of a real physics world.

#include "app/collision_sounds.hpp"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/helper/log_watch.hpp"
#include "engine/state/resources/sound_bytes.hpp"
#include "engine/state/scene/physics/physics_fixtures.hpp"
#include "engine/state/scene/scene_controller/vehicle/box_node.hpp"
#include "race/field.hpp"
#include "state/frame_context.hpp"
#include "state/scene/components/sound.hpp"
#include "state/scene/components/transformation.hpp"
#include "state/scene/scene_controller/vehicle/vehicle_controller.hpp"
#include "state/sound_playback.hpp"
#include "state/state.hpp"

namespace tavik_quil::app {
namespace {

using tavik::ContactInfo;
using tavik::ContactKind;

// What one flat play leaves behind: the name of its source and its volume. The third argument of
// start_stereo is not kept.
struct FlatPlay {
    std::string source;
    float volume = 0.0f;
};

// Keeps what was played flat instead of playing it.
class RecordingPlayback final : public tavik::SoundPlayback {
public:
    // Only the address of the list is kept, so the test can read and clear it between hits; the
    // list has to be there for as long as something is played.
    explicit RecordingPlayback(std::vector<FlatPlay>& plays) : plays_(&plays) {}
    tavik::ComponentItem start_stereo(const tavik::SoundSourceItem& source, float volume, float) override {
        plays_->push_back({source.read()->name, volume});
        return {};
    }
    // A hit heard in place restarts the Sound component on the car and does not start a new
    // spatial sound, so a call here means the hit went the wrong way.
    tavik::ComponentItem start_spatial(const tavik::SoundSourceItem&, glm::vec3, float, float, float) override {
        ADD_FAILURE() << "hits are flat or on the car's own sound";
        return {};
    }

private:
    std::vector<FlatPlay>* plays_;
};

// Silence of that many bytes: different lengths are different sources.
tavik::testing_support::Bytes silence(std::size_t length) {
    tavik::testing_support::WavLayout layout;
    layout.samples = tavik::testing_support::Bytes(length, 0);
    return tavik::testing_support::build_wav(layout);
}

// The car is on the second side and the ground on the first, so finding it takes a look at both
// sides.
ContactInfo car_hit(std::uint32_t car, float strength, ContactKind kind = ContactKind::Started) {
    ContactInfo contact;
    contact.body_a = tavik::ContactGround{};
    contact.body_b = tavik::ContactVehicle{car};
    contact.impact_speed = strength;
    contact.kind = kind;
    return contact;
}

// A headless engine whose flat plays land in a list. Most tests use car ids that belong to no node
// in the scene; such a car is heard flat, which lets strength, cool-down and ranking be tested
// without building cars.
struct Hits : ::testing::Test {
    tavik::Shared<tavik::State> state = tavik::Shared<tavik::State>::make(tavik::AudioOutputHandle::make());
    tavik::Engine engine{state};
    std::vector<FlatPlay> flat;
    tavik::SoundSourceItem soft;
    tavik::SoundSourceItem hard;
    std::uint32_t scene_id = 0;
    CollisionSounds sounds;

    void SetUp() override {
        state.write()->sound_playback = std::make_unique<RecordingPlayback>(flat);
        soft = engine.add_sound_file(silence(2000), "hit1", "sounds/hit1.wav");
        hard = engine.add_sound_file(silence(3000), "hit2", "sounds/hit2.wav");
        scene_id = engine.add_scene("race");
    }
    // A car node with its own "Hit" and "Hit Hard" sounds; a bot when asked.
    tavik::NodeItem add_car(const std::string& name, bool bot) {
        tavik::NodeItem car = tavik::Node::create(name);
        {
            // The guard on the node ends with this block, before the car is read again below.
            auto node = car.write();
            node->add_component(tavik::ComponentItem::make_as<tavik::Sound>("Hit", soft, tavik::SoundType::Spatial, false));
            node->add_component(
                tavik::ComponentItem::make_as<tavik::Sound>("Hit Hard", hard, tavik::SoundType::Spatial, false));
            // This tag marks a bot here; the tests that build their own car set the "dravon_bot"
            // extra, which has the same effect.
            if (bot) node->tags.insert_or_assign(field::bot_tag, tavik::TagData{});
        }
        // Stopped: a hit has to start them again.
        for (const tavik::ComponentItem& item : car.read()->components) {
            tavik::component::as<tavik::Sound>(*item.write())->stop();
        }
        (*engine.scene(scene_id))->add_node(car);
        return car;
    }
    // Plays one frame's contacts the way the game does, in two steps: gather turns contacts into
    // impacts and keeps to the cool-down, for which it gets the frame number, and play_strongest
    // then sounds them. The impacts start empty on each call, so only the cool-downs carry over
    // from one call to the next.
    void hear(const std::vector<ContactInfo>& contacts, std::uint64_t frame, bool positional_for_all = false) {
        std::vector<Impact> impacts;
        {
            auto scene = engine.scene(scene_id);
            sounds.gather(**scene, contacts, frame, positional_for_all, impacts);
        }
        sounds.play_strongest(engine, soft, hard, std::move(impacts));
    }
};

// The reference points into the component the car holds, so it is good only while the car keeps
// that component. A missing name throws, which fails the test at once.
const tavik::Sound& sound_named(const tavik::NodeItem& car, const std::string& name) {
    for (const tavik::ComponentItem& item : car.read()->components) {
        if (item.read()->base().name == name) return *tavik::component::as<tavik::Sound>(*item.read());
    }
    throw std::runtime_error("no sound " + name);
}

// Started again after a stop (a restart builds a fresh player).
bool started(const tavik::Sound& sound) { return !sound.stopped; }

// Below 1.5 a hit is silent, and from 6 on it takes the second sample. The volume is (strength -
// 1.5) / 10.5: 6 gives 4.5 / 10.5, about 0.43, and 12 gives exactly 1. At 1.5 the formula would
// give 0, but the hit is still heard at 0.15; at 40 it would give about 3.67 and is held at 1.
TEST_F(Hits, StrengthPicksTheSampleAndTheLoudness) {
    struct Case {
        float strength;
        std::size_t plays;
        std::string source;
        float volume;
    };
    const std::vector<Case> cases = {
        {1.4999f, 0, "", 0.0f},
        {1.5f, 1, "hit1", 0.15f},
        {5.99f, 1, "hit1", (5.99f - 1.5f) / 10.5f},
        {6.0f, 1, "hit2", 4.5f / 10.5f},
        {12.0f, 1, "hit2", 1.0f},
        {40.0f, 1, "hit2", 1.0f},
    };
    std::uint32_t car = 10;
    for (const Case& c : cases) {
        flat.clear();
        // All cases play in frame 1, so each takes a new car; with the same one the cool-down
        // would silence every case after the first that sounds.
        hear({car_hit(++car, c.strength)}, 1);
        ASSERT_EQ(flat.size(), c.plays) << c.strength;
        if (c.plays == 0) continue;
        EXPECT_EQ(flat[0].source, c.source) << c.strength;
        EXPECT_FLOAT_EQ(flat[0].volume, c.volume) << c.strength;
    }
}

TEST_F(Hits, OnlyStartedContactsWithACarSideCount) {
    // All four contacts have strength 9, far above the silent range, so only their kind or their
    // sides can drop them. This one has a plain node with the number 3, which must not be taken
    // for car 3.
    ContactInfo no_car = car_hit(3, 9.0f);
    no_car.body_b = tavik::ContactNode{3, std::nullopt};
    ContactInfo car_on_car = car_hit(3, 9.0f);
    // Car 4 is now the first side and car 3 the second. The hit is booked on 4 alone, so car 3
    // gets no cool-down from it.
    car_on_car.body_a = tavik::ContactVehicle{4};
    hear({car_hit(1, 9.0f, ContactKind::Persisting), car_hit(2, 9.0f, ContactKind::Ended), no_car, car_on_car}, 1);
    ASSERT_EQ(flat.size(), 1u) << "a car against a car is one hit";
    EXPECT_EQ(sounds.cooldowns().count(4), 1u) << "the first car side counts";
    EXPECT_EQ(sounds.cooldowns().count(3), 0u);
}

TEST_F(Hits, ACarIsHeardOnceInEightFramesAndASkippedHitKeepsTheStoredFrame) {
    hear({car_hit(7, 3.0f)}, 100);
    // Seven frames after 100 is too soon. Had this skipped hit stored 107, the one at 108 would be
    // a single frame later and silent too; measured from 100 it is eight frames later and sounds.
    hear({car_hit(7, 3.0f)}, 107);
    EXPECT_EQ(flat.size(), 1u);
    EXPECT_EQ(sounds.cooldowns().at(7), 100u);
    hear({car_hit(7, 3.0f)}, 108);
    EXPECT_EQ(flat.size(), 2u);
    EXPECT_EQ(sounds.cooldowns().at(7), 108u);
}

TEST_F(Hits, FiveHitsInAFramePlayTheFourStrongest) {
    // All five are strong enough for the same sample, so the volume tells them apart. They come
    // out strongest first as 11, 9, 8 and 7, and the 6.5 of car 3 is left out.
    hear({car_hit(1, 7.0f), car_hit(2, 11.0f), car_hit(3, 6.5f), car_hit(4, 9.0f), car_hit(5, 8.0f)}, 1);
    ASSERT_EQ(flat.size(), 4u);
    const float expected[] = {11.0f, 9.0f, 8.0f, 7.0f};
    for (std::size_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(flat[i].volume, hit_volume(expected[i]));
}

TEST_F(Hits, ABotIsHeardOnItsOwnSoundAndThePlayerFlatUnlessTheScreenIsSplit) {
    const tavik::NodeItem player = add_car("player", false);
    const tavik::NodeItem bot = add_car("bot", true);
    const std::uint32_t player_id = player.read()->id;
    const std::uint32_t bot_id = bot.read()->id;
    // One frame, two ways to be heard: the player's 8 goes to the flat list with the hard sample,
    // the bot's 3 restarts the soft "Hit" on its own node and leaves "Hit Hard" stopped.
    hear({car_hit(player_id, 8.0f), car_hit(bot_id, 3.0f)}, 1);
    ASSERT_EQ(flat.size(), 1u);
    EXPECT_EQ(flat[0].source, "hit2");
    EXPECT_TRUE(started(sound_named(bot, "Hit")));
    EXPECT_FLOAT_EQ(sound_named(bot, "Hit").data.volume, hit_volume(3.0f));
    EXPECT_FALSE(started(sound_named(bot, "Hit Hard")));

    flat.clear();
    // Frame 20 is well past the player's cool-down from frame 1. The last argument asks for every
    // car to be heard in place, so the player's own "Hit Hard" starts although it is no bot.
    hear({car_hit(player_id, 8.0f)}, 20, true);
    EXPECT_TRUE(flat.empty()) << "a split screen hears every car in place";
    EXPECT_TRUE(started(sound_named(player, "Hit Hard")));
    EXPECT_FLOAT_EQ(sound_named(player, "Hit Hard").data.volume, hit_volume(8.0f));
}

TEST_F(Hits, ACarWithoutItsHitSoundIsSilentAndAWrongKindIsLoggedOnce) {
    tavik::NodeItem car = tavik::Node::create("bot");
    car.write()->extras.set_bool("dravon_bot", true);
    // The name fits but the kind does not: a search by name finds this component, and it must not
    // be used as a sound.
    car.write()->add_component(tavik::ComponentItem::make_as<tavik::Transformation>("Hit Hard"));
    (*engine.scene(scene_id))->add_node(car);
    const std::uint32_t id = car.read()->id;
    const tavik::testing_support::LogWatch watch;
    // The frames 1, 10 and 20 lie more than eight apart, so the cool-down is not what keeps the
    // later hits silent.
    hear({car_hit(id, 3.0f)}, 1);   // no "Hit" at all
    hear({car_hit(id, 9.0f)}, 10);  // "Hit Hard" is no sound
    hear({car_hit(id, 9.0f)}, 20);
    EXPECT_TRUE(flat.empty());
    std::size_t lines = 0;
    // Adds 1 for each matching record. The count matters here, since two hits met the wrong
    // component and just one line may come of it.
    for (const tavik::LogRecord& record : watch.since()) lines += record.message.find("is no sound") != std::string::npos;
    EXPECT_EQ(lines, 1u);
}

TEST_F(Hits, WithOnlyHit1InTheStoreNothingSounds) {
    // A state of its own, because the fixture's store already holds both samples.
    tavik::Shared<tavik::State> other = tavik::Shared<tavik::State>::make(tavik::AudioOutputHandle::make());
    std::vector<FlatPlay> plays;
    other.write()->sound_playback = std::make_unique<RecordingPlayback>(plays);
    tavik::Engine lone{other};
    lone.add_sound_file(silence(2000), "hit1", "sounds/hit1.wav");
    const std::uint32_t id = lone.add_scene("race");
    {
        auto scene = lone.scene(id);
        (*scene)->physics_world.reset();
    }
    CollisionSounds quiet;
    // Goes through update, which gets no samples handed in and has to find them in the engine's
    // store, unlike the hear helper, which passes both.
    quiet.update(lone, 1, false);
    EXPECT_TRUE(plays.empty());
    EXPECT_TRUE(quiet.cooldowns().empty()) << "nothing is even gathered";
}

// A car of four wheels driven into a wall of a headless world: the world's
// contact restarts the bot's own "Hit Hard".
TEST_F(Hits, ACarDrivenIntoAWallRestartsItsHardHit) {
    using tavik::testing_support::box_node;
    auto scene = engine.scene(scene_id);
    tavik::Scene& race = **scene;
    race.cameras.emplace_back("main");
    tavik::NodeItem car = tavik::Node::create("bot");
    car.write()->add_component(tavik::ComponentItem::make_as<tavik::Transformation>(
        "Transformation", glm::vec3(0.0f), glm::vec3(0.0f), glm::vec3(1.0f)));
    box_node("body", {0, 0.9f, 0}, {1.8f, 0.8f, 4.0f}, car);
    const char* names[] = {"Wheel_FL", "Wheel_FR", "Wheel_RL", "Wheel_RR"};
    // Matched to the names by index. The first two wheels sit at z -1.4, the end that points to
    // the wall at z -30.
    const glm::vec3 places[] = {{-0.8f, 0.35f, -1.4f}, {0.8f, 0.35f, -1.4f}, {-0.8f, 0.35f, 1.4f}, {0.8f, 0.35f, 1.4f}};
    for (int i = 0; i < 4; ++i) box_node(names[i], places[i], {0.25f, 0.7f, 0.7f}, car);
    car.write()->extras.set_bool("dravon_bot", true);
    tavik::ComponentItem hit =
        tavik::ComponentItem::make_as<tavik::Sound>("Hit Hard", hard, tavik::SoundType::Spatial, false);
    // Stopped before the drive, so that a sound found running at the end can only have been
    // started by the hit.
    tavik::component::as<tavik::Sound>(*hit.write())->stop();
    car.write()->add_component(hit);
    race.add_node(car);
    race.add_node(tavik::testing::physics_node("wall", tavik::testing::box_mesh({6.0f, 1.0f, 0.5f}),
                                               tavik::testing::static_body(tavik::ColliderShape::Box),
                                               {0.0f, 1.0f, -30.0f}));
    auto owned = std::make_unique<tavik::VehicleController>();
    // The scene takes over ownership in the next line; this pointer stays good as long as the
    // controller remains in its list.
    tavik::VehicleController* vehicle = owned.get();
    race.controllers.push_back(std::move(owned));
    ASSERT_TRUE(vehicle->auto_setup(race, "bot", "").ok());
    // The car, the wall and the controller are all in the scene by now, so the rebuilt world has
    // them.
    race.physics_world->rebuild(true);
    for (const auto& c : race.controllers) c->run_mode_changed(race, 1, 3);
    const std::uint32_t car_id = car.read()->id;

    tavik::FrameContext frame;
    bool heard = false;
    // Ends with the first hard hit; 600 frames are the bound for a car that never gets there.
    for (std::uint64_t f = 1; f <= 600 && !heard; ++f) {
        vehicle->set_drive_input(tavik::VehicleDriveInput{1.0f, 0.0f, 0.0f, false, false});
        race.update(frame, f * 16667, 1.0f, f, 3);
        std::vector<Impact> impacts;
        // Gathered after the update, so these are the contacts of the step just made.
        sounds.gather(race, race.physics_world->contacts(), f, false, impacts);
        // Softer impacts, and those of other nodes, do not end the drive: 6 is the strength from
        // which the hard sample is used.
        for (const Impact& impact : impacts) heard = heard || (impact.node_id == car_id && impact.strength >= 6.0f);
        if (heard) sounds.play_strongest(engine, soft, hard, std::move(impacts));
    }
    ASSERT_TRUE(heard) << "the car never hit the wall hard";
    // The bot is heard on its own component, so the restart shows here and the flat list stays
    // empty.
    EXPECT_TRUE(started(sound_named(car, "Hit Hard")));
    EXPECT_TRUE(flat.empty());
}

}  // namespace
}  // namespace tavik_quil::app
