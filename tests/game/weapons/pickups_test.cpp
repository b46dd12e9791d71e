// The pickups and global stars of the weapons record on small level trees.
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "core/extras_keys.hpp"
#include "game/app/node_fixture.hpp"
#include "game/objects/objects_fixture.hpp"
#include "game/weapons/weapons_fixture.hpp"
#include "weapons/weapons.hpp"

namespace tavik_quil::weapons {
namespace {

using testing::RaceFixture;

// Object type 30 in the extras is what makes setup_pickups take the node for a pickup.
tavik::NodeItem pickup_node(const std::string& name, const glm::vec3& position) {
    tavik::NodeItem node = testing::placed_node(name, position);
    testing::set_extra(node, dravon_extras::object_type, std::int64_t{30});
    return node;
}

// Stars carry the object tag and type 50. The param type then picks among them: with 0 the star is
// taken up as a global star, with 1 it is left out.
tavik::NodeItem star_node(const std::string& name, const glm::vec3& position, std::int64_t param_type) {
    tavik::NodeItem node = testing::placed_node(name, position);
    node.write()->tags[dravon_extras::object] = tavik::TagData{};
    testing::set_extra(node, dravon_extras::object_type, std::int64_t{50});
    testing::set_extra(node, "dravon_param_type", param_type);
    return node;
}

// Waiting, shown and collected pickups all count as out; only idle spots do not.
std::size_t out_count(const Weapons& weapons) {
    return static_cast<std::size_t>(std::count_if(weapons.pickups.begin(), weapons.pickups.end(), [](const Pickup& p) {
        return p.state != PickupState::Idle;
    }));
}

// The constructor registers both sounds before a test runs, because setup looks them up by name.
// Each test fills roots and then calls setup, which reads the level from there.
struct PickupsTest : testing::LevelObjectsTest, RaceFixture {
    PickupsTest() {
        add_sound("pickup", 4800);
        add_sound("pickgen", 2400);
    }
    Weapons setup(std::size_t cars, bool stars = true, bool playground = false) {
        Weapons weapons = Weapons::setup_pickups(
            roots, cars, [&](const std::string& name) { return engine.find_sound(name); }, stars, playground);
        // A fixed seed makes later draws the same on every run. It is set after setup_pickups, so
        // the first choice of spots does not depend on it.
        weapons.rng = 99;
        return weapons;
    }
    // One pickup at the origin, shown and past its appear delay but for `left` seconds.
    Weapons one_shown_pickup(std::size_t cars) {
        roots.push_back(pickup_node("pickup", {0, 0, 0}));
        Weapons weapons = setup(cars);
        weapons.update(scene, race, {}, 5.0f);  // the wait runs out
        EXPECT_EQ(weapons.pickups[0].state, PickupState::Shown);
        return weapons;
    }
    std::vector<tavik::NodeItem> roots;
};

// Pickups that are out at the start still wait, unseen, for 5 s, or 1.5 s on the playground.
TEST_F(PickupsTest, ThreeCarsPutElevenOfTwentyOutAndThePlaygroundAll) {
    tavik::NodeItem group = tavik::Node::create("group");
    for (int i = 0; i < 20; ++i) testing::add_child(group, pickup_node("p" + std::to_string(i), {i * 3.0f, 0, 0}));
    roots.push_back(group);
    const Weapons race_weapons = setup(3);
    EXPECT_EQ(race_weapons.pickups.size(), 20u);
    EXPECT_EQ(out_count(race_weapons), 11u);
    EXPECT_EQ(race_weapons.slots.size(), 3u);
    for (const Pickup& pickup : race_weapons.pickups) {
        EXPECT_FALSE(pickup.node.read()->settings.visible);
        if (pickup.state == PickupState::Waiting) {
            EXPECT_FLOAT_EQ(pickup.timer, 5.0f);
        }
    }
    const Weapons playground = setup(3, true, true);
    EXPECT_EQ(out_count(playground), 20u);
    EXPECT_FLOAT_EQ(playground.pickups[0].timer, 1.5f);
}

TEST_F(PickupsTest, ALevelWithoutPickupsHasNoneOut) {
    Weapons weapons = setup(2);
    EXPECT_TRUE(weapons.pickups.empty());
    add(BotDriver{}, {0, 0, 0});
    add(BotDriver{}, {0, 0, 0});
    EXPECT_TRUE(weapons.update(scene, race, {}, 1.0f).sounds.empty());
}

// The wait ends in the helper's 5 s step. After 0.3 s more the pickup is still tiny and cannot be
// taken, though the car stands on it; at 0.3 + 0.3 = 0.6 s it is past the half second and is
// collected.
TEST_F(PickupsTest, NotCollectableInItsFirstHalfSecondShown) {
    const std::size_t player = add(PlayerDriver{0}, {0, 0, 0});
    Weapons weapons = one_shown_pickup(1);
    EXPECT_TRUE(weapons.pickups[0].node.read()->settings.visible);
    weapons.update(scene, race, {}, 0.3f);
    EXPECT_EQ(weapons.pickups[0].state, PickupState::Shown);
    EXPECT_NEAR(testing::transform_of(weapons.pickups[0].node).scale.x, 0.001f, 1e-6f);
    const WeaponsFrame frame = weapons.update(scene, race, {}, 0.3f);
    EXPECT_EQ(weapons.pickups[0].state, PickupState::Collected);
    EXPECT_EQ(frame.sounds, (std::vector<StereoSound>{{"pickup", 1.0f}}));
    EXPECT_FLOAT_EQ(weapons.slots[player].roll_timer, 4.0f - 0.3f);  // the roll starts in the same frame
    EXPECT_FALSE(weapons.slots[player].can_collect());
    // It flies off, then goes idle and releases one idle spot: itself.
    weapons.update(scene, race, {}, 0.5f);
    // The pickup stays visible and rises while it flies off. It is hidden only when its spot goes
    // back to waiting.
    EXPECT_NEAR(testing::transform_of(weapons.pickups[0].node).position.y, 0.32f, 1e-5f);
    weapons.update(scene, race, {}, 0.6f);
    EXPECT_EQ(weapons.pickups[0].state, PickupState::Waiting);
    EXPECT_FALSE(weapons.pickups[0].node.read()->settings.visible);
}

// The 0.6 s step is past the half second in which no car can collect, so only the car's full or
// rolling slot keeps the pickup there.
TEST_F(PickupsTest, ACarHoldingOrRollingAWeaponDrivesThrough) {
    add(BotDriver{}, {0, 0, 0});
    for (const bool rolling : {false, true}) {
        // The helper adds a pickup to roots each time, so without this the second round would have
        // two at the same place.
        roots.clear();
        Weapons weapons = one_shown_pickup(1);
        if (rolling)
            weapons.slots[0].roll_timer = 3.0f;
        else
            weapons.slots[0].weapon = WeaponKind::OilSlick;
        weapons.update(scene, race, {}, 0.6f);
        EXPECT_EQ(weapons.pickups[0].state, PickupState::Shown) << "rolling " << rolling;
    }
}

// Both cars are 0.1 from the pickup, so nearness cannot decide and the order in the racer list
// does.
TEST_F(PickupsTest, TwoCarsInOneFrameTheEarlierRacerTakesIt) {
    add(BotDriver{}, {0.1f, 0, 0});
    add(PlayerDriver{0}, {-0.1f, 0, 0});
    Weapons weapons = one_shown_pickup(2);
    const WeaponsFrame frame = weapons.update(scene, race, {}, 0.6f);
    EXPECT_GT(weapons.slots[0].roll_timer, 0.0f);
    EXPECT_TRUE(weapons.slots[1].can_collect());
    EXPECT_TRUE(frame.sounds.empty());  // a bot's pickup sounds from the pickup itself
    EXPECT_TRUE(testing::as_sound(*weapons.pickups[0].collect_sound.write()).is_playing());
}

// Unlike a pickup, a star is shown from setup on and can be taken within the first 0.01 s. It
// fills the slot directly, with no roll, and the fire delay of at least 2 s follows.
TEST_F(PickupsTest, GlobalStarsOnlyOutsideABattle) {
    roots.push_back(star_node("star", {0, 0, 0}, 0));
    roots.push_back(star_node("practice star", {9, 0, 0}, 1));
    EXPECT_TRUE(setup(1, false).stars.empty());
    Weapons weapons = setup(1, true);
    ASSERT_EQ(weapons.stars.size(), 1u);
    EXPECT_EQ(weapons.stars[0].state, PickupState::Shown);
    EXPECT_TRUE(weapons.stars[0].collect_sound);
    EXPECT_FALSE(weapons.stars[0].appear_sound);
    // Collected at once, it hands over a Global Pulse and never comes back.
    add(BotDriver{}, {0.2f, 0, 0});
    weapons.update(scene, race, {}, 0.01f);
    EXPECT_EQ(weapons.slots[0].weapon, WeaponKind::GlobalPulse);
    EXPECT_EQ(weapons.slots[0].shots, 1u);
    EXPECT_GE(weapons.slots[0].fire_delay, 2.0f);
    // 1.5 s is enough for the star to fly off. It ends idle where a lone pickup would be waiting
    // again.
    for (int i = 0; i < 3; ++i) weapons.update(scene, race, {}, 0.5f);
    EXPECT_EQ(weapons.stars[0].state, PickupState::Idle);
}

TEST_F(PickupsTest, RestoringPutsTransformationsVisibilityAndSoundsBack) {
    tavik::NodeItem pickup = pickup_node("pickup", {1, 2, 3});
    tavik::NodeItem star = star_node("star", {4, 5, 6}, 0);
    // Hidden beforehand, so that restoring has to bring back the old visibility and not simply
    // show the node.
    star.write()->settings.visible = false;
    roots = {pickup, star};
    const std::size_t components_before = pickup.read()->components.size();
    Weapons weapons = setup(1);
    // The two added components are the collect and the appear sound.
    EXPECT_EQ(pickup.read()->components.size(), components_before + 2);
    // The car is far away, so the pickup is not collected and only its growing changes the node.
    add(BotDriver{}, {40, 0, 0});
    weapons.update(scene, race, {}, 5.2f);
    weapons.update(scene, race, {}, 0.7f);
    // Makes sure the scale really has changed; otherwise the checks after restore_nodes would pass
    // with nothing restored.
    ASSERT_NE(testing::transform_of(pickup).scale, glm::vec3(1.0f));
    weapons.restore_nodes();
    EXPECT_EQ(testing::transform_of(pickup).position, glm::vec3(1, 2, 3));
    EXPECT_EQ(testing::transform_of(pickup).scale, glm::vec3(1.0f));
    EXPECT_TRUE(pickup.read()->settings.visible);
    EXPECT_FALSE(star.read()->settings.visible);
    EXPECT_EQ(pickup.read()->components.size(), components_before);
    // The pickup's count serves for the star too, as both nodes are built the same way.
    EXPECT_EQ(star.read()->components.size(), components_before);
}

// The lookup gives an empty item for the appear sound alone. The pickup keeps its collect sound
// and must still appear when its 5 s wait runs out.
TEST_F(PickupsTest, AMissingAppearSoundLeavesPickupsSilent) {
    roots.push_back(pickup_node("pickup", {0, 0, 0}));
    Weapons weapons = Weapons::setup_pickups(
        roots, 1, [&](const std::string& name) { return name == "pickup" ? engine.find_sound(name) : tavik::SoundSourceItem{}; },
        true, false);
    EXPECT_TRUE(weapons.pickups[0].collect_sound);
    EXPECT_FALSE(weapons.pickups[0].appear_sound);
    weapons.update(scene, race, {}, 5.0f);
    EXPECT_EQ(weapons.pickups[0].state, PickupState::Shown);
}

}  // namespace
}  // namespace tavik_quil::weapons
