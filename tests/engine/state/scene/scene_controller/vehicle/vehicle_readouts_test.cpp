// The telemetry's readings of a frame: drift, wheelspin, skid and lean of
// the chassis and its wheels, what it touches and what it hit.

#include "state/scene/scene_controller/vehicle/vehicle_readouts.hpp"

#include <cmath>
#include <limits>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

namespace tavik {
namespace {

// Feeds hand-made motions, wheel states and contacts to three free functions and compares what
// they return; no physics world runs. sliding_of turns the frame, the chassis motion, the wheels
// and their commands into drift, skid, wheelspin and lean, while touched_sides and hardest_hit
// work from contacts. A wheel and its command belong together by index. The small builders fill in
// a plain case, so that each test spells out the values it varies.
constexpr ContactVehicle self{1};
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

// Nose toward -z, up +y: the vehicle's right is +x.
const VehicleFrame frame{{0, 0, -1}, {0, 1, 0}};

ContactInfo contact(ContactBody other, float impact_speed, ContactKind kind) {
    return ContactInfo{self, other, glm::vec3(0.0f), glm::vec3(0, 0, -1), impact_speed, glm::vec3(0.0f), kind};
}

// With the default impulses the whole force runs along the wheel. A skid of 1 is full grip, so the
// lack of grip is 1 - skid: 0.9 gives 0.1.
WheelState grounded(float skid, glm::vec3 forward_impulse = {0, 0, 1}, glm::vec3 side_impulse = {0, 0, 0}) {
    WheelState wheel;
    wheel.in_contact = true;
    wheel.ground = ContactGround{};
    wheel.skid = skid;
    wheel.forward_impulse = forward_impulse;
    wheel.side_impulse = side_impulse;
    return wheel;
}

// glm takes w first, so (1, 0, 0, 0) is no rotation.
ChassisMotion moving(glm::vec3 velocity, glm::quat rotation = glm::quat(1, 0, 0, 0)) {
    ChassisMotion motion;
    motion.rotation = rotation;
    motion.linear_velocity = velocity;
    return motion;
}

TEST(VehicleReadoutsTest, DriftIsTheSidewaysShareOfTheSpeedAboveCreeping) {
    struct Case {
        const char* what;
        glm::vec3 velocity;
        float drift;
    };
    // At 30 degrees (0.5236 rad) 5 of the speed of 10 go sideways, hence 0.5. Creeping at 0.8
    // would be 1.0 by the same ratio, yet reads 0 because so low a speed does not count as a
    // slide.
    const Case cases[] = {
        {"straight ahead", {0, 0, -20}, 0.0f},
        {"straight back", {0, 0, 8}, 0.0f},
        {"sliding at 30 degrees", {10.0f * std::sin(0.5236f), 0, -10.0f * std::cos(0.5236f)}, 0.5f},
        {"fully sideways to the left", {-6, 0, 0}, 1.0f},
        {"creeping sideways", {0.8f, 0, 0}, 0.0f},
        {"a broken velocity", {nan, 0, 0}, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(sliding_of(frame, moving(c.velocity), {}, {}).drift, c.drift, 1e-3f) << c.what;
    }
}

TEST(VehicleReadoutsTest, SkidIsTheLargestLackOfGripAndWheelspinThatOfTheDrivingWheelsAlongThem) {
    std::vector<WheelState> wheels{grounded(0.9f), grounded(0.4f, {0, 0, 3}, {1, 0, 0}), grounded(1.0f), WheelState{}};
    // Counted in, a skid of 0 would be a lack of 1.0 and beat the 0.6 of wheel 1.
    wheels[3].skid = 0.0f;  // off the ground: no grip is asked of it
    std::vector<WheelInput> commands(4);
    // Wheels 0 and 2 drive, with lacks of 0.1 and 0, so wheelspin is 0.1 although wheel 1 skids
    // more.
    commands[0].engine_force = 800.0f;
    commands[2].engine_force = 800.0f;
    VehicleSliding sliding = sliding_of(frame, moving({0, 0, -10}), wheels, commands);
    EXPECT_NEAR(sliding.skid, 0.6f, 1e-5f) << "the worst tyre on the ground, driving or not";
    EXPECT_NEAR(sliding.wheelspin, 0.1f, 1e-5f) << "only the driving wheels spin";

    // Impulses of 3 along and 1 across give 3 / (3 + 1) = 0.75; dividing by the length of the
    // combined vector would give about 0.95 instead.
    commands[1].engine_force = 800.0f;  // now it drives: three quarters of its force go along it
    sliding = sliding_of(frame, moving({0, 0, -10}), wheels, commands);
    EXPECT_NEAR(sliding.wheelspin, 0.6f * 0.75f, 1e-5f);

    wheels[1].skid = nan;
    EXPECT_NEAR(sliding_of(frame, moving({0, 0, -10}), wheels, commands).skid, 0.1f, 1e-5f)
        << "a broken skid counts as gripping";
}

TEST(VehicleReadoutsTest, LeanIsTheRollFromUprightInDegreesPositiveToTheRight) {
    const glm::vec3 nose = frame.forward;
    EXPECT_NEAR(sliding_of(frame, moving({}), {}, {}).lean, 0.0f, 1e-4f);
    // Turning about the nose by +angle tips the roof toward the right (+x).
    const glm::quat right = glm::angleAxis(glm::radians(20.0f), nose);
    // Guards the test's own sign convention: if this turn tipped the roof to -x, the 20 degrees
    // expected next would mean a lean to the left.
    EXPECT_GT((right * frame.up).x, 0.0f);
    EXPECT_NEAR(sliding_of(frame, moving({}, right), {}, {}).lean, 20.0f, 1e-3f);
    EXPECT_NEAR(sliding_of(frame, moving({}, glm::angleAxis(glm::radians(-35.0f), nose)), {}, {}).lean, -35.0f, 1e-3f);
    // Pitching does not lean, and the nose pointing straight up leans nothing.
    const glm::vec3 side = glm::cross(frame.forward, frame.up);
    EXPECT_NEAR(sliding_of(frame, moving({}, glm::angleAxis(glm::radians(30.0f), side)), {}, {}).lean, 0.0f, 1e-3f);
    // With the nose along +y there is no upright left to measure roll from. The comparison is
    // exact, so rounding noise from the 90 degree turn must not leak into the result.
    EXPECT_EQ(sliding_of(frame, moving({}, glm::angleAxis(glm::radians(90.0f), side)), {}, {}).lean, 0.0f);
}

TEST(VehicleReadoutsTest, TouchingListsEachSideOnceWithoutTheEndedAndHitsTakeTheHardestStart) {
    const ContactBody wall = ContactNode{7, std::nullopt};
    const ContactBody crate = ContactNode{9, std::nullopt};
    const ContactBody other_car = ContactVehicle{4};
    const ContactBody walker = ContactCharacter{5};
    const std::vector<ContactInfo> contacts{
        contact(crate, 2.0f, ContactKind::Started),     contact(wall, 9.5f, ContactKind::Persisting),
        contact(other_car, 4.0f, ContactKind::Ended),   contact(walker, 3.0f, ContactKind::Started),
        contact(crate, 0.0f, ContactKind::Persisting),
    };
    WheelState on_wall = grounded(1.0f);
    // The chassis and this wheel both touch the wall, which must still be listed once.
    on_wall.ground = wall;
    const std::vector<WheelState> wheels{grounded(1.0f), grounded(1.0f), on_wall, WheelState{}};
    // The crate comes first in the contacts but the wall first here, so the result does not follow
    // the order of input. The other car is absent because its contact ended.
    EXPECT_EQ(touched_sides(contacts, wheels), (std::vector<ContactBody>{wall, crate, walker, ContactGround{}}));
    EXPECT_TRUE(touched_sides({}, {}).empty());

    // The crate at 2.0 and the walker at 3.0 are the two that started; the wall's 9.5 and the
    // car's 4.0 are passed over for their kind.
    const std::optional<VehicleHit> hit = hardest_hit(contacts);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->what, walker) << "a contact going on is no hit, however fast it began";
    EXPECT_FLOAT_EQ(hit->impact_speed, 3.0f);
    EXPECT_FALSE(hardest_hit(std::vector<ContactInfo>{contact(wall, 5.0f, ContactKind::Persisting)}));
    // A start with an unreadable speed is still a hit, reported at 0 rather than dropped.
    const std::optional<VehicleHit> broken = hardest_hit(std::vector<ContactInfo>{contact(wall, nan, ContactKind::Started)});
    ASSERT_TRUE(broken.has_value());
    EXPECT_EQ(broken->impact_speed, 0.0f);
}

}  // namespace
}  // namespace tavik
