#pragma once
// The race HUD: one per running race, beside the race session. The game sets
// a few of its fields every frame and draws it with the race's standings;
// the pages and the countdown models are loaded from the converted assets on
// the first draw, and a race whose pages are missing runs without a HUD.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hud/countdown_models.hpp"
#include "hud/hud_pages.hpp"
#include "hud/markers.hpp"
#include "hud/overlay2d.hpp"
#include "hud/speed_lights.hpp"
#include "hud/standings.hpp"

namespace tavik {
class Engine;
}

namespace tavik_quil::hud {

class Hud {
public:
    // For a race scene: the pages come from the "assets" folder beside its
    // file, and a scene named "…_mirrored" is a mirrored level.
    static Hud for_scene(const std::optional<std::string>& scene_path, std::string_view scene_name);
    explicit Hud(std::string asset_folder);

    // One frame of the race: the clock and the speed lights follow it, the
    // pages load on the first call, and the HUD goes to the engine's overlay.
    void draw(tavik::Engine& engine, const Standings& race, std::uint32_t fps, float dt);

    // The clock and the speed lights after a frame of dt seconds.
    void advance(const Standings& race, float dt);
    // Every view of the race, then the markers and flashes, onto an overlay
    // that spans the whole screen.
    void compose(Overlay2d& overlay, const Standings& race, std::uint32_t fps, const CountdownModels& models);

    bool pages_failed() const { return pages_.failed(); }
    const std::string& asset_folder() const { return pages_.asset_folder(); }

    std::vector<SpeedLightLevels> speed_lights;  // by racer
    std::string status_line;
    std::vector<ScreenMarker> target_markers;
    std::optional<std::string> notice;
    float notice_time = 0.0f;
    double clock = 0.0;  // seconds of all frames drawn
    ScreenFlashes flashes;
    bool menu_closed = true;  // the results then offer the race menu
    bool mirrored = false;
    bool own_results = true;  // no championship results screen is due
    bool show_fps = true;

private:
    HudPageLoader pages_;
};

}  // namespace tavik_quil::hud
