/*
 * Loads the HUD's pictures and countdown models and keeps them for the race. A picture passes
 * through three steps that can fail, reading, decoding and registering, and a failure in one of
 * them ends the HUD for good, whereas failed countdown models are replaced by empty ones.
 * HudPageLoader remembers either outcome, so the files are read at most once per loader.
 */
#include "hud/hud_pages.hpp"

#include <fmt/format.h>

#include "helper/console_log.hpp"
#include "resources/resources.hpp"
#include "state/resources/texture.hpp"

namespace tavik_quil::hud {

// The order sets the page indices used when drawing: Overlay2d::draw_text writes to page 0 and
// push_marker takes its picture from page 1.
std::vector<tavik::overlay::OverlayTexture> HudPages::overlay_pages() const {
    return {font_page.overlay_texture(), effects_page.overlay_texture()};
}

tavik::Result<tavik::GuiTexture> load_page(tavik::Engine& engine, std::string_view asset_folder, std::string_view name) {
    return load_page(engine, asset_folder, name, fmt::format("dravon_{}", name));
}

tavik::Result<tavik::GuiTexture> load_page(tavik::Engine& engine, std::string_view asset_folder, std::string_view name,
                                           const std::string& texture_name) {
    const std::string path = fmt::format("{}/gfx/{}.png", asset_folder, name);
    // Puts the path in front of the error, whichever step failed, so that the log names the file.
    const auto failed = [&](const tavik::Error& error) { return tavik::Error(fmt::format("{}: {}", path, error.to_string())); };
    tavik::Result<std::vector<std::uint8_t>> bytes = tavik::resources::read_file(path);
    if (!bytes) return failed(bytes.error());
    tavik::Result<tavik::Texture> picture = tavik::Texture::from_file(texture_name, *bytes, "png", 0);
    if (!picture) return failed(picture.error());
    tavik::Result<tavik::GuiTexture> page = engine.register_gui_texture(
        texture_name, picture->picture, {tavik::GuiTextureFilter::Linear, tavik::GuiTextureWrap::ClampToEdge});
    if (!page) return failed(page.error());
    return page;
}

CountdownModels load_countdown_models(std::string_view asset_folder) {
    const std::string path = fmt::format("{}/models/countdown.json", asset_folder);
    tavik::Result<std::vector<std::uint8_t>> bytes = tavik::resources::read_file(path);
    if (bytes) {
        // The view points into bytes, so it must not be used after that buffer is gone.
        const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
        tavik::Result<CountdownModels> models = read_countdown_models(text);
        if (models) return std::move(*models);
    }
    tavik::log_warning(log_target, "hud: {} missing - re-convert for the countdown numbers", path);
    return {};
}

// The pointer refers to the loader's own storage: it stays valid only while the loader lives and
// isn't moved, so callers should fetch it each frame.
const HudPages* HudPageLoader::pages(tavik::Engine& engine) {
    if (pages_) return &*pages_;
    if (failed_) return nullptr;
    // Filled as a local and moved into pages_ only when both pictures are there, so a failure at
    // the second one never leaves a half-filled set behind.
    HudPages loaded;
    for (auto [name, page] : {std::pair{"font", &loaded.font_page}, std::pair{"fxpage2", &loaded.effects_page}}) {
        tavik::Result<tavik::GuiTexture> texture = load_page(engine, asset_folder_, name);
        if (!texture) {
            tavik::log_warning(log_target, "hud: {} - re-convert to get the HUD pages", texture.error().to_string());
            // Without this flag every later frame would read the files again and repeat the
            // warning.
            failed_ = true;
            return nullptr;
        }
        *page = *texture;
    }
    loaded.countdown_models = load_countdown_models(asset_folder_);
    pages_ = std::move(loaded);
    return &*pages_;
}

}  // namespace tavik_quil::hud
