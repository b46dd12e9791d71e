// The weapon slot inside the weapon frame, over the real overlay: the held
// weapon's icon and its shots, the roll's two blended icons as they spin and
// stop, and the slots the race's weapons hand the HUD by racer. The slots go
// through the weapons' own standing of them, as the game's frame gives it.

#include "hud/weapon_slot.hpp"

#include <gtest/gtest.h>

#include "game/hud/overlay_reading.hpp"
#include "game/weapons/weapons_fixture.hpp"
#include "hud/full_layout.hpp"
#include "hud/views.hpp"
#include "race/race_standings.hpp"
#include "weapons/slot_standing.hpp"
#include "weapons/weapons.hpp"

namespace tavik_quil::hud {
namespace {

using testing::glyphs_of;
using testing::plain_overlay;
using testing::Word;
using testing::words_at;
using Words = std::vector<Word>;
using weapons::WeaponKind;
using weapons::WeaponSlot;

void draw_slot(Overlay2d& overlay, const WeaponSlot& slot) {
    draw_weapon_slot(overlay, weapons::slot_standing(slot));
}

// One quad of the effects page: its screen corners, texel corner and colour.
struct PageQuad {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    glm::vec2 texel{0.0f};
    Rgba colour{0};
};

std::vector<PageQuad> effects_quads(const Overlay2d& overlay) {
    const auto& page = overlay.pages()[1];
    std::vector<PageQuad> quads;
    for (std::size_t first = 0; first + 3 < page.vertices.size(); first += 4) {
        quads.push_back({page.vertices[first].pos, page.vertices[first + 3].pos, page.vertices[first].uv * 256.0f,
                         page.vertices[first].rgba});
    }
    return quads;
}

void expect_icon(const PageQuad& quad, glm::vec2 texel, Rgba colour) {
    EXPECT_EQ(quad.min, glm::vec2(32.0f, 72.0f));
    EXPECT_EQ(quad.max, glm::vec2(64.0f, 104.0f));
    EXPECT_NEAR(quad.texel.x, texel.x, 1e-3f);
    EXPECT_NEAR(quad.texel.y, texel.y, 1e-3f);
    EXPECT_EQ(quad.colour, colour);
}

TEST(WeaponSlotRoll, TheIconsSlowDownAndStopOnTheComingKind) {
    struct Case {
        std::size_t coming;
        float timer;
        std::size_t row;
        std::size_t next_row;
        float fraction;
    };
    // b = coming + 22 - 0.34375 t², reduced into 0..11.
    const Case cases[] = {
        {5, 4.0f, 10, 0, 0.5f},      // 21.5: row 10 and, after it, row 0
        {5, 1.0f, 4, 5, 0.65625f},   // 26.65625
        {0, 0.5f, 10, 0, 0.914063f}, // 21.914…
        {7, 0.0f, 7, 8, 0.0f},       // stopped on the coming kind
        {10, 0.0f, 10, 0, 0.0f},
    };
    for (const Case& c : cases) {
        const weapons::RollIcons icons = weapons::roll_icons(c.coming, c.timer);
        EXPECT_EQ(icons.row, c.row) << c.coming << " at " << c.timer;
        EXPECT_EQ(icons.next_row, c.next_row) << c.coming << " at " << c.timer;
        EXPECT_NEAR(icons.fraction, c.fraction, 1e-5f) << c.coming << " at " << c.timer;
    }
}

TEST(WeaponSlot, AHeldWeaponShowsItsIconAndTheThreeShotKindsTheirShots) {
    Overlay2d firework = plain_overlay();
    draw_slot(firework, {.weapon = WeaponKind::Firework, .coming = WeaponKind::Firework, .shots = 1});
    auto quads = effects_quads(firework);
    ASSERT_EQ(quads.size(), 1u);
    expect_icon(quads[0], {64.0f, 225.0f}, Rgba(255, 255, 255, 0));
    EXPECT_TRUE(glyphs_of(firework).empty()) << "a one-shot weapon shows no count";

    Overlay2d balloons = plain_overlay();
    draw_slot(balloons, {.weapon = WeaponKind::WaterBalloons, .coming = WeaponKind::WaterBalloons, .shots = 2});
    quads = effects_quads(balloons);
    ASSERT_EQ(quads.size(), 1u);
    expect_icon(quads[0], {128.0f, 224.0f}, Rgba(255, 255, 255, 0));
    const auto glyphs = glyphs_of(balloons);
    EXPECT_EQ(words_at(glyphs, 102), (Words{{60, "2"}}));
    ASSERT_EQ(glyphs.size(), 1u);
    EXPECT_EQ(glyphs[0].max, glm::vec2(66.0f, 110.0f)) << "6 × 8";
    EXPECT_EQ(glyphs[0].colour, Rgba(255, 170, 34, 255));

    Overlay2d empty = plain_overlay();
    draw_slot(empty, {});
    EXPECT_TRUE(effects_quads(empty).empty());
}

TEST(WeaponSlot, ARollBlendsTwoIconsInAdditiveGrey) {
    Overlay2d rolling = plain_overlay();
    // Still rolling: whatever the slot held is not shown.
    draw_slot(rolling,
              {.weapon = WeaponKind::Firework, .coming = WeaponKind::ElectroPulse, .shots = 1, .roll_timer = 4.0f});
    auto quads = effects_quads(rolling);
    ASSERT_EQ(quads.size(), 2u);
    expect_icon(quads[0], {96.0f, 192.0f}, Rgba(63, 63, 63, 0));  // Global Pulse, half faded
    expect_icon(quads[1], {0.0f, 224.0f}, Rgba(63, 63, 63, 0));   // then Shockwave
    EXPECT_TRUE(glyphs_of(rolling).empty());
}

// The race's weapons give each racer its own slot; a race without weapons draws the frame only.
TEST(WeaponSlot, TheRaceHudShowsTheShownRacersSlot) {
    testing::RaceFixture fixture;
    fixture.add(PlayerDriver{0}, {0, 0, 0});
    fixture.add(BotDriver{}, {5, 0, 0});
    weapons::Weapons weapons;
    weapons.slots.resize(2);
    weapons.slots[0].weapon = weapons::WeaponKind::FireworkPack;
    weapons.slots[0].shots = 3;
    weapons.slots[1].weapon = weapons::WeaponKind::OilSlick;
    weapons.slots[1].shots = 1;

    Standings shown = race_standings(fixture.race);
    weapons::show_weapon_slots(shown, weapons);
    ASSERT_TRUE(shown.racers[0].weapon_slot && shown.racers[1].weapon_slot);
    EXPECT_EQ(shown.racers[0].weapon_slot->held, (IconCell{96.0f, 224.0f})) << "the Firework Pack";
    EXPECT_EQ(shown.racers[0].weapon_slot->counted_shots, 3u);
    EXPECT_EQ(shown.racers[1].weapon_slot->held, (IconCell{192.0f, 224.0f})) << "the Oil Slick";
    EXPECT_EQ(shown.racers[1].weapon_slot->counted_shots, 0u) << "a one-shot kind counts no shots";
    Overlay2d overlay = plain_overlay();
    draw_full_hud(overlay, shown, 0, {});
    const auto quads = effects_quads(overlay);
    ASSERT_EQ(quads.size(), 3u) << "the frame, the icon and the direction marker";
    expect_icon(quads[1], {96.0f, 224.0f}, Rgba(255, 255, 255, 0));
    EXPECT_EQ(words_at(glyphs_of(overlay), 102), (Words{{60, "3"}}));

    // Battle tag draws the slot in the same place.
    Standings battle = shown;
    battle.battle = BattleStandings{};
    Overlay2d battle_overlay = plain_overlay();
    draw_full_hud(battle_overlay, battle, 1, {});
    expect_icon(effects_quads(battle_overlay)[1], {192.0f, 224.0f}, Rgba(255, 255, 255, 0));

    const Standings without = race_standings(fixture.race);
    EXPECT_FALSE(without.racers[0].weapon_slot);
    weapons.slots.resize(1);
    Standings fewer = race_standings(fixture.race);
    weapons::show_weapon_slots(fewer, weapons);
    EXPECT_FALSE(fewer.racers[1].weapon_slot) << "a racer past the slots has none";
}

}  // namespace
}  // namespace tavik_quil::hud
