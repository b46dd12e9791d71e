#pragma once
// The HUD's two picture pages (the bitmap font and the effects page) and the
// countdown models, loaded from the converted assets on first use in a race.
// A missing page is warned about once and leaves the race without a HUD; a
// missing countdown file leaves it without countdown numbers.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "helper/result.hpp"
#include "hud/countdown_models.hpp"
#include "interface/engine.hpp"

namespace tavik_quil::hud {

inline constexpr std::string_view log_target = "tavik_quil::hud";

struct HudPages {
    tavik::GuiTexture font_page;     // page 0 of every HUD overlay
    tavik::GuiTexture effects_page;  // page 1: weapon icons and frame, signs, warning, marker
    CountdownModels countdown_models;

    std::vector<tavik::overlay::OverlayTexture> overlay_pages() const;
};

// "<asset folder>/gfx/<name>.png", decoded and registered as the GUI texture
// "dravon_<name>" (linear, clamped, no mipmaps). The error reads "<path>: <why>".
tavik::Result<tavik::GuiTexture> load_page(tavik::Engine& engine, std::string_view asset_folder, std::string_view name);
// The same picture registered under a name of the caller's.
tavik::Result<tavik::GuiTexture> load_page(tavik::Engine& engine, std::string_view asset_folder, std::string_view name,
                                           const std::string& texture_name);

// The countdown models of "<asset folder>/models/countdown.json"; empty ones
// (warned) when the file is missing or broken.
CountdownModels load_countdown_models(std::string_view asset_folder);

// Not loaded, then loaded for the rest of the race or failed for it.
class HudPageLoader {
public:
    explicit HudPageLoader(std::string asset_folder) : asset_folder_(std::move(asset_folder)) {}

    // The pages, loaded on the first call; none once a page failed.
    const HudPages* pages(tavik::Engine& engine);
    bool failed() const { return failed_; }
    const std::string& asset_folder() const { return asset_folder_; }

private:
    std::string asset_folder_;
    std::optional<HudPages> pages_;
    bool failed_ = false;
};

}  // namespace tavik_quil::hud
