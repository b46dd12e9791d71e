/*
 * Runs the HUD for one frame: time moves on, the pages are fetched, and the views, markers and
 * flashes are collected in an overlay that is then painted into the engine's list. The overlay is
 * built anew each frame, while the clock, lights and notice live in the Hud between frames.
 */
#include "hud/hud.hpp"

#include <algorithm>
#include <cctype>
#include <cstddef>

#include "hud/notice.hpp"
#include "hud/views.hpp"
#include "interface/engine.hpp"
#include "level/node_extras.hpp"

namespace tavik_quil::hud {

namespace {

// Only the scene name's characters are lowered, so the suffix must stay lower case. The size check
// keeps the iterator from stepping before the start of a short name.
bool ends_mirrored(std::string_view name) {
    constexpr std::string_view suffix = "_mirrored";
    if (name.size() < suffix.size()) return false;
    return std::equal(suffix.begin(), suffix.end(), name.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

}  // namespace

Hud::Hud(std::string asset_folder) : pages_(std::move(asset_folder)) {}

Hud Hud::for_scene(const std::optional<std::string>& scene_path, std::string_view scene_name) {
    Hud hud(app::assets_folder(scene_path));
    hud.mirrored = ends_mirrored(scene_name);
    return hud;
}

void Hud::advance(const Standings& race, float dt) {
    clock += dt;
    update_speed_lights(speed_lights, race.racers, dt);
}

void Hud::compose(Overlay2d& overlay, const Standings& race, std::uint32_t fps, const CountdownModels& models) {
    // Taken before the views are drawn, because set_view can replace the overlay's rect and the
    // markers need the whole screen.
    const tavik::overlay::OverlayRect screen = overlay.rect();
    draw_views(overlay, *this, race, fps, models);
    draw_markers(overlay, screen, target_markers, clock, flashes);
}

void Hud::draw(tavik::Engine& engine, const Standings& race, std::uint32_t fps, float dt) {
    // Comes before the page check, so the clock and lights also run in a race without pages.
    advance(race, dt);
    const HudPages* pages = pages_.pages(engine);
    if (pages == nullptr) return;
    Overlay2d overlay = Overlay2d::fitted({{0.0f, 0.0f}, engine.screen_size()}, pages->overlay_pages());
    // Ageing before compose means that a notice whose time runs out in this frame is already gone
    // when the views are drawn.
    age_notice(notice, notice_time, dt);
    compose(overlay, race, fps, pages->countdown_models);
    std::move(overlay).paint_all(engine.overlay());
}

}  // namespace tavik_quil::hud
