// The slot steps of the weapons record: the rolls, the firing and the
// endless refills, and one shot out of a slot.
#include "weapons/slots.hpp"

#include <algorithm>
#include <string_view>

#include "helper/console_log.hpp"
#include "race/random.hpp"
#include "weapons/registry.hpp"
#include "weapons/weapons.hpp"

namespace tavik_quil::weapons {

namespace {

constexpr std::string_view log_target = "tavik_quil::weapons";

}  // namespace

// The kind is copied first because the last shot empties the slot.
std::optional<WeaponKind> WeaponSlot::take_shot(const std::string& car_name) {
    if (!weapon) return std::nullopt;
    const WeaponKind kind = *weapon;
    // The count is unsigned, so 0 is held at 0 rather than wrapping round.
    shots = shots > 0 ? shots - 1 : 0;
    tavik::log_info(log_target, "weapons: {} fires {} ({} left)", car_name, weapon_info(kind).name, shots);
    if (shots == 0) weapon.reset();
    return kind;
}

// Rolls come before firing, so a weapon that lands in this frame can be fired in it; refills come
// last, so an endless slot emptied by its last shot is full again before the next frame. During
// the countdown and after the race only the pickups, stars and rolls advance.
WeaponsFrame Weapons::update(const tavik::Scene& scene, const RaceSession& race,
                             const std::vector<std::uint8_t>& fire_inputs, float dt) {
    WeaponsFrame frame;
    update_pickups(scene, race, dt, frame);
    update_stars(scene, race, dt, frame);
    update_rolls(race, dt, frame);
    if (race.countdown > 0.0 || race.over) return frame;
    update_firing(race, fire_inputs, dt, frame);
    refill_endless();
    return frame;
}

void Weapons::update_rolls(const RaceSession& race, float dt, WeaponsFrame& frame) {
    for (std::size_t car = 0; car < slots.size(); ++car) {
        WeaponSlot& slot = slots[car];
        // A timer already at 0 is skipped, so the landing below happens once, in the frame the
        // timer runs out.
        if (slot.roll_timer <= 0.0f) continue;
        slot.roll_timer = std::max(slot.roll_timer - dt, 0.0f);
        if (slot.roll_timer > 0.0f) continue;
        // This kind is never held: it goes off as its roll ends, and the slot gets no weapon.
        if (slot.coming == WeaponKind::PuttyBomb) {
            frame.fires.push_back({car, WeaponKind::PuttyBomb});
            continue;
        }
        const WeaponInfo& info = weapon_info(slot.coming);
        slot.weapon = slot.coming;
        slot.shots = info.shots;
        const float draw = random::next_unit(rng);
        // A draw of 0.25 waits 3.5 s, or 1 s in the playground. The draw is made for players too,
        // though only cars without a player number count the delay down.
        slot.fire_delay = playground ? 0.5f + 2.0f * draw : 2.0f + 6.0f * draw;
        const bool local = car < race.racers.size() && race.racers[car].is_player();
        if (local) tavik::log_info(log_target, "weapons: {} x {}", info.name, slot.shots);
    }
}

void Weapons::update_firing(const RaceSession& race, const std::vector<std::uint8_t>& fire_inputs, float dt,
                            WeaponsFrame& frame) {
    for (std::size_t car = 0; car < race.racers.size() && car < slots.size(); ++car) {
        WeaponSlot& slot = slots[car];
        if (!slot.weapon) continue;
        const Racer& racer = race.racers[car];
        bool fires = false;
        if (const std::optional<std::uint32_t> player = racer.player_number()) {
            // A player without an entry in the inputs does not fire, and only the value 1 counts
            // as a shot.
            fires = *player < fire_inputs.size() && fire_inputs[*player] == 1;
        } else {
            slot.fire_delay -= dt;
            if (slot.fire_delay <= 0.0f) {
                fires = true;
                // The next wait is set with each shot, 1.25 s for a draw of 0.5. It runs down only
                // while a weapon is held.
                slot.fire_delay = 0.5f + 1.5f * random::next_unit(rng);
            }
        }
        if (!fires) continue;
        if (const std::optional<WeaponKind> kind = slot.take_shot(racer.name)) frame.fires.push_back({car, *kind});
    }
}

void Weapons::refill_endless() {
    for (std::size_t car = 0; car < slots.size() && car < endless.size(); ++car) {
        // A slot with shots left is not topped up. The refill skips the roll and leaves
        // `fire_delay` alone, so a bot keeps its rhythm.
        if (!endless[car] || slots[car].weapon) continue;
        slots[car].weapon = endless[car];
        slots[car].shots = weapon_info(*endless[car]).shots;
    }
}

// Replaces whatever the slot held and cancels its roll; no kind empties the slot and ends the
// refills.
void Weapons::set_endless(std::size_t car, std::optional<WeaponKind> kind) {
    if (car >= slots.size()) return;
    if (car < endless.size()) endless[car] = kind;
    WeaponSlot& slot = slots[car];
    slot.weapon = kind;
    slot.roll_timer = 0.0f;
    slot.shots = kind ? weapon_info(*kind).shots : 0;
    if (kind) tavik::log_info(log_target, "weapons: endless {}", weapon_info(*kind).name);
}

std::vector<bool> Weapons::can_collect() const {
    std::vector<bool> flags;
    flags.reserve(slots.size());
    for (const WeaponSlot& slot : slots) flags.push_back(slot.can_collect());
    return flags;
}

// One entry per slot, empty ones included, so the index stays the car's.
std::vector<std::optional<WeaponKind>> Weapons::held_weapons() const {
    std::vector<std::optional<WeaponKind>> held;
    held.reserve(slots.size());
    for (const WeaponSlot& slot : slots) held.push_back(slot.weapon);
    return held;
}

}  // namespace tavik_quil::weapons
