#pragma once
// A race run again on the same field: its weapons start as at the race start;
// a race left: they go.

#include <optional>

#include "race/session.hpp"
#include "weapons/race_weapons.hpp"

namespace tavik {
class Engine;
}

namespace tavik_quil::weapons {

// The pickups put back and set up afresh (slots empty, some released again),
// and the shots torn down, every node and car sound they made gone, and made
// anew for the race scene. Without a race whose field is in, both just go.
void restart_weapons(RaceWeapons& arms, const std::optional<RaceSession>& race, bool field_in, tavik::Engine& engine);
// The race is left: the pickups put back as the level had them, and the shots
// torn down while the race's cars are still there to lose their effects.
void leave_weapons(RaceWeapons& arms, const std::optional<RaceSession>& race, tavik::Engine& engine);

}  // namespace tavik_quil::weapons
