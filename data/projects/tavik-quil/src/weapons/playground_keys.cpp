#include "weapons/playground_keys.hpp"

#include <array>

#include "weapons/registry.hpp"

namespace tavik_quil::weapons {

namespace {

using tavik::input::Key;

// In the order of the weapon table.
constexpr std::array<Key, weapon_kind_count> weapon_keys = {Key::Key1, Key::Key2, Key::Key3, Key::Key4,
                                                            Key::Key5, Key::Key6, Key::Key7, Key::Key8,
                                                            Key::Key9, Key::Key0, Key::Minus};

}  // namespace

std::optional<WeaponKind> playground_key(tavik::input::Keyboard& keyboard) {
    std::optional<WeaponKind> chosen;
    // Every key is asked, so a press that loses to a lower key does not count later.
    for (std::size_t i = 0; i < weapon_keys.size(); ++i) {
        const bool pressed = keyboard.key(weapon_keys[i]).poll_trigger(false, false) != tavik::input::PressTrigger::None;
        if (pressed && !chosen) chosen = kind_from_index(i);
    }
    return chosen;
}

void choose_playground_weapon(Weapons& weapons, const RaceSession& race, WeaponKind kind,
                              std::vector<FireRequest>& fires) {
    const std::vector<std::size_t> players = race.player_racers();
    if (players.empty()) return;
    const std::size_t car = players.front();
    if (kind != WeaponKind::PuttyBomb) {
        weapons.set_endless(car, kind);
        return;
    }
    if (car >= weapons.slots.size()) return;
    weapons.set_endless(car, std::nullopt);
    fires.push_back({car, WeaponKind::PuttyBomb});
}

}  // namespace tavik_quil::weapons
