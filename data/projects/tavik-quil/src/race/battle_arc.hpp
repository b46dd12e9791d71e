#pragma once
// The battle's arc model, loaded into the race scene once the battle's arena
// is up.

#include <optional>
#include <string>
#include <string_view>

#include "race/session.hpp"

namespace tavik {
class Engine;
}

namespace tavik_quil::battle {

inline constexpr std::string_view arc_model = "models/lightning.glb";

// Loads the arc's model as the node "battle_arc" and makes the battle's arc
// of it, once per battle and only while the race scene is loaded; a model
// that fails leaves the battle without an arc, with one warning.
void set_up_arc(tavik::Engine& engine, RaceSession& race, const std::string& assets_folder);

// The frame's part: the arc of the race's battle, once its arena is up.
void battle_arc_step(std::optional<RaceSession>& race, tavik::Engine& engine);

}  // namespace tavik_quil::battle
