// The chassis contacts after the step: the scrape level, wall slide and
// centre hits.

#include "state/scene/scene_controller/vehicle/vehicle_body_contacts.hpp"

#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

namespace tavik {
namespace {

// Feeds hand-made contacts to body_contacts and checks both halves of its answer: a scrape level
// from 0 to 1 and an optional replacement motion. Two helpers build the input, and the motion
// tests then set the wall_slide or center_hits field they are about. The input views its contacts
// through a span, so the vector behind it has to stay alive until the call returns. An empty
// motion means that the physics result stands. Normals point from the vehicle toward what it
// touches.
constexpr ContactVehicle self{1};
// NaN fails every ordered comparison, so a plain range check can let it through; it is fed in as a
// normal and as a setting.
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

ContactInfo contact(ContactBody other, glm::vec3 normal, glm::vec3 relative_velocity,
                    ContactKind kind = ContactKind::Persisting) {
    return ContactInfo{self, other, glm::vec3(0.0f), normal, 0.0f, relative_velocity, kind};
}

// The contacts alone, every other input at its default.
BodyContactsInput contacts_only(std::span<const ContactInfo> contacts) {
    BodyContactsInput input;
    input.contacts = contacts;
    return input;
}

TEST(VehicleBodyContactsTest, ScrapeFollowsTheSlideSpeedAlongWhatTheBodyTouches) {
    const ContactBody wall = ContactNode{7, std::nullopt};
    struct Case {
        const char* what;
        ContactInfo touched;
        float scrape;
    };
    // Full scrape comes at 8 m/s of sliding: 4 gives 0.5, 2 gives 0.25, 6 gives 0.75 and 20 is
    // capped at 1. Speed along the normal does not count, so 6 m/s straight along x gives 0.
    const Case cases[] = {
        {"along a wall at half the full speed", contact(wall, {1, 0, 0}, {0, 0, 4}), 0.5f},
        {"faster than the full speed", contact(wall, {1, 0, 0}, {0, 0, 20}), 1.0f},
        {"straight into the wall slides nothing", contact(wall, {1, 0, 0}, {-6, 0, 0}), 0.0f},
        {"the ground", contact(ContactGround{}, {0, -1, 0}, {2, 0, 0}), 0.25f},
        {"another vehicle", contact(ContactVehicle{2}, {0, 0, 1}, {6, 0, 0}), 0.75f},
        {"a character is never scraped", contact(ContactCharacter{3}, {1, 0, 0}, {0, 0, 8}), 0.0f},
        {"an ended contact", contact(wall, {1, 0, 0}, {0, 0, 8}, ContactKind::Ended), 0.0f},
        {"a contact that is not a number", contact(wall, {nan, 0, 0}, {0, 0, 8}), 0.0f},
    };
    for (const Case& c : cases) {
        const std::vector<ContactInfo> touched{c.touched};
        const BodyContacts result = body_contacts(contacts_only(touched));
        EXPECT_NEAR(result.scrape, c.scrape, 1e-5f) << c.what;
        EXPECT_FALSE(result.motion.has_value()) << c.what << ": nothing asked to change the motion";
    }
}

TEST(VehicleBodyContactsTest, WallSlideLevelsTheBodyAndTurnsItAlongTheWall) {
    // A wall at +x; the nose points forward (-z) and 37 degrees into the wall.
    const std::vector<ContactInfo> touched{contact(ContactNode{7, std::nullopt}, {1, 0, 0}, {0, 0, 8})};
    BodyContactsInput input = contacts_only(touched);
    input.forward = {0.6f, 0.0f, -0.8f};
    // After the step the body moves 3 m/s into the wall and 8 m/s along it, and it turns about all
    // three axes, so every part the slide changes shows.
    input.after = {{3, 0, -8}, {0.5f, 0.2f, 0.4f}};

    input.wall_slide = 0.0f;
    EXPECT_FALSE(body_contacts(input).motion.has_value()) << "0 leaves it to the physics";

    input.wall_slide = 1.0f;
    const std::optional<BodyMotion> full = body_contacts(input).motion;
    ASSERT_TRUE(full.has_value());
    EXPECT_FLOAT_EQ(full->angular.x, 0.0f) << "no pitch or roll";
    EXPECT_FLOAT_EQ(full->angular.z, 0.0f);
    // The nose is atan2(0.6, 0.8) = 0.6435 rad off the wall; 4 times that gives a turn of 2.574
    // rad/s, which takes the place of the 0.2 left by the physics.
    EXPECT_NEAR(full->angular.y, std::atan2(0.6f, 0.8f) * 4.0f, 1e-4f) << "the nose turns toward -z, along the wall";
    EXPECT_FLOAT_EQ(full->linear.x, 0.0f) << "no more speed into the wall";
    EXPECT_FLOAT_EQ(full->linear.z, -8.0f) << "the speed along it stays";

    // Half the setting goes half the way: the pitch rate of 0.5 becomes 0.25, and the 3 m/s into
    // the wall become 1.5.
    input.wall_slide = 0.5f;
    const std::optional<BodyMotion> half = body_contacts(input).motion;
    ASSERT_TRUE(half.has_value());
    EXPECT_FLOAT_EQ(half->angular.x, 0.25f);
    EXPECT_FLOAT_EQ(half->linear.x, 1.5f);

    input.after.linear = {-3, 0, -8};
    EXPECT_FLOAT_EQ(body_contacts(input).motion->linear.x, -3.0f) << "moving away from the wall is left alone";

    input.wall_slide = nan;
    EXPECT_FALSE(body_contacts(input).motion.has_value()) << "a setting that is not a number counts as 0";

    // The normal points straight down here and all else is as for the wall, so the normal alone
    // decides.
    const std::vector<ContactInfo> floor{contact(ContactNode{7, std::nullopt}, {0, -1, 0}, {0, 0, 8})};
    input.contacts = floor;
    input.wall_slide = 1.0f;
    EXPECT_FALSE(body_contacts(input).motion.has_value()) << "a floor is no wall";
}

TEST(VehicleBodyContactsTest, ACentreHitChangesTheVelocityOnlyAlongTheNormalAndSpinsNothing) {
    BodyContactsInput input;
    input.center_hits = true;
    // The hit changed the velocity by (1, 0, -6). Its part along the z normal is -6, so 10 becomes
    // 4 and the sideways 1 is dropped; the spin goes back to the 0.1 from before the step.
    input.before = {{0, 0, 10}, {0, 0.1f, 0}};
    input.after = {{1, 0, 4}, {0, 2, 0}};

    const std::vector<ContactInfo> started{contact(ContactVehicle{2}, {0, 0, 1}, {0, 0, -6}, ContactKind::Started)};
    input.contacts = started;
    const std::optional<BodyMotion> hit = body_contacts(input).motion;
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->linear, glm::vec3(0, 0, 4)) << "no sideways kick from friction";
    EXPECT_EQ(hit->angular, input.before.angular) << "no spin from the hit";

    input.center_hits = false;
    EXPECT_FALSE(body_contacts(input).motion.has_value()) << "off: only physics";

    input.center_hits = true;
    // Without a kind the helper makes a persisting contact, the same hit one frame later.
    const std::vector<ContactInfo> going_on{contact(ContactVehicle{2}, {0, 0, 1}, {0, 0, -6})};
    input.contacts = going_on;
    EXPECT_FALSE(body_contacts(input).motion.has_value()) << "only the frame the hit starts";

    const std::vector<ContactInfo> wall{contact(ContactNode{7, std::nullopt}, {0, 0, 1}, {0, 0, -6}, ContactKind::Started)};
    input.contacts = wall;
    EXPECT_FALSE(body_contacts(input).motion.has_value()) << "a wall is no vehicle";
}

}  // namespace
}  // namespace tavik
