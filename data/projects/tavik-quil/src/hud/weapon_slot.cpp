/*
 * Draws the slot from a standing that is either rolling or settled: a roll is two additive icons
 * cross-fading in one place, and otherwise the held icon appears with its count.
 */
#include "hud/weapon_slot.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "hud/style.hpp"

namespace tavik_quil::hud {

namespace {

constexpr VirtualRect icon_place{32.0f, 72.0f, 32.0f, 32.0f};
constexpr float icon_texels = 32.0f;

TexelRect texels_of(const IconCell& icon) { return {icon.u, icon.v, icon_texels, icon_texels}; }

// Added onto the picture: a grey of g with no coverage.
Rgba additive_grey(float g) {
    // Clamped first, because converting a float outside 0 to 255 to a byte is undefined.
    const auto level = static_cast<std::uint8_t>(std::clamp(g, 0.0f, 255.0f));
    return Rgba(level, level, level, 0);
}

}  // namespace

void draw_weapon_slot(Overlay2d& overlay, const WeaponSlotStanding& slot) {
    const auto l = OverlayAnchor::Left;
    if (slot.roll) {
        const RollStanding& roll = *slot.roll;
        // The two greys share 127.5 between them: a fraction of 0.25 gives 95 here and 31 for the
        // next icon.
        overlay.push_quad(1, l, icon_place, texels_of(roll.icon), additive_grey((1.0f - roll.fraction) * 127.5f));
        if (roll.fraction > 0.0f)
            overlay.push_quad(1, l, icon_place, texels_of(roll.next_icon), additive_grey(roll.fraction * 127.5f));
        return;
    }
    // Reached only without a roll, so a roll hides the held weapon.
    if (!slot.held) return;
    overlay.push_quad(1, l, icon_place, texels_of(*slot.held), Rgba(255, 255, 255, 0));
    if (slot.counted_shots > 0)
        overlay.draw_text(l, 60.0f, 102.0f, 6.0f, 8.0f, orange, fmt::format("{}", slot.counted_shots));
}

}  // namespace tavik_quil::hud
