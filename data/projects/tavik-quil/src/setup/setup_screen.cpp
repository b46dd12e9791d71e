/*
 * Draws the setup's screen and turns mouse clicks on its buttons into actions. SetupScreen::draw
 * reloads the pictures when they are stale, fills two overlays, one for the pictures and one for
 * panels and text, checks the mouse against the same button list it has drawn, and then paints
 * both. The layout is in virtual units around x = 320, which the overlay maps to the real screen.
 */
#include "setup/setup_screen.hpp"

#include <algorithm>

#include "hud/gui_text.hpp"
#include "hud/text.hpp"

namespace tavik_quil::setup {

namespace {

using hud::TextAlign;

constexpr OverlayAnchor centre = OverlayAnchor::Centre;
constexpr Rgba window_colour{5, 5, 10, 255};
constexpr Rgba frame_fill{12, 12, 20, 255};
constexpr Rgba frame_border{48, 68, 216, 255};
constexpr Rgba untinted{255, 255, 255, 255};
constexpr Rgba panel_colour{0, 0, 0, 170};
constexpr Rgba bar_colour{28, 44, 144, 255};
constexpr Rgba title_colour{255, 255, 255, 255};
constexpr Rgba line_colour{200, 208, 255, 255};
constexpr Rgba warning_colour{255, 200, 64, 255};
constexpr Rgba disabled_colour{110, 110, 130, 255};
constexpr Rgba disabled_border{40, 40, 64, 255};

// The picture lies 4 units inside the frame on each side (10 + 4 = 14, 620 - 8 = 612), and
// bar_rect lies the same way inside bottom_panel_rect. Change the rectangles of a pair together.
constexpr VirtualRect frame_rect{10, 7, 620, 408};
constexpr VirtualRect picture_rect{14, 11, 612, 400};
constexpr VirtualRect logo_rect{128, 36, 384, 89.625f};
constexpr VirtualRect text_panel_rect{40, 150, 560, 230};
constexpr VirtualRect bottom_panel_rect{10, 434, 620, 38};
constexpr VirtualRect bar_rect{14, 438, 612, 30};
constexpr float title_y = 166.0f;
// Line n starts at 204 + 20 * n and the buttons at 340, so six rows, the warning line included,
// end at 324, clear of the buttons.
constexpr float first_line_y = 204.0f;
constexpr float line_spacing = 20.0f;
constexpr float step_y = 446.5f;
constexpr float button_y = 340.0f;
constexpr float button_height = 28.0f;
constexpr float button_width = 130.0f;
constexpr float button_gap = 10.0f;
// What fits into a button with a blank cell to spare, at half the text size a character.
constexpr std::size_t button_label_chars = static_cast<std::size_t>(button_width / (hud::body_text_size / 2.0f)) - 1;

void push_framed(Overlay2d& overlay, const VirtualRect& rect) {
    overlay.push_rect(centre, rect, frame_fill, frame_border, 2.0f, 8.0f);
}

void draw_line(Overlay2d& overlay, float y, Rgba colour, std::string_view text) {
    hud::draw_gui_text(overlay, centre, {320.0f, y}, hud::body_text_size, colour, text, TextAlign::Centre);
}

void draw_buttons(Overlay2d& overlay, const std::vector<SetupButton>& buttons, std::size_t selected) {
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const VirtualRect rect = button_rect(i, buttons.size());
        const SetupButton& button = buttons[i];
        // A disabled button is not highlighted even when the selection stands on it.
        const bool highlighted = i == selected && button.enabled;
        overlay.push_rect(centre, rect, highlighted ? bar_colour : frame_fill,
                          button.enabled ? (highlighted ? title_colour : frame_border) : disabled_border, 2.0f, 6.0f);
        const float text_y = rect.y + (rect.height - hud::body_text_size) / 2.0f;
        hud::draw_gui_text(overlay, centre, {rect.x + rect.width / 2.0f, text_y}, hud::body_text_size,
                           button.enabled ? title_colour : disabled_colour,
                           text::first_chars(button.label, button_label_chars),
                           TextAlign::Centre);
    }
}

}  // namespace

// Centres the whole row on x = 320. Four buttons take 4 * 130 + 3 * 10 = 550 units, so they start
// at 45, 185, 325 and 465; five would take 690 and leave the 560-unit text panel. Drawing and hit
// testing both call this, which keeps the clickable area on the visible button.
VirtualRect button_rect(std::size_t index, std::size_t count) {
    // The test for zero keeps the unsigned `count - 1` from wrapping round to a huge number.
    const float total = static_cast<float>(count) * button_width + static_cast<float>(count > 0 ? count - 1 : 0) * button_gap;
    const float left = 320.0f - total / 2.0f + static_cast<float>(index) * (button_width + button_gap);
    return {left, button_y, button_width, button_height};
}

void draw_setup_screen(Overlay2d& pictures, Overlay2d& front, glm::vec2 screen, const ScreenTexts& texts,
                       const std::vector<SetupButton>& buttons, std::size_t selected, ShownPictures shown) {
    // This fill uses real screen coordinates, so it also covers what lies outside the virtual
    // layout.
    pictures.shapes().add_rect({{0.0f, 0.0f}, screen}, window_colour);
    push_framed(pictures, frame_rect);
    if (shown.background) pictures.push_image(background_page, centre, picture_rect, untinted);
    if (shown.logo) pictures.push_image(logo_page, centre, logo_rect, untinted);

    if (!texts.lines.empty()) front.push_rect(centre, text_panel_rect, panel_colour, {}, 0.0f, 0.0f);
    push_framed(front, bottom_panel_rect);
    if (texts.progress) {
        // A share outside 0 to 1 would draw the bar beyond its panel or with a negative width. A
        // quarter done gives 612 * 0.25 = 153 units; at 0 no bar is pushed.
        const float share = std::clamp(*texts.progress, 0.0f, 1.0f);
        if (share > 0.0f)
            front.push_rect(centre, {bar_rect.x, bar_rect.y, bar_rect.width * share, bar_rect.height}, bar_colour, {},
                            0.0f, 0.0f);
    }
    if (!texts.title.empty())
        hud::draw_gui_text(front, centre, {320.0f, title_y}, hud::title_text_size, title_colour, texts.title,
                           TextAlign::Centre);
    float y = first_line_y;
    for (const std::string& line : texts.lines) {
        draw_line(front, y, line_colour, line);
        y += line_spacing;
    }
    // After the loop `y` is the first free row, so the warnings follow directly below the last
    // line.
    if (!texts.warnings.empty()) draw_line(front, y, warning_colour, texts.warnings);
    if (!texts.step.empty()) draw_line(front, step_y, line_colour, shortened_message(texts.step));
    draw_buttons(front, buttons, selected);
}

// The left and top edges belong to a button, the right and bottom ones do not. A point on a
// disabled button gives none, like a point beside the row.
std::optional<std::size_t> button_at(const Overlay2d& overlay, glm::vec2 point, const std::vector<SetupButton>& buttons) {
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const tavik::overlay::OverlayRect rect = overlay.map_rect(centre, button_rect(i, buttons.size()));
        const bool inside = point.x >= rect.min.x && point.x < rect.max.x && point.y >= rect.min.y && point.y < rect.max.y;
        if (inside && buttons[i].enabled) return i;
    }
    return std::nullopt;
}

void SetupScreen::draw(Setup& setup, tavik::Engine& engine) {
    if (setup.take_pictures_stale()) {
        // Lets go of the old textures before the new ones are registered under the same names,
        // such as the font's; a plain assignment would keep the old ones alive until the load had
        // returned.
        pictures_ = {};
        pictures_ = load_setup_pictures(engine, setup.project_path(), setup.output_folder());
    }
    const glm::vec2 screen = engine.screen_size();
    const tavik::overlay::OverlayRect whole{{0.0f, 0.0f}, screen};
    const auto page = [](const std::optional<tavik::GuiTexture>& texture) {
        // A picture that did not load still takes its place in the list with an empty texture, so
        // the logo stays the second page when the background is absent.
        return texture ? texture->overlay_texture() : tavik::overlay::OverlayTexture{};
    };
    Overlay2d pictures = Overlay2d::fitted(whole, {page(pictures_.background), page(pictures_.logo)});
    Overlay2d front = Overlay2d::fitted(whole, {page(pictures_.font)});
    // Taken once for the frame, so that the index found under the mouse means the button drawn
    // there.
    const std::vector<SetupButton> buttons = setup.buttons();
    draw_setup_screen(pictures, front, screen, screen_texts(setup), buttons, setup.selected(),
                      {pictures_.background.has_value(), pictures_.logo.has_value()});

    {
        // The inner block ends the life of this input handle before the painting below.
        auto input = engine.input();
        auto& left = input->mouse.button(tavik::input::MouseButton::Left);
        if (input->mouse.position && left.poll_trigger(true, true) != tavik::input::PressTrigger::None) {
            // Mouse positions count from the bottom left.
            const glm::vec2 point{input->mouse.position->x, screen.y - input->mouse.position->y};
            // The click is only noted here. SetupRun steps the setup before it draws, so the
            // action is taken in the next frame.
            if (const auto index = button_at(front, point, buttons)) setup.click(buttons[*index].action);
        }
    }
    // The pictures are painted first so that panels and texts lie on top of them. Both overlays
    // are moved from here, so the hit test on `front` has to come before.
    std::move(pictures).paint_all(engine.overlay());
    std::move(front).paint_all(engine.overlay());
    setup.count_frame();
}

}  // namespace tavik_quil::setup
