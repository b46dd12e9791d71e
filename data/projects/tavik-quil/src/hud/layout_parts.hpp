#pragma once
// The items the full HUD of a race and that of battle tag share, and what a
// view of one racer is drawn with.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "hud/overlay2d.hpp"
#include "hud/speed_lights.hpp"
#include "hud/standings.hpp"

namespace tavik_quil::hud {

struct ViewOptions {
    const SpeedLightLevels* lights = nullptr;  // dark lights without
    std::optional<std::uint32_t> fps;          // the counter is shown when present
    double clock = 0.0;                        // the HUD's, for blinking and pulsing
    bool player_cells = false;                 // a local player's split-screen cell
};

// The frame around the weapon slot, top left.
void draw_weapon_frame(Overlay2d& overlay);
// A split-screen player's name under the weapon frame.
void draw_player_name(Overlay2d& overlay, const RacerStanding& racer);
// The place and its suffix, bottom left.
void draw_place(Overlay2d& overlay, std::uint32_t place);
// "fps" over the number, 8 × 12, left-anchored at x.
void draw_fps_counter(Overlay2d& overlay, float x, std::uint32_t fps);

}  // namespace tavik_quil::hud
