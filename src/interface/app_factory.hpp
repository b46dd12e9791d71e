#pragma once
// The process-wide once-cell of the game's AppFactory: the first registration wins.

#include <optional>

#include "interface/game_hooks.hpp"

namespace tavik {

// Fills the cell unless it is already filled; answers whether this call filled it.
bool register_app_factory(AppFactory factory);
// The registered factory, if any.
const AppFactory* registered_app_factory();

}  // namespace tavik
