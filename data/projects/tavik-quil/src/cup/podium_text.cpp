/*
 * Turns the cup's outcome into lines of text and paints them as a centred box of fixed-width
 * glyphs. podium_lines needs no engine and returns plain strings; draw takes such a list and
 * leaves the screen alone when it is empty. The font is tried once per PodiumTextBox and kept,
 * while the overlay is built anew for each painting. Positions are in a virtual 640 by 480 screen
 * that is scaled to the real one.
 */
#include "cup/podium_text.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "content/cups.hpp"
#include "helper/console_log.hpp"
#include "hud/hud_pages.hpp"
#include "hud/overlay2d.hpp"
#include "interface/engine.hpp"

namespace tavik_quil::podium {

namespace {

constexpr std::string_view log_target = "tavik_quil::podium";

constexpr float glyph_width = 12.0f;
constexpr float glyph_height = 24.0f;
constexpr float line_height = 28.0f;
constexpr float box_top = 186.0f;
constexpr float first_line_y = 198.0f;
constexpr Rgba box_fill{14, 14, 16, 160};
constexpr Rgba box_stroke{192, 48, 40, 255};
constexpr Rgba text_colour{255, 255, 0, 255};

// Right for 1 to 3 only: other numbers get "rd" too, so the caller checks the range first.
const char* place_suffix(std::size_t place) {
    switch (place) {
        case 1: return "st";
        case 2: return "nd";
        default: return "rd";
    }
}

}  // namespace

std::vector<std::string> podium_lines(std::size_t place, std::size_t cup_index, bool cup_won) {
    std::vector<std::string> lines;
    if (place >= 1 && place <= 3) lines.push_back(fmt::format("YOU CAME {}{}!", place, place_suffix(place)));
    if (cup_won && place == 1) {
        // An index past the end also lands here, which keeps the lookup of the next cup in bounds.
        if (cup_index + 1 >= content::cups.size()) {
            lines.emplace_back("Well done, you have mastered");
            lines.emplace_back("all Dravon Championships!");
        } else {
            std::string title(content::cups[cup_index + 1].name);
            for (char& c : title)
                if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            lines.push_back(std::move(title));
            lines.emplace_back("IS UNLOCKED");
        }
    }
    return lines;
}

void PodiumTextBox::draw(tavik::Engine& engine, const std::string& assets, const std::vector<std::string>& lines) {
    if (lines.empty()) return;
    if (!font_tried_) {
        // Set before loading, so a failed load is neither repeated nor logged again on later
        // frames.
        font_tried_ = true;
        auto font = hud::load_page(engine, assets, "font", font_texture_name);
        if (font) {
            font_ = *font;
        } else {
            tavik::log_warning(log_target, "podium: {} - no text box", font.error().to_string());
        }
    }
    if (!font_) return;

    const glm::vec2 screen = engine.screen_size();
    // The smaller ratio keeps the whole virtual screen visible: 800 by 800 gives a scale of 1.25,
    // and the 200 pixels left below 600 become lower_offset.
    const float scale = std::min(screen.x / 640.0f, screen.y / 480.0f);
    const float lower_offset = std::max(screen.y - 480.0f * scale, 0.0f);
    Overlay2d overlay({{0.0f, 0.0f}, screen}, scale, lower_offset, {font_->overlay_texture()});

    std::size_t longest = 0;
    for (const std::string& line : lines) longest = std::max(longest, line.size());
    // Thirteen characters give 156, so the box starts at x 222 and is 196 wide with its padding of
    // 20 on each side.
    const float width = glyph_width * static_cast<float>(longest);
    overlay.push_rect(OverlayAnchor::Centre,
                      {(640.0f - width) / 2.0f - 20.0f, box_top, width + 40.0f,
                       line_height * static_cast<float>(lines.size()) + 20.0f},
                      box_fill, box_stroke, 2.0f, 8.0f);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const float x = (640.0f - glyph_width * static_cast<float>(lines[i].size())) / 2.0f;
        overlay.draw_text(OverlayAnchor::Centre, x, first_line_y + line_height * static_cast<float>(i), glyph_width,
                          glyph_height, text_colour, lines[i]);
    }
    std::move(overlay).paint_all(engine.overlay());
}

}  // namespace tavik_quil::podium
