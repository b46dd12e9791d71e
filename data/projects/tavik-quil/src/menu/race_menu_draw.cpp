// The in-race menu's drawing: its font page and the centred panel.
#include <algorithm>

#include <fmt/format.h>

#include "helper/console_log.hpp"
#include "hud/text.hpp"
#include "interface/engine.hpp"
#include "menu/menu_draw.hpp"
#include "menu/race_menu.hpp"
#include "resources/resources.hpp"
#include "state/resources/texture.hpp"

namespace tavik_quil::menu {

namespace {

constexpr std::string_view log_target = "tavik_quil::menu";
// Used for the panel's height as well as for the rows in draw, so the panel grows with its items.
constexpr float item_step = 16.0f;

float items_height(const RaceMenu& menu) { return item_step * static_cast<float>(menu.items.size()); }

// The first step that fails, reading, decoding or registering, ends the function with its own
// error, which load_font logs.
tavik::Result<tavik::GuiTexture> read_font(tavik::Engine& engine, const std::string& path) {
    tavik::Result<std::vector<std::uint8_t>> bytes = tavik::resources::read_file(path);
    if (!bytes) return bytes.error();
    tavik::Result<tavik::Texture> picture = tavik::Texture::from_file(std::string(race_menu_font_name), *bytes, "png", 0);
    if (!picture) return picture.error();
    return engine.register_gui_texture(std::string(race_menu_font_name), picture->picture,
                                       {tavik::GuiTextureFilter::Linear, tavik::GuiTextureWrap::ClampToEdge});
}

}  // namespace

VirtualRect race_menu_panel(const RaceMenu& menu) {
    // The title counts double because draw writes it 16 units wide per character and the items 8.
    // For RaceRunning, "Paused" counts 12, as does "Restart Race", so the panel is 8 * 12 + 40 =
    // 136 wide and starts at x 252.
    std::size_t longest = 2 * text::char_count(menu.title());
    for (const RaceMenuItem& item : menu.items) longest = std::max(longest, text::char_count(item.label));
    const float width = 8.0f * static_cast<float>(longest) + 40.0f;
    const float height = items_height(menu) + 60.0f;
    // The race over panel keeps its bottom edge at 452 and grows upwards: three items give a top
    // of 480 - 80 - 56 = 344 and a height of 108. The other kinds hang from a fixed top of 164.
    const float top = menu.kind == RaceMenuKind::RaceOver ? 480.0f - (items_height(menu) + 32.0f) - 56.0f : 164.0f;
    return {320.0f - width / 2.0f, top, width, height};
}

void RaceMenu::load_font(tavik::Engine& engine) {
    // Either outcome of the first attempt ends later calls here, so calling this before every draw
    // costs no repeated file reads.
    if (font || font_failed) return;
    const std::string path = folder + "/gfx/font.png";
    tavik::Result<tavik::GuiTexture> page = read_font(engine, path);
    if (!page) {
        tavik::log_warning(log_target, "race menu: {}: {}", path, page.error().to_string());
        font_failed = true;
        return;
    }
    font = std::move(*page);
}

void RaceMenu::draw(Overlay2d& overlay) const {
    MenuCanvas canvas{overlay};
    const VirtualRect panel = race_menu_panel(*this);
    draw_panel(canvas, OverlayAnchor::Centre, panel);
    draw_centred(canvas, title(), panel.y + 12.0f, 16.0f, 24.0f, colour::white);
    for (std::size_t i = 0; i < items.size(); ++i) {
        // The 48 units leave room for the title, 24 high from panel.y + 12. With four items the
        // last row starts at panel.y + 96 in a panel 124 high.
        const float y = panel.y + 48.0f + item_step * static_cast<float>(i);
        draw_centred(canvas, items[i].label, y, 8.0f, 12.0f, i == cursor ? colour::orange : colour::white);
    }
}

}  // namespace tavik_quil::menu
