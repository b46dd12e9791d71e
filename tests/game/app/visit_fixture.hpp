#pragma once
// The level visit of a test that sets out a race or a level run by hand,
// with the screen it stands under set by hand too, rather than through the
// loading screen's enter.

#include "app/app.hpp"

namespace tavik_quil::testing {

// The App's visit; made on scene 0 when there is none yet.
inline app::LevelVisit& visit_of(app::App& game) {
    if (!game.screens.visit) game.screens.visit.emplace(0);
    return *game.screens.visit;
}

}  // namespace tavik_quil::testing
