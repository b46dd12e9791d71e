// The weapon table, the weapon choice and the slot steps of the weapons record.
#include <optional>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "game/weapons/weapons_fixture.hpp"
#include "weapons/choice.hpp"
#include "weapons/registry.hpp"
#include "weapons/weapons.hpp"

namespace tavik_quil::weapons {
namespace {

using testing::RaceFixture;

// Read from the table itself: each kind has a row of its own (a name of its
// own, at least one shot a pickup, its own icon cell on the 256 page),
// and an index past the last kind has none.
TEST(WeaponTable, EveryKindHasARowOfItsOwn) {
    // Both sets outlive the loop, so insert answers false as soon as a later kind repeats the name
    // or the icon corner of an earlier one.
    std::set<std::string_view> names;
    std::set<std::pair<float, float>> icons;
    for (std::size_t index = 0; index < weapon_kind_count; ++index) {
        const std::optional<WeaponKind> kind = kind_from_index(index);
        // This has to be an ASSERT: the next lines dereference kind, which is undefined for an
        // empty optional.
        ASSERT_TRUE(kind.has_value()) << index;
        EXPECT_EQ(index_of(*kind), index);
        const WeaponInfo& info = weapon_info(*kind);
        EXPECT_FALSE(info.name.empty()) << index;
        EXPECT_TRUE(names.insert(info.name).second) << info.name << " twice";
        EXPECT_GE(info.shots, 1u) << info.name;
        EXPECT_TRUE(icons.insert({info.icon_u, info.icon_v}).second) << info.name << "'s icon twice";
        EXPECT_TRUE(info.icon_u >= 0.0f && info.icon_u < 256.0f) << info.name;
        EXPECT_TRUE(info.icon_v >= 0.0f && info.icon_v < 256.0f) << info.name;
    }
    EXPECT_FALSE(kind_from_index(weapon_kind_count));
    // The cast makes a value one past the last kind. The call runs in a child process, so its
    // abort does not end the test program, and the child's error output must contain the quoted
    // words.
    EXPECT_DEATH(weapon_info(static_cast<WeaponKind>(weapon_kind_count)), "out of bounds");
}

// A draw is a share of the weights' sum, and the kind whose running total first passes it is
// chosen. The bots' weights start 10, 10, 5, 10, 10, 5, 15, 15: a draw of 0.451 lies between 45
// and 50, the sixth kind, and 0.70 between 65 and 80, the eighth. The draws just beside a boundary
// catch a table that has shifted by one weight.
TEST(WeaponChoice, RacersPlaceAndDrawGiveTheKind) {
    struct Case {
        bool player;
        std::size_t racers;
        std::uint32_t place;
        float draw;
        WeaponKind kind;
    };
    // Sums: bots 100, A 100, B = C 100, D 100.
    const std::vector<Case> cases{
        // A lone player keeps the leader's weights, whose last kinds end before Global Pulse.
        {true, 1, 1, 0.0f, WeaponKind::Shockwave},
        {true, 1, 1, 0.9999f, WeaponKind::ClonePickup},
        // Leader (x = 0): A. 5 + 18 = 23 ends Firework.
        {true, 4, 1, 0.229f, WeaponKind::Firework},
        {true, 4, 1, 0.231f, WeaponKind::FireworkPack},
        // Last (x = 1): D, where the top 5 % is Global Pulse.
        {true, 4, 4, 0.949f, WeaponKind::ClonePickup},
        {true, 4, 4, 0.951f, WeaponKind::GlobalPulse},
        {true, 4, 4, 0.199f, WeaponKind::Shockwave},
        // Bots: fixed weights whatever the place, never Global Pulse.
        {false, 4, 4, 0.9999f, WeaponKind::ClonePickup},
        {false, 4, 1, 0.70f, WeaponKind::BallBearing},
        {false, 4, 1, 0.451f, WeaponKind::ElectroPulse},
    };
    for (const Case& c : cases)
        EXPECT_EQ(choose_weapon(choice_weights(c.player, c.racers, c.place), c.draw), c.kind)
            << c.racers << " racers, place " << c.place << ", draw " << c.draw;
}

// x is (place - 1) / (racers - 1), so place 2 of 5 gives 0.25 and place 3 gives 0.5. Firework then
// falls from 16 to 6.5 between neighbouring places, where a single blend over the field would have
// no such step.
TEST(WeaponChoice, WeightsJumpWhereTheHalvesMeet) {
    // Five racers: places 1 and 2 blend A to B, places 3 to 5 blend C to D, x over the whole field.
    const ChoiceWeights second = choice_weights(true, 5, 2);
    const ChoiceWeights third = choice_weights(true, 5, 3);
    EXPECT_FLOAT_EQ(second[1], 18.0f + (10.0f - 18.0f) * 0.25f);
    EXPECT_FLOAT_EQ(third[1], 10.0f + (3.0f - 10.0f) * 0.5f);
    // The last kind grows from 0 in C to 5 in D, so half way it weighs 2.5; A and B both give it
    // 0.
    EXPECT_FLOAT_EQ(third[10], 2.5f);
    EXPECT_FLOAT_EQ(second[10], 0.0f);
    EXPECT_EQ(choice_weights(false, 5, 3), (ChoiceWeights{10, 10, 5, 10, 10, 5, 15, 15, 10, 10, 0}));
}

struct SlotsTest : ::testing::Test, RaceFixture {
    // A fixed seed makes the delays drawn for bots the same in every run.
    SlotsTest() { weapons.rng = 12345; }
    // Puts a weapon straight into the slot, without a roll, with the full shots of its table row.
    // Call it after add: both lists are sized from the racers, and a car without a racer would
    // index past their end.
    void hold(std::size_t car, WeaponKind kind, float delay = 0.0f) {
        weapons.slots.resize(race.racers.size());
        weapons.endless.resize(race.racers.size());
        weapons.slots[car].weapon = kind;
        weapons.slots[car].shots = weapon_info(kind).shots;
        weapons.slots[car].fire_delay = delay;
    }
    // Starts a roll instead of filling the slot; update counts the timer down and then hands over
    // the coming kind.
    void roll(std::size_t car, WeaponKind kind, float timer) {
        weapons.slots.resize(race.racers.size());
        weapons.endless.resize(race.racers.size());
        weapons.slots[car].coming = kind;
        weapons.slots[car].roll_timer = timer;
    }
    // An entry missing from fire counts as not pressed, so steps for bots alone can pass an empty
    // list.
    WeaponsFrame step(const std::vector<std::uint8_t>& fire, float dt = 0.1f) {
        return weapons.update(scene, race, fire, dt);
    }
    Weapons weapons;
};

TEST_F(SlotsTest, ThreeShotKindsEmptyAfterTheThird) {
    const std::size_t player = add(PlayerDriver{0}, {0, 0, 0});
    for (WeaponKind kind : {WeaponKind::FireworkPack, WeaponKind::WaterBalloons}) {
        hold(player, kind);
        // Fire stays pressed in every step and each step gives exactly one shot, so a player needs
        // neither a release nor a wait between shots.
        for (int shot = 0; shot < 3; ++shot) {
            ASSERT_TRUE(weapons.slots[player].weapon);
            const WeaponsFrame frame = step({1});
            EXPECT_EQ(frame.fires, (std::vector<FireRequest>{{player, kind}}));
        }
        EXPECT_FALSE(weapons.slots[player].weapon);
        EXPECT_EQ(weapons.slots[player].shots, 0u);
        // A fourth press finds the slot empty and must not produce a request.
        EXPECT_TRUE(step({1}).fires.empty());
    }
}

TEST_F(SlotsTest, PuttyBombRollFiresInTheFrameItEndsAndNeverFillsTheSlot) {
    const std::size_t bot = add(BotDriver{}, {0, 0, 0});
    // The first step of 0.1 s leaves 0.05 s on the timer and the second one ends the roll, so the
    // bomb is due in the second step and not before.
    roll(bot, WeaponKind::PuttyBomb, 0.15f);
    EXPECT_TRUE(step({}).fires.empty());
    const WeaponsFrame frame = step({});
    EXPECT_EQ(frame.fires, (std::vector<FireRequest>{{bot, WeaponKind::PuttyBomb}}));
    EXPECT_FALSE(weapons.slots[bot].weapon);
    // With the slot still empty, the car may take the next pickup at once.
    EXPECT_TRUE(weapons.slots[bot].can_collect());
}

TEST_F(SlotsTest, NothingFiresInTheCountdownOrAfterTheEndWhileRollsStillEnd) {
    const std::size_t player = add(PlayerDriver{0}, {0, 0, 0});
    const std::size_t bot = add(BotDriver{}, {5, 0, 0});
    hold(player, WeaponKind::Shockwave);
    roll(bot, WeaponKind::OilSlick, 0.05f);
    weapons.slots[bot].fire_delay = -1.0f;
    race.countdown = 2.0;
    EXPECT_TRUE(step({1}).fires.empty());
    // The countdown holds back the shots but not the rolls: 0.05 s runs out within one step of 0.1
    // s.
    EXPECT_EQ(weapons.slots[bot].weapon, WeaponKind::OilSlick);
    // The press during the countdown must not cost the player its only shot.
    EXPECT_EQ(weapons.slots[player].shots, 1u);
    race.countdown = 0.0;
    race.over = true;
    EXPECT_TRUE(step({1}, 10.0f).fires.empty());
    race.over = false;
    // Ten seconds is longer than the longest first delay of a bot, 8 s, so the bot's shot is due
    // here whatever delay was drawn, beside the player's.
    EXPECT_EQ(step({1}, 10.0f).fires.size(), 2u);
}

TEST_F(SlotsTest, EndlessWeaponsRefillInTheSameFrame) {
    const std::size_t player = add(PlayerDriver{0}, {0, 0, 0});
    // The lists must have their entry before set_endless is called, because it ignores a car past
    // the slots.
    weapons.slots.resize(1);
    weapons.endless.resize(1);
    weapons.set_endless(player, WeaponKind::Shockwave);
    // Shockwave has a single shot, so without the refill the second step would find nothing to
    // fire.
    for (int frame = 0; frame < 4; ++frame) {
        EXPECT_EQ(step({1}).fires.size(), 1u);
        EXPECT_EQ(weapons.slots[player].weapon, WeaponKind::Shockwave);
    }
    // Taking the endless weapon away also empties the slot, so no last shot is left behind.
    weapons.set_endless(player, std::nullopt);
    EXPECT_FALSE(weapons.slots[player].weapon);
    EXPECT_TRUE(step({1}).fires.empty());
}

TEST_F(SlotsTest, BotsFirstShotComesTwoToEightSecondsAfterTheWeapon) {
    add(BotDriver{}, {0, 0, 0});
    race.countdown = 1.0;  // the roll ends, but nothing counts the delay down yet
    for (const bool playground : {false, true}) {
        float low = 100.0f;
        float high = 0.0f;
        for (std::uint32_t seed = 1; seed < 200; ++seed) {
            Weapons record;
            // The factor spaces the seeds apart; the largest product, 199 * 7919 = 1575881, is far
            // from overflowing.
            record.rng = seed * 7919u;
            record.playground = playground;
            record.slots.resize(1);
            record.endless.resize(1);
            record.slots[0].coming = WeaponKind::Shockwave;
            // Timer and step are equal, so the roll ends by reaching zero exactly, within the
            // single update.
            record.slots[0].roll_timer = 0.01f;
            record.update(scene, race, {}, 0.01f);
            ASSERT_EQ(record.slots[0].weapon, WeaponKind::Shockwave);
            const float delay = record.slots[0].fire_delay;
            low = std::min(low, delay);
            high = std::max(high, delay);
        }
        // The first two checks hold every draw inside the range. The other two want some draw near
        // each end, which a constant or a too narrow range would fail.
        EXPECT_GE(low, playground ? 0.5f : 2.0f);
        EXPECT_LT(high, playground ? 2.5f : 8.0f);
        EXPECT_LT(low, playground ? 0.7f : 2.5f);
        EXPECT_GT(high, playground ? 2.3f : 7.5f);
    }
    // The delay counts down; after a shot the next comes 0.5 to 2 s later.
    race.countdown = 0.0;
    const std::size_t bot = 0;
    // The delay goes from 1.0 to 0.4 and then below zero, which fires. A kind with three shots is
    // held so that another shot remains and a new delay is drawn for it.
    hold(bot, WeaponKind::FireworkPack, 1.0f);
    EXPECT_TRUE(step({}, 0.6f).fires.empty());
    EXPECT_EQ(step({}, 0.6f).fires.size(), 1u);
    EXPECT_GE(weapons.slots[bot].fire_delay, 0.5f);
    EXPECT_LT(weapons.slots[bot].fire_delay, 2.0f);
}

TEST_F(SlotsTest, ACarPastTheSlotsIsSkipped) {
    add(BotDriver{}, {0, 0, 0});
    add(PlayerDriver{0}, {3, 0, 0});
    hold(0, WeaponKind::Shockwave, -1.0f);
    // hold has made an entry for both cars; cutting the lists to one leaves the player without a
    // slot, so its pressed fire must be passed over without reading past the end.
    weapons.slots.resize(1);
    weapons.endless.resize(1);
    const WeaponsFrame frame = step({1});
    EXPECT_EQ(frame.fires, (std::vector<FireRequest>{{0, WeaponKind::Shockwave}}));
    // A car index past the list is ignored and must not make the list grow.
    weapons.set_endless(5, WeaponKind::Firework);
    EXPECT_EQ(weapons.slots.size(), 1u);
}

TEST_F(SlotsTest, APlayerFiresOnlyWithItsOwnInput) {
    add(PlayerDriver{0}, {0, 0, 0});
    const std::size_t second = add(PlayerDriver{1}, {3, 0, 0});
    hold(0, WeaponKind::Shockwave);
    hold(second, WeaponKind::Shockwave);
    EXPECT_EQ(step({0, 1}).fires, (std::vector<FireRequest>{{second, WeaponKind::Shockwave}}));
    EXPECT_TRUE(step({0}).fires.empty());  // player 1 has no byte
}

}  // namespace
}  // namespace tavik_quil::weapons
