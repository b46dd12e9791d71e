#include "hud/weapon_slot.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "hud/style.hpp"
#include "weapons/registry.hpp"

namespace tavik_quil::hud {

namespace {

constexpr VirtualRect icon_place{32.0f, 72.0f, 32.0f, 32.0f};
constexpr float icon_texels = 32.0f;
constexpr float roll_slowdown = 0.34375f;

TexelRect icon_of(std::size_t row) {
    const weapons::WeaponInfo& info = weapons::weapon_info(static_cast<weapons::WeaponKind>(row));
    return {info.icon_u, info.icon_v, icon_texels, icon_texels};
}

// Added onto the picture: a grey of g with no coverage.
Rgba additive_grey(float g) {
    const auto level = static_cast<std::uint8_t>(std::clamp(g, 0.0f, 255.0f));
    return Rgba(level, level, level, 0);
}

}  // namespace

RollIcons roll_icons(std::size_t coming, float roll_timer) {
    constexpr double kinds = static_cast<double>(weapons::weapon_kind_count);
    const double spun = static_cast<double>(coming) + 22.0 - roll_slowdown * double(roll_timer) * double(roll_timer);
    double b = spun - kinds * std::floor(spun / kinds);
    if (!(b >= 0.0 && b < kinds)) b = 0.0;  // rounding at the top end, or a timer that is not a number
    const auto row = static_cast<std::size_t>(b);
    return {row, (row + 1) % weapons::weapon_kind_count, static_cast<float>(b - std::floor(b))};
}

void draw_weapon_slot(Overlay2d& overlay, const WeaponSlotStanding& slot) {
    const auto l = OverlayAnchor::Left;
    if (slot.roll_timer > 0.0f) {
        if (slot.coming >= weapons::weapon_kind_count) return;
        const RollIcons icons = roll_icons(slot.coming, slot.roll_timer);
        overlay.push_quad(1, l, icon_place, icon_of(icons.row), additive_grey((1.0f - icons.fraction) * 127.5f));
        if (icons.fraction > 0.0f)
            overlay.push_quad(1, l, icon_place, icon_of(icons.next_row), additive_grey(icons.fraction * 127.5f));
        return;
    }
    if (!slot.weapon || *slot.weapon >= weapons::weapon_kind_count) return;
    overlay.push_quad(1, l, icon_place, icon_of(*slot.weapon), Rgba(255, 255, 255, 0));
    const weapons::WeaponInfo& info = weapons::weapon_info(static_cast<weapons::WeaponKind>(*slot.weapon));
    // The three-shot weapons count their shots down.
    if (info.shots > 1 && slot.shots > 0)
        overlay.draw_text(l, 60.0f, 102.0f, 6.0f, 8.0f, orange, fmt::format("{}", slot.shots));
}

}  // namespace tavik_quil::hud
