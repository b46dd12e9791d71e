#pragma once
// The race a level gets when it is opened on its own (a level project, the
// power-up test scene as the active scene) rather than from the menus: fixed
// settings, and on the power-up test scene the playground with the notice of
// its keys.

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/legacy_content.hpp"
#include "hud/hud.hpp"
#include "race/race_settings.hpp"
#include "race/session.hpp"
#include "save/settings.hpp"

namespace tavik {
class Engine;
}

namespace tavik_quil::app {

struct Flow;

// The scene of the weapons playground.
inline constexpr std::string_view powerup_test_scene = dravon_converter::legacy_content::powerup_test_scene;

// The settings of a race on `scene_name` without the menus: 6 cars and the
// playground on the power-up test scene, else 8 cars; a battle on an arena;
// km/h as saved, the rest at their defaults.
race::RaceSettings plain_race_settings(std::string_view scene_name, const std::optional<save::Settings>& saved);

// Starts the race of `plain_race_settings` on the scene with its start car
// driving; nothing when the scene makes no race.
void start_plain_race(Flow flow, tavik::Engine& engine, std::uint32_t scene_id);

// The playground's keys on the HUD for 10 s; nothing for any other race.
void show_playground_notice(const std::optional<RaceSession>& race, std::optional<hud::Hud>& hud);

}  // namespace tavik_quil::app
