// The pieces every menu page is drawn from.
#include "menu/menu_draw.hpp"

#include <algorithm>

#include "hud/text.hpp"

namespace tavik_quil::menu {

namespace {

constexpr float logo_aspect = 4.2845187f;
// Rows 0 to 7 of the race page form the first group; the rule and the extra gap come before row 8.
constexpr std::size_t select_race_first_group = 8;

// Counts characters, not bytes, so that a multi-byte letter takes one cell in the width sums.
float length_of(std::string_view text) { return static_cast<float>(text::char_count(text)); }

}  // namespace

void draw_panel(MenuCanvas& canvas, OverlayAnchor anchor, const VirtualRect& rect, Rgba fill) {
    canvas.overlay.push_rect(anchor, rect, fill, colour::panel_stroke, 2.5f, 8.0f);
}

void draw_centred(MenuCanvas& canvas, std::string_view text, float y, float char_width, float char_height,
                  Rgba colour) {
    // The virtual screen is 640 wide, so 320 is its middle: ten characters of width 16 start at
    // 320 - 80 = 240.
    const float x = 320.0f - length_of(text) * char_width / 2.0f;
    canvas.overlay.draw_text(OverlayAnchor::Centre, x, y, char_width, char_height, colour, text);
}

void draw_title(MenuCanvas& canvas, std::string_view text, std::size_t icon, bool with_icon) {
    // Leaves 32 on either side of the text: "Options" is 7 characters, so the panel runs from 108
    // to 284 and the text from 140 to 252.
    draw_panel(canvas, OverlayAnchor::Left, {108.0f, 40.0f, 16.0f * length_of(text) + 64.0f, 32.0f});
    canvas.overlay.draw_text(OverlayAnchor::Left, 140.0f, 44.0f, 16.0f, 24.0f, colour::white, text);
    // Without the icon picture the title and its panel still show; only the connecting bar and the
    // icon box are left out.
    if (!with_icon || !canvas.icons) return;
    canvas.overlay.push_rect(OverlayAnchor::Left, {90.0f, 54.0f, 20.0f, 4.0f}, colour::panel_stroke, Rgba(0), 0.0f, 0.0f);
    draw_panel(canvas, OverlayAnchor::Left, {20.0f, 20.0f, 72.0f, 72.0f}, Rgba(44, 8, 6, 216));
    // Icons of 48 by 48 texels, five to a row, given in texels of a 256 page.
    const float sx = 256.0f / std::max(canvas.icons_size.x, 1.0f);
    const float sy = 256.0f / std::max(canvas.icons_size.y, 1.0f);
    // Icon 7 is in column 2 of row 1, so its corner is at 96, 48 before scaling.
    const TexelRect texels{static_cast<float>(icon % 5) * 48.0f * sx, static_cast<float>(icon / 5) * 48.0f * sy,
                           48.0f * sx, 48.0f * sy};
    constexpr Rgba additive{255, 236, 228, 0};
    for (int twice = 0; twice < 2; ++twice) {
        canvas.overlay.push_quad(static_cast<std::size_t>(MenuPicture::Icons), OverlayAnchor::Left,
                                 {24.0f, 24.0f, 64.0f, 64.0f}, texels, additive);
    }
}

void draw_logo(MenuCanvas& canvas, float top, float width, float alpha) {
    if (!canvas.logo) return;
    // Clamped first because converting an out-of-range float to an 8-bit integer is undefined.
    // Adding 0.5 rounds to nearest: an alpha of 0.5 gives 128.
    const auto a = static_cast<std::uint8_t>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f + 0.5f);
    canvas.overlay.push_image(static_cast<std::size_t>(MenuPicture::Logo), OverlayAnchor::Centre,
                              {320.0f - width / 2.0f, top, width, width / logo_aspect}, Rgba(a, a, a, a));
}

// Works in two passes: the first measures the widest label and value, which the panel and the
// columns depend on, and the second draws the rows. Both use the current page's rows, so `list`,
// the value texts and the cursor belong together.
void draw_list(MenuCanvas& canvas, const Menu& menu, bool centred, float top) {
    const std::vector<MenuEntry> list = menu.entries();
    if (list.empty()) return;
    std::size_t longest_label = 0;
    std::size_t longest_value = 0;
    bool any_value = false;
    std::vector<std::string> values;
    for (std::size_t i = 0; i < list.size(); ++i) {
        longest_label = std::max(longest_label, text::char_count(list[i].label));
        // Kept for the second pass, as value_text builds the page's rows anew on each call. Rows
        // without a value add an empty string, so the indices match `list`.
        values.push_back(menu.value_text(i));
        if (!values.back().empty()) {
            any_value = true;
            longest_value = std::max(longest_value, text::char_count(values.back()));
        }
    }
    const float label_width = 8.0f * static_cast<float>(longest_label);
    // The gap of 16 and the widest value as the highlighted row shows it, "< " value " >".
    const float value_width = any_value ? 16.0f + 8.0f * static_cast<float>(longest_value + 4) : 0.0f;
    // With a longest label of 12 characters and a longest value of 6, the widths are 96 and 16 +
    // 80 = 96, so a centred list starts at (640 - 192) / 2 = 224.
    const float left = centred ? (640.0f - label_width - value_width) / 2.0f : 100.0f;
    const OverlayAnchor anchor = centred ? OverlayAnchor::Centre : OverlayAnchor::Left;
    const bool grouped = menu.page == MenuPage::SelectRace && list.size() > select_race_first_group;
    // Each row takes 16, and the 40 is the margin of 24 above `top` plus 16 below the last row.
    // Ten grouped rows give 160 + 40 + 16 = 216.
    const float height = 16.0f * static_cast<float>(list.size()) + 40.0f + (grouped ? 16.0f : 0.0f);
    draw_panel(canvas, anchor, {left - 20.0f, top - 24.0f, label_width + value_width + 40.0f, height});
    if (grouped) {
        // With `top` at 100 the rule lies at 232, between row 7, whose text ends at 224, and row
        // 8, which the group gap moves to 244.
        const float y = top + 16.0f * static_cast<float>(select_race_first_group) + 4.0f;
        canvas.overlay.push_rect(anchor, {left, y, label_width + value_width, 2.0f}, colour::panel_stroke, Rgba(0),
                                 0.0f, 0.0f);
    }
    const std::uint64_t highlighted = menu.cursor_of(menu.page);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const bool past_group = grouped && i >= select_race_first_group;
        const float y = top + 16.0f * static_cast<float>(i) + (past_group ? 16.0f : 0.0f);
        const bool lit = i == highlighted;
        Rgba colour = list[i].enabled ? (past_group ? colour::light_blue : colour::white) : colour::dark_grey;
        // The cursor's colour replaces the group's, and a disabled row under the cursor still
        // looks different from an enabled one.
        if (lit) colour = list[i].enabled ? colour::orange : colour::dark_orange;
        float x = left;
        // Centres the label within the label column, not on the screen, so the values stay lined
        // up in their own column.
        if (centred) x += (label_width - 8.0f * length_of(list[i].label)) / 2.0f;
        canvas.overlay.draw_text(anchor, x, y, 8.0f, 12.0f, colour, list[i].label);
        if (values[i].empty()) continue;
        // The highlighted form is four characters longer than the value, which value_width allows
        // for. The plain form has one leading space instead of two characters, so a value moves
        // right by one cell when lit.
        const std::string shown = lit ? "< " + values[i] + " >" : " " + values[i] + " ";
        canvas.overlay.draw_text(anchor, left + label_width + 16.0f, y, 8.0f, 12.0f, colour, shown);
    }
}

}  // namespace tavik_quil::menu
