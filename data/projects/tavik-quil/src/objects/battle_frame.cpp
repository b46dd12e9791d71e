// The battle's frame step, after the race step has run the battle.
#include "objects/battle_frame.hpp"

#include <algorithm>
#include <cmath>

#include "interface/engine.hpp"
#include "objects/particles/particles.hpp"
#include "race/random.hpp"

namespace tavik_quil::battle {

namespace {

constexpr float sparks_per_second = 50.0f;
constexpr float sound_distance_scale = 6.0f;

void play_battle_sounds(tavik::Engine& engine, const Battle& battle) {
    for (const BattleSound& sound : battle.sounds) {
        const tavik::SoundSourceItem source = engine.find_sound(sound.name);
        // A name the engine has no sound for is passed over, and the battle's other sounds still
        // play.
        if (!source) continue;
        if (sound.positioned) {
            engine.play_sound_at(source, sound.position, tavik::SoundPlay{}, sound_distance_scale);
        } else {
            engine.play_sound(source, tavik::SoundPlay{});
        }
    }
}

}  // namespace

void battle_frame_step(std::optional<RaceSession>& race, std::optional<hud::Hud>& hud,
                       particles::Particles& particles, tavik::Engine& engine, float dt) {
    if (!race || !race->battle) return;
    const Battle& battle = *race->battle;
    play_battle_sounds(engine, battle);
    // The HUD's notice is overwritten only when the battle has one, so a battle without a notice
    // leaves what the HUD already shows. Text and time are set together.
    if (battle.notice && hud) {
        hud->notice = battle.notice;
        hud->notice_time = battle.notice_time;
    }
    // With the arc off, the function ends before `spark_count`, so the race's `rng` moves on only
    // in frames with an arc.
    if (!battle.arc_on) return;
    const std::uint32_t sparks = spark_count(dt, race->rng);
    for (std::uint32_t i = 0; i < sparks; ++i)
        particles.emit(race->scene_id, particles::ParticleKind::Electric, battle.arc_to, glm::vec3(0.0f), 1.0f);
}

std::uint32_t spark_count(float dt, std::uint32_t& rng) {
    // A negative dt counts as no time. At dt 0.03, 1.5 sparks are due: 1 is certain and a draw
    // below 0.5 adds the second, so short frames keep the rate on average.
    const float due = sparks_per_second * std::max(dt, 0.0f);
    const float whole = std::trunc(due);
    const bool one_more = due - whole > random::next_unit(rng);
    return static_cast<std::uint32_t>(whole) + (one_more ? 1u : 0u);
}

}  // namespace tavik_quil::battle
