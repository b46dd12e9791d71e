#pragma once
// Weapons: the record of a race with pickups. It holds the level's pickups
// and global stars, one weapon slot and one endless entry per car, and its
// own random state. One update a frame runs, in order, the pickups, the
// global stars, the rolls, the firing and the endless refills; the shots
// leave it as fire requests for the shots record.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "race/session.hpp"
#include "state/scene/scene.hpp"
#include "weapons/pickups.hpp"
#include "weapons/slots.hpp"
#include "weapons/weapon_kind.hpp"


namespace tavik_quil::weapons {

struct FireRequest {
    std::size_t car = 0;
    WeaponKind kind = WeaponKind::Shockwave;
    bool operator==(const FireRequest&) const = default;
};

struct StereoSound {
    std::string name;
    float volume = 1.0f;
    bool operator==(const StereoSound&) const = default;
};

// What one update hands the game: sounds to play flat, and the shots to fire in order.
struct WeaponsFrame {
    std::vector<StereoSound> sounds;
    std::vector<FireRequest> fires;
};

struct Weapons {
    std::vector<Pickup> pickups;
    std::vector<Pickup> stars;
    std::vector<WeaponSlot> slots;               // one per car, indexed like the racers
    std::vector<std::optional<WeaponKind>> endless;  // one per car
    std::uint32_t rng = 0;                       // 0: seeded on the first draw
    bool playground = false;                     // the race runs in the weapons playground
    std::uint32_t scene_id = 0;                  // the level scene of the pickups

    // At race start: the level's pickups (hidden, some released) and, when
    // included, its global stars; `sound_of` finds a sound source by name.
    static Weapons setup_pickups(const std::vector<tavik::NodeItem>& roots, std::size_t car_count,
                                 const SoundLookup& sound_of, bool include_stars, bool playground);
    // `fire_inputs`: one byte per local player number, 1 while fire is pressed.
    WeaponsFrame update(const tavik::Scene& scene, const RaceSession& race,
                        const std::vector<std::uint8_t>& fire_inputs, float dt);
    // Gives the car an endless weapon, or takes it away; ignored past the slots.
    void set_endless(std::size_t car, std::optional<WeaponKind> kind);
    // Every pickup and star back as it was at set-up, the added sounds removed.
    void restore_nodes();
    // One idle pickup, chosen at random, starts its wait to appear.
    void release_random_pickup();

    // Per car: can it collect, and what it holds (the shots read both).
    std::vector<bool> can_collect() const;
    std::vector<std::optional<WeaponKind>> held_weapons() const;

private:
    void update_pickups(const tavik::Scene& scene, const RaceSession& race, float dt, WeaponsFrame& frame);
    void update_stars(const tavik::Scene& scene, const RaceSession& race, float dt, WeaponsFrame& frame);
    void collect(Pickup& pickup, std::size_t car, const Racer& racer, const glm::vec3& velocity, bool star,
                 std::size_t racer_count, WeaponsFrame& frame);
    void update_rolls(const RaceSession& race, float dt, WeaponsFrame& frame);
    void update_firing(const RaceSession& race, const std::vector<std::uint8_t>& fire_inputs, float dt,
                       WeaponsFrame& frame);
    void refill_endless();
};

}  // namespace tavik_quil::weapons
