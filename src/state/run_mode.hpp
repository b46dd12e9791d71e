#pragma once

#include <cstdint>

namespace tavik {

// The run mode in which the game application is alive (see `State::run_mode`).
inline constexpr std::uint8_t game_run_mode = 3;

}  // namespace tavik
